#pragma once
#include "app/window_shell.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_drives.h"
#include "i18n/message_table.h"
#include "platform/list_model.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>

namespace mxz {

class CdCatalogues;
class TMxz_Viewer;

// The CD scan window: records a CD, and renames, trims or erases the
// recorded ones.  Recording and rebuilding the main lists are the main
// window's, reached through the two hooks.
class TScan_Cds : public QDialog
{
    Q_OBJECT
public:
    TScan_Cds(const ArchiveFolder& archive, CdCatalogues& cds, const MessageTable& messages,
              MountTableProvider mounts, QWidget* parent = nullptr);

    // Records the CD (name, drive), moving the gauge (0-100); false when the
    // recording failed (the failure has been reported).
    std::function<bool(const QString&, const QString&, const std::function<void(int)>&)>
        requete_scan;
    // Rebuilds the main lists from the list file and every recorded CD.
    std::function<void()> reconstruire;

    QLabel* lb_cds_archives = nullptr;
    QLineEdit* Rename = nullptr;
    QPushButton* brename = nullptr;
    QPushButton* Effacer = nullptr;
    QPushButton* save = nullptr;
    QTreeView* liste_archives = nullptr;
    QTreeView* Liste_series = nullptr;
    QLabel* lb_scan_cds = nullptr;
    QLabel* lb_nom_cd = nullptr;
    QLineEdit* nom_du_cd = nullptr;
    QLabel* lb_lettre_cd = nullptr;
    QComboBox* Lecteurs_Cds = nullptr;
    QPushButton* Scan = nullptr;
    QPushButton* Annuler = nullptr;
    QProgressBar* Gauge_scan = nullptr;

    bool selection_cd = false;
    bool selection_serie = false;
    bool catalogue_modifie = false;
    QString nom_charge;

    void FormActivate();
    void ScanClick();
    void AnnulerClick() { close(); }
    void EffacerClick();
    void liste_archivesClick();
    void liste_archivesDblClick();
    void Liste_seriesClick();
    void RenameKeyUp();
    void brenameClick();
    void saveClick();
    void FormCloseQuery();

    void rafraichir_liste_cds();
    void colonnes();
    // The captions of a list, in list order.
    QStringList cds() const;
    QStringList series() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void remplir_lecteurs();
    void occupe(bool busy);
    void effacer_cd();
    void cd_selection_changee();
    int cd_selectionne() const;
    // The name of the files of the CD at this row of the CD list.
    QString nom_disque(int row) const;
    int serie_selectionnee() const;

    ArchiveFolder archive_;
    CdCatalogues& cds_;
    const MessageTable& msg_;
    MountTableProvider mounts_;
    SortedListModel cds_model_;
    QStandardItemModel series_model_;
    bool incomplet_ = false; // the selected CD's catalogue could not be read whole
    bool ferme_ = false;
    bool clic_selectionne_ = false; // the press of this click selected the CD (and loaded it)
};

// Opens the window from "Scan de cds" and its tool buttons, and lets it
// record CDs and rebuild the main window's lists.
void relier_scan_cds(TScan_Cds& window, TMxz_Viewer& main_window);

} // namespace mxz
