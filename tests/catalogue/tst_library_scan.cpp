/*
 * Tests the catalogue code that tells album files by their names, walks library folders into
 * Series, turns a scan into list items with status-bar totals, lists the albums of one Series and
 * splits packs into members. Each case builds a file tree in a temporary folder with make_tree,
 * runs the code, then compares a sorted text form from describe. Sorting keeps the result
 * independent of the order in which the file system returns entries, and replacing the temporary
 * root with "$" keeps the expected strings independent of where that folder lives.
 */
#include "catalogue/album_names.h"
#include "catalogue/album_scan.h"
#include "catalogue/library_scan.h"
#include "catalogue/series_totals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// Creates the files of a layout: "path:size" items, folders made as needed;
// a path ending with "/" is an empty folder.
void make_tree(const QString& root, const QStringList& layout)
{
    // Each item is split at its last colon. An item with no colon, or with one only at index 0, is
    // taken whole with size 0; so "L/S/a.cbz:10" gives the path "L/S/a.cbz" and 10 bytes.
    for (const QString& item : layout) {
        const qsizetype colon = item.lastIndexOf(u':');
        const QString rel = colon > 0 ? item.left(colon) : item;
        const int size = colon > 0 ? item.mid(colon + 1).toInt() : 0;
        const QString path = root + u'/' + rel;
        // A trailing slash means an empty folder: the folder is made and no file is written, so
        // "L/" gives an empty L.
        if (rel.endsWith(u'/')) {
            QDir().mkpath(path);
            continue;
        }
        // The parent folders must exist before QFile::open can create the file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file holds `size` bytes of 'x'; the scan reads only its length.
        f.write(QByteArray(size, 'x'));
    }
}

// "caption count mb-bytes sources" where sources are relative to root.
QStringList describe(const std::vector<ScannedSeries>& series, const QString& root)
{
    QStringList out;
    // Each line reads as caption, album count, size back in bytes and the sources joined by '?'.
    // The megabytes are multiplied by 1048576 and rounded, so a 1000-byte Series prints 1000
    // again.
    for (const ScannedSeries& s : series) {
        QStringList src;
        for (const QString& p : s.sources)
            src.append(QString(p).replace(root, QStringLiteral("$")));
        src.sort(); // folders come in file-system order
        out.append(QStringLiteral("%1 %2 %3 %4")
                       .arg(s.caption)
                       .arg(s.albums)
                       .arg(qRound64(s.megabytes * 1048576.0))
                       .arg(src.join(u'?')));
    }
    // The lines are sorted as well, so Series compare by content and not by scan order.
    out.sort();
    return out;
}

} // namespace

class TstLibraryScan : public QObject
{
    Q_OBJECT
private slots:
    // Rows give a file name, whether it is an album, and its caption. "x.Part2.rar" is taken as a
    // whole album, so the volume pattern matches only the lower-case "part". "t.tar.gz" is no
    // album.
    void album_names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("album");
        QTest::addColumn<QString>("caption");
        QTest::newRow("cbz") << "Tome 1.cbz" << true << "Tome 1";
        QTest::newRow("upper zip") << "T.ZIP" << true << "T";
        QTest::newRow("pdf") << "a.b.pdf" << true << "a.b";
        QTest::newRow("own kinds") << "x.mxr" << true << "x";
        QTest::newRow("rar") << "z.rar" << true << "z";
        QTest::newRow("first volume") << "x.part1.rar" << true << "x";
        QTest::newRow("later volume") << "x.part2.rar" << false << "";
        QTest::newRow("padded volume") << "y.part01.rar" << false << "";
        QTest::newRow("Part with case") << "x.Part2.rar" << true << "x.Part2";
        QTest::newRow("cb7") << "Tome 2.cb7" << true << "Tome 2";
        QTest::newRow("upper 7z") << "T.7Z" << true << "T";
        QTest::newRow("cbt") << "a.b.cbt" << true << "a.b";
        QTest::newRow("tar") << "t.tar" << true << "t";
        QTest::newRow("compressed tar by name") << "t.tar.gz" << false << "";
        QTest::newRow("picture") << "cover.jpg" << false << "";
        QTest::newRow("no extension") << "README" << false << "";
    }
    void album_names()
    {
        QFETCH(QString, name);
        QFETCH(bool, album);
        QFETCH(QString, caption);
        // The caption is checked only for albums, since the rows for other names carry an empty
        // one.
        QCOMPARE(reconnaitre_album(name).is_album, album);
        if (album)
            QCOMPARE(album_caption(name), caption);
    }

    // Rows give the Series mode, the files to create, the library folders relative to the
    // temporary root and the expected describe lines.
    void series_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("expected");

        // The Series counts one album but weighs 1024 bytes: 1000 for the album plus 24 for
        // notes.txt.
        QTest::newRow("every folder, direct albums")
            << kSeriesEveryFolder << QStringList{"L/Orion/Tome1.cbz:1000", "L/Orion/notes.txt:24"}
            << QStringList{"L"} << QStringList{"Orion 1 1024 $/L/Orion"};
        // In every-folder mode the folder that holds the albums is the Series, so this is Cycle1
        // rather than Orion.
        QTest::newRow("every folder, deeper albums make their own Series")
            << kSeriesEveryFolder << QStringList{"L/Orion/Cycle1/Tome1.cbz:10"} << QStringList{"L"}
            << QStringList{"Cycle1 1 10 $/L/Orion/Cycle1"};
        // In root-folder mode each folder just under a library folder gathers the albums below it:
        // 10 + 20 = 30 bytes, with the subfolders listed among its sources.
        QTest::newRow("root folders gather everything below")
            << kSeriesRootFolders
            << QStringList{"L/Orion/Cycle1/Tome1.cbz:10", "L/Orion/Cycle2/Tome2.cbr:20"}
            << QStringList{"L"}
            << QStringList{"Orion 2 30 $/L/Orion?$/L/Orion/Cycle1?$/L/Orion/Cycle2"};
        QTest::newRow("same name in two library folders merges")
            << kSeriesEveryFolder << QStringList{"A/Orion/t1.cbz:5", "B/Orion/t2.cbz:7"}
            << QStringList{"A", "B"} << QStringList{"Orion 2 12 $/A/Orion?$/B/Orion"};
        QTest::newRow("names merge without regard to case, first caption kept")
            << kSeriesEveryFolder << QStringList{"A/orion/t1.cbz:5", "B/Orion/t2.cbz:7"}
            << QStringList{"A", "B"} << QStringList{"orion 2 12 $/A/orion?$/B/Orion"};
        // The three volumes count as one album weighing 100 + 100 + 50 = 250 bytes.
        QTest::newRow("multi-volume rar is one album sized with its volumes")
            << kSeriesEveryFolder
            << QStringList{"L/S/x.part1.rar:100", "L/S/x.part2.rar:100", "L/S/x.part3.rar:50"}
            << QStringList{"L"} << QStringList{"S 1 250 $/L/S"};
        QTest::newRow("old-style volumes")
            << kSeriesEveryFolder << QStringList{"L/S/z.rar:10", "L/S/z.r00:10", "L/S/z.r01:10"}
            << QStringList{"L"} << QStringList{"S 1 30 $/L/S"};
        QTest::newRow("padded volumes are no album")
            << kSeriesEveryFolder << QStringList{"L/S/y.part01.rar:10", "L/S/y.part02.rar:10"}
            << QStringList{"L"} << QStringList{};
        // Only the first expected string is kept by mid(0, 1). Tome1 is an album weighing just its
        // picture (10 bytes), and Tome2, which holds only text, adds nothing.
        QTest::newRow("folder of pictures is an album, sized with its pictures")
            << kSeriesEveryFolder
            << QStringList{"L/S/Tome1/cover.jpg:10", "L/S/Tome1/info.txt:5", "L/S/Tome2/readme.txt:4"}
            << QStringList{"L"} << QStringList{"S 1 10 $/L/S", "Tome1 0 0 $/L/S/Tome1"}.mid(0, 1);
        QTest::newRow("albums directly in a library folder")
            << kSeriesEveryFolder << QStringList{"L/Lib/a.cbz:3"} << QStringList{"L/Lib"}
            << QStringList{"Lib 1 3 $/L/Lib"};
        QTest::newRow("library folder with final slash")
            << kSeriesEveryFolder << QStringList{"L/Lib/a.cbz:3"} << QStringList{"L/Lib/"}
            << QStringList{"Lib 1 3 $/L/Lib"};
        // A zero-byte album leaves no Series behind.
        QTest::newRow("empty albums weigh nothing and vanish")
            << kSeriesEveryFolder << QStringList{"L/S/a.cbz:0"} << QStringList{"L"} << QStringList{};
        QTest::newRow("missing folder yields nothing")
            << kSeriesEveryFolder << QStringList{} << QStringList{"nowhere"} << QStringList{};
        // Wildcards, angle brackets, backslash, '%' and TAB pass through unchanged into both the
        // caption and the source.
        QTest::newRow("reserved characters in names")
            << kSeriesEveryFolder << QStringList{"L/Wh?at*<is>|th\\is%/t\t1.cbz:9"}
            << QStringList{"L"} << QStringList{"Wh?at*<is>|th\\is% 1 9 $/L/Wh?at*<is>|th\\is%"};
    }
    void series()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, layout);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString root = dir.path();
        make_tree(root, layout);
        QStringList abs;
        for (const QString& f : folders)
            abs.append(root + u'/' + f);
        // The scan is given absolute paths, one per library folder.
        LibraryScan scan(mode);
        QCOMPARE(describe(scan.scan(abs), root), expected);
    }

    // The link under L points at a folder that holds an album, yet the scan finds nothing: the
    // walk does not enter it.
    void links_to_folders_are_not_walked()
    {
        QTemporaryDir dir;
        make_tree(dir.path(), {"Elsewhere/S/a.cbz:5", "L/"});
        QVERIFY(QFile::link(dir.path() + "/Elsewhere/S", dir.path() + "/L/S"));
        LibraryScan scan(kSeriesEveryFolder);
        QVERIFY(scan.scan({dir.path() + "/L"}).empty());
    }

    // The 100 files plus the folder S make 101 entries.
    void progress_every_32_entries()
    {
        QTemporaryDir dir;
        QStringList layout;
        for (int i = 0; i < 100; ++i)
            layout.append(QStringLiteral("L/S/f%1.txt:1").arg(i));
        make_tree(dir.path(), layout);
        int steps = 0;
        LibraryScan scan(kSeriesEveryFolder, [&] { ++steps; });
        scan.scan({dir.path() + "/L"});
        QCOMPARE(steps, 3); // 101 entries: a step at the 32nd, 64th and 96th
    }

    // Three sizes of 1 MiB, 1 MiB and 0.5 MiB, shown in the French locale with "Mo" as the unit.
    void items_and_totals()
    {
        QTemporaryDir dir;
        make_tree(dir.path(), {"L/Orion/t1.cbz:1048576", "L/Orion/t2.cbz:1048576", "L/Vega/v.cbz:524288"});
        LibraryScan scan(kSeriesEveryFolder);
        const QLocale fr("fr_FR");
        QList<ListItem> items = LibraryScan::to_items(scan.scan({dir.path() + "/L"}), "Mo", fr);
        sort_list_items(items, list_collator(fr));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].caption, QStringLiteral("Orion"));
        // The sub-items are the album count, the size text using a decimal comma, and the source
        // folder.
        QCOMPARE(items[0].sub, (QStringList{"2", "2,00 Mo", dir.path() + "/L/Orion"}));
        const MessageTable msg;
        // The 2.5 MiB in all is shown as 3 in the total-size panel.
        SeriesTotals t = maj_taille_nb_total(items, msg, fr);
        QCOMPARE(t.panel0, QStringLiteral("Taille totale : 3 Mega Octets"));
        QCOMPARE(t.panel1, QString::fromUtf8("2 séries d'albums"));
        QCOMPARE(t.panel2, QStringLiteral("Nombre d'albums : 3"));
        items.removeLast();
        // One Series takes the singular wording, and an empty list leaves the panel empty.
        QCOMPARE(maj_taille_nb_total(items, msg, fr).panel1, QString::fromUtf8("1 série d'albums"));
        QCOMPARE(maj_taille_nb_total({}, msg, fr).panel1, QString());
        // An unreadable size ends the sum.
        QList<ListItem> bad{{"a", {"1", "x Mo", ""}, 0}, {"b", {"2", "5,00 Mo", ""}, 0}};
        // The first size cannot be read, so even the album count falls to 0, although the second
        // item is sound.
        QCOMPARE(maj_taille_nb_total(bad, msg, fr).albums, 0);
    }

    // The tool's report prints each Series as the list file stores it, so a
    // name holding TAB, a line feed or "%" cannot break its lines or fields.
    void report_lines_are_stored_records()
    {
        // The names hold '%', TAB, backslash and a line feed. In the report these come out as %25,
        // %09, %5C and %0A, leaving TAB free to separate the fields.
        QTemporaryDir dir;
        make_tree(dir.path(), {"L/gam%ma\tx\\y/t.cbz:1048576", "L/two\nlines/t.cbz:2097152"});
        const QString l = dir.path() + "/L/";
        const QStringList lines =
            scan_report({dir.path() + "/L"}, kSeriesEveryFolder, QLocale("fr_FR")).split(u'\n');
        // The six lines are two records, three total lines, and the empty string after the final
        // line feed.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], "gam%25ma%09x%5Cy\t1\t1,00 Mo\t" + l + "gam%25ma%09x%5Cy");
        QCOMPARE(lines[1], "two%0Alines\t1\t2,00 Mo\t" + l + "two%0Alines");
        QCOMPARE(lines[2], QStringLiteral("Taille totale : 3 Mega Octets"));
        QCOMPARE(lines[5], QString());
    }

    void series_icons()
    {
        // A plain folder gives 0, a .bdlst list file gives 2, and a source holding both gives 1.
        QCOMPARE(SetSeriesIcon(u"/a/b"), 0);
        QCOMPARE(SetSeriesIcon(u"/h/sauv/cd1.bdlst"), 2);
        QCOMPARE(SetSeriesIcon(u"/a/b?/h/sauv/cd1.bdlst"), 1);
        // A separator left at the end adds no folder.
        QCOMPARE(SetSeriesIcon(u"/h/sauv/cd1.bdlst?"), 2);
    }

    void album_list()
    {
        // One Series folder holding multi-volume rars, a folder of pictures, an empty folder and
        // loose text files.
        QTemporaryDir dir;
        make_tree(dir.path(), {"S/x.part1.rar:100", "S/x.part2.rar:50", "S/Tome 2.cbz:2000",
                               "S/Pics/p1.jpg:10", "S/Pics/notes.txt:5", "S/Empty/", "S/readme.txt:3",
                               "S/z.rar:10", "S/z.r00:5", "S/z 2.rar:7"});
        const QLocale fr("fr_FR");
        // Sizes are formatted in the French locale, which groups thousands with a narrow no-break
        // space, as in "2 000".
        QList<ListItem> items = Maj_Albums(dir.path() + "/S", {}, fr);
        sort_list_items(items, list_collator(fr));
        // Each entry reads as caption|size|locator, with the temporary root shown as "$".
        QStringList got;
        for (const ListItem& it : items)
            got.append(it.caption + u'|' + it.sub_item(0) + u'|' +
                       QString(it.sub_item(1)).replace(dir.path(), "$"));
        // "z 2.rar" starts with "z": counted among z's volumes, as the
        // volume pattern has always done.
        QCOMPARE(got, (QStringList{"Pics|15|$/S/Pics/", QString::fromUtf8("Tome 2|2\u202f000|$/S/Tome 2.cbz"),
                                   "x|150|$/S/x.part1.rar", "z|22|$/S/z.rar", "z 2|7|$/S/z 2.rar"}));
    }

    void pack_members_share_the_size()
    {
        QTemporaryDir dir;
        make_tree(dir.path(), {"S/pack.cbz:1000", "P/Odd|name.cbz:3000"});
        // gestion_packs returns the member paths found in a pack. Each first-level folder among
        // them becomes one member album.
        AlbumScanOptions opt;
        opt.gestion_packs = [](const QString& path) {
            return path.endsWith(u"pack.cbz") ? QStringList{"T1/01.jpg", "T2/01.jpg"}
                                              : QStringList{"T1/01.jpg", "Cycle/T?2/01.jpg"};
        };
        // Odd|name.cbz weighs 3000 bytes over two members, 1500 each, printed "1,500" in the C
        // locale.
        QList<ListItem> items = albums_to_items(ScanAlbums(dir.path() + "/P", opt), QLocale::c());
        sort_list_items(items, list_collator(QLocale::c()));
        QStringList odd;
        for (const ListItem& it : items)
            if (it.sub_item(1).contains(u"Odd"))
                odd.append(it.caption + u' ' + it.sub_item(0) + u' ' + QString(it.sub_item(1)).replace(dir.path(), "$"));
        odd.sort(); // the members' sizes and locators matter here, not their order
        // A locator is '>', the pack path with '|' escaped as %7C, then '|' and the member's first
        // page with '?' escaped as %3F.
        QCOMPARE(odd, (QStringList{"T1 1,500 >$/P/Odd%7Cname.cbz|T1/01.jpg",
                                   "T?2 1,500 >$/P/Odd%7Cname.cbz|Cycle/T%3F2/01.jpg"}));
        // pack.cbz weighs 1000 bytes, which is split as 500 for each of its two members.
        const std::vector<ScannedAlbum> a = ScanAlbums(dir.path() + "/S", opt);
        QCOMPARE(a.size(), size_t(2));
        QCOMPARE(a[0].caption, QStringLiteral("T1"));
        QCOMPARE(a[0].bytes, 500.0);
        QCOMPARE(a[0].image, 2);
        QCOMPARE(a[1].locator, u'>' + dir.path() + "/S/pack.cbz|T2/01.jpg");
    }
};

// No test here shows a widget, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TstLibraryScan)
#include "tst_library_scan.moc"
