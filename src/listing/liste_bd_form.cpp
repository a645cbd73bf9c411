/*
 * Builds and drives the listing window. FormCreate wires the menus, tool bar, tabs, pager and find
 * dialog, and each showing the program asks for runs FormActivate. FormActivate takes its inputs
 * from contexte, runs a GenerateurListe with the progress bar as its gauge and puts the lines into
 * the TXT tab. Switching tabs (TableChange) writes that text to ~tmp.html in dossier_maison and
 * cuts it into ApercuPages. The browser then asks for pages by URL, page k carrying "page=k" as
 * its query, and sourceChanged keeps page_ and the pager in step. Saving, printing and finding all
 * read texte(), so edits made in the TXT tab reach them.
 */
#include "listing/liste_bd_form.h"

#include "listing/listing_save.h"
#include "platform/atomic_file.h"
#include "platform/fs_path.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

// The tool bar's pictures live in a static library: registered by name,
// outside any namespace.
static void init_listing_icons()
{
    Q_INIT_RESOURCE(listing_icons);
}

using namespace Qt::StringLiterals;

namespace mxz {

namespace {

// Captions in this file hold accented letters written as UTF-8, so they go through fromUtf8 rather
// than a Latin-1 conversion.
const auto t = [](const char* s) { return QString::fromUtf8(s); };

// Characters of HTML per preview page: the renderer reads and lays out such
// a page in a few tens of milliseconds (its tables cost the most), where a
// whole listing of thousands of Series would take it seconds.
constexpr qsizetype kTaillePageApercu = 50000;

// The preview's browser: the pages of the preview file come from the
// listing in memory, cut into pages; the pictures come from the files.
class NavigateurApercu : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Set by FormCreate: given a URL, it returns the HTML of a preview page, or nullopt to let
    // QTextBrowser load the resource as usual.
    std::function<std::optional<QString>(const QUrl&)> page;

    // QTextBrowser asks here for every resource, pages and pictures alike. Only HTML resources for
    // which page returns a value are served from memory; everything else, such as pictures, is
    // loaded from its file.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource && page)
            if (std::optional<QString> html = page(name))
                return *html;
        return QTextBrowser::loadResource(type, name);
    }
};

// The page number carried by a preview URL: "...?page=3" gives 3. No query, another query, or a
// number toInt cannot read all give 0, the first page.
int numero_de_page(const QUrl& url)
{
    const QString q = url.query();
    return q.startsWith(u"page=") ? q.mid(5).toInt() : 0;
}

} // namespace

// The flags ask for maximise and close buttons on the frame; the layout and handlers come from
// FormCreate.
TListe_bd::TListe_bd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    init_listing_icons();
    init_window(this, "Liste_bd", t("Liste des bds"), 760, 540);
    if (parent)
        setWindowIcon(parent->windowIcon());
    FormCreate();
}

// Creates a window-wide action. It is added to the dialog itself so its shortcut works whichever
// tab or widget has focus, and it is named so it can be found by object name.
QAction* TListe_bd::action(const char* name, const char* text, const QKeySequence& key)
{
    auto* a = new QAction(t(text), this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    addAction(a);
    return a;
}

// Builds the whole window: actions, menus, tool bar, the two tabs, the pager, the progress bar,
// the context menu and the find dialog. It also sets the default message, demander_fichier and
// ouvrir_lien hooks, which stay replaceable since they are public members.
void TListe_bd::FormCreate()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QAction* save = action("Enregistrersous1", "&Enregistrer", QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* print = action("Imprimer1", "&Imprimer...", QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* quit = action("Quitter1", "&Quitter", QKeySequence(Qt::Key_F12));
    QAction* copy = action("Copier1", "&Copier", QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* all =
        action("Slectionnertout1", "&Sélectionner tout", QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* find = action("Remplacer1", "&Rechercher", QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* font = action("Police1", "&Police", QKeySequence(Qt::ALT | Qt::Key_P));
    connect(save, &QAction::triggered, this, &TListe_bd::Enregistrersous1Click);
    connect(print, &QAction::triggered, this, &TListe_bd::Imprimer1Click);
    connect(quit, &QAction::triggered, this, &TListe_bd::Quitter1Click);
    connect(copy, &QAction::triggered, this, &TListe_bd::Copier1Click);
    connect(all, &QAction::triggered, this, &TListe_bd::Slectionnertout1Click);
    connect(find, &QAction::triggered, this, &TListe_bd::Remplacer1Click);
    connect(font, &QAction::triggered, this, &TListe_bd::Police1Click);

    auto* bar = new QMenuBar(this);
    QMenu* fichier = bar->addMenu(t("&Fichier"));
    fichier->setObjectName(QStringLiteral("Traduire1"));
    fichier->addAction(save);
    fichier->addSeparator();
    fichier->addAction(print);
    fichier->addSeparator();
    fichier->addAction(quit);
    QMenu* edition = bar->addMenu(t("&Edition"));
    edition->setObjectName(QStringLiteral("Edition1"));
    edition->addAction(copy);
    edition->addSeparator();
    edition->addAction(all);
    edition->addSeparator();
    edition->addAction(find);
    edition->addSeparator();
    edition->addAction(font);
    layout->setMenuBar(bar);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Each tool bar button is its own action that triggers the menu's action. The shortcut thus
    // stays on one action, and the tool bar only adds an icon and a tool tip.
    const auto button = [this](const char* name, QAction* a, const char* hint,
                               const char* picture) {
        auto* b = new QAction(QIcon(QStringLiteral(":/liste/%1.svg").arg(QLatin1String(picture))),
                              t(hint), ToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(t(hint));
        connect(b, &QAction::triggered, a, &QAction::trigger);
        ToolBar->addAction(b);
    };
    button("bsave", save, "Enregistrer", "enregistrer");
    button("SpeedButton2", print, "Imprimer en Noir et Blanc", "imprimer");
    ToolBar->addSeparator();
    button("bcopy", copy, "Copier", "copier");
    ToolBar->addSeparator();
    button("SpeedButton3", find, "Rechercher", "rechercher");
    layout->addWidget(ToolBar);

    Table = new QTabWidget(this);
    Table->setObjectName(QStringLiteral("Table"));
    TXT = new QWidget;
    TXT->setObjectName(QStringLiteral("TXT"));
    HTML = new QWidget;
    HTML->setObjectName(QStringLiteral("HTML"));
    Edit_Liste = new QPlainTextEdit(TXT);
    Edit_Liste->setObjectName(QStringLiteral("Edit_Liste"));
    Edit_Liste->setFont(QFont(QStringLiteral("Comic Sans MS"), 8));
    Edit_Liste->setLineWrapMode(QPlainTextEdit::NoWrap);
    Edit_Liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Edit_Liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Edit_Liste->setContextMenuPolicy(Qt::CustomContextMenu);
    (new QVBoxLayout(TXT))->addWidget(Edit_Liste);
    auto* navigateur = new NavigateurApercu(HTML);
    // Serves preview pages only for the preview file's URL (query and fragment ignored) and only
    // once there are pages. An out-of-range number is clamped, so "page=99" of a three-page
    // preview shows page 2, the last counting from 0.
    navigateur->page = [this](const QUrl& url) -> std::optional<QString> {
        if (apercu_.nombre() == 0 ||
            !url.matches(url_page(0), QUrl::RemoveQuery | QUrl::RemoveFragment))
            return std::nullopt;
        return apercu_.page(std::clamp(numero_de_page(url), 0, apercu_.nombre() - 1));
    };
    Navigateur = navigateur;
    Navigateur->setObjectName(QStringLiteral("Navigateur"));
    // Anchors move inside the listing, to the page that holds them; any
    // other link (the maker's site, a full-size cover) opens in the
    // desktop's programs and the preview stays.
    Navigateur->setOpenLinks(false);
    // A link is first resolved against the current page, so "#12" on page 2 becomes the preview
    // file with fragment 12. The page holding anchor 12 is then shown; when no page holds it, the
    // page named in the link's own query is shown instead.
    connect(Navigateur, &QTextBrowser::anchorClicked, this, [this](const QUrl& lien) {
        const QUrl cible = Navigateur->source().resolved(lien);
        if (apercu_.nombre() > 0 &&
            cible.matches(url_page(0), QUrl::RemoveQuery | QUrl::RemoveFragment)) {
            const int k = apercu_.page_de_ancre(cible.fragment());
            montrer_page(k >= 0 ? k : numero_de_page(cible), cible.fragment());
        } else if (ouvrir_lien) {
            ouvrir_lien(cible);
        }
    });
    // page_ is read back from the URL here rather than set by montrer_page, so moves made by the
    // browser itself also update the pager.
    connect(Navigateur, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        page_ = numero_de_page(url);
        maj_barre_pages();
    });
    barre_pages = new QWidget(HTML);
    barre_pages->setObjectName(QStringLiteral("barre_pages"));
    page_precedente = new QToolButton(barre_pages);
    page_precedente->setObjectName(QStringLiteral("page_precedente"));
    page_precedente->setArrowType(Qt::LeftArrow);
    page_precedente->setToolTip(t("Page précédente"));
    page_courante = new QLabel(barre_pages);
    page_courante->setObjectName(QStringLiteral("page_courante"));
    page_suivante = new QToolButton(barre_pages);
    page_suivante->setObjectName(QStringLiteral("page_suivante"));
    page_suivante->setArrowType(Qt::RightArrow);
    page_suivante->setToolTip(t("Page suivante"));
    // montrer_page clamps out-of-range numbers; maj_barre_pages also disables the buttons at
    // either end.
    connect(page_precedente, &QToolButton::clicked, this, [this] { montrer_page(page_ - 1); });
    connect(page_suivante, &QToolButton::clicked, this, [this] { montrer_page(page_ + 1); });
    auto* pl = new QHBoxLayout(barre_pages);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addStretch(1);
    pl->addWidget(page_precedente);
    pl->addWidget(page_courante);
    pl->addWidget(page_suivante);
    pl->addStretch(1);
    // Stays hidden until a preview has more than one page.
    barre_pages->hide();
    auto* hl = new QVBoxLayout(HTML);
    hl->addWidget(Navigateur, 1);
    hl->addWidget(barre_pages);
    Table->addTab(TXT, QStringLiteral("TXT"));
    Table->addTab(HTML, QStringLiteral("HTML"));
    connect(Table, &QTabWidget::currentChanged, this, &TListe_bd::TableChange);
    layout->addWidget(Table, 1);

    Liste_Menu = new QMenu(this);
    Liste_Menu->setObjectName(QStringLiteral("Liste_Menu"));
    QAction* pcopy = Liste_Menu->addAction(t("&Copier"));
    pcopy->setObjectName(QStringLiteral("Copier2"));
    Liste_Menu->addSeparator();
    QAction* pall = Liste_Menu->addAction(t("Sélectionner &tout"));
    pall->setObjectName(QStringLiteral("Slectionnertout2"));
    connect(pcopy, &QAction::triggered, this, &TListe_bd::Copier1Click);
    connect(pall, &QAction::triggered, this, &TListe_bd::Slectionnertout1Click);
    // Liste_Menu replaces the editor's own context menu; its two entries share the Edition menu's
    // handlers.
    connect(Edit_Liste, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Liste_Menu->popup(Edit_Liste->mapToGlobal(p)); });

    Liste_gauge = new QProgressBar(this);
    Liste_gauge->setObjectName(QStringLiteral("Liste_gauge"));
    QFont gauge_font(QStringLiteral("Comic Sans MS"));
    gauge_font.setPixelSize(16);
    Liste_gauge->setFont(gauge_font);
    Liste_gauge->setRange(0, 100);
    // Shown only while a listing is generated or pictures are copied; its values are percentages.
    Liste_gauge->hide();
    layout->addWidget(Liste_gauge);

    // The find dialog: what to find, whole words (never), case, direction.
    Find = new QDialog(this, Qt::Tool);
    Find->setObjectName(QStringLiteral("Find"));
    Find->setWindowTitle(t("Rechercher"));
    find_texte = new QLineEdit(Find);
    auto* quoi = new QLabel(t("&Rechercher :"), Find);
    quoi->setBuddy(find_texte);
    auto* mot = new QCheckBox(t("&Mot entier"), Find);
    // Whole-word search is not offered: the box is shown but never enabled.
    mot->setEnabled(false);
    find_casse = new QCheckBox(t("Respecter la &casse"), Find);
    auto* direction = new QGroupBox(t("Direction"), Find);
    find_haut = new QRadioButton(t("&Haut"), direction);
    auto* bas = new QRadioButton(t("&Bas"), direction);
    // Downward is the default direction.
    bas->setChecked(true);
    auto* dl = new QHBoxLayout(direction);
    dl->addWidget(find_haut);
    dl->addWidget(bas);
    auto* suivant = new QPushButton(t("&Suivant"), Find);
    suivant->setDefault(true);
    auto* fermer = new QPushButton(t("Annuler"), Find);
    connect(suivant, &QPushButton::clicked, this, &TListe_bd::FindFind);
    connect(fermer, &QPushButton::clicked, Find, &QDialog::reject);
    auto* fl = new QGridLayout(Find);
    fl->addWidget(quoi, 0, 0);
    fl->addWidget(find_texte, 0, 1, 1, 2);
    fl->addWidget(suivant, 0, 3);
    fl->addWidget(mot, 1, 0, 1, 2);
    fl->addWidget(direction, 1, 2, 2, 1);
    fl->addWidget(fermer, 1, 3);
    fl->addWidget(find_casse, 2, 0, 1, 2);

    ouvrir_lien = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    message = [this](const QString& text, const QString& caption) {
        QMessageBox::information(this, caption, text);
    };
    // Returns the first file chosen, or an empty string when the dialog is cancelled; the dialog
    // adds the suffix to a name typed without one.
    demander_fichier = [this](const QString& filter, const QString& suffix) {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("Sauver"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(suffix);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().front()
                   : QString();
    };
}

// Only showings the program asks for regenerate the listing. A spontaneous show event, sent by the
// window system, keeps the current text and any edits made in the TXT tab.
void TListe_bd::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormActivate();
}

void TListe_bd::hideEvent(QHideEvent* e)
{
    // The find dialog searches this window's text: it goes with it.
    if (!e->spontaneous())
        Find->hide();
    QDialog::hideEvent(e);
}

void TListe_bd::FormActivate()
{
    // Without a contexte hook an empty ContexteListe is used. Without a message table, the
    // defaults local to this call stand in; they outlive every use below, including the final
    // message.
    ContexteListe ctx = contexte ? contexte() : ContexteListe();
    MessageTable defaults;
    if (!ctx.messages)
        ctx.messages = &defaults;
    options_ = ctx.options;
    {
        // Programmatic switches are not the user's: no preview is written.
        const QSignalBlocker block(Table);
        // The HTML tab is visible only for an HTML listing. Either way the TXT tab ends up
        // current, so the user's first switch to HTML raises currentChanged and writes the
        // preview.
        if (options_.html) {
            Table->setTabVisible(1, true);
            Table->setCurrentIndex(1);
        } else {
            Table->setCurrentIndex(0);
            Table->setTabVisible(1, false);
        }
        Navigateur->setVisible(options_.html);
        Table->setCurrentIndex(0);
    }
    Liste_gauge->setValue(0);
    Liste_gauge->show();
    // repaint rather than update: generation runs without returning to the event loop, so the bar
    // would otherwise not change until generation ends.
    ctx.jauge = [this](int p) {
        Liste_gauge->setValue(p);
        Liste_gauge->repaint();
    };
    GenerateurListe g(ctx);
    g.generer();
    // Both are kept after the generator is gone: enregistrer passes these names to
    // copier_images_liste, and the accessors report them.
    noms_tries_ = g.noms_tries;
    miniatures_faites_ = g.miniatures_faites;
    Edit_Liste->setPlainText(g.lignes_listing.join(u'\n'));
    Edit_Liste->moveCursor(QTextCursor::Start);
    Liste_gauge->hide();
    if (g.catalogue_invalide)
        message(ctx.messages->str_bdlist_invalide, ctx.messages->str_erreur);
}

// The document's raw text separates blocks with U+2029 and may hold U+2028. Each becomes a single
// "\n", so saving, printing and finding see ordinary lines whose offsets match the editor's cursor
// positions one for one.
QString TListe_bd::texte() const
{
    QString s = Edit_Liste->document()->toRawText();
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

// Runs on every tab change, in either direction. It writes the TXT tab's current text to the
// preview file, re-cuts it into pages of kTaillePageApercu characters and returns to the first
// page. When the first page is already the source, reload is used so its text is read again.
void TListe_bd::TableChange()
{
    const QString preview = dossier_maison + QStringLiteral("~tmp.html");
    const QString html = texte();
    // The file on disk holds the whole listing; the browser's pages come from apercu_ in memory.
    write_file_atomically(preview, html.toUtf8());
    apercu_ = ApercuPages(html, kTaillePageApercu);
    const QUrl url = url_page(0);
    if (Navigateur->source().adjusted(QUrl::RemoveFragment) == url)
        Navigateur->reload();
    else
        Navigateur->setSource(url);
    maj_barre_pages();
}

// Page 0 has no query, so its URL is the bare file URL that both page and anchorClicked compare
// against; page 2 reads "...~tmp.html?page=2".
QUrl TListe_bd::url_page(int k) const
{
    QUrl url = QUrl::fromLocalFile(
        QString::fromUtf8(path_to_fs(dossier_maison + QStringLiteral("~tmp.html"))));
    if (k > 0)
        url.setQuery(u"page="_s + QString::number(k));
    return url;
}

// Nothing happens before a preview exists. Otherwise k is clamped, so -1 shows page 0 and n shows
// page n - 1.
void TListe_bd::montrer_page(int k, const QString& ancre)
{
    if (apercu_.nombre() == 0)
        return;
    QUrl url = url_page(std::clamp(k, 0, apercu_.nombre() - 1));
    if (!ancre.isEmpty())
        url.setFragment(ancre);
    Navigateur->setSource(url);
}

// With three pages and page_ at 0, this gives "Page 1 / 3", with previous disabled and next
// enabled. The bar is hidden for one page or none.
void TListe_bd::maj_barre_pages()
{
    const int n = apercu_.nombre();
    barre_pages->setVisible(n > 1);
    page_courante->setText(QStringLiteral("Page %1 / %2").arg(page_ + 1).arg(n));
    page_precedente->setEnabled(page_ > 0);
    page_suivante->setEnabled(page_ + 1 < n);
}

// The file type offered follows the kind of listing set by the last generation.
void TListe_bd::Enregistrersous1Click()
{
    const QString file = options_.html
                             ? demander_fichier(t("Fichier Html (*.html)"), QStringLiteral("html"))
                             : demander_fichier(t("Fichier Texte (*.txt)"), QStringLiteral("txt"));
    if (file.isEmpty())
        return;
    enregistrer(file);
}

// For an HTML listing, the pictures are copied first into the folder of the chosen file, with the
// progress bar showing. The text written afterwards is the TXT tab's, including any edits.
bool TListe_bd::enregistrer(const QString& file)
{
    if (options_.html) {
        Liste_gauge->show();
        copier_images_liste(dossier_maison, QFileInfo(file).absolutePath(), options_, noms_tries_,
                            [this](int p) { Liste_gauge->setValue(p); });
        Liste_gauge->hide();
    }
    if (!write_file_atomically(file, texte().toUtf8())) {
        MessageTable msg;
        // A failed write is reported with the full-disk message, with the file's displayed name on
        // a second line.
        message(msg.str_dsk_full + u'\n' + display_name(file), msg.str_erreur);
        return false;
    }
    return true;
}

// The program name and version, then on a second line the date and time in the system locale's
// short formats.
QString TListe_bd::titre_impression() const
{
    const QLocale loc = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("MxzZuvariru Freeware v.") + QLatin1StringView(kVersionTexte) + u'\n' +
           t(" Le ") + loc.toString(now.date(), QLocale::ShortFormat) + t(" à ") +
           loc.toString(now.time(), QLocale::ShortFormat);
}

// Prints the TXT tab's text as plain text in the editor's font, so a font chosen with Police also
// applies on paper; an HTML listing prints as its source.
void TListe_bd::imprimer(QPrinter& printer)
{
    printer.setDocName(titre_impression());
    QTextDocument doc;
    doc.setDefaultFont(Edit_Liste->font());
    doc.setPlainText(texte());
    doc.print(&printer);
}

void TListe_bd::Imprimer1Click()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() == QDialog::Accepted)
        imprimer(printer);
}

void TListe_bd::Copier1Click()
{
    Edit_Liste->copy();
}

void TListe_bd::Slectionnertout1Click()
{
    Edit_Liste->selectAll();
}

void TListe_bd::Police1Click()
{
    QFontDialog dialog(Edit_Liste->font(), this);
    dialog.setObjectName(QStringLiteral("Police"));
    if (dialog.exec() == QDialog::Accepted)
        Edit_Liste->setFont(dialog.selectedFont());
}

void TListe_bd::Remplacer1Click()
{
    // The keyboard goes to the text to find, never on into the listing.
    Find->show();
    Find->raise();
    Find->activateWindow();
    find_texte->setFocus();
    find_texte->selectAll();
}

// Searches texte(), whose offsets equal the editor's positions, starting from the selection.
// Downward starts at its end, and upward looks for the last match ending at or before its start.
// With no selection, downward starts at 0 and upward at the end. Example: text "abcabc", selection
// 3 to 6, "bc" upward searches from 3 - 2 = 1 and finds 1.
void TListe_bd::FindFind()
{
    const QString what = find_texte->text();
    const QTextCursor cur = Edit_Liste->textCursor();
    const QString text = texte();
    qsizetype found = -1;
    if (!what.isEmpty()) {
        if (find_haut->isChecked()) {
            // Upward: the last match ending before the selection.
            const qsizetype before = cur.hasSelection() ? cur.selectionStart() : text.size();
            // When fewer characters precede the selection than the text to find holds, no match
            // can end before it, and found stays -1.
            if (before - what.size() >= 0)
                found = text.lastIndexOf(what, before - what.size(),
                                         find_casse->isChecked() ? Qt::CaseSensitive
                                                                 : Qt::CaseInsensitive);
        } else {
            const qsizetype start = cur.hasSelection() ? cur.selectionEnd() : 0;
            found = text.indexOf(what, start,
                                 find_casse->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
        }
    }
    // An empty text to find and no further match give the same message, and the selection stays as
    // it was.
    if (found < 0) {
        message(t("Fin du document atteinte"), QStringLiteral("Info"));
    } else {
        Edit_Liste->setFocus();
        QTextCursor c(Edit_Liste->document());
        c.setPosition(int(found));
        c.setPosition(int(found + what.size()), QTextCursor::KeepAnchor);
        Edit_Liste->setTextCursor(c);
    }
    // Brings the find dialog back above the window after the message box or the change of
    // selection.
    Find->raise();
}

void TListe_bd::Quitter1Click()
{
    close();
}

} // namespace mxz
