/*
 * Drives the listing window TListe_bd over a fixture library and CD archive. It checks the text
 * and HTML listings, the paged HTML preview, saving with the pictures a listing needs, finding,
 * copying, printing to PDF and the command-line tool. The Window helper builds the fixture and
 * fills the window's callbacks. contexte builds each listing's ContexteListe from the test's
 * options, message records notices instead of showing them, and demander_fichier returns whatever
 * path the test has put in chosen. Tests set options before show() and read the listing
 * afterwards. The PDF and browser checks skip when their external programs are missing.
 */
#include "listing_fixture.h"

#include "fixture_writers.h"
#include "listing/liste_bd_form.h"
#include "listing/listing_pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QLabel>

using namespace mxz;
using namespace Qt::StringLiterals;
using listing_fixture::Library;

namespace {

// Paths under root as fixtures::tree lists them. The tests compare them with exact lists, so the
// order and form follow that helper.
QStringList files_below(const QString& root)
{
    return fixtures::tree(root);
}

// A listing window over a fixture library, its messages recorded.
struct Window
{
    // Declared before w, so the temporary folder is removed only after the window is gone; members
    // are destroyed in reverse order.
    Library lib;
    TListe_bd w;
    ListingOptions options;
    // Every message as "caption: text", for example "Erreur: ...", in the order the window gives
    // them.
    QStringList messages;
    // The path demander_fichier returns. An empty value acts as a cancelled dialog, and nothing is
    // written.
    QString chosen;
    QString filter_asked;

    Window()
    {
        lib.make_library();
        lib.make_cd();
        // Each picture named by images_listing is written under home/img with the bytes "picture".
        // Later tests compare against these bytes to see that the files were left whole.
        for (const QString& n : images_listing())
            listing_fixture::write(lib.home() + u"img/"_s + n, QByteArray("picture"));
        w.dossier_maison = lib.home();
        // The lambda runs each time a listing is built, so changes to options made after
        // construction still reach the next listing.
        w.contexte = [this] {
            ContexteListe c = lib.context(options);
            c.series = lib.library_series();
            return c;
        };
        w.message = [this](const QString& text, const QString& caption) {
            messages << caption + u": "_s + text;
        };
        w.demander_fichier = [this](const QString& filter, const QString&) {
            filter_asked = filter;
            return chosen;
        };
    }
};

} // namespace

class TestListeBd : public QObject
{
    Q_OBJECT

private slots:
    void text_listing_in_the_txt_tab()
    {
        Window t;
        t.options.html = false;
        t.w.show();
        // Tab 0 holds the editable text. The HTML tab 1 stays hidden for a text listing.
        QCOMPARE(t.w.Table->currentIndex(), 0);
        QVERIFY(!t.w.Table->isTabVisible(1));
        const QString text = t.w.texte();
        // Lune's four entries (two archives, the folder and the RAR set) total 7.50 Mo. The two
        // RAR volumes make a single entry of 1.00 + 0.50 = 1.50 Mo.
        QVERIFY(text.contains(u"\n   Lune  (7.50 Mo - 4 Albums )\n"_s));
        QVERIFY(text.contains(u"        |-> Lune.part1  (1.50 Mo)"_s));
        QCOMPARE(t.w.Edit_Liste->textCursor().position(), 0);
        QVERIFY(!t.w.Edit_Liste->textCursor().hasSelection());
        QVERIFY(!t.w.Liste_gauge->isVisible());
        QVERIFY(!QFile::exists(t.lib.home() + u"~tmp.html"_s)); // no preview without a tab switch
    }

    void html_preview_rewritten_at_each_switch()
    {
        Window t;
        t.w.show();
        QCOMPARE(t.w.Table->currentIndex(), 0);
        QVERIFY(t.w.Table->isTabVisible(1));
        const QString preview = t.lib.home() + u"~tmp.html"_s;
        QVERIFY(!QFile::exists(preview));
        // Switching to tab 1 writes the text, as UTF-8, to ~tmp.html in the home and loads that
        // file in Navigateur.
        t.w.Table->setCurrentIndex(1);
        QFile f(preview);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), t.w.texte());
        f.close();
        QCOMPARE(t.w.Navigateur->source(), QUrl::fromLocalFile(preview));
        QVERIFY(t.w.Navigateur->toPlainText().simplified().contains(u"Lune 01 (2.00 Mo)"_s));
        // Edits of the text are what the preview shows.
        t.w.Table->setCurrentIndex(0);
        t.w.Edit_Liste->setPlainText(u"<html><body>Retouche</body></html>"_s);
        t.w.Table->setCurrentIndex(1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<html><body>Retouche</body></html>"));
        QVERIFY(t.w.Navigateur->toPlainText().contains(u"Retouche"_s));
    }

    // Links that leave the listing go to ouvrir_lien: absolute ones as they are, relative ones
    // resolved against the preview file's URL. '#' anchors stay in the browser.
    void preview_links_leave_the_preview_in_place()
    {
        Window t;
        QList<QUrl> opened;
        t.w.ouvrir_lien = [&opened](const QUrl& url) { opened << url; };
        t.w.show();
        t.w.Edit_Liste->setPlainText(
            u"<html><body><p><a href=\"https://example.org/\">Site</a></p>"
            "<p><a href=\"sauv/Cd/0000001.jpg\">Cover</a></p>"
            "<p><a href=\"#fin\">Fin</a></p><a name=\"fin\">end</a></body></html>"_s);
        t.w.Table->setCurrentIndex(1);
        const QUrl preview = QUrl::fromLocalFile(t.lib.home() + u"~tmp.html"_s);
        QCOMPARE(t.w.Navigateur->source(), preview);
        // Clicks one character into the found text, at the centre of its cursor rectangle, so the
        // click lands inside the link rather than at its edge.
        const auto click = [&](const QString& text) {
            const QTextCursor found = t.w.Navigateur->document()->find(text);
            QVERIFY(!found.isNull());
            QTextCursor at(t.w.Navigateur->document());
            at.setPosition(found.selectionStart() + 1);
            const QPoint p = t.w.Navigateur->cursorRect(at).center();
            QTest::mouseClick(t.w.Navigateur->viewport(), Qt::LeftButton, {}, p);
        };
        // Pages outside the listing open in the desktop's programs.
        click(u"Site"_s);
        click(u"Cover"_s);
        QCOMPARE(opened, (QList<QUrl>{QUrl(u"https://example.org/"_s),
                                      preview.resolved(QUrl(u"sauv/Cd/0000001.jpg"_s))}));
        QCOMPARE(t.w.Navigateur->source(), preview);
        QVERIFY(t.w.Navigateur->toPlainText().contains(u"Site"_s));
        // Anchors of the listing move inside it.
        click(u"Fin"_s);
        QCOMPARE(opened.size(), 2);
        // After an anchor click the source may carry the fragment, so the fragment is removed
        // before comparing.
        QCOMPARE(t.w.Navigateur->source().adjusted(QUrl::RemoveFragment), preview);
        QVERIFY(t.w.Navigateur->toPlainText().contains(u"Site"_s));
    }

    void long_html_preview_shows_page_by_page()
    {
        // A listing of thousands of Series: the preview shows its start at
        // once, one page of it, and its links and page buttons reach the rest.
        Window t;
        QList<ListItem> many;
        // 2000 Series with four-digit numbers fill many pages. Omega comes last at index 2000, so
        // its anchor #2000 lies on the last page.
        for (int i = 0; i < 2000; ++i)
            many << Library::series(u"Serie %1"_s.arg(i, 4, 10, QChar(u'0')), u"1"_s, u"1.00 Mo"_s,
                                    t.lib.lib() + u"absente"_s);
        many << Library::series(u"Omega"_s, u"1"_s, u"1.00 Mo"_s, t.lib.lib() + u"absente"_s);
        t.w.contexte = [&t, &many] {
            ContexteListe c = t.lib.context(t.options);
            c.series = many;
            return c;
        };
        t.w.show();
        bool posted = false;
        // The timer is posted before the tab switch and must still fire, which shows that the
        // switch gives control back to the event loop.
        QTimer::singleShot(0, &t.w, [&posted] { posted = true; });
        t.w.Table->setCurrentIndex(1);
        // The preview file holds the whole listing.
        QFile f(t.lib.home() + u"~tmp.html"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), t.w.texte());
        // The first page: the banner and the start of the Series menu.
        const int pages = t.w.pages_apercu();
        QVERIFY(pages > 3);
        QCOMPARE(t.w.page_apercu(), 0);
        QString shown = t.w.Navigateur->toPlainText();
        QVERIFY(shown.contains(u"Serie 0000"_s));
        QVERIFY(!shown.contains(u"Omega"_s));
        QVERIFY(t.w.barre_pages->isVisibleTo(&t.w));
        QCOMPARE(t.w.page_courante->text(), u"Page 1 / %1"_s.arg(pages));
        QVERIFY(!t.w.page_precedente->isEnabled());
        QTRY_VERIFY(posted); // the window goes on answering

        // The menu's link to the last Series leads to the last page, at it.
        emit t.w.Navigateur->anchorClicked(QUrl(u"#2000"_s));
        QCOMPARE(t.w.page_apercu(), pages - 1);
        QCOMPARE(t.w.page_courante->text(), u"Page %1 / %1"_s.arg(pages));
        QVERIFY(t.w.Navigateur->toPlainText().contains(u"Omega"_s));
        QVERIFY(!t.w.page_suivante->isEnabled());
        // Its "[Menu]" link goes back to the first page.
        emit t.w.Navigateur->anchorClicked(QUrl(u"#menu"_s));
        QCOMPARE(t.w.page_apercu(), 0);
        // Page by page, the whole listing shows; the menu rows that go on
        // past a page still lie in a table.
        QString all = t.w.Navigateur->toPlainText();
        for (int k = 1; k < pages; ++k) {
            QTest::mouseClick(t.w.page_suivante, Qt::LeftButton);
            QCOMPARE(t.w.page_apercu(), k);
            all += t.w.Navigateur->toPlainText();
        }
        // Over all pages, every caption must appear at least twice, in the menu and as a block
        // title, so no page cut drops a Series.
        for (const ListItem& it : std::as_const(many))
            QVERIFY2(all.count(it.caption) >= 2, qPrintable(it.caption)); // menu and block
        QTest::mouseClick(t.w.page_precedente, Qt::LeftButton);
        QCOMPARE(t.w.page_apercu(), pages - 2);
        // Page 1 is made of menu rows carried over from page 0. Its first entry must still render
        // inside a table.
        t.w.montrer_page(1);
        const QTextCursor entry = t.w.Navigateur->document()->find(u"Serie"_s);
        QVERIFY(!entry.isNull());
        QVERIFY(entry.currentTable());
        // A short listing is one page, without the page buttons.
        t.w.contexte = [&t] {
            ContexteListe c = t.lib.context(t.options);
            c.series = t.lib.library_series();
            return c;
        };
        // The new contexte takes effect when the window is hidden and shown again.
        t.w.hide();
        t.w.show();
        t.w.Table->setCurrentIndex(1);
        QCOMPARE(t.w.pages_apercu(), 1);
        QVERIFY(!t.w.barre_pages->isVisibleTo(&t.w));
    }

    void invalid_catalogue_is_reported()
    {
        // A field of 100 000 characters ends the reading of a catalogue, as
        // in the main lists, with the same message.
        Window t;
        // The long field follows Lune's record. Exactly one error is reported, and the CD still
        // gets a block titled Long.
        listing_fixture::write(t.lib.home() + u"sauv/Long.bdlst"_s,
                               QByteArray("Lune\t1.jpg*10*\\a.cbz/") + QByteArray(100000, 'x') +
                                   QByteArray("\tSoleil\t2.jpg*10*\\b.cbz/"));
        t.options.cd_only = true;
        t.w.show();
        QCOMPARE(t.messages, QStringList{u"Erreur: "_s + MessageTable().str_bdlist_invalide});
        QVERIFY(t.w.texte().contains(u">Long &nbsp; </font>"_s));
    }

    void save_text_writes_the_file_only()
    {
        Window t;
        t.options.html = false;
        t.w.show();
        QTemporaryDir out;
        t.chosen = out.path() + u"/liste.txt"_s;
        t.w.Enregistrersous1Click();
        // The filter follows the listing kind: a text listing asks for .txt, an HTML listing for
        // .html.
        QCOMPARE(t.filter_asked, u"Fichier Texte (*.txt)"_s);
        QCOMPARE(files_below(out.path()), QStringList{u"liste.txt"_s});
        QFile f(t.chosen);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), t.w.texte());
        // Cancelling writes nothing.
        t.chosen.clear();
        t.w.Enregistrersous1Click();
        QCOMPARE(files_below(out.path()).size(), 1);
    }

    // Saving HTML copies the five listing pictures into img beside the file. With thumbnails,
    // MonCd's tn_ files follow under sauv/MonCd, and with links the full covers do too.
    void save_html_copies_its_pictures_data()
    {
        QTest::addColumn<bool>("miniatures");
        QTest::addColumn<bool>("links");
        QTest::addColumn<QStringList>("expected");
        const QStringList img{u"img/Banniere.jpg"_s, u"img/blue_tray.jpg"_s, u"img/flocon.gif"_s,
                              u"img/fond.jpg"_s, u"img/red_tray.jpg"_s};
        QTest::newRow("plain") << false << false << (img + QStringList{u"liste.html"_s});
        QTest::newRow("thumbnails")
            << true << false
            << (img + QStringList{u"liste.html"_s, u"sauv/MonCd/tn_0000001.jpg"_s,
                                  u"sauv/MonCd/tn_0000002.jpg"_s});
        QTest::newRow("thumbnails and covers")
            << true << true
            << (img + QStringList{u"liste.html"_s, u"sauv/MonCd/0000001.jpg"_s,
                                  u"sauv/MonCd/0000002.jpg"_s, u"sauv/MonCd/tn_0000001.jpg"_s,
                                  u"sauv/MonCd/tn_0000002.jpg"_s});
    }

    void save_html_copies_its_pictures()
    {
        QFETCH(bool, miniatures);
        QFETCH(bool, links);
        QFETCH(QStringList, expected);
        Window t;
        for (const char* c : {"0000001.jpg", "0000002.jpg"})
            listing_fixture::write(t.lib.home() + u"sauv/MonCd/"_s + QLatin1StringView(c),
                                   fixtures::jpeg(30, 40, Qt::green));
        t.options.miniatures = miniatures;
        t.options.cd_only = miniatures;
        t.options.lien_img_normale = links;
        t.w.show();
        // Thumbnails are made when the window is shown, before any save: two covers give 2.
        QCOMPARE(t.w.miniatures_faites(), miniatures ? 2 : 0);
        QTemporaryDir out;
        t.chosen = out.path() + u"/liste.html"_s;
        t.w.Enregistrersous1Click();
        QCOMPARE(t.filter_asked, u"Fichier Html (*.html)"_s);
        QCOMPARE(files_below(out.path()), expected);
        // A successful save reports nothing.
        QVERIFY(t.messages.isEmpty());
    }

    void save_html_into_the_home_folder_keeps_its_pictures()
    {
        // Saved beside the program's own img and sauv folders, the copies
        // are the originals themselves: they must come out whole.
        Window t;
        const QByteArray cover = fixtures::jpeg(30, 40, Qt::green);
        listing_fixture::write(t.lib.home() + u"sauv/MonCd/0000001.jpg"_s, cover);
        t.options.miniatures = true;
        t.options.cd_only = true;
        t.options.lien_img_normale = true;
        t.w.show();
        // Here each picture copy has the same file as source and target, and the file must keep
        // its bytes.
        QVERIFY(t.w.enregistrer(t.lib.home() + u"liste.html"_s));
        const auto content = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(content(t.lib.home() + u"sauv/MonCd/0000001.jpg"_s), cover);
        QVERIFY(!content(t.lib.home() + u"sauv/MonCd/tn_0000001.jpg"_s).isEmpty());
        for (const QString& n : images_listing())
            QCOMPARE(content(t.lib.home() + u"img/"_s + n), QByteArray("picture"));
    }

    // A failed save returns false and gives exactly one error message, and the folder in the way
    // stays as it was.
    void unwritable_save_says_so_and_keeps_the_target()
    {
        Window t;
        t.options.html = false;
        t.w.show();
        QTemporaryDir out;
        // A folder stands where the file should go: it cannot be replaced.
        QVERIFY(QDir().mkpath(out.path() + u"/liste.txt/keep"_s));
        QVERIFY(!t.w.enregistrer(out.path() + u"/liste.txt"_s));
        QCOMPARE(t.messages.size(), 1);
        QVERIFY(t.messages.front().startsWith(
            QString::fromUtf8("Erreur: Impossible d'écrire sur le disque local")));
        QVERIFY(QFileInfo(out.path() + u"/liste.txt/keep"_s).isDir());
        // A folder that cannot be made (a file in the way).
        listing_fixture::write(out.path() + u"/plain"_s, "x");
        QVERIFY(!t.w.enregistrer(out.path() + u"/plain/liste.txt"_s));
        QCOMPARE(t.messages.size(), 2);
    }

    // The search ignores case by default, so "LUNE 0" matches "Lune 01", "Lune 02" and "Lune 03"
    // in turn, each search starting after the last match. The fourth search finds nothing, reports
    // the end and keeps the last selection.
    void find_goes_forward_then_reports_the_end()
    {
        Window t;
        t.options.html = false;
        t.w.show();
        t.w.Remplacer1Click();
        QVERIFY(t.w.Find->isVisible());
        t.w.find_texte->setText(u"LUNE 0"_s);
        const QString text = t.w.texte();
        qsizetype from = 0;
        for (int i = 0; i < 3; ++i) {
            t.w.FindFind();
            const qsizetype at = text.indexOf(u"Lune 0"_s, from);
            QCOMPARE(t.w.Edit_Liste->textCursor().selectionStart(), int(at));
            QCOMPARE(t.w.Edit_Liste->textCursor().selectedText(), text.mid(at, 6));
            from = at + 6;
        }
        t.w.FindFind();
        QCOMPARE(t.messages, QStringList{u"Info: Fin du document atteinte"_s});
        QCOMPARE(t.w.Edit_Liste->textCursor().selectionStart(), int(from - 6)); // kept

        // With the case kept, "LUNE 0" is not in the text.
        t.w.find_casse->setChecked(true);
        // The cursor goes back to the start, so only the case setting can make this search fail.
        // The second message shows that it did.
        t.w.Edit_Liste->moveCursor(QTextCursor::Start);
        t.w.FindFind();
        QCOMPARE(t.messages.size(), 2);
    }

    void find_takes_the_keyboard()
    {
        // Ctrl+F brings the find dialog forward, ready for a new text, also
        // when it is already open behind the listing.
        Window t;
        t.options.html = false;
        t.w.show();
        // Two rounds: in the second the dialog is already open and must still be raised, with its
        // text selected.
        for (int i = 0; i < 2; ++i) {
            t.w.activateWindow();
            QTRY_VERIFY(t.w.isActiveWindow());
            t.w.find_texte->setText(u"Lune"_s);
            t.w.Remplacer1Click();
            QTRY_VERIFY(t.w.Find->isActiveWindow());
            QVERIFY(t.w.find_texte->hasFocus());
            QCOMPARE(t.w.find_texte->selectedText(), u"Lune"_s);
        }
    }

    void find_dialog_goes_with_the_window()
    {
        // The find dialog searches this window's text: it closes with it.
        Window t;
        t.options.html = false;
        t.w.show();
        t.w.Remplacer1Click();
        QVERIFY(t.w.Find->isVisible());
        t.w.Quitter1Click();
        QVERIFY(!t.w.isVisible());
        QVERIFY(!t.w.Find->isVisible());
    }

    void copy_select_all()
    {
        Window t;
        t.options.html = false;
        t.w.show();
        t.w.Slectionnertout1Click();
        t.w.Copier1Click();
        // Select all followed by copy puts the editor's whole plain text on the clipboard.
        QCOMPARE(QApplication::clipboard()->text(), t.w.Edit_Liste->toPlainText());
    }

    void print_to_pdf()
    {
        // pdftotext turns the printed PDF back into text. Without it the test is skipped.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext is not installed");
        Window t;
        t.options.html = false;
        t.w.show();
        QTemporaryDir out;
        const QString pdf = out.path() + u"/liste.pdf"_s;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        t.w.imprimer(printer);
        // The print job's document name starts with the footer's program name and version, then a
        // new line.
        QVERIFY(printer.docName().startsWith(u"MxzZuvariru Freeware v.3.1.2\n Le "_s));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(p.waitForFinished(60000));
        // The text comes back with its runs of blanks made single.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains(u"Lune (7.50 Mo - 4 Albums )"_s), qPrintable(text.left(2000)));
        QVERIFY(text.contains(u"|-> Soleil (0.25 Mo)"_s));
        // pdfinfo is optional: the title check runs only when it exits with 0.
        p.start(u"pdfinfo"_s, {pdf});
        if (p.waitForFinished(60000) && p.exitCode() == 0)
            QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                        .contains(u"MxzZuvariru Freeware v.3.1.2"_s));
    }

    void saved_html_renders_in_a_browser()
    {
        QString chromium;
        // Uses the first of these browser names found on the search path.
        for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
            if (chromium.isEmpty())
                chromium = QStandardPaths::findExecutable(QLatin1StringView(name));
        if (chromium.isEmpty())
            QSKIP("chromium is not installed");
        Window t;
        // The real pictures instead of the placeholders.
        for (const QString& n : images_listing()) {
            QFile::remove(t.lib.home() + u"img/"_s + n);
            QVERIFY(QFile::copy(QStringLiteral(MXZ_SOURCE_DIR "/data/img/") + n,
                                t.lib.home() + u"img/"_s + n));
        }
        for (const char* c : {"0000001.jpg", "0000002.jpg"})
            listing_fixture::write(t.lib.home() + u"sauv/MonCd/"_s + QLatin1StringView(c),
                                   fixtures::jpeg(30, 40, Qt::green));
        t.options.miniatures = true;
        t.options.cd_only = true;
        t.w.show();
        QTemporaryDir out;
        // Append a check that reports the broken pictures into the page.
        t.w.Edit_Liste->appendPlainText(
            u"<script>window.onload=function(){var bad=0;for(var i=0;i<document.images.length;++i)"
            u"{var m=document.images[i];if(!m.complete||m.naturalWidth==0)++bad;}"
            u"document.title='images:'+document.images.length+' broken:'+bad;};</script>"_s);
        QVERIFY(t.w.enregistrer(out.path() + u"/liste.html"_s));
        QProcess p;
        // The virtual time budget lets onload run before the DOM is dumped, so the dumped title
        // holds the picture counts.
        p.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                           u"--virtual-time-budget=3000"_s, u"--dump-dom"_s,
                           QUrl::fromLocalFile(out.path() + u"/liste.html"_s).toString()});
        QVERIFY(p.waitForFinished(120000));
        const QString dom = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(dom.contains(u" broken:0</title>"_s), qPrintable(dom.left(500)));
        // At least one picture must load, so a page with no images cannot pass as having none
        // broken.
        QVERIFY(!dom.contains(u"images:0 "_s));
        QVERIFY(dom.contains(u"Lune"_s) && dom.contains(u"Soleil"_s));
    }

    void tool_writes_what_the_window_shows()
    {
        Window t;
        // The home's ini file gives the tool the library folder beside the profile name Maison,
        // and French as the language.
        listing_fixture::write(t.lib.home() + u"mxzzuvariru.ini"_s,
                               (u"[config]\nmxz=Maison?0?0?"_s + t.lib.lib() +
                                u"\nactiveprofil=0\n"
                                u"[langue]\nlangue=francais\n"_s)
                                   .toUtf8());
        QTemporaryDir out;
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        // --no-count matches show_nb being turned off for the window below, so both listings use
        // the same options.
        p.start(QStringLiteral(MXZ_TOOL), {u"listing"_s, u"--home"_s, t.lib.home(), u"--html"_s,
                                           u"--no-count"_s, out.path() + u"/l.html"_s});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(out.path() + u"/l.html"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains(u"charset=utf-8"_s));
        QVERIFY(html.contains(u"&quot;maison&quot;"_s));
        QVERIFY(html.contains(u"<font color=\"#FFFFFF\">Lune  (7.50 Mo ) &nbsp; </font>"_s));
        QVERIFY(html.contains(u"<td width=20></td><td>Lune.part1  (1.50 Mo)</td>"_s));
        QVERIFY(html.endsWith(u"</div></body></html>"_s));
        QVERIFY(QFile::exists(out.path() + u"/img/Banniere.jpg"_s));
        // Pictures are copied, but with no thumbnails or cover links no sauv folder is made.
        QVERIFY(!QFile::exists(out.path() + u"/sauv"_s));

        // The window, with the same options, shows the same lines but for
        // the date and time.
        t.options.show_nb = false;
        t.w.show();
        QStringList a = html.split(u'\n'), b = t.w.texte().split(u'\n');
        QCOMPARE(a.size(), b.size());
        // Lines that hold " - " and end in <br><br> carry the date and time, and they are left out
        // of the comparison.
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!a[i].contains(u" - "_s) || !a[i].endsWith(u"<br><br>"_s))
                QCOMPARE(a[i], b[i]);
    }

    void tool_takes_the_shipped_pictures()
    {
        // A home without img/ gets the program's pictures, as at its start,
        // and so does the listing written from it.
        Library l;
        l.make_library();
        listing_fixture::write(l.home() + u"mxzzuvariru.ini"_s,
                               (u"[config]\nmxz=Maison?0?0?"_s + l.lib() + u"\n"_s).toUtf8());
        QTemporaryDir out;
        QProcess p;
        p.start(QStringLiteral(MXZ_TOOL),
                {u"listing"_s, u"--home"_s, l.home(), u"--html"_s, out.path() + u"/l.html"_s});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const auto content = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Each picture must equal the shipped one both in the home's img, filled in by the tool,
        // and in the output's img.
        for (const QString& n : images_listing()) {
            const QByteArray shipped = content(QStringLiteral(MXZ_SOURCE_DIR "/data/img/") + n);
            QVERIFY(!shipped.isEmpty());
            QCOMPARE(content(out.path() + u"/img/"_s + n), shipped);
            QCOMPARE(content(l.home() + u"img/"_s + n), shipped);
        }
    }

    void listing_pictures_completed_when_missing()
    {
        QTemporaryDir dir;
        const QString home = dir.path() + u"/home/img/"_s;
        // A user's own picture stays (one shorter than the shipped picture
        // would be taken for a copy cut short and made whole again).
        const QByteArray mine = QByteArray("mine") + QByteArray(8192, ' ');
        listing_fixture::write(home + u"fond.jpg"_s, mine);
        // The first source folder does not exist and is passed over. The second supplies the four
        // pictures still missing and keeps the user's fond.jpg, so 4 are copied; a second call
        // copies none.
        QCOMPARE(completer_images_listing(
                     home, {dir.path() + u"/none"_s, QStringLiteral(MXZ_SOURCE_DIR "/data/img")}),
                 4);
        QFile f(home + u"fond.jpg"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), mine);
        QVERIFY(QImage(home + u"Banniere.jpg"_s).width() > 0);
        QVERIFY(QFile::exists(home + u"flocon.gif"_s));
        QCOMPARE(completer_images_listing(home, {QStringLiteral(MXZ_SOURCE_DIR "/data/img")}), 0);
    }
};

QTEST_MAIN(TestListeBd)
#include "tst_liste_bd.moc"
