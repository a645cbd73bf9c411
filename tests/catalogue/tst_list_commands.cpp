/*
 * Exercises the list-command helpers against fixed inputs: the album-count title, series search in
 * both directions, refused album names, renaming album files on disk, and reading an album locator
 * into a title and a text. Each data-driven slot pairs a *_data method with the same-named test,
 * which fetches the columns in the order they were added. The series helper gives every item the
 * same sub-items, so search results turn on captions alone.
 */
#include "catalogue/list_commands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// Builds one ListItem per caption with identical sub-items ("1", "1,00 Mo", "/x") and a zero last
// field, so only the caption varies between rows.
QList<ListItem> series(const QStringList& captions)
{
    QList<ListItem> out;
    for (const QString& c : captions)
        out.append(ListItem{c, {"1", "1,00 Mo", "/x"}, 0});
    return out;
}

} // namespace

class TstListCommands : public QObject
{
    Q_OBJECT
private slots:
    // Checks the singular and plural forms: 12 gives "(12 Albums)" and 1 gives "(1 Album)", both
    // after the name and " - ".
    void album_count_title()
    {
        const MessageTable msg;
        QCOMPARE(texte_fichier("Orion", 12, msg), QStringLiteral("Orion - (12 Albums)"));
        QCOMPARE(texte_fichier("Orion", 1, msg), QStringLiteral("Orion - (1 Album)"));
    }

    // Rows are searched over captions Alpha (0), Beta (1), "Orion et Vega" (2) and "élan" (3). The
    // expected row is -1 when nothing is found, and the message is empty only on a hit. Going
    // down, the search starts after the selected row; going up, it starts before it. So "Alpha"
    // from row 0 misses, and with no selection (-1) row 0 is still skipped.
    void find_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("match_case");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        const QString end = QString::fromUtf8("Chaîne \"zzz\" non trouvée (Fin de la liste des séries atteinte)");
        // "ORION" is found inside "Orion et Vega" at row 2 only when case is ignored; the next row
        // expects a miss with match_case set.
        QTest::newRow("without case") << 0 << "ORION" << true << false << 2 << "";
        QTest::newRow("with case misses") << 0 << "ORION" << true << true << -1
                                          << QString::fromUtf8("Chaîne \"ORION\" non trouvée (Fin de la liste des séries atteinte)");
        QTest::newRow("down skips the selected row") << 0 << "Alpha" << true << false << -1
                                                     << QString::fromUtf8("Chaîne \"Alpha\" non trouvée (Fin de la liste des séries atteinte)");
        QTest::newRow("none selected starts after the first") << -1 << "Alpha" << true << false << -1
                                                              << QString::fromUtf8("Chaîne \"Alpha\" non trouvée (Fin de la liste des séries atteinte)");
        QTest::newRow("down from the last") << 3 << "zzz" << true << false << -1 << end;
        QTest::newRow("up from the first") << 0 << "Beta" << false << false << -1
                                           << QString::fromUtf8("Chaîne \"Beta\" non trouvée (Début de la liste des séries atteint)");
        // Going up from row 3, "beta" with case ignored reaches row 1.
        QTest::newRow("up finds") << 3 << "beta" << false << false << 1 << "";
        // From row 2 upward only rows 1 and 0 are searched, so "Vega" in row 2 itself is not
        // found.
        QTest::newRow("up misses") << 2 << "Vega" << false << false << -1
                                   << QString::fromUtf8("Chaîne \"Vega\" non trouvée (début de la liste des séries atteint)");
        // Ignoring case is expected not to fold "É" into "é", so "ÉLAN" misses "élan" at row 3.
        QTest::newRow("non-ascii letters keep their case") << 0 << QString::fromUtf8("ÉLAN") << true << false << -1
                                                           << QString::fromUtf8("Chaîne \"ÉLAN\" non trouvée (Fin de la liste des séries atteinte)");
    }
    // Both the row and the message are compared, so a hit must also leave the message empty.
    void find()
    {
        QFETCH(int, selected);
        QFETCH(QString, text);
        QFETCH(bool, down);
        QFETCH(bool, match_case);
        QFETCH(int, row);
        QFETCH(QString, message);
        const auto list = series({"Alpha", "Beta", "Orion et Vega", QString::fromUtf8("élan")});
        const SearchResult r = RechercheSerie(list, selected, text, down, match_case);
        QCOMPARE(r.row, row);
        QCOMPARE(r.message, message);
    }

    // Colon, quote, slash and bar are refused wherever they stand, even before a .cbz suffix.
    // Spaces, parentheses and accented letters are accepted.
    void forbidden_names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("colon") << "a:b" << true;
        QTest::newRow("quote") << "a\"b" << true;
        QTest::newRow("slash") << "a/b" << true;
        QTest::newRow("bar") << "a|b.cbz" << true;
        QTest::newRow("plain") << QString::fromUtf8("Tome 2 (édition).cbz") << false;
    }
    void forbidden_names()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QCOMPARE(nom_album_interdit(name), refused);
    }

    // renommer_album returns the new full path on success. It returns an empty string when the
    // target name is already taken or the source file does not exist.
    void rename_file()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("a.cbz"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QFile g(dir.filePath("taken.cbz"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.close();
        QCOMPARE(renommer_album(dir.filePath("a.cbz"), "taken.cbz"), QString()); // never overwrites
        // The second argument is a bare file name; the result lands in the source file's own
        // folder.
        QCOMPARE(renommer_album(dir.filePath("a.cbz"), "b.cbz"), dir.filePath("b.cbz"));
        QVERIFY(QFile::exists(dir.filePath("b.cbz")));
        QCOMPARE(renommer_album(dir.filePath("missing.cbz"), "c.cbz"), QString());
    }

    // Locator forms covered: a plain path; a percent-encoded path shown decoded; a ">" pack
    // locator, where "|" splits the archive from the inner path and the title carries the inner
    // folder; and a "*" locator, whose title names the cd label passed as the second argument.
    void album_source_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "/bd/Orion/T1.cbz" << QString::fromUtf8("Bd non archivée") << "/bd/Orion/T1.cbz";
        QTest::newRow("encoded") << "/bd/Wh%3Fat.cbz" << QString::fromUtf8("Bd non archivée") << "/bd/Wh?at.cbz";
        QTest::newRow("pack") << ">/bd/pack.cbz|Tome 2/01.jpg" << "Pack  (Tome 2)" << "/bd/pack.cbz";
        QTest::newRow("cd") << "*ABCDEFGHIJK/cd/Orion/T1.cbz" << QString::fromUtf8("Bd archivée stockée sur le cd \"CD1\"")
                            << "/cd/Orion/T1.cbz";
        // For a pack on a cd, the text names the archive file and the inner folder instead of
        // giving a bare path.
        QTest::newRow("cd pack") << "*ABCDEFGHIJK>/cd/p.cbz|T1/01.jpg"
                                 << QString::fromUtf8("Bd archivée stockée sur le cd \"CD1\"")
                                 << "Pack du fichier \"/cd/p.cbz\" (T1)";
        QTest::newRow("cd, no cover")
            << "*0000007/cd/Orion/T1.cbz"
            << QString::fromUtf8("Bd archivée stockée sur le cd \"CD1\"") << "/cd/Orion/T1.cbz";
    }
    void album_source()
    {
        QFETCH(QString, locator);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const SourceAlbum s = source_album(locator, "CD1");
        QCOMPARE(s.title, title);
        QCOMPARE(s.text, text);
        // Renaming is expected to be possible only for locators that start with neither '*' nor
        // '>'.
        QCOMPARE(renommage_possible(locator), !locator.startsWith(u'*') && !locator.startsWith(u'>'));
    }
};

// Runs every private slot without a GUI. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstListCommands)
#include "tst_list_commands.moc"
