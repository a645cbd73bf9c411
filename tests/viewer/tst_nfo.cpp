// The NFO window: page list rows, key help tables, NFO text, and the window
// itself in its three modes.
#include "platform/fs_path.h"
#include "platform/list_model.h"
#include "viewer/nfo_content.h"
#include "viewer/nfo_form.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sys/stat.h>

using namespace mxz;

namespace {

// Builds n page paths numbered with three digits whatever n is, e.g. n = 2 gives
// "/w/tmp/Nuit/p001.jpg" and "/w/tmp/Nuit/p002.jpg", so file names sort in number order up to 999
// pages.
QStringList pages_jpeg(int n, const QString& folder = QStringLiteral("/w/tmp/Nuit"))
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 3, 10, QLatin1Char('0')));
    return out;
}

// Keeps the row numbers in row order, so one QCOMPARE checks both which rows exist and how their
// numbers are padded.
QStringList numeros(const QList<LignePage>& lignes)
{
    QStringList out;
    for (const LignePage& l : lignes)
        out.append(l.numero);
    return out;
}

// Reads one column's text through the view's model in row order, which is the order the window
// shows, sorting included.
QStringList colonne(const QTreeView* v, int column)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out.append(v->model()->index(r, column).data().toString());
    return out;
}

// Writes the bytes unchanged, without text-mode newline translation, so "\r\n" and bare "\r" reach
// the reader exactly as written.
void ecrire(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Returns the selected row only when exactly one row is selected, and -1 otherwise, so "nothing
// selected" stays distinct from row 0.
int ligne_choisie(const QTreeView* v)
{
    const QModelIndexList rows = v->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

// page_affichee counts from 1: the tests expect page 3 to select row 2 and page 50 to select row
// 49; the album is a folder, so image files get rows.
EntreeNfo entree_liste(const QStringList& pages, int page_affichee)
{
    EntreeNfo e;
    e.mode_nfo = QStringLiteral("list");
    e.liste_pages = pages;
    e.album_visu = QStringLiteral("/w/tmp/");
    e.page_affichee = page_affichee;
    return e;
}

} // namespace

// Checks the pure helpers first (row building, page lookup, key tables, NFO reading), then the
// Tnfo widget in its "list", "aide" and "nfo" modes.
class TstNfo : public QObject
{
    Q_OBJECT
private slots:
    // Padding width is the digit count of the page count: 9 pages give "1".."9", 10 give
    // "01".."10", 120 give "001".."120".
    void numbers_are_padded_to_the_page_count_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("9 pages") << 9 << "1"
                                 << "9";
        QTest::newRow("10 pages") << 10 << "01"
                                  << "10";
        QTest::newRow("120 pages") << 120 << "001"
                                   << "120";
    }

    void numbers_are_padded_to_the_page_count()
    {
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // nom is the bare file name without folder or extension, so "/w/tmp/Nuit/p001.jpg" gives
        // "p001".
        const QList<LignePage> l = lignes_liste_pages(pages_jpeg(count), QStringLiteral("/w/tmp/"));
        QCOMPARE(l.size(), count);
        QCOMPARE(l.first().numero, first);
        QCOMPARE(l.last().numero, last);
        QCOMPARE(l.first().nom, QStringLiteral("p001"));
        // Text order is number order.
        QStringList sorted = numeros(l);
        sorted.sort();
        QCOMPARE(sorted, numeros(l));
        // An empty page list gives no rows rather than failing.
        QVERIFY(lignes_liste_pages({}, QStringLiteral("/w/tmp/")).isEmpty());
    }

    void which_pages_get_a_row()
    {
        // A text file in an archive keeps its number but gets no row.
        const QStringList zip = {"/w/tmp/a/01.jpg", "/w/tmp/a/02.JPEG", "/w/tmp/a/readme.txt",
                                 "/w/tmp/a/04.png"};
        QList<LignePage> l = lignes_liste_pages(zip, QStringLiteral("/w/tmp/"));
        // Numbers follow positions in the full list, so readme.txt uses up number 3 and the PNG is
        // numbered 4; ".JPEG" counts despite its case.
        QCOMPARE(numeros(l), QStringList({"1", "2", "4"}));
        QCOMPARE(l[1].nom, QStringLiteral("02"));

        // PDF pages have no extension; every one is listed for the PDF family only.
        const QStringList pdf = {"Page 1", "Page 2", "Page 3"};
        // The album extension is matched without regard to case: ".CBP" and ".Mxp" count as
        // PDF-family albums.
        for (const char* album : {"/bd/x.pdf", "/bd/x.CBP", "/bd/x.Mxp"}) {
            l = lignes_liste_pages(pdf, QString::fromLatin1(album));
            QCOMPARE(numeros(l), QStringList({"1", "2", "3"}));
            QCOMPARE(l[2].nom, QStringLiteral("Page 3"));
        }
        // For a cbz album, extensionless names are not images, so none of them gets a row.
        QVERIFY(lignes_liste_pages(pdf, QStringLiteral("/bd/x.cbz")).isEmpty());
    }

    void the_jump_finds_the_first_page_of_that_name()
    {
        const QStringList pages = {"/w/tmp/a/01.jpg", "/w/tmp/b/01.png", "/w/tmp/b/02.jpg"};
        // "01" exists in both folders; only the base name is compared, and the first match wins.
        QCOMPARE(position_page(pages, QStringLiteral("01")), 0);
        QCOMPARE(position_page(pages, QStringLiteral("02")), 2);
        // An unknown name gives 0, the first page, not -1.
        QCOMPARE(position_page(pages, QStringLiteral("absent")), 0);
        QCOMPARE(position_page({"Page 1", "Page 2"}, QStringLiteral("Page 2")), 1);
    }

    void key_help_language_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<bool>("francais");
        QTest::newRow("Français") << QString::fromUtf8("Français") << true;
        QTest::newRow("FRANCAIS") << "FRANCAIS" << true;
        QTest::newRow("francais") << "francais" << true;
        // Only A to Z are folded.
        QTest::newRow("FRANÇAIS") << QString::fromUtf8("FRANÇAIS") << false;
        QTest::newRow("Deutsch") << "Deutsch" << false;
        QTest::newRow("English") << "English" << false;
    }

    void key_help_language()
    {
        QFETCH(QString, langue);
        QFETCH(bool, francais);
        const QList<LigneAide> t = table_aide(langue);
        // Both tables have 36 rows, and fixed indexes are checked, so the row order returned by
        // table_aide is part of what is tested.
        QCOMPARE(t.size(), 36);
        if (francais) {
            QCOMPARE(t[0].action, QStringLiteral("Minimiser"));
            QCOMPARE(t[2].action, QString::fromUtf8("Défilement + page précédenteé"));
            QCOMPARE(t[8].action, QString::fromUtf8("Revenir 10 planges en arrière"));
            QCOMPARE(t[18].touche, QStringLiteral("-- PAVE NUMERIQUE 0"));
            QCOMPARE(t[30].touche, QStringLiteral("-- Ctrl + E"));
            QCOMPARE(t[33].touche, QStringLiteral("-- Ctrl + J"));
            QCOMPARE(t[34].touche, QStringLiteral("-- Ctrl + B"));
            QCOMPARE(t[35].action, QStringLiteral("Sortir du Viewer"));
        } else {
            QCOMPARE(t[0].action, QStringLiteral("Minimise"));
            QCOMPARE(t[11].action,
                     QString::fromUtf8("Slow up scroll + passage planche précédente"));
            QCOMPARE(t[28].action, QStringLiteral("Zoom + 10 %"));
            QCOMPARE(t[30].touche, QStringLiteral("-- Ctrl + R"));
            QCOMPARE(t[33].touche, QStringLiteral("-- Ctrl + J"));
            QCOMPARE(t[35].touche, QStringLiteral("-- F12"));
        }
    }

    void nfo_text_encodings()
    {
        QTemporaryDir dir;
        const QString utf8 = dir.filePath("utf8.nfo");
        ecrire(utf8, QString::fromUtf8("╔═╗ Équipe\r\n║ x ║\r\n").toUtf8());
        // The "\r\n" pairs become "\n"; the UTF-8 box characters come through unchanged.
        QCOMPARE(lire_texte_nfo(utf8), QString::fromUtf8("╔═╗ Équipe\n║ x ║\n"));

        // Not UTF-8: code page 437, whose upper half draws boxes.
        const QString oem = dir.filePath("oem.nfo");
        // These bytes are not valid UTF-8, so the expected text comes from the code-page fallback;
        // the lone "\r" at the end also becomes "\n".
        ecrire(oem, QByteArray("\xC9\xCD\xBB r\x82v\r\n\xC8\xCD\xBC\r"));
        QCOMPARE(lire_texte_nfo(oem), QString::fromUtf8("╔═╗ rév\n╚═╝\n"));
    }

    void nfo_files_that_are_not_read_whole()
    {
        QTemporaryDir dir;
        // A missing file, an empty path and a directory all give an empty string rather than an
        // error.
        QCOMPARE(lire_texte_nfo(dir.filePath("missing.nfo")), QString());
        QCOMPARE(lire_texte_nfo(QString()), QString());
        QCOMPARE(lire_texte_nfo(dir.path()), QString());

        // A FIFO would block a reader forever.
        const QString fifo = dir.filePath("fifo.nfo");
        // Creates a real FIFO with mode 0600; the test passes only if lire_texte_nfo returns an
        // empty string instead of waiting for a writer.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(lire_texte_nfo(fifo), QString());

        // Oversized: the text stops at the last whole line within the bound.
        const QByteArray line(99, 'x');
        QByteArray big;
        // Builds more than twice kNfoMaxBytes, so the file exceeds the bound whatever the cut.
        while (big.size() <= 2 * kNfoMaxBytes)
            big += line + "\xE2\x95\x90\n"; // 103 bytes a line, ending in a box drawing
        const QString path = dir.filePath("big.nfo");
        ecrire(path, big);
        const QString text = lire_texte_nfo(path);
        // The text ends on a whole line, so the three-byte box character is never split.
        QVERIFY(text.endsWith(QString::fromUtf8("x═\n")));
        QVERIFY(text.toUtf8().size() <= kNfoMaxBytes);
        // The lower bound proves the reader keeps every whole line that fits: at most one 103-byte
        // line is dropped.
        QVERIFY(text.toUtf8().size() > kNfoMaxBytes - 103);
    }

    void page_list_window()
    {
        QWidget main_window;
        // A shown parent with known geometry, so centring on it can be checked.
        main_window.setGeometry(100, 80, 1000, 700);
        main_window.show();
        Tnfo w(&main_window);
        QList<int> sauts;
        // The callback checks that the window is already hidden when the jump arrives, so closing
        // comes before jumping.
        w.sauter = [&](int i) {
            QVERIFY(!w.isVisible());
            sauts.append(i);
        };

        QStringList pages = pages_jpeg(12);
        // info.txt at index 3 keeps 12 files, so numbers take two digits; number 04 goes to the
        // text file and gets no row.
        pages.insert(3, QStringLiteral("/w/tmp/Nuit/info.txt")); // 12 files, 11 rows
        pages.removeLast();
        EntreeNfo e = entree_liste(pages, 3);
        w.preparer(e);
        w.show();
        QCOMPARE(w.geometry().center(), main_window.geometry().center());
        QVERIFY(w.Liste->isVisible() && w.lb_nb_pl->isVisible() && !w.nfo_viewer->isVisible());
        // The list mode has a fixed 545 x 250 size.
        QCOMPARE(w.size(), QSize(545, 250));
        QCOMPARE(w.lb_nb_pl->text(), QStringLiteral("12 planches"));
        QCOMPARE(colonne(w.Liste, 0),
                 QStringList({"01", "02", "03", "05", "06", "07", "08", "09", "10", "11", "12"}));
        QCOMPARE(colonne(w.Liste, 1).first(), QStringLiteral("p001"));
        QCOMPARE(w.Liste->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Planches disponibles"));
        const int lw = w.Liste->width();
        // The columns take 13 % and 87 % of the view width, each less 10; a width of 500 gives
        // about 55 and 425.
        QCOMPARE(w.Liste->header()->sectionSize(0), int(lw * 1.3 * 0.1 - 10));
        QCOMPARE(w.Liste->header()->sectionSize(1), int(lw * 8.7 * 0.1 - 10));
        // page_affichee 3 is p003, which sits at row 2 because the text file comes after it.
        QCOMPARE(ligne_choisie(w.Liste), 2);

        // Enter on the row numbered 07 jumps to its position (6), after closing.
        w.Liste->selectionModel()->setCurrentIndex(w.Liste->model()->index(5, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        QCOMPARE(w.Liste->model()->index(5, 0).data().toString(), QStringLiteral("07"));
        QTest::keyClick(w.Liste, Qt::Key_Return);
        // The jump uses the position in the full file list: row 5, numbered 07, is file index 6,
        // because info.txt sits before it.
        QCOMPARE(sauts, QList<int>({6}));
        QVERIFY(!w.isVisible());

        // Shown again it is rebuilt: the current page is selected anew and a
        // double click on a row jumps too.
        e.liste_pages = pages_jpeg(12);
        e.page_affichee = 12;
        w.preparer(e);
        w.show();
        QCOMPARE(w.Liste->model()->rowCount(), 12);
        QCOMPARE(ligne_choisie(w.Liste), 11);
        // With no skipped files, row and position agree, so row 8 jumps to 8.
        const QModelIndex r9 = w.Liste->model()->index(8, 1);
        // The single click selects the row first, so the double click acts on that row.
        QTest::mouseClick(w.Liste->viewport(), Qt::LeftButton, {},
                          w.Liste->visualRect(r9).center());
        QTest::mouseDClick(w.Liste->viewport(), Qt::LeftButton, {},
                           w.Liste->visualRect(r9).center());
        QCOMPARE(sauts, QList<int>({6, 8}));
        QVERIFY(!w.isVisible());

        // A click on the bottom label closes without a jump.
        w.show();
        // The count label closes the window without calling sauter.
        QTest::mouseClick(w.lb_nb_pl, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(sauts.size(), 2);

        // Chapters whose pages bear the same names: each row jumps to its
        // own page.
        e.liste_pages = pages_jpeg(2, QStringLiteral("/w/tmp/T/Chapitre 1")) +
                        pages_jpeg(2, QStringLiteral("/w/tmp/T/Chapitre 2"));
        e.page_affichee = 1;
        w.preparer(e);
        w.show();
        QCOMPARE(colonne(w.Liste, 1), QStringList({"p001", "p002", "p001", "p002"}));
        w.Liste->selectionModel()->setCurrentIndex(w.Liste->model()->index(3, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        QTest::keyClick(w.Liste, Qt::Key_Return);
        // The last row jumps to 3, its own position; a lookup by name with position_page would
        // have returned 1, the first p002.
        QCOMPARE(sauts.last(), 3);
    }

    void shown_modally_keys_reach_the_focused_part()
    {
        // As the viewer uses it: keys typed go to the part that has the focus.
        Tnfo w;
        QList<int> sauts;
        w.sauter = [&](int i) { sauts.append(i); };
        QStringList focus;
        // Keys are posted with a zero-delay timer so they run inside exec()'s event loop; qWaitFor
        // then polls until some widget holds the focus.
        auto taper = [&](QList<Qt::Key> keys) {
            QTimer::singleShot(0, [&, keys] {
                if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; })) {
                    w.done(-1); // nothing has the focus: fail, without hanging
                    return;
                }
                focus.append(QApplication::focusWidget()->objectName());
                for (Qt::Key k : keys)
                    QTest::keyClick(QApplication::focusWidget(), k);
            });
        };

        // Page 7 selects row 6; Down moves to row 7, and Return jumps to 7 and accepts.
        w.preparer(entree_liste(pages_jpeg(12), 7));
        taper({Qt::Key_Down, Qt::Key_Return});
        // A jump ends exec() with Accepted, while Escape below gives Rejected.
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(sauts, QList<int>({7}));

        EntreeNfo e;
        e.mode_nfo = QStringLiteral("nfo");
        w.preparer(e);
        taper({Qt::Key_Escape});
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        // The object names are the ones the viewer relies on: the list has the focus in list mode
        // and the text box in NFO mode.
        QCOMPARE(focus, QStringList({"Liste", "nfo_viewer"}));
        QCOMPARE(sauts.size(), 1);
    }

    void page_names_not_in_utf8()
    {
        // Latin-1 names from old disks: shown with U+FFFD, found by their bytes.
        const QStringList pages = {path_from_fs("/w/tmp/\xe9t\xe9/p\xe9-1.jpg"),
                                   path_from_fs("/w/tmp/\xe9t\xe9/p\xe8-1.jpg")};
        Tnfo w;
        QList<int> sauts;
        w.sauter = [&](int i) { sauts.append(i); };
        w.preparer(entree_liste(pages, 2));
        w.show();
        // Both names show as the same text with U+FFFD, since their undecodable bytes differ only
        // on disk.
        QCOMPARE(colonne(w.Liste, 1), QStringList({u"p\uFFFD-1"_qs, u"p\uFFFD-1"_qs}));
        QTest::keyClick(w.Liste, Qt::Key_Return);
        // Page 2 selects row 1, and Return jumps to 1, so the row keeps its own page even though
        // the shown names are equal.
        QCOMPARE(sauts, QList<int>({1}));
    }

    void current_page_scrolled_to_the_top()
    {
        Tnfo w;
        // 120 pages and page 50: row 49 must be selected, current and at the top of the view.
        w.preparer(entree_liste(pages_jpeg(120), 50));
        w.show();
        QCOMPARE(ligne_choisie(w.Liste), 49);
        QCOMPARE(w.Liste->currentIndex().row(), 49);
        // QTRY_COMPARE waits for events, since the scroll may settle only after the window is
        // shown.
        QTRY_COMPARE(w.Liste->indexAt(QPoint(2, 2)).row(), 49);
    }

    void page_list_without_a_current_row()
    {
        Tnfo w;
        int sauts = 0;
        w.sauter = [&](int) { ++sauts; };
        // An empty list still opens, with zero rows and a "0 planches" label.
        w.preparer(entree_liste({}, 1));
        w.show();
        QCOMPARE(w.Liste->model()->rowCount(), 0);
        QCOMPARE(w.lb_nb_pl->text(), QStringLiteral("0 planches"));
        // Nothing selected: Enter has nothing to jump to.
        QTest::keyClick(w.Liste, Qt::Key_Return);
        QVERIFY(w.isVisible());

        w.hide();
        // Page 20 is past the 12 pages, so no row is selected and Enter does nothing.
        w.preparer(entree_liste(pages_jpeg(12), 20));
        w.show();
        QCOMPARE(ligne_choisie(w.Liste), -1);
        QTest::keyClick(w.Liste, Qt::Key_Enter);
        QVERIFY(w.isVisible());
        QCOMPARE(sauts, 0);
    }

    void key_help_window()
    {
        Tnfo w;
        int sauts = 0;
        w.sauter = [&](int) { ++sauts; };
        EntreeNfo e;
        e.mode_nfo = QStringLiteral("aide");
        e.langue_courante = QStringLiteral("francais");
        e.liste_pages = pages_jpeg(3);
        w.preparer(e);
        w.show();
        QVERIFY(w.Liste->isVisible() && !w.lb_nb_pl->isVisible() && !w.nfo_viewer->isVisible());
        QCOMPARE(w.Liste->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Touche"));
        // In help mode the action column takes two thirds of the view width.
        QCOMPARE(w.Liste->header()->sectionSize(1), w.Liste->width() * 2 / 3);

        // Every row of the table, shown sorted by key.
        const QStringList touches = colonne(w.Liste, 0);
        QCOMPARE(touches.size(), 36);
        // The rows are checked with the same collator the list sorts with, so the order matches
        // under any system locale.
        const QCollator c = list_collator(QLocale::system());
        for (int i = 1; i < touches.size(); ++i)
            QVERIFY2(c.compare(touches[i - 1], touches[i]) <= 0, qPrintable(touches[i]));
        // The ESC row is found by its key, since sorting moves rows away from their table order.
        const int esc = int(touches.indexOf(QStringLiteral("-- ESC")));
        QCOMPARE(w.Liste->model()->index(esc, 1).data().toString(),
                 QStringLiteral("Sortir du viewer"));

        // Enter and a double click close the table; there is no page to jump to.
        w.Liste->selectionModel()->setCurrentIndex(w.Liste->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        // Enter closes the help table, with no call to sauter.
        QTest::keyClick(w.Liste, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        w.show();
        QTest::mouseDClick(w.Liste->viewport(), Qt::LeftButton, {},
                           w.Liste->visualRect(w.Liste->model()->index(2, 0)).center());
        QVERIFY(!w.isVisible());
        QCOMPARE(sauts, 0);
    }

    void nfo_window()
    {
        QTemporaryDir dir;
        const QString nfo = dir.filePath("album.nfo");
        // Written as raw bytes with CRLF endings, so the window goes through the same fallback
        // decoding as lire_texte_nfo.
        ecrire(nfo, QByteArray("\xC9\xCD\xBB\r\n\xC8\xCD\xBC\r\n"));
        Tnfo w;
        EntreeNfo e;
        e.mode_nfo = QStringLiteral("nfo");
        e.fichier_nfo = nfo;
        w.preparer(e);
        w.show();
        QVERIFY(w.nfo_viewer->isVisible() && !w.Liste->isVisible() && !w.lb_nb_pl->isVisible());
        // The box is read-only, and its font must be fixed-pitch so box-drawing lines stay
        // aligned.
        QVERIFY(w.nfo_viewer->isReadOnly());
        QCOMPARE(w.nfo_viewer->toPlainText(), QString::fromUtf8("╔═╗\n╚═╝\n"));
        QVERIFY(QFontInfo(w.nfo_viewer->font()).fixedPitch());

        // Rebuilt at each showing: a missing file leaves the box empty.
        w.hide();
        e.fichier_nfo = dir.filePath("gone.nfo");
        w.preparer(e);
        w.show();
        // The earlier text is not kept: preparer refills the box from the file on each call.
        QCOMPARE(w.nfo_viewer->toPlainText(), QString());
    }

    void escape_closes_in_every_mode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("nfo") << "nfo";
        QTest::newRow("list") << "list";
        QTest::newRow("aide") << "aide";
    }

    void escape_closes_in_every_mode()
    {
        QFETCH(QString, mode);
        Tnfo w;
        int sauts = 0;
        w.sauter = [&](int) { ++sauts; };
        EntreeNfo e = entree_liste(pages_jpeg(5), 2);
        e.mode_nfo = mode;
        w.preparer(e);
        // Escape is sent to the text box, the list and the window itself; parts hidden in the
        // current mode are skipped, and the window is shown again before each try.
        for (QWidget* target : {static_cast<QWidget*>(w.nfo_viewer), static_cast<QWidget*>(w.Liste),
                                static_cast<QWidget*>(&w)}) {
            w.show();
            if (target != &w && !target->isVisible())
                continue;
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        }
        // No mode calls sauter on Escape.
        QCOMPARE(sauts, 0);
    }
};

// QTEST_MAIN creates the QApplication the widgets and focus checks need.
QTEST_MAIN(TstNfo)
#include "tst_nfo.moc"
