#pragma once
#include "app/window_shell.h"
#include "catalogue/profiles_editor.h"
#include "i18n/message_table.h"

#include <QDialog>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeView;

namespace mxz {

class Catalogue;
class SortedListModel;
class TMxz_Viewer;

// "Emplacement des bds": browses the drives and folders, and edits the
// Profiles (their folders, names and CD option) with one tab per Profile.
// Edits go straight to the catalogue's Profiles; "&Annuler" and Escape put
// back what was there when the dialog was shown.  The window's close box
// does not close it: leaving goes through "&Valider", "&Annuler" or Escape.
class TEmplac_mxz : public QDialog
{
    Q_OBJECT
public:
    TEmplac_mxz(Catalogue& catalogue, const MessageTable& messages, QWidget* parent = nullptr);
    ~TEmplac_mxz() override;

    // Where the drive box takes its entries from (the home folder first).
    void set_lecteurs_provider(LecteursProvider provider)
    {
        lecteurs_provider_ = std::move(provider);
    }

    // --- components ---
    QTreeView* RepList = nullptr;
    QWidget* Panel_select = nullptr;
    QTabWidget* Table = nullptr;
    QLineEdit* nom_profil = nullptr;
    QCheckBox* chk_cds_arch = nullptr;
    QComboBox* lecteur = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* suppr = nullptr;
    QPushButton* Annuler = nullptr;
    QPushButton* valider = nullptr;
    QStatusBar* Rep_Courrant = nullptr;
    QAction* Ajouterunprofil1 = nullptr;
    QAction* suprimer_profil = nullptr;

    // The folder the browser shows (ending with "/").
    QString dossier_courant() const;
    // Tab n's list of folders (from 0).
    QListWidget* List_rep(int n) const;
    int tab_count() const;
    bool fermeture_autorisee() const { return fermeture_autorisee_; }

    // --- handlers ---
    void FormActivate();
    void lecteurChange();
    void RepListDblClick();
    void dossier_parcourir(const QString& path);
    void okClick();
    void supprClick();
    void List_repClick();
    void TableChange();
    void nom_profilKeyUp();
    void chk_cds_archClick();
    void Ajouterunprofil1Click();
    void suprimer_profilClick();
    void validerClick();
    void AnnulerClick();

signals:
    // The Profiles' names, flags or number changed: the "Profils" menu and
    // the stored value follow.
    void profiles_changed();
    // The active Profile was deleted: Profile k is to be made active.
    void activate_profile(int k);
    // "&Valider" accepted the edits: the active Profile is rescanned when
    // its folders changed.
    void profiles_validated();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void FormCreate();
    QListWidget* ajouter_onglet(int n, const QString& caption);
    void renommer_onglets();
    void ajuster_colonne();
    int onglet_courant() const;
    QString caption(int n) const;
    void set_caption(int n, const QString& text);
    void sortir(bool accepted);

    Catalogue& catalogue_;
    const MessageTable& msg_;
    ProfilesEditor editeur_;
    SortedListModel* rep_model_ = nullptr;
    QLabel* rep_panel_ = nullptr;
    LecteursProvider lecteurs_provider_;
    // Tab captions as typed (the tab bar shows them with "&" escaped).
    QStringList captions_;
    bool fermeture_autorisee_ = false;
    bool remplissage_ = false;
};

// Lets the main window carry out what the dialog asks for, and opens the
// dialog from "Dossier(s) contenant les bds..." and its tool button.
void relier_emplac(TEmplac_mxz& dialog, TMxz_Viewer& main_window);

} // namespace mxz
