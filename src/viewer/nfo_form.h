#pragma once
#include "platform/list_model.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QTreeView;

namespace mxz {

// What the viewer hands the window before showing it.
struct EntreeNfo
{
    QString mode_nfo;    // "nfo", "list" or "aide"
    QString fichier_nfo; // NFO file shown in mode "nfo"
    QStringList liste_pages;
    QString album_visu;
    int page_affichee = 0;
    QString langue_courante;
    QString str_page = QStringLiteral("Pages");
    QString str_planches_disponibles = QStringLiteral("Planches disponibles");
};

// The small borderless window that shows an album's NFO text, the list of
// its pages (to jump to one) or the table of the viewer's keys.  Its content
// is rebuilt each time it is shown.
class Tnfo : public QDialog
{
public:
    explicit Tnfo(QWidget* parent = nullptr);

    // To call before showing the window.
    void preparer(const EntreeNfo& e);

    // The jump to a page, called with its position once the window has closed.
    std::function<void(int position)> sauter;

    QPlainTextEdit* nfo_viewer;
    QTreeView* Liste;
    QLabel* lb_nb_pl;

    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void nfo_viewerKeyDown(int key);
    void ListeKeyDown(int key);
    void ListeDblClick();
    void lb_nb_plClick();
    void FormKeyDown(int key);

    void construire_nfo();
    void construire_liste();
    void construire_aide();
    void sauter_a_la_selection();
    void centrer();

    EntreeNfo entree_;
    SortedListModel* modele_;
};

} // namespace mxz
