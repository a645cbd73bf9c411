// The zip and rar engines on real archives: order, layout on disk, volumes,
// selections, and hostile or damaged input.
#include "album/libarchive_engine.h"
#include "album/rar_volumes.h"
#include "fixture_writers.h"
#include "../small_file_system.h"

#include <archive.h>
#include <archive_entry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;
using fixtures::Entry;

namespace {

// Hex MD5 of a file, or the text "missing" when it cannot be opened, so a compare against a real
// hash fails and shows why.
QByteArray md5_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

// Bitwise CRC-32 as zip uses it: start at all ones, reflected polynomial 0xEDB88320, invert at the
// end. 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
// is XORed in only then.
quint32 crc32_of(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A stored zip written byte by byte, so that an entry can lie about its
// checksum or its size (`declared` < 0: the true size).
struct RawEntry
{
    // Entry name as written in both headers.
    QByteArray name;
    QByteArray data;
    // Written as the uncompressed size; the compressed size field always gets the true length.
    qint64 declared = -1;
    // Flips the lowest bit of the stored checksum.
    bool bad_crc = false;
};

// Builds a whole zip in memory with method 0, stored: each entry's local header and data, then the
// central directory pointing back at each header, then the end record. Every number is
// little-endian, as the le helper appends it byte by byte.
QByteArray raw_stored_zip(const QList<RawEntry>& entries)
{
    auto le = [](QByteArray& b, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    QByteArray out, central;
    for (const RawEntry& e : entries) {
        // bad_crc makes the checksum wrong by exactly one bit.
        const quint32 crc = crc32_of(e.data) ^ (e.bad_crc ? 1u : 0u);
        const auto size = quint32(e.data.size());
        // With "more data than declared" the page is 1000 bytes but the header says 10; with "less
        // data than declared" it says 5000.
        const auto declared = e.declared < 0 ? size : quint32(e.declared);
        QByteArray common; // version, flags, method, time, date, crc, sizes, name length
        // Version needed 20, no flags, method 0, and a fixed time and date.
        le(common, 20, 2), le(common, 0, 2), le(common, 0, 2), le(common, 0, 2);
        le(common, 0x21, 2), le(common, crc, 4), le(common, size, 4), le(common, declared, 4);
        le(common, quint32(e.name.size()), 2), le(common, 0, 2);
        // The local header's offset, which the central directory entry must carry.
        const auto offset = quint32(out.size());
        le(out, 0x04034b50, 4);
        out += common + e.name + e.data;
        // Central header: its signature and version made by, then the same fields as the local
        // header.
        le(central, 0x02014b50, 4), le(central, 20, 2);
        central += common;
        // Comment length, disk number, internal attributes, then four bytes of external
        // attributes.
        le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 4);
        le(central, offset, 4);
        central += e.name;
    }
    // End record: no disk numbers, the entry count twice, the central directory's size and offset,
    // no comment.
    const auto cd_offset = quint32(out.size());
    out += central;
    le(out, 0x06054b50, 4), le(out, 0, 2), le(out, 0, 2);
    le(out, quint32(entries.size()), 2), le(out, quint32(entries.size()), 2);
    le(out, quint32(central.size()), 4), le(out, cd_offset, 4), le(out, 0, 2);
    return out;
}

// Full path of a rar file in the fixtures folder.
QString rar_fixture(const char* name)
{
    return QStringLiteral(MXZ_FIXTURES_DIR "/rar/") + QLatin1String(name);
}

} // namespace

// Lets RawEntry be a QTest data column.
Q_DECLARE_METATYPE(RawEntry)

class TestArchiveEngines : public QObject
{
    Q_OBJECT

private slots:
    void zip_lists_in_archive_order_and_extracts_flat_data();
    void zip_lists_in_archive_order_and_extracts_flat();
    void zip_selection();
    void hostile_names_stay_inside();
    void damaged_and_encrypted_zip_give_what_can_be_read();
    void wrong_entries_leave_no_file_data();
    void wrong_entries_leave_no_file();
    void links_in_the_destination_are_not_followed();
    void a_zip_bomb_stops_before_the_disk_is_full();
    void real_rar_sets_data();
    void real_rar_sets();
    void rar_keeps_folders_and_selects_without_case();
    void written_rar_volumes_data();
    void written_rar_volumes();
    void missing_volume_after_a_whole_file_data();
    void missing_volume_after_a_whole_file();
    void rar_encrypted_entries_are_skipped();
    void volume_names_data();
    void volume_names();
    void missing_archive();
};

// Each test runs with stored and with deflated entries.
void TestArchiveEngines::zip_lists_in_archive_order_and_extracts_flat_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("stored") << int(fixtures::ZipMethod::Store);
    QTest::newRow("deflated") << int(fixtures::ZipMethod::Deflate);
}

void TestArchiveEngines::zip_lists_in_archive_order_and_extracts_flat()
{
    QFETCH(int, method);
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("a.cbz");
    const QByteArray p1 = fixtures::jpeg(8, 8, Qt::red), p2 = fixtures::jpeg(9, 9, Qt::blue);
    // The third field marks "b/" as a directory entry; the entries are not in name order, so the
    // listing shows archive order.
    QVERIFY(fixtures::write_zip(
        zip, {{"b/", {}, true}, {"b/02.jpg", p2}, {"a/01.jpg", p1}, {"info.nfo", "hello"}},
        fixtures::ZipMethod(method)));
    LibarchiveEngine zipe(LibarchiveEngine::Famille::Zip);
    // The listing keeps archive order and includes the directory entry.
    QCOMPARE(zipe.lister(zip), (QStringList{"b/", "b/02.jpg", "a/01.jpg", "info.nfo"}));

    const QString out = tmp.filePath("w");
    int beats = 0;
    // Each beat adds 1 if the engine says it is busy and 100 otherwise, so a total of 3 means
    // three beats, all while busy.
    zipe.set_battement([&] { beats += zipe.occupe() ? 1 : 100; });
    const ResultatExtraction r = zipe.extraire(zip, out, {});
    QVERIFY(r.ok);
    // The directory entry is not counted as a written file.
    QCOMPARE(r.fichiers_ecrits, 3);
    QCOMPARE(beats, 3); // busy while each entry is written
    // The zip engine drops folders: b/02.jpg and a/01.jpg land side by side.
    QCOMPARE(fixtures::tree(out), (QStringList{"01.jpg", "02.jpg", "info.nfo"}));
    QCOMPARE(md5_of(out + "/01.jpg"),
             QCryptographicHash::hash(p1, QCryptographicHash::Md5).toHex());
    // Busy is cleared once extraire returns.
    QVERIFY(!zipe.occupe());
}

void TestArchiveEngines::zip_selection()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("p.zip");
    QVERIFY(fixtures::write_zip(
        zip, {{"T1/01.jpg", "a"}, {"T1/02.jpg", "b"}, {"T2/01.jpg", "c"}, {"t1/03.jpg", "d"}},
        fixtures::ZipMethod::Deflate));
    LibarchiveEngine e(LibarchiveEngine::Famille::Zip);
    const QString folder = tmp.filePath("f");
    QVERIFY(e.extraire(zip, folder, {"T1/*.*"}).ok);
    QCOMPARE(fixtures::tree(folder), (QStringList{"01.jpg", "02.jpg"}));
    QCOMPARE(md5_of(folder + "/01.jpg"),
             QCryptographicHash::hash("a", QCryptographicHash::Md5).toHex());

    const QString one = tmp.filePath("one");
    // An exact name selects a single entry.
    QCOMPARE(e.extraire(zip, one, {"T2/01.jpg"}).fichiers_ecrits, 1);
    QCOMPARE(fixtures::tree(one), QStringList{"01.jpg"});
    QCOMPARE(md5_of(one + "/01.jpg"),
             QCryptographicHash::hash("c", QCryptographicHash::Md5).toHex());
    // Zip selections match the case as written.
    const QString none = tmp.filePath("none");
    // Lower-case "t2" matches no entry; extraire still returns, with 0 files written.
    QCOMPARE(e.extraire(zip, none, {"t2/01.jpg"}).fichiers_ecrits, 0);
}

// Names that climb out, are absolute or carry a drive letter, for both engines, plus a zip whose
// link would lead writes outside; the work folder sits inside box so that any stray file shows.
void TestArchiveEngines::hostile_names_stay_inside()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("evil.zip");
    const QList<Entry> evil{{"../escape.jpg", "1"},
                            {"/tmp/abs-escape.jpg", "2"},
                            {"a/../../up.jpg", "3"},
                            {"C:\\win.jpg", "4"}};
    QVERIFY(fixtures::write_zip(zip, evil, fixtures::ZipMethod::Store));
    // The same entries as a one-volume stored rar.
    const QStringList rar =
        fixtures::write_stored_rar(tmp.filePath("evil"), evil, fixtures::RarNaming::Single);
    QCOMPARE(rar.size(), 1);
    // A link entry pointing out of the folder, then a file "through" it.
    const QString linkzip = tmp.filePath("link.zip");
    {
        // Written with libarchive directly: a symlink entry d pointing at the temporary folder,
        // then a regular file d/through.jpg, which an extractor following the link would write
        // outside.
        std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
        archive_write_set_format_zip(a.get());
        QCOMPARE(archive_write_open_filename(a.get(), QFile::encodeName(linkzip).constData()),
                 ARCHIVE_OK);
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> ae(archive_entry_new(),
                                                                    archive_entry_free);
        archive_entry_set_pathname(ae.get(), "d");
        archive_entry_set_filetype(ae.get(), AE_IFLNK);
        archive_entry_set_symlink(ae.get(), QFile::encodeName(tmp.path()).constData());
        archive_write_header(a.get(), ae.get());
        archive_entry_clear(ae.get());
        archive_entry_set_pathname(ae.get(), "d/through.jpg");
        archive_entry_set_filetype(ae.get(), AE_IFREG);
        archive_entry_set_size(ae.get(), 1);
        archive_write_header(a.get(), ae.get());
        archive_write_data(a.get(), "x", 1);
        QCOMPARE(archive_write_close(a.get()), ARCHIVE_OK);
    }

    const QString work = tmp.filePath("box/work");
    // Each run starts from an empty work folder so the trees checked do not mix.
    auto fresh = [&] {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        return work;
    };
    LibarchiveEngine zipe(LibarchiveEngine::Famille::Zip);
    LibarchiveEngine rare(LibarchiveEngine::Famille::Rar);

    zipe.extraire(zip, fresh(), {});
    // The zip engine keeps only the last name part: "../escape.jpg" gives escape.jpg,
    // "C:\\win.jpg" gives win.jpg.
    QCOMPARE(fixtures::tree(work), (QStringList{"abs-escape.jpg", "escape.jpg", "up.jpg", "win.jpg"}));
    rare.extraire(rar[0], fresh(), {});
    // The rar engine keeps folders but drops the parts that climb or root a path: "a/../../up.jpg"
    // gives a/up.jpg and "/tmp/abs-escape.jpg" gives tmp/abs-escape.jpg.
    QCOMPARE(fixtures::tree(work), (QStringList{"a/up.jpg", "escape.jpg", "tmp/abs-escape.jpg", "win.jpg"}));
    rare.extraire(linkzip, fresh(), {});
    // The rar-family engine reads the zip too: the link is not made, d becomes a real folder and
    // the file goes inside it.
    QCOMPARE(fixtures::tree(work), QStringList{"d/through.jpg"});
    QVERIFY(!QFileInfo(work + "/d").isSymLink());
    zipe.extraire(linkzip, fresh(), {});
    // The zip engine, flattening, writes the file at the top and makes no link.
    QCOMPARE(fixtures::tree(work), QStringList{"through.jpg"});

    // After every run nothing was written in box beside work, nor in the folder the link pointed
    // to.
    QCOMPARE(fixtures::tree(tmp.filePath("box")), QStringList{"work/through.jpg"});
    QVERIFY(!QFile::exists(tmp.filePath("escape.jpg")));
    QVERIFY(!QFile::exists(tmp.filePath("through.jpg")));
}

void TestArchiveEngines::damaged_and_encrypted_zip_give_what_can_be_read()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("d.cbz");
    // 200000 varying bytes, so the deflated entry is long enough to spoil inside.
    QByteArray big(200000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    QVERIFY(fixtures::write_zip(zip,
                                {{"01.jpg", "first page"}, {"02.jpg", big}, {"03.jpg", "third"}},
                                fixtures::ZipMethod::Deflate));
    // Spoil the middle of the second entry's compressed data.
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The name's first occurrence is in the entry's local header; 64 bytes are inverted from 100
    // bytes past it.
    const qsizetype at = bytes.indexOf("02.jpg") + 100;
    for (int i = 0; i < 64; ++i)
        bytes[at + i] = char(~bytes[at + i]);
    f.seek(0);
    f.write(bytes);
    f.close();

    LibarchiveEngine e(LibarchiveEngine::Famille::Zip);
    const QString out = tmp.filePath("w");
    const ResultatExtraction r = e.extraire(zip, out, {});
    // The spoiled entry makes the run fail, yet the first page is still written.
    QVERIFY(!r.ok);
    QVERIFY(fixtures::tree(out).contains("01.jpg"));
    QVERIFY(!fixtures::tree(out).contains("02.jpg")); // no half page left behind

    // Cut short: the entries before the cut are still listed and read.
    const QString cut = tmp.filePath("cut.cbz");
    QVERIFY(QFile::copy(zip, cut));
    // Cut 10 bytes past the second entry's name, so its data is gone.
    QVERIFY(QFile::resize(cut, bytes.indexOf("02.jpg") + 10));
    const QString out2 = tmp.filePath("w2");
    e.extraire(cut, out2, {});
    QCOMPARE(fixtures::tree(out2), QStringList{"01.jpg"});

    // Encrypted entries are skipped, the plain ones extracted.
    const QString enc = tmp.filePath("enc.zip");
    // write_zip returns false when the linked libarchive cannot encrypt, and the rest is skipped.
    if (!fixtures::write_zip(enc, {{"secret.jpg", "x"}}, fixtures::ZipMethod::Store, "pw"))
        QSKIP("this libarchive cannot write encrypted zips");
    const QString out3 = tmp.filePath("w3");
    // The only entry is encrypted: the run fails and writes nothing.
    QVERIFY(!e.extraire(enc, out3, {}).ok);
    QCOMPARE(fixtures::tree(out3), QStringList{});
    // Listing still names the encrypted entry.
    QCOMPARE(e.lister(enc), QStringList{"secret.jpg"});
}

void TestArchiveEngines::wrong_entries_leave_no_file_data()
{
    // Each row spoils the first of two entries; the second, "02.jpg", stays valid.
    QTest::addColumn<RawEntry>("wrong");
    const QByteArray page(1000, 'p');
    QTest::newRow("bad checksum") << RawEntry{"01.jpg", page, -1, true};
    QTest::newRow("more data than declared") << RawEntry{"01.jpg", page, 10, false};
    QTest::newRow("less data than declared") << RawEntry{"01.jpg", page, 5000, false};
}

void TestArchiveEngines::wrong_entries_leave_no_file()
{
    QFETCH(RawEntry, wrong);
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("w.cbz");
    QFile f(zip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(raw_stored_zip({wrong, {"02.jpg", "second page"}}));
    f.close();

    LibarchiveEngine e(LibarchiveEngine::Famille::Zip);
    const QString out = tmp.filePath("w");
    const ResultatExtraction r = e.extraire(zip, out, {});
    // The wrong entry fails alone and leaves no partial file, and extraction goes on to the valid
    // one: one written, one failed.
    QVERIFY(!r.ok);
    QCOMPARE(r.fichiers_ecrits, 1);
    QCOMPARE(r.entrees_en_echec, 1);
    QCOMPARE(fixtures::tree(out), QStringList{"02.jpg"});
}

void TestArchiveEngines::links_in_the_destination_are_not_followed()
{
    QTemporaryDir tmp;
    const QStringList rar = fixtures::write_stored_rar(
        tmp.filePath("l"), {{"d/01.jpg", "one"}, {"02.jpg", "two"}}, fixtures::RarNaming::Single);
    QCOMPARE(rar.size(), 1);
    const QString outside = tmp.filePath("outside");
    const QString work = tmp.filePath("work");
    QVERIFY(QDir().mkpath(outside) && QDir().mkpath(work));
    // A link at work/d to a folder outside work, made before extraction, so the entry d/01.jpg
    // would be written through it.
    QVERIFY(QFile::link(outside, work + "/d"));

    LibarchiveEngine e(LibarchiveEngine::Famille::Rar);
    // The entry under d is refused and counted as failed, outside stays empty, and 02.jpg is still
    // extracted.
    const ResultatExtraction r = e.extraire(rar[0], work, {});
    QVERIFY(!r.ok);
    QCOMPARE(r.entrees_en_echec, 1);
    QCOMPARE(fixtures::tree(outside), QStringList{});
    QVERIFY(QFile::exists(work + "/02.jpg"));
}

void TestArchiveEngines::a_zip_bomb_stops_before_the_disk_is_full()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("bomb.cbz");
    QVERIFY(fixtures::write_zip(
        zip, {{"01.jpg", "first"}, {"02.jpg", QByteArray(64 << 20, '\0')}, {"03.jpg", "third"}},
        fixtures::ZipMethod::Deflate));
    // The archive stays under 1 MiB while its second entry expands to 64 MiB.
    QVERIFY(QFileInfo(zip).size() < (1 << 20));
    const QString work = tmp.filePath("small");
    // An 8 MiB file system on the work folder; the test is skipped when mounting is not allowed.
    testing::SmallFileSystem fs(work, 8 << 20);
    if (!fs.mounted())
        QSKIP("no right to mount a small file system here");

    LibarchiveEngine e(LibarchiveEngine::Famille::Zip);
    const ResultatExtraction r = e.extraire(zip, work, {});
    QVERIFY(!r.ok);
    // A full disk is told apart by disque_plein and comes with an error text.
    QVERIFY(r.disque_plein);
    QVERIFY(!r.erreur.isEmpty());
    QCOMPARE(fixtures::tree(work), QStringList{"01.jpg"}); // stopped at the bomb
}

// Rows: the first volume to open, the names the listing must give in order, one entry to check,
// and its expected MD5. They cover rar4 and rar5, solid archives, and sets of volumes named partN
// and part0N opened through the first volume.
void TestArchiveEngines::real_rar_sets_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QByteArray>("md5");
    // The listing includes the link and the two directory entries, the folder listed after the
    // file inside it.
    QTest::newRow("rar4 links and folders")
        << rar_fixture("test_read_format_rar.rar")
        << QStringList{"test.txt", "testlink", "testdir/test.txt", "testdir", "testemptydir"}
        << "testdir/test.txt" << QByteArray("f03f566a28784ddb31d216e6a5056e83");
    QTest::newRow("rar5 solid") << rar_fixture("test_read_format_rar5_solid.rar")
                                << QStringList{"test.bin",  "test1.bin", "test2.bin", "test3.bin",
                                               "test4.bin", "test5.bin", "test6.bin"}
                                << "test6.bin" << QByteArray("c7333a188fb1d2bf893bd5d7d7764879");
    QTest::newRow("rar5 one compressed file")
        << rar_fixture("test_read_format_rar5_compressed.rar") << QStringList{"test.bin"}
        << "test.bin" << QByteArray("2e01b70f6711145cfd2e52ed8b844060");
    QTest::newRow("rar4 one file over part1..part3")
        << rar_fixture("test_rar_multivolume_single_file.part1.rar")
        << QStringList{"LibarchiveAddingTest.html"} << "LibarchiveAddingTest.html"
        << QByteArray("78943e839b05c89a973845de122285a2");
    QTest::newRow("rar4 volumes part1..part6")
        << rar_fixture("test_rar_multivolume_multiple_files.part1.rar")
        << QStringList{"LibarchiveAddingTest2.html", "LibarchiveAddingTest.html"}
        << "LibarchiveAddingTest.html" << QByteArray("78943e839b05c89a973845de122285a2");
    QTest::newRow("rar5 volumes part01..part08")
        << rar_fixture("test_read_format_rar5_multiarchive.part01.rar")
        << QStringList{"home/antek/temp/build/unrar5/libarchive/bin/bsdcat_test",
                       "home/antek/temp/build/unrar5/libarchive/bin/bsdtar_test"}
        << "home/antek/temp/build/unrar5/libarchive/bin/bsdtar_test"
        << QByteArray("874aa932ed9fcd7bd5e96911f64c814b");
}

void TestArchiveEngines::real_rar_sets()
{
    QFETCH(QString, first);
    QFETCH(QStringList, names);
    QFETCH(QString, check);
    QFETCH(QByteArray, md5);
    LibarchiveEngine e(LibarchiveEngine::Famille::Rar);
    // Listing the first volume gives the entries of the whole set.
    QCOMPARE(e.lister(first), names);
    QTemporaryDir tmp;
    // Extraction reads every volume from the first and keeps folders, so check is found at its
    // path inside the archive.
    const ResultatExtraction r = e.extraire(first, tmp.path(), {});
    QVERIFY(r.ok);
    QCOMPARE(md5_of(tmp.filePath(check)), md5);
    // The link entry is not created.
    QVERIFY(!QFileInfo(tmp.filePath("testlink")).isSymLink());
}

void TestArchiveEngines::rar_keeps_folders_and_selects_without_case()
{
    QTemporaryDir tmp;
    // The third field marks T1 as a directory entry, named without a trailing slash.
    const QStringList vols = fixtures::write_stored_rar(
        tmp.filePath("s"), {{"T1", {}, true}, {"T1/01.jpg", "one"}, {"T2/01.jpg", "two"}},
        fixtures::RarNaming::Single);
    QCOMPARE(vols.size(), 1);
    LibarchiveEngine e(LibarchiveEngine::Famille::Rar);
    // Names are listed as written, with no slash added to the directory.
    QCOMPARE(e.lister(vols[0]), (QStringList{"T1", "T1/01.jpg", "T2/01.jpg"}));
    const QString out = tmp.filePath("w");
    QVERIFY(e.extraire(vols[0], out, {}).ok);
    // Folders are kept; the directory entry adds no file of its own.
    QCOMPARE(fixtures::tree(out), (QStringList{"T1/01.jpg", "T2/01.jpg"}));
    const QString sel = tmp.filePath("sel");
    // Rar selections ignore case: "t2/01.JPG" picks T2/01.jpg, which is written under the
    // archive's own case.
    QCOMPARE(e.extraire(vols[0], sel, {"t2/01.JPG"}).fichiers_ecrits, 1);
    QCOMPARE(fixtures::tree(sel), QStringList{"T2/01.jpg"});
}

void TestArchiveEngines::written_rar_volumes_data()
{
    QTest::addColumn<int>("naming");
    QTest::addColumn<QString>("opened"); // suffix of the volume the album names
    QTest::newRow("x.part1.rar, x.part2.rar, ...")
        << int(fixtures::RarNaming::NewParts) << ".part1.rar";
    QTest::newRow("x.rar, x.r00, x.r01, ...") << int(fixtures::RarNaming::OldVolumes) << ".rar";
}

void TestArchiveEngines::written_rar_volumes()
{
    QFETCH(int, naming);
    QFETCH(QString, opened);
    QTemporaryDir tmp;
    QList<Entry> pages;
    // Five pages of different sizes and colours, so each file's bytes differ.
    for (int i = 1; i <= 5; ++i)
        pages << Entry{QStringLiteral("Tome/%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                       fixtures::jpeg(40 + i, 30, QColor::fromHsv(i * 60, 200, 200))};
    // The last argument is a volume size small enough that the pages span several volumes, at
    // least four as checked next.
    const QStringList vols =
        fixtures::write_stored_rar(tmp.filePath("x"), pages, fixtures::RarNaming(naming), 700);
    QVERIFY(vols.size() >= 4);
    // The first returned volume is the one an album names.
    QVERIFY(vols[0].endsWith(opened));
    LibarchiveEngine e(LibarchiveEngine::Famille::Rar);
    // All five entries are listed from the first volume.
    QCOMPARE(e.lister(vols[0]).size(), 5);
    const QString out = tmp.filePath("w");
    QVERIFY(e.extraire(vols[0], out, {}).ok);
    for (const Entry& p : pages)
        QCOMPARE(md5_of(out + "/" + p.name),
                 QCryptographicHash::hash(p.data, QCryptographicHash::Md5).toHex());
    // A missing middle volume: the pages before the gap still come out.
    QFile::remove(vols[2]);
    const QString out2 = tmp.filePath("w2");
    e.extraire(vols[0], out2, {});
    // The rar engine keeps the Tome folder.
    QVERIFY(fixtures::tree(out2).contains("Tome/01.jpg"));
}

// A volume that ends between two files: without the next one the reading
// stops cleanly at its end, yet the album is incomplete.
void TestArchiveEngines::missing_volume_after_a_whole_file_data()
{
    QTest::addColumn<int>("naming");
    QTest::addColumn<QString>("missing");
    QTest::newRow("x.part2.rar") << int(fixtures::RarNaming::NewParts) << "x.part2.rar";
    QTest::newRow("x.r00") << int(fixtures::RarNaming::OldVolumes) << "x.r00";
}

void TestArchiveEngines::missing_volume_after_a_whole_file()
{
    QFETCH(int, naming);
    QFETCH(QString, missing);
    QTemporaryDir tmp;
    QList<Entry> pages;
    for (int i = 1; i <= 4; ++i)
        pages << Entry{QStringLiteral("%1.jpg").arg(i), QByteArray(500, char('a' + i))};
    // Four 500-byte pages with a volume size of 1000 make exactly two volumes, the first ending
    // after 2.jpg.
    const QStringList vols =
        fixtures::write_stored_rar(tmp.filePath("x"), pages, fixtures::RarNaming(naming), 1000);
    QCOMPARE(vols.size(), 2);
    LibarchiveEngine e(LibarchiveEngine::Famille::Rar);
    // With both volumes the set extracts cleanly.
    QVERIFY(e.extraire(vols[0], tmp.filePath("w"), {}).ok);
    QVERIFY(QFile::remove(vols[1]));
    const ResultatExtraction r = e.extraire(vols[0], tmp.filePath("w2"), {});
    // The whole files of the first volume are still written.
    QCOMPARE(fixtures::tree(tmp.filePath("w2")), (QStringList{"1.jpg", "2.jpg"}));
    QVERIFY(!r.ok);
    // Even so the run fails, and the missing volume is named by its file name alone.
    QCOMPARE(r.volumes_illisibles, QStringList{missing});
    // volume_suivant steps the number in the name: x.part2.rar gives x.part3.rar and x.r00 gives
    // x.r01; section keeps only the file name.
    QCOMPARE(volume_suivant(tmp.filePath(missing)).section(u'/', -1),
             missing.endsWith(u".rar") ? QStringLiteral("x.part3.rar") : QStringLiteral("x.r01"));
}

void TestArchiveEngines::rar_encrypted_entries_are_skipped()
{
    LibarchiveEngine e(LibarchiveEngine::Famille::Rar);
    QTemporaryDir tmp;
    const ResultatExtraction r =
        e.extraire(rar_fixture("test_read_format_rar4_encrypted.rar"), tmp.path(), {});
    QVERIFY(!r.ok);
    // The two encrypted entries are reported in chiffrees and not written, the plain ones are
    // extracted, and the run fails.
    QCOMPARE(r.chiffrees, (QStringList{"b.txt", "d.txt"}));
    QCOMPARE(md5_of(tmp.filePath("a.txt")), QByteArray("8bd263c23ec4275eeb8ba22a9ea63b19"));
    QCOMPARE(md5_of(tmp.filePath("c.txt")), QByteArray("632285983b967cf1f180941e22ba29d0"));
    QVERIFY(!QFile::exists(tmp.filePath("b.txt")));
}

void TestArchiveEngines::volume_names_data()
{
    // present lists files created beside the first; volumes is the list volumes_rar must return.
    QTest::addColumn<QStringList>("present"); // files beside the first, which is present
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("volumes");
    // Numbers follow on from the first and stop at the first gap, so x.part5.rar after a missing
    // part4 is left out.
    QTest::newRow("part1") << QStringList{"x.part2.rar", "x.part3.rar", "x.part5.rar"}
                           << "x.part1.rar"
                           << QStringList{"x.part1.rar", "x.part2.rar", "x.part3.rar"};
    // Number width follows the first volume: part01 leads to part02, and part2 is ignored.
    QTest::newRow("part01") << QStringList{"x.part02.rar", "x.part2.rar"} << "x.part01.rar"
                            << QStringList{"x.part01.rar", "x.part02.rar"};
    // Old naming goes .rar, .r00, .r01; x.r03 lies past the gap at r02.
    QTest::newRow("old style") << QStringList{"x.r00", "x.r01", "x.r03"} << "x.rar"
                               << QStringList{"x.rar", "x.r00", "x.r01"};
    // X.r01 is not taken after X.R00, so the names looked for keep the set's upper case.
    QTest::newRow("old style, upper case")
        << QStringList{"X.R00", "X.r01"} << "X.RAR" << QStringList{"X.RAR", "X.R00"};
    // A .cbr album is a single volume: x.r00 beside it is not taken.
    QTest::newRow("comic extension") << QStringList{"x.r00"} << "x.cbr" << QStringList{"x.cbr"};
}

// The volumes are created empty; volumes_rar must return full paths, the first volume included.
void TestArchiveEngines::volume_names()
{
    QFETCH(QStringList, present);
    QFETCH(QString, first);
    QFETCH(QStringList, volumes);
    QTemporaryDir tmp;
    for (const QString& f : present + QStringList{first}) {
        QFile file(tmp.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList expected;
    for (const QString& v : volumes)
        expected << tmp.filePath(v);
    QCOMPARE(volumes_rar(tmp.filePath(first)), expected);
}

void TestArchiveEngines::missing_archive()
{
    LibarchiveEngine e(LibarchiveEngine::Famille::Zip);
    QTemporaryDir tmp;
    // A missing archive lists nothing.
    QCOMPARE(e.lister(tmp.filePath("none.zip")), QStringList{});
    // Extracting it fails with no file written.
    const ResultatExtraction r = e.extraire(tmp.filePath("none.zip"), tmp.filePath("w"), {});
    QVERIFY(!r.ok);
    QCOMPARE(r.fichiers_ecrits, 0);
}

// QTEST_GUILESS_MAIN runs the suite under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestArchiveEngines)
#include "tst_archive_engines.moc"
