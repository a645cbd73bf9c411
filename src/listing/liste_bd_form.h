#pragma once
#include "app/window_shell.h"
#include "listing/apercu_pages.h"
#include "listing/listing_generator.h"

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QTextBrowser;
class QToolBar;
class QToolButton;

namespace mxz {

// The listing window: the listing of the library or of the recorded CDs,
// generated anew at each showing, as text (TXT tab, editable) and, for an
// HTML listing, rendered (HTML tab).  It saves the listing (an HTML one
// with copies of its pictures), prints it, copies, selects and finds text
// and changes the font.  A long HTML listing is rendered one page at a
// time (ApercuPages), so that the preview shows at once; the listing's own
// links lead to the page that holds their target.
class TListe_bd : public QDialog
{
    Q_OBJECT
public:
    explicit TListe_bd(QWidget* parent = nullptr);

    // Where a listing's inputs come from (the main window's lists, the
    // options window), and the program's home folder.
    std::function<ContexteListe()> contexte;
    QString dossier_maison;
    // Shows a message (text, caption); a message box unless replaced.
    std::function<void(const QString&, const QString&)> message;
    // Asks for the file to save to; empty cancels.  A save dialog unless replaced.
    std::function<QString(const QString& filter, const QString& suffix)> demander_fichier;
    // Opens a link of the HTML preview that leads out of the listing.
    std::function<void(const QUrl&)> ouvrir_lien;

    // --- components ---
    QToolBar* ToolBar = nullptr;
    QTabWidget* Table = nullptr;
    QWidget* TXT = nullptr;
    QWidget* HTML = nullptr;
    QPlainTextEdit* Edit_Liste = nullptr;
    QTextBrowser* Navigateur = nullptr;
    // Under the preview of a listing of several pages: previous page, "Page
    // k / n", next page.
    QWidget* barre_pages = nullptr;
    QToolButton* page_precedente = nullptr;
    QLabel* page_courante = nullptr;
    QToolButton* page_suivante = nullptr;
    QProgressBar* Liste_gauge = nullptr;
    QMenu* Liste_Menu = nullptr;
    QDialog* Find = nullptr;
    QLineEdit* find_texte = nullptr;
    QCheckBox* find_casse = nullptr;
    QRadioButton* find_haut = nullptr;

    // --- handlers ---
    void FormActivate();
    void TableChange();
    void Enregistrersous1Click();
    void Imprimer1Click();
    void Copier1Click();
    void Slectionnertout1Click();
    void Police1Click();
    void Remplacer1Click();
    void FindFind();
    void Quitter1Click();

    // Saves the listing to file as Enregistrersous1Click does once a file
    // is chosen.  False (and a message) when the listing could not be written.
    bool enregistrer(const QString& file);
    // Prints the listing's text on a printer already set up.
    void imprimer(QPrinter& printer);
    // The job title of a printout.
    QString titre_impression() const;
    // The text of the TXT tab, exactly (non-breaking blanks kept).
    QString texte() const;

    // The preview's pages: their number, the page shown (0 to number - 1),
    // and a move to page k, scrolled to anchor when one is given.
    int pages_apercu() const { return apercu_.nombre(); }
    int page_apercu() const { return page_; }
    void montrer_page(int k, const QString& ancre = {});

    // What the last generation used and made.
    const ListingOptions& options() const { return options_; }
    const QStringList& noms_tries() const { return noms_tries_; }
    int miniatures_faites() const { return miniatures_faites_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void FormCreate();
    QAction* action(const char* name, const char* text, const QKeySequence& key = {});

    // The URL of page k of the preview: the preview file, with the page
    // number as its query after the first page.
    QUrl url_page(int k) const;
    void maj_barre_pages();

    ListingOptions options_;
    ApercuPages apercu_;
    int page_ = 0;
    QStringList noms_tries_;
    int miniatures_faites_ = 0;
};

} // namespace mxz
