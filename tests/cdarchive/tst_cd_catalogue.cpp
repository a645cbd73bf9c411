// The catalogue of a recorded CD: its file format, its limits, and how its
// Series and albums join the main lists.
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_catalogues.h"
#include "album/album_locator.h"
#include "catalogue/library_scan.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"
#include "platform/number_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;
namespace cat = mxz::cd_catalogue;

namespace {

// C locale for tests in which the number format of sizes is not what is being checked.
const QLocale kC(QLocale::C);

// A failed open is recorded as a test failure, but the QVERIFY only returns from this helper.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty one.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstCdCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void file_layout();
    void names_with_reserved_bytes_round_trip();
    // Each *_data slot supplies the rows for the slot of the same name without the suffix.
    void rewrite_keeps_every_name_data();
    void rewrite_keeps_every_name();
    void sizes_recorded_under_any_locale();
    void long_cd_names_are_written();
    void bad_input_data();
    void bad_input();
    void size_limit();
    void album_items();
    void merging_into_the_series_list();
    void merged_sizes_whatever_wrote_the_list();
    void names_and_cover_copies();
};

// Three Series of 2, 1 and 3 albums: separators exactly where they belong,
// "/" of the paths written "\" and read back.
void TstCdCatalogue::file_layout()
{
    // Makes one record from a cover copy name, the size text "10" and a locator.
    auto rec = [](int k, const QString& path) {
        return cat::record_text({nom_copie_couverture(k, u"x.jpg"), QStringLiteral("10"), path});
    };
    // Each Series pairs a name with its records, joined by '<'.
    const QList<cat::Series> series = {
        {QStringLiteral("S1"),
         rec(1, QStringLiteral("/cd/S1/a.cbz")) + u'<' + rec(2, QStringLiteral("/cd/S1/b/"))},
        {QStringLiteral("S2"), rec(3, QStringLiteral(">/cd/S2/p.zip|x/01.jpg"))},
        {QStringLiteral("S3"), rec(4, QStringLiteral("/cd/c.pdf")) + u'<' +
                                   rec(5, QStringLiteral("/cd/d.cbr")) + u'<' +
                                   rec(6, QStringLiteral("/cd/e.cba"))},
    };
    const QByteArray bytes = cat::build(series);
    // Each Series is written as name, TAB, records and a closing '/'; fields are split by '*',
    // every '/' in a path becomes '\', and the '>' and '|' of an archive-inner locator are kept as
    // they are.
    QCOMPARE(bytes, QByteArray("S1\t0000001.jpg*10*\\cd\\S1\\a.cbz<0000002.jpg*10*\\cd\\S1\\b\\/"
                               "S2\t0000003.jpg*10*>\\cd\\S2\\p.zip|x\\01.jpg/"
                               "S3\t0000004.jpg*10*\\cd\\c.pdf<0000005.jpg*10*\\cd\\d.cbr<"
                               "0000006.jpg*10*\\cd\\e.cba/"));
    // Parsing the built bytes gives back the same names and the same record text, with no invalid
    // flag.
    const cat::LoadResult r = cat::parse(bytes);
    QCOMPARE(r.state, cat::LoadState::Loaded);
    QVERIFY(!r.invalid);
    QCOMPARE(r.series.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(r.series[i].name, series[i].name);
        QCOMPARE(r.series[i].records, series[i].records);
    }
    // cat::records splits the record text on '<' into cover, size and locator.
    QCOMPARE(cat::records(r.series[2].records).size(), 3);
    // On reading, '\' in a locator turns back into '/'.
    QCOMPARE(cat::records(r.series[1].records).front().locator,
             QStringLiteral(">/cd/S2/p.zip|x/01.jpg"));
}

// TAB, "%", "\" and "<" are legal in Linux names: written escaped, they
// neither split a field nor change on the way back.
void TstCdCatalogue::names_with_reserved_bytes_round_trip()
{
    const QString serie = QStringLiteral("Tab\there 100% a\\b <c>");
    const QString path = QStringLiteral("/cd/Tab\there/50% \\ *x* <y>.cbz");
    // The path goes through encoder_nom before it is placed in the record.
    const cat::Record rec{QStringLiteral("0000001.png"), QStringLiteral("1 234"),
                          encoder_nom(path)};
    const QByteArray bytes = cat::build({{serie, cat::record_text(rec)}});
    // Only one TAB (the name separator) and one '/' (the Series terminator) remain, which shows
    // that every reserved byte of the name and the path was escaped.
    QCOMPARE(bytes.count('\t'), 1);
    QCOMPARE(bytes.count('/'), 1);
    const cat::LoadResult r = cat::parse(bytes);
    QCOMPARE(r.series.size(), 1);
    QCOMPARE(r.series[0].name, serie);
    const QList<cat::Record> back = cat::records(r.series[0].records);
    QCOMPARE(back.size(), 1);
    // decoder_locator expects '*', then the cover, then the locator, the same form used in the
    // album items' sub items.
    QCOMPARE(decoder_locator(u'*' + back[0].cover + back[0].locator).fichier, path);
    QCOMPARE(decoder_locator(u'*' + back[0].cover + back[0].locator).copie_couverture, rec.cover);
}

void TstCdCatalogue::rewrite_keeps_every_name_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray rec = "0000001.jpg*10*\\cd\\a.cbz";
    QTest::newRow("escaped slash") << QByteArray("AC%2FDC\t" + rec + "/");
    QTest::newRow("lower-case escape") << QByteArray("1%2f2\t" + rec + "/");
    // A %2F escape mixed with bytes that are not valid UTF-8, across two records.
    QTest::newRow("escaped slash and bytes that are not UTF-8")
        << QByteArray("%2F\xe9%F2\t" + rec + "<" + rec + "/");
    // Every seed of the fuzz target, the inputs it once failed on among them.
    const QDir corpus(QStringLiteral(MXZ_CD_CORPUS));
    const QStringList seeds = corpus.entryList(QDir::Files);
    // Requiring this seed makes a wrong or empty corpus path fail, instead of silently producing
    // no rows.
    QVERIFY(seeds.contains(QStringLiteral("cd_catalogue_roundtrip.bin")));
    for (const QString& seed : seeds)
        QTest::newRow(qPrintable(seed)) << read(corpus.filePath(seed));
}

// What the scan window's Enregistrer does: read a catalogue, write it back.
// Names and records come back exactly as they were read.
void TstCdCatalogue::rewrite_keeps_every_name()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir home;
    const QString file = home.path() + QStringLiteral("/cd.bdlst");
    write(file, bytes);
    // The bytes are read, written back with ecrire and read again, and the two loads must match.
    const cat::LoadResult first = cat::charger(file);
    QCOMPARE(first.state, cat::LoadState::Loaded);
    QVERIFY(cat::ecrire(file, first.series));
    const cat::LoadResult again = cat::charger(file);
    QCOMPARE(again.series.size(), first.series.size());
    for (qsizetype i = 0; i < first.series.size(); ++i) {
        QCOMPARE(again.series[i].name, first.series[i].name);
        QCOMPARE(again.series[i].records, first.series[i].records);
    }
    // The decoded name itself is checked only for the row whose name holds %2F.
    if (QByteArray(QTest::currentDataTag()) == "escaped slash")
        QCOMPARE(first.series.front().name, QStringLiteral("AC/DC"));
}

// Sizes are whole byte counts; whatever separators the locale that recorded
// them used, they read back as the same number of bytes.
void TstCdCatalogue::sizes_recorded_under_any_locale()
{
    // The same size with comma, dot, no-break space, narrow no-break space, apostrophe, space or
    // no separator at all.
    const QStringList sizes = {QStringLiteral("12,345,678"),
                               QStringLiteral("12.345.678"),
                               QString::fromUtf8("12\u00a0345\u00a0678"),
                               QString::fromUtf8("12\u202f345\u202f678"),
                               QStringLiteral("12'345'678"),
                               QStringLiteral("12 345 678"),
                               QStringLiteral("12345678")};
    QByteArray bytes;
    // Adds one Series per size, named S0 to S6, each holding one record.
    for (int i = 0; i < sizes.size(); ++i)
        bytes +=
            "S" + QByteArray::number(i) + "\t0000001.jpg*" + sizes[i].toUtf8() + "*\\cd\\a.cbz/";
    QTemporaryDir home;
    const ArchiveFolder folder(home.path());
    write(folder.catalogue(QStringLiteral("cd")), bytes);
    for (const QLocale& loc : {QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Switzerland)}) {
        // The same file is loaded under the French, US English and Swiss German locales in turn.
        CdCatalogues cds(folder, QStringLiteral("Mo"), loc);
        cds.Charger_bdlst_tstringlist(QStringLiteral("cd.bdlst"));
        // series_bdlst has one entry more than there are Series, and the Series start at index 1.
        QCOMPARE(cds.series_bdlst.size(), sizes.size() + 1);
        for (int i = 0; i < sizes.size(); ++i)
            QVERIFY2(cds.total_size_bdlst(i + 1) == 12345678 / 1048576.0,
                     qPrintable(loc.name() + u' ' + sizes[i]));
        QList<ListItem> series;
        cds.Implementer_series_bdlst(series);
        // The size column of the Series list is formatted in the unit and locale given to
        // CdCatalogues.
        QCOMPARE(series.front().sub_item(1),
                 format_mo(12345678 / 1048576.0, QStringLiteral("Mo"), loc));
    }
}

// A name fits when its catalogue's file name does (255 bytes with
// ".bdlst"); the temporary file of a write must not make it fail.
void TstCdCatalogue::long_cd_names_are_written()
{
    QTemporaryDir home;
    const ArchiveFolder folder(home.path());
    const QList<cat::Series> series = {
        {QStringLiteral("Lune"), QStringLiteral("0000001.jpg*10*/cd/a.cbz")}};
    // At 249 characters, adding ".bdlst" gives 255 bytes, the most a file name can hold; 243 is
    // checked as well.
    for (const int length : {243, 249}) {
        const QString cd(length, u'c');
        QVERIFY2(cat::ecrire(folder.catalogue(cd), series), qPrintable(QString::number(length)));
        QCOMPARE(cat::charger(folder.catalogue(cd)).series.size(), 1);
    }
    // At 250 characters the file name would be 256 bytes, so the write has to fail.
    QVERIFY(!cat::ecrire(folder.catalogue(QString(250, u'c')), series));
    // Nothing but the catalogues is left beside them.
    QCOMPARE(
        QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);
}

void TstCdCatalogue::bad_input_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("invalid");
    // Expected Series names, and in albums the number of albums for each of them.
    QTest::addColumn<QStringList>("series");
    QTest::addColumn<QList<int>>("albums");

    const QByteArray r1 = "0000001.jpg*10*\\cd\\a.cbz";
    const QByteArray r2 = "0000002.jpg*20*\\cd\\b.cbz";
    QTest::newRow("empty file") << QByteArray() << false << QStringList() << QList<int>();
    // B, cut off inside its record, is dropped, and A keeps its one album.
    QTest::newRow("truncated inside a record") << QByteArray("A\t" + r1 + "/B\t" + r2.left(9))
                                               << false << QStringList{"A"} << QList<int>{1};
    // Without a closing '/' no Series is complete, so nothing is kept.
    QTest::newRow("no final slash")
        << QByteArray("A\t" + r1 + "<" + r2) << false << QStringList() << QList<int>();
    QTest::newRow("truncated after a name")
        << QByteArray("A\t" + r1 + "/B\t") << false << QStringList{"A"} << QList<int>{1};
    // The records before the first TAB have no name and are dropped.
    QTest::newRow("records without a name")
        << QByteArray(r1 + "/A\t" + r2 + "/") << false << QStringList{"A"} << QList<int>{1};
    // A record with two fields, or with four, is dropped, but the Series keeps its valid record.
    QTest::newRow("two fields") << QByteArray("A\t0000001.jpg*10<" + r2 + "/") << false
                                << QStringList{"A"} << QList<int>{1};
    QTest::newRow("four fields") << QByteArray("A\t" + r1 + "*extra<" + r2 + "/") << false
                                 << QStringList{"A"} << QList<int>{1};
    // A Series whose only record is unreadable is still listed, with 0 albums.
    QTest::newRow("empty path") << QByteArray("A\t0000001.jpg*10*/") << false << QStringList{"A"}
                                << QList<int>{0};
    QTest::newRow("token of 99 999 bytes") << QByteArray("A\t" + QByteArray(99999, 'x') + "/")
                                           << false << QStringList{"A"} << QList<int>{0};
    // A 100 000-byte token marks the file invalid and ends reading there, so only A is kept and C
    // is never reached.
    QTest::newRow("token of 100 000 bytes")
        << QByteArray("A\t" + r1 + "/B\t" + QByteArray(100000, 'x') + "/C\t" + r2 + "/") << true
        << QStringList{"A"} << QList<int>{1};
    // A name of that length also marks the file invalid, and nothing is kept.
    QTest::newRow("name of 100 000 bytes") << QByteArray(QByteArray(100000, 'n') + "\t" + r1 + "/")
                                           << true << QStringList() << QList<int>();
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("S\xe9rie\t" + r1 + "/") << false
        << QStringList{QString::fromLatin1("S\xe9rie")} << QList<int>{1};
}

// Damaged catalogues: what can be read is kept, the rest dropped, and
// nothing outside the catalogue is touched.
void TstCdCatalogue::bad_input()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, invalid);
    QFETCH(QStringList, series);
    QFETCH(QList<int>, albums);

    QTemporaryDir home;
    // The folder path ends in a slash and sits one level down, so it is created first.
    const ArchiveFolder folder(home.path() + QStringLiteral("/sauv/"));
    QVERIFY(fs_mkpath(folder.path()));
    write(folder.catalogue(QStringLiteral("Bad")), bytes);
    const QByteArray good = "A\t0000001.jpg*1*\\cd\\x.cbz/";
    write(folder.catalogue(QStringLiteral("Good")), good);

    CdCatalogues cds(folder, QStringLiteral("Mo"), kC);
    cds.Charger_bdlst_tstringlist(QStringLiteral("Bad.bdlst"));
    QCOMPARE(cds.invalide, invalid);
    // After any completed read, etat_liste is -1, as size_limit also shows.
    QCOMPARE(cds.etat_liste, -1);
    QCOMPARE(cds.series_bdlst.size(), series.size() + 1);
    QCOMPARE(cds.series_bdlst.mid(1), series);
    for (int i = 0; i < series.size(); ++i) {
        QCOMPARE(cds.count_album_bdlst(i + 1), albums[i]);
        // ScanAlbumsBdlst finds as many albums as count_album_bdlst reports.
        QCOMPARE(cds.ScanAlbumsBdlst(QStringLiteral("Bad.bdlst"), series[i]).size(), albums[i]);
    }
    // Out-of-range Series and a Series the catalogue does not hold.
    QCOMPARE(cds.count_album_bdlst(series.size() + 1), 0);
    QVERIFY(cds.ScanAlbumsBdlst(QStringLiteral("Bad.bdlst"), QStringLiteral("none")).isEmpty());

    SortedListModel model(3);
    // Merging every catalogue into a model keeps at least the Series from Good, and both files
    // stay byte for byte as they were written.
    cds.maj_fichiers_bdlst(model);
    QVERIFY(model.count() >= 1);
    QCOMPARE(read(folder.catalogue(QStringLiteral("Bad"))), bytes);
    QCOMPARE(read(folder.catalogue(QStringLiteral("Good"))), good);
}

// 499 999 bytes are read, 500 000 are not; a missing file is status 1.
void TstCdCatalogue::size_limit()
{
    QTemporaryDir home;
    const ArchiveFolder folder(home.path());
    const QByteArray block = "A\t0000001.jpg*1*\\cd\\x.cbz/";
    QByteArray body;
    // Each block is 26 bytes, and whole blocks are added until two blocks or fewer are left before
    // 499 999, ending at 499 954 bytes.
    while (body.size() < 499999 - 2 * block.size())
        body += block;
    const QByteArray last = "\t0000001.jpg*1*\\cd\\y.cbz/";
    // The name pads the total to exactly 499 999: 499 999 - 499 954 - 25 gives 20 'C's.
    const QByteArray name(499999 - body.size() - last.size(), 'C');
    write(folder.catalogue(QStringLiteral("small")), body + name + last);
    // One extra 'C' makes the big file exactly 500 000 bytes.
    write(folder.catalogue(QStringLiteral("big")), body + 'C' + name + last);
    QCOMPARE(QFileInfo(folder.catalogue(QStringLiteral("small"))).size(), 499999);

    CdCatalogues cds(folder, QStringLiteral("Mo"), kC);
    cds.Charger_bdlst_tstringlist(QStringLiteral("small.bdlst"));
    QCOMPARE(cds.etat_liste, -1);
    QCOMPARE(cds.series_bdlst.back(), QString(name));
    cds.Charger_bdlst_tstringlist(QStringLiteral("big.bdlst"));
    // A file that is too large gives etat_liste 0 and loads no Series.
    QCOMPARE(cds.etat_liste, 0);
    QVERIFY(cds.series_bdlst.isEmpty());
    // The state is reset so that the missing file's status is not hidden by the earlier 0.
    cds.reset_etat();
    cds.Charger_bdlst_tstringlist(QStringLiteral("none.bdlst"));
    QCOMPARE(cds.etat_liste, 1);
}

void TstCdCatalogue::album_items()
{
    QTemporaryDir home;
    const ArchiveFolder folder(home.path());
    write(
        folder.catalogue(QStringLiteral("MonCd")),
        "Lune\t0000001.jpg*12 345*\\cd\\Lune\\Lune 01.cbz<0000002.jpg*9 876*\\cd\\Lune\\Lune 02\\<"
        "0000003.png*5*>\\cd\\Lune\\pack.zip|T1\\p01.jpg<0000004*1*\\cd\\Lune\\Lune 03.CBR/");
    CdCatalogues cds(folder, QStringLiteral("Mo"), kC);
    const QList<ListItem> items =
        cds.ScanAlbumsBdlst(QStringLiteral("MonCd.bdlst"), QStringLiteral("Lune"));
    QCOMPARE(items.size(), 4);
    // The caption is the file name without its extension; for the folder album it is the folder's
    // name.
    QCOMPARE(items[0].caption, QStringLiteral("Lune 01"));
    QCOMPARE(items[0].image, 1);
    // The sub items are the size text, '*' with the cover and the path with '/' restored, and the
    // CD name.
    QCOMPARE(items[0].sub, (QStringList{"12 345", "*0000001.jpg/cd/Lune/Lune 01.cbz", "MonCd"}));
    QCOMPARE(items[1].caption, QStringLiteral("Lune 02"));
    // For the archive-inner locator, the caption is the inner folder, T1.
    QCOMPARE(items[2].caption, QStringLiteral("T1"));
    QCOMPARE(items[2].image, 3);
    QCOMPARE(items[3].caption, QStringLiteral("Lune 03"));
    // An album recorded without a cover: the path is still found.
    const AlbumLocator loc = decoder_locator(items[3].sub_item(1));
    QCOMPARE(loc.copie_couverture, QStringLiteral("0000004"));
    QCOMPARE(loc.fichier, QStringLiteral("/cd/Lune/Lune 03.CBR"));
    // Names compare exactly.
    QVERIFY(cds.ScanAlbumsBdlst(QStringLiteral("MonCd.bdlst"), QStringLiteral("lune")).isEmpty());
}

// A library Series and Series of two CDs, matched without case: one item
// with summed counts and sizes and every catalogue in its sources.
void TstCdCatalogue::merging_into_the_series_list()
{
    QTemporaryDir home;
    const ArchiveFolder folder(home.path());
    write(
        folder.catalogue(QStringLiteral("cd1")),
        "lune\t1.jpg*1048576*\\a\\x.cbz<2.jpg*1048576*\\a\\y.cbz/Soleil\t3.jpg*524288*\\a\\z.cbz/");
    // A CD name with a TAB and a "%": encoded in the source list.
    const QString cd2 = QStringLiteral("cd\t2 100%");
    write(folder.catalogue(cd2), "LUNE\t1.jpg*2097152*\\b\\x.cbz/");
    // A file without the catalogue extension in the same folder is not read.
    write(home.path() + QStringLiteral("/notes.txt"), "Other\t1*1*\\x/");

    SortedListModel model(3);
    // The library already holds Lune with 3 albums and 1.50 Mo.
    model.set_items({ListItem{QStringLiteral("Lune"), {"3", "1.50 Mo", "/lib/Lune"}, 0}});
    CdCatalogues cds(folder, QStringLiteral("Mo"), kC);
    int steps = 0;
    cds.maj_fichiers_bdlst(model, [&] { ++steps; });
    // The callback runs once per catalogue, so twice here.
    QCOMPARE(steps, 2);
    QCOMPARE(model.count(), 2);
    const ListItem& lune = model.item(0);
    QCOMPARE(lune.caption, QStringLiteral("Lune"));
    // Albums add up to 3 + 2 + 1 = 6, and sizes to 1.5 + 1 + 1 + 2 = 5.5 Mo.
    QCOMPARE(lune.sub_item(0), QStringLiteral("6"));
    QCOMPARE(lune.sub_item(1), QStringLiteral("5.50 Mo"));
    // The sources are joined by '?' with the library path first; the order of the catalogues among
    // them is not checked, so they are sorted.
    QStringList sources = lune.sub_item(2).split(u'?');
    QCOMPARE(sources.takeFirst(), QStringLiteral("/lib/Lune"));
    sources.sort();
    // In the source list, the TAB of the CD name is written %09 and its '%' is written %25.
    QCOMPARE(sources, (QStringList{"cd%092 100%25.bdlst", "cd1.bdlst"}));
    // separer_sources decodes the pieces back to the real file name.
    const QStringList pieces = separer_sources(lune.sub_item(2));
    QVERIFY(pieces.contains(cd2 + QStringLiteral(".bdlst")));
    const QList<ListItem> albums =
        cds.ScanAlbumsBdlst(cd2 + QStringLiteral(".bdlst"), QStringLiteral("LUNE"));
    QCOMPARE(albums.size(), 1);
    // The album's third sub item is the decoded CD name.
    QCOMPARE(albums[0].sub_item(2), cd2);
    QCOMPARE(model.item(1).caption, QStringLiteral("Soleil"));
    // A Series found only on a CD is added with its own count, size and source.
    QCOMPARE(model.item(1).sub, (QStringList{"1", "0.50 Mo", "cd1.bdlst"}));
    QVERIFY(folder.existe_cd_archive());
    // A folder that does not exist holds no CD archive.
    QVERIFY(!ArchiveFolder(home.path() + QStringLiteral("/none")).existe_cd_archive());
}

// A Series list read from a file of an English run (dot decimals, "MB")
// takes a CD's Series under French settings: the sizes add up in bytes and
// are shown in the unit and number format in force.
void TstCdCatalogue::merged_sizes_whatever_wrote_the_list()
{
    QTemporaryDir home;
    const ArchiveFolder folder(home.path());
    write(folder.catalogue(QStringLiteral("cd")),
          "Caf\xc3\xa9\t1.jpg*4194304*\\a\\x.cbz/Lune\t2.jpg*1 048 576*\\a\\y.cbz/");
    const QLocale fr(QLocale::French, QLocale::France);
    QList<ListItem> series = {
        // Text only, as an older list holds it.
        ListItem{QString::fromUtf8("café"), {"1", "12.34 MB", "/lib/café"}, 0},
        // Byte count known, text of another language.
        ListItem{QStringLiteral("Lune"), {"1", "1,234.56 MB", "/lib/Lune"}, 0, 1294529004}};
    CdCatalogues cds(folder, QStringLiteral("Mo"), fr);
    cds.Charger_bdlst_tstringlist(QStringLiteral("cd.bdlst"));
    cds.Implementer_series_bdlst(series);
    QCOMPARE(series.size(), 2);
    // "café" and "Café" match regardless of case, including the accented letter.
    QCOMPARE(series[0].sub_item(0), QStringLiteral("2"));
    QCOMPARE(series[0].octets, (1234 * 1048576 + 50) / 100 + 4194304);
    QCOMPARE(series[0].sub_item(1), texte_mo(series[0].octets, QStringLiteral("Mo"), fr));
    // 12939428 + 4194304 = 17133732 bytes, which is 16.34 in units of 1048576 bytes and is shown
    // with a French comma.
    QCOMPARE(series[0].sub_item(1), QStringLiteral("16,34 Mo"));
    QCOMPARE(series[1].octets, 1294529004 + 1048576);
    QCOMPARE(series[1].sub_item(1), texte_mo(1294529004 + 1048576, QStringLiteral("Mo"), fr));
    // 1295577580 bytes is 1235.56, and only the end is compared so that the French thousands
    // separator does not matter.
    QVERIFY(series[1].sub_item(1).endsWith(QStringLiteral("235,56 Mo")));
}

void TstCdCatalogue::names_and_cover_copies()
{
    // The index is padded to seven digits, the extension is lower-cased, and JPEG becomes jpg.
    QCOMPARE(nom_copie_couverture(1, u"/tmp/w/cover.JPEG"), QStringLiteral("0000001.jpg"));
    QCOMPARE(nom_copie_couverture(4, u"x.png"), QStringLiteral("0000004.png"));
    // The extension is taken from the file name, not from the dot in the folder name; TIFF becomes
    // tif.
    QCOMPARE(nom_copie_couverture(123, u"a.b/c.TIFF"), QStringLiteral("0000123.tif"));
    QCOMPARE(nom_copie_couverture(999999, u"c.gif"), QStringLiteral("0999999.gif"));
    // Past seven digits, the index is written in full.
    QCOMPARE(nom_copie_couverture(1000000, u"c.gif"), QStringLiteral("1000000.gif"));
    // A name without an extension gives a copy name without one.
    QCOMPARE(nom_copie_couverture(5, u"0"), QStringLiteral("0000005"));
    for (const char* bad :
         {"a\"b", "it's", "a*b", "a/b", "c:", "<", ">", "?", "a\\b", "|", "~x", "10\u00b0"})
        QVERIFY2(nom_cd_interdit(QString::fromUtf8(bad)), bad);
    // Spaces, TAB, '%' and accented letters are accepted in a CD name.
    for (const char* good : {"Mon CD", "tab\there", "100%", "été"})
        QVERIFY2(!nom_cd_interdit(QString::fromUtf8(good)), good);
}

QTEST_GUILESS_MAIN(TstCdCatalogue)
#include "tst_cd_catalogue.moc"
