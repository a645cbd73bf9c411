// Real-world archives the album code must read whole: solid RAR and RAR 3
// data through the second engine, Deflate64 zips, volume sets cut at file
// boundaries, damaged entries, legacy zip names and Mac metadata.
#include "album/album_access.h"
#include "album/album_locator.h"
#include "album/archive_engines.h"
#include "album/archive_export.h"
#include "album/cover.h"
#include "album/libarchive_engine.h"
#include "album/packs.h"
#include "album/page_order.h"
#include "album/rar_headers.h"
#include "album/unarr_engine.h"
#include "fixture_writers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;
using fixtures::Entry;

namespace {

// Hex digest, so results compare directly with the lowercase hex literals used throughout the
// tests.
QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// A file that cannot be opened gives "missing" instead of the digest of empty data, so an absent
// page fails every QCOMPARE against a real sum.
QByteArray md5_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    return md5(f.readAll());
}

// Paths come from compile-time macros: sample() reads the album fixtures in the source tree,
// shared_rar() the shared RAR fixture directory.
QString sample(const char* name)
{
    return QStringLiteral(MXZ_SOURCE_DIR "/tests/album/fixtures/") + QLatin1String(name);
}

QString shared_rar(const char* name)
{
    return QStringLiteral(MXZ_FIXTURES_DIR "/rar/") + QLatin1String(name);
}

// Bytes that deflate well but are not all alike.
QByteArray page_data(int size, int seed)
{
    QByteArray b(size, '\0');
    // Each run of 7 bytes holds one value, (i / 7) * (seed + 3) masked to 0..63. With seed 1,
    // bytes 0–6 are 0, bytes 7–13 are 4 and bytes 14–20 are 8, so the data compresses yet differs
    // by seed and position.
    for (int i = 0; i < size; ++i)
        b[i] = char(((i / 7) * (seed + 3)) & 0x3F);
    return b;
}

// 64 bytes in all (an 8-byte header, a 16-byte text field and 40 zero bytes), used as the content
// of metadata entries that must not be taken for pages.
const QByteArray kAppleDouble = QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00", 8) +
                                QByteArray("Mac OS X        ") + QByteArray(40, '\0');

// Little-endian, as zip fields are stored; put32 writes the low half first.
void put16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A stored zip whose names are written as given, with or without the UTF-8
// flag (bit 11), as old and new tools write them.
QByteArray raw_zip(const QList<QPair<QByteArray, bool>>& names, const QByteArray& data,
                   quint32 unix_mode = 0)
{
    QByteArray out, central;
    // Standard CRC-32 (reflected polynomial 0xEDB88320, with initial and final inversion),
    // computed once because every entry carries the same data.
    const quint32 crc = [&] {
        quint32 c = 0xFFFFFFFFu;
        for (char ch : data) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    }();
    // Each name gets a local header followed by its name and data in out, plus a matching central
    // directory record in central whose offset points back at that local header.
    for (const auto& [name, utf8] : names) {
        const quint32 offset = quint32(out.size());
        // Bit 11 of the general-purpose flags marks the name as UTF-8; without it a reader has to
        // decide the encoding itself.
        const quint32 flags = utf8 ? 0x0800 : 0;
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, 0); // stored
        put32(out, 0x00210000);
        put32(out, crc);
        put32(out, quint32(data.size()));
        put32(out, quint32(data.size()));
        put16(out, quint32(name.size()));
        put16(out, 0);
        out += name + data;
        put32(central, 0x02014b50);
        put16(central, unix_mode ? 0x0314 : 20); // made by: Unix or DOS
        put16(central, 20);
        put16(central, flags);
        put16(central, 0);
        put32(central, 0x00210000);
        put32(central, crc);
        put32(central, quint32(data.size()));
        put32(central, quint32(data.size()));
        put16(central, quint32(name.size()));
        put32(central, 0);               // extra and comment lengths
        put32(central, 0);               // disk, internal attributes
        // The Unix mode goes in the high 16 bits of the external attributes, which readers consult
        // when the made-by host is Unix.
        put32(central, unix_mode << 16); // external attributes
        put32(central, offset);
        central += name;
    }
    // at is where the central directory starts; the end record stores it so readers can find the
    // directory.
    const quint32 at = quint32(out.size());
    out += central;
    // End of central directory record: one disk, the entry count for this disk and in total, the
    // directory size and offset, and no comment.
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, quint32(names.size()));
    put16(out, quint32(names.size()));
    put32(out, quint32(central.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

bool write_file(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // True only when the file opened and every byte was written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Flips `count` bytes of a file from `at` on.
bool spoil(const QString& path, qsizetype at, int count)
{
    // Reads the whole file, inverts bytes [at, at + count) and writes everything back from offset
    // 0. The size is unchanged, so no truncation is needed; a span outside the file returns false
    // without writing.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    if (at < 0 || at + count > bytes.size())
        return false;
    for (int i = 0; i < count; ++i)
        bytes[at + i] = char(~bytes[at + i]);
    return f.seek(0) && f.write(bytes) == bytes.size();
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    // An unreadable file reads as empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One warning captured through AlbumAccess's warning callback: its text and its title.
struct Message
{
    QString text, title;
};

} // namespace

// Each slot is one case; a slot ending in _data feeds rows through QFETCH to the slot of the same
// name without the suffix.
class TestArchiveReading : public QObject
{
    Q_OBJECT

private slots:
    void rar_samples_libarchive_cannot_read_data();
    void rar_samples_libarchive_cannot_read();
    void solid_rar_cover_is_the_first_page();
    void deflate64_zip();
    void volume_sets_data();
    void volume_sets();
    void second_engine_names_unreadable_volumes();
    void second_engine_writes_no_link();
    void header_walker_data();
    void header_walker();
    void header_walker_data_sizes_past_the_end();
    void damaged_entries_data();
    void damaged_entries();
    void rar5_solid_encrypted_lists_every_entry();
    void zip_names_without_utf8_flag();
    void mac_metadata_is_no_page();
    void pages_are_read_whatever_their_mode_bits_data();
    void pages_are_read_whatever_their_mode_bits();
    void rar3_table_switch_is_never_a_wrong_page();
    void pack_locator_with_a_bar();
    void ace_failures_are_reported();
};

void TestArchiveReading::rar_samples_libarchive_cannot_read_data()
{
    // Each row names an archive, its entry names in archive order and the md5 of each entry, index
    // for index.
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("sums");
    QTest::newRow("solid RAR 4") << sample("solid_rar4.rar")
                                 << QStringList{"testfile.png", "testfile.jpg"}
                                 << QList<QByteArray>{"7fbb9d498791f30570295171527da66c",
                                                      "a6bbf07c34efeb128bbb93deb95bfc2c"};
    QTest::newRow("RAR 3 LZSS blocks")
        << sample("rar3_lzss_blocks.rar") << QStringList{"multi_lzss_blocks_test.txt"}
        << QList<QByteArray>{"10f7c5b39564a7cdf87fcade99578b17"};
}

void TestArchiveReading::rar_samples_libarchive_cannot_read()
{
    QFETCH(QString, archive);
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, sums);
    QTemporaryDir tmp;
    // libarchive alone gives up on these.
    LibarchiveEngine alone(LibarchiveEngine::Famille::Rar);
    // LibarchiveEngine on its own must fail, so the listing and extraction below have to come from
    // the engine creer_moteur returns for RAR.
    QVERIFY(!alone.extraire(archive, tmp.filePath("alone"), {}).ok);

    const auto engine = creer_moteur(AlbumKind::Rar);
    QCOMPARE(engine->lister(archive), names);
    const QString out = tmp.filePath("w");
    const ResultatExtraction r = engine->extraire(archive, out, {});
    QVERIFY(r.ok);
    // fichiers_ecrits counts the entries written; here it must equal the whole listing.
    QCOMPARE(r.fichiers_ecrits, names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(md5_of(out + u'/' + names[i]), sums[i]);
    // One entry alone, the last of a solid archive included.
    const QString one = tmp.filePath("one");
    // The selection is given upper-cased, so matching ignores case. Exactly one file must come
    // out, and its sum must match even though it is the last entry of the archive.
    QCOMPARE(engine->extraire(archive, one, {names.back().toUpper()}).fichiers_ecrits, 1);
    // fixtures::tree lists what was written, so nothing may appear beside the chosen entry.
    QCOMPARE(fixtures::tree(one), QStringList{names.back()});
    QCOMPARE(md5_of(one + u'/' + names.back()), sums.back());
}

void TestArchiveReading::solid_rar_cover_is_the_first_page()
{
    // libarchive lists only the first entry of a solid RAR 4 archive, so the
    // cover used to be testfile.png although testfile.jpg sorts first.
    QTemporaryDir tmp;
    // The sample is copied under a .cbr name into a temporary folder, so the album code treats it
    // as a RAR album and the fixture stays untouched.
    const QString cbr = tmp.filePath("Tome 1.cbr");
    QVERIFY(QFile::copy(sample("solid_rar4.rar"), cbr));
    AlbumAccess access(tmp.filePath("work/"));
    QDir().mkpath(access.rep_travail());
    // Jaquette_fichier returns the path of the cover it wrote into the work folder. testfile.jpg
    // sorts before testfile.png, so the cover must be the jpg even though the png is listed first.
    QCOMPARE(Jaquette_fichier(access, cbr), access.rep_travail() + "testfile.jpg");
    QCOMPARE(md5_of(access.rep_travail() + "testfile.jpg"),
             QByteArray("a6bbf07c34efeb128bbb93deb95bfc2c"));
    const AlbumExtrait all = access.extraire_album(cbr, QString());
    // trier_pages orders the extracted files, and again the jpg comes before the png.
    QCOMPARE(trier_pages(all.fichiers).pages, (QStringList{access.rep_travail() + "testfile.jpg",
                                                           access.rep_travail() + "testfile.png"}));
}

void TestArchiveReading::deflate64_zip()
{
    // The case is skipped when 7zz is not found, since it is the only writer of Deflate64 zips
    // used here.
    const QString sevenzip = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (sevenzip.isEmpty())
        QSKIP("7zz (Debian 7zip) writes the Deflate64 zips");
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("src/Tome"));
    // p1 begins with a real JPEG so it can serve as a cover; the appended page_data makes both
    // entries large enough to compress.
    const QByteArray p1 = fixtures::jpeg(300, 200, Qt::green) + page_data(50000, 1);
    const QByteArray p2 = page_data(80000, 2);
    QVERIFY(write_file(tmp.filePath("src/Tome/02.jpg"), p2));
    QVERIFY(write_file(tmp.filePath("src/Tome/01.jpg"), p1));
    const QString zip = tmp.filePath("d64.cbz");
    QProcess p;
    p.setWorkingDirectory(tmp.filePath("src"));
    // Run from src so that the stored names start with "Tome/".
    p.start(sevenzip, {"a", "-tzip", "-mm=Deflate64", zip, "Tome"});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    // A rough check that 9, the Deflate64 method number, appears as a little-endian 16-bit value
    // somewhere; it does not locate the method field itself.
    QVERIFY(read_all(zip).contains(QByteArray("\x09\x00", 2))); // method 9 somewhere

    LibarchiveEngine alone(LibarchiveEngine::Famille::Zip);
    // LibarchiveEngine writes no file from this zip, so the reads below must go through another
    // path in AlbumAccess.
    QCOMPARE(alone.extraire(zip, tmp.filePath("alone"), {}).fichiers_ecrits, 0);

    AlbumAccess access(tmp.filePath("work/"));
    QDir().mkpath(access.rep_travail());
    // The listing keeps the folder, while extraction below writes flat names into the work folder.
    QCOMPARE(access.lister_album(zip, QString()), (QStringList{"Tome/01.jpg", "Tome/02.jpg"}));
    const AlbumExtrait all = access.extraire_album(zip, QString());
    QCOMPARE(all.fichiers.size(), 2);
    QCOMPARE(md5_of(access.rep_travail() + "01.jpg"), md5(p1));
    QCOMPARE(md5_of(access.rep_travail() + "02.jpg"), md5(p2));
    // The cover request writes 01.jpg again, and the md5 check that follows confirms it still
    // holds p1.
    QCOMPARE(Jaquette_fichier(access, zip), access.rep_travail() + "01.jpg");
    QCOMPARE(md5_of(access.rep_travail() + "01.jpg"), md5(p1));
}

void TestArchiveReading::volume_sets_data()
{
    // naming stores a fixtures::RarNaming value as an int; volume_sets converts it back.
    QTest::addColumn<int>("naming");
    QTest::addColumn<int>("volume_data"); // bytes of entry data a volume holds; pages are 1000
    // Six 1000-byte pages make 6000 bytes. At 1000 per volume every cut falls on a page end (6
    // volumes), at 700 pages cross volume ends, and at 1500 the cuts at 1500 and 4500 fall inside
    // pages while the cut at 3000 falls on a page end (4 volumes).
    for (const auto& [naming, label] :
         {std::pair{fixtures::RarNaming::NewParts, "x.partN.rar"},
          std::pair{fixtures::RarNaming::OldVolumes, "x.rar, x.rNN"}}) {
        QTest::addRow("%s, volumes end between files", label) << int(naming) << 1000;
        QTest::addRow("%s, files span volumes", label) << int(naming) << 700;
        QTest::addRow("%s, both", label) << int(naming) << 1500;
    }
}

void TestArchiveReading::volume_sets()
{
    QFETCH(int, naming);
    QFETCH(int, volume_data);
    QTemporaryDir tmp;
    QList<Entry> pages;
    QStringList names;
    // Names are zero-padded, Nova/01.jpg to Nova/06.jpg, so archive order and sort order agree.
    for (int i = 1; i <= 6; ++i) {
        pages << Entry{QStringLiteral("Nova/%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                       page_data(1000, i)};
        names << pages.back().name;
    }
    const QStringList vols = fixtures::write_stored_rar(tmp.filePath("x"), pages,
                                                        fixtures::RarNaming(naming), volume_data);
    // At least 4 volumes, because the 1500-byte case gives 6000 / 1500 = 4 and the others give
    // more.
    QVERIFY(vols.size() >= 4);
    const auto engine = creer_moteur(AlbumKind::Rar);
    // Each call is given only the first volume; the engine must find the rest through the naming
    // scheme.
    QCOMPARE(engine->lister(vols[0]), names);
    const QString out = tmp.filePath("w");
    const ResultatExtraction r = engine->extraire(vols[0], out, {});
    QVERIFY(r.ok);
    QCOMPARE(r.fichiers_ecrits, 6);
    for (const Entry& p : pages)
        QCOMPARE(md5_of(out + u'/' + p.name), md5(p.data));
    // The last page alone comes from the last volume.
    const QString one = tmp.filePath("one");
    // The selection differs in case from "Nova/06.jpg" in both folder and extension, yet one file
    // is written under its archived name.
    QCOMPARE(engine->extraire(vols[0], one, {"nova/06.JPG"}).fichiers_ecrits, 1);
    QCOMPARE(md5_of(one + "/Nova/06.jpg"), md5(pages.back().data));
}

void TestArchiveReading::second_engine_names_unreadable_volumes()
{
    QTemporaryDir tmp;
    QList<Entry> pages;
    // Four 1000-byte pages named 1.jpg to 4.jpg, with no folder.
    for (int i = 1; i <= 4; ++i)
        pages << Entry{QStringLiteral("%1.jpg").arg(i), page_data(1000, i)};
    // UnarrEngine is used directly, without the engine choice creer_moteur makes.
    UnarrEngine e(UnarrEngine::Famille::Rar);
    // Volumes that end between files read one by one.
    const QStringList cut =
        fixtures::write_stored_rar(tmp.filePath("cut"), pages, fixtures::RarNaming::NewParts, 1000);
    // 4000 bytes at 1000 per volume give four volumes, each ending at a page end.
    QCOMPARE(cut.size(), 4);
    QCOMPARE(e.lister(cut[0]), (QStringList{"1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
    const ResultatExtraction whole = e.extraire(cut[0], tmp.filePath("w1"), {});
    QVERIFY(whole.ok);
    QCOMPARE(fixtures::tree(tmp.filePath("w1")), (QStringList{"1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
    // A file split over two volumes: both volumes are named, the rest is read.
    const QStringList split = fixtures::write_stored_rar(tmp.filePath("split"), pages,
                                                         fixtures::RarNaming::NewParts, 1500);
    QCOMPARE(e.lister(split[0]), (QStringList{"1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
    // At 1500 per volume, 2.jpg (bytes 1000–2000) crosses the end of part1 at 1500, so it is lost
    // and both of its volumes are named. 3.jpg ends at 3000, exactly the end of part2, and 4.jpg
    // lies in part3, so both are written.
    const ResultatExtraction r = e.extraire(split[0], tmp.filePath("w2"), {});
    QVERIFY(!r.ok);
    // volumes_illisibles holds bare file names, not full paths.
    QCOMPARE(r.volumes_illisibles, (QStringList{"split.part1.rar", "split.part2.rar"}));
    QCOMPARE(fixtures::tree(tmp.filePath("w2")), (QStringList{"1.jpg", "3.jpg", "4.jpg"}));
    QCOMPARE(md5_of(tmp.filePath("w2/3.jpg")), md5(pages[2].data));
}

void TestArchiveReading::second_engine_writes_no_link()
{
    // libunarr gives a link entry's target as its data.
    QTemporaryDir tmp;
    // The link entry is listed but must not be written, neither as a file holding its target nor
    // otherwise; only the written tree is checked, not the result of extraire.
    UnarrEngine e(UnarrEngine::Famille::Rar);
    const QString archive = shared_rar("test_read_format_rar.rar");
    QCOMPARE(e.lister(archive), (QStringList{"test.txt", "testlink", "testdir/test.txt"}));
    e.extraire(archive, tmp.path(), {});
    QCOMPARE(fixtures::tree(tmp.path()), (QStringList{"test.txt", "testdir/test.txt"}));
}

void TestArchiveReading::header_walker_data()
{
    // These are the expected fields of lire_entetes_rar: version, solid flag, RAR 5 names, RAR 5
    // encrypted names and one link flag per RAR 4 file header.
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("solid");
    QTest::addColumn<QStringList>("names");     // RAR 5 names
    QTest::addColumn<QStringList>("encrypted"); // RAR 5 encrypted names
    QTest::addColumn<QList<bool>>("links");     // RAR 4, per file header
    QTest::newRow("solid RAR 4") << sample("solid_rar4.rar") << 4 << true << QStringList{}
                                 << QStringList{} << QList<bool>{false, false};
    QTest::newRow("RAR 4 with a link")
        << shared_rar("test_read_format_rar.rar") << 4 << false << QStringList{} << QStringList{}
        << QList<bool>{false, true, false};
    QTest::newRow("encrypted solid RAR 5")
        << sample("rar5_solid_encrypted.rar") << 5 << true
        << QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}
        << QStringList{"a.txt", "b.txt", "c.txt", "d.txt"} << QList<bool>{};
}

void TestArchiveReading::header_walker()
{
    QFETCH(QString, archive);
    QFETCH(int, version);
    QFETCH(bool, solid);
    QFETCH(QStringList, names);
    QFETCH(QStringList, encrypted);
    QFETCH(QList<bool>, links);
    const EntetesRar heads = lire_entetes_rar(archive);
    QCOMPARE(heads.version, version);
    QCOMPARE(heads.solide, solid);
    QCOMPARE(heads.noms, names);
    QCOMPARE(heads.chiffrees, encrypted);
    QCOMPARE(heads.liens, links);
    // suite_apres must be false for these complete archives.
    QVERIFY(!heads.suite_apres);
    // Cut short anywhere or spoiled anywhere, the walk ends without reading
    // past its input (the sanitizer build checks) and never finds more.
    const QByteArray whole = read_all(archive);
    // The lambda takes its QByteArray by value, so the QBuffer points at a local copy that lives
    // until the walk returns.
    auto walk = [](QByteArray bytes) {
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        return lire_entetes_rar(b);
    };
    // Every prefix is walked, from empty to one byte short. A truncated archive may list fewer
    // names but never more; this costs one walk per byte of the file.
    for (qsizetype n = 0; n < whole.size(); ++n)
        QVERIFY(walk(whole.left(n)).noms.size() <= names.size());
    // Each byte in turn is inverted and then set to 0xFF, and the results are discarded; the check
    // is only that each walk returns without anything the sanitizer build would report.
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QByteArray spoiled = whole;
        spoiled[i] = char(~spoiled[i]);
        walk(spoiled);
        spoiled[i] = char(0xFF);
        walk(spoiled);
    }
}

void TestArchiveReading::header_walker_data_sizes_past_the_end()
{
    // Data sizes near 2^63 must end the walk, not wrap the position around
    // (the sanitizer build traps the overflow).
    auto walk = [](QByteArray bytes) {
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        return lire_entetes_rar(b);
    };
    // RAR 4: a folder entry whose 64-bit packed size is 2^63 - 1.
    QByteArray rar4("Rar!\x1a\x07\x00", 7);
    // The 7-byte signature above is followed by two copies of this 40-byte block; byte 5 holds 40,
    // the block's own length.
    QByteArray block(40, '\0');
    block[2] = char(0x74);
    block[3] = char(0xE0);
    block[4] = char(0x01); // flags 0x01E0: a folder, with high size fields
    block[5] = char(40);
    // Bytes 7–10 and 32–35 together give the 2^63 - 1 packed size described above.
    for (int i = 7; i < 11; ++i)
        block[i] = char(0xFF);
    block[32] = block[33] = block[34] = char(0xFF);
    block[35] = char(0x7F);
    // With two copies, a walker that advanced past the first block by its data size would find a
    // second block to read. noms holds RAR 5 names only, as in the header_walker rows, so it stays
    // empty.
    QCOMPARE(walk(rar4 + block + block).noms, QStringList{});
    // RAR 5: the seed the fuzzer found, a file header with a huge data size.
    QFile seed(QStringLiteral(MXZ_SOURCE_DIR "/fuzz/rar/corpus/data-size-overflow"));
    // Only the version is checked: the seed must still be recognised as RAR 5 while its walk ends
    // safely.
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QCOMPARE(walk(seed.readAll()).version, 5);
}

void TestArchiveReading::damaged_entries_data()
{
    // kept lists the files expected on disk afterwards; lost says whether the rest of the album is
    // reported lost.
    QTest::addColumn<QString>("kind"); // "zip", "rar5" or "rar5 solid"
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<bool>("lost");
    QTest::newRow("zip, first entry")
        << "zip"
        << "01.jpg" << QStringList{"02.jpg", "03.jpg", "04.jpg"} << false;
    QTest::newRow("rar 5, second entry")
        << "rar5"
        << "test2.bin" << QStringList{"test1.bin", "test3.bin", "test4.bin"} << false;
    // In the solid case the spoiled entry is test1.bin; only test.bin, ahead of it, survives, and
    // lost is true.
    QTest::newRow("solid rar 5, second entry") << "rar5 solid"
                                               << "test1.bin" << QStringList{"test.bin"} << true;
}

void TestArchiveReading::damaged_entries()
{
    QFETCH(QString, kind);
    QFETCH(QString, damaged);
    QFETCH(QStringList, kept);
    QFETCH(bool, lost);
    QTemporaryDir tmp;
    QString archive;
    AlbumKind album_kind = AlbumKind::Rar;
    if (kind == u"zip") {
        archive = tmp.filePath("d.cbz");
        album_kind = AlbumKind::Zip;
        QList<Entry> entries;
        // Each page is 200000 bytes, with seeds 37, 74, 111 and 148.
        for (int i = 1; i <= 4; ++i)
            entries << Entry{QStringLiteral("0%1.jpg").arg(i), page_data(200000, i * 37)};
        QVERIFY(fixtures::write_zip(archive, entries, fixtures::ZipMethod::Deflate));
    } else {
        archive = tmp.filePath("d.cbr");
        // A kind other than "rar5" here can only be "rar5 solid", per the data rows.
        QVERIFY(QFile::copy(shared_rar(kind == u"rar5" ? "test_read_format_rar5_multiple_files.rar"
                                                       : "test_read_format_rar5_solid.rar"),
                            archive));
        // The copy may inherit a read-only mode from the fixture, and spoil below opens the file
        // ReadWrite.
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Spoil the damaged entry's data: the first deflate block of a zip entry
    // gets the reserved block type, the middle of a rar entry is flipped.
    const QByteArray bytes = read_all(archive);
    // indexOf finds the first occurrence. For a zip that is the local header ahead of the data,
    // since the central directory comes last. name_at > 0 keeps name_at - 2 in range.
    const qsizetype name_at = bytes.indexOf(damaged.toLatin1());
    QVERIFY(name_at > 0);
    if (kind == u"zip") {
        // The two bytes before the name are the local header's extra-field length, little-endian;
        // the entry's data starts right after the name and the extra field.
        const int extra = quint8(bytes[name_at - 2]) | quint8(bytes[name_at - 1]) << 8;
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(name_at + damaged.size() + extra));
        // Byte 0x06 gives BFINAL = 0 and block type bits 11 in the first three bits of the deflate
        // stream, which is the reserved type, so inflating this entry fails at its first block.
        QCOMPARE(f.write("\x06", 1), 1);
    } else {
        // The next ".bin" after the damaged name is taken as the following entry's name. The point
        // halfway between the two falls in the damaged entry's data, and 16 bytes there are
        // inverted.
        const qsizetype next = bytes.indexOf(".bin", name_at + damaged.size());
        QVERIFY(next > name_at);
        QVERIFY(spoil(archive, (name_at + next) / 2, 16));
    }

    const auto engine = creer_moteur(album_kind);
    const QString out = tmp.filePath("w");
    const ResultatExtraction r = engine->extraire(archive, out, {});
    QVERIFY(!r.ok);
    // suite_perdue is true when entries after the damaged one were lost too, and false when only
    // the damaged entry is missing.
    QCOMPARE(r.suite_perdue, lost);
    QCOMPARE(fixtures::tree(out), kept);
    if (lost) {
        // The viewer's message says why the rest of the album is missing.
        AlbumAccess access(tmp.filePath("work/"));
        QDir().mkpath(access.rep_travail());
        QStringList said;
        // Only the text is recorded; the title argument is ignored here.
        access.set_avertir([&](const QString& text, const QString&) { said << text; });
        access.extraire_album(archive, QString());
        QCOMPARE(said.size(), 1);
        // The one warning begins with the archive path and contains the lost-rest text from
        // MessagesAlbum.
        QVERIFY(said[0].startsWith(archive));
        QVERIFY(said[0].contains(MessagesAlbum().suite_perdue));
    }
}

void TestArchiveReading::rar5_solid_encrypted_lists_every_entry()
{
    const QString archive = sample("rar5_solid_encrypted.rar");
    const auto engine = creer_moteur(AlbumKind::Rar);
    // Names are listed even though every entry is encrypted.
    QCOMPARE(engine->lister(archive), (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));
    QTemporaryDir tmp;
    const ResultatExtraction r = engine->extraire(archive, tmp.path(), {});
    QVERIFY(!r.ok);
    // chiffrees names each entry that was not written for want of a password.
    QCOMPARE(r.chiffrees, (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));
    QVERIFY(!r.suite_perdue); // nothing is damaged
    // mxz-tool extract says why.
    const ResultatExport x = exporter_archive(archive, tmp.filePath("x"), false);
    QCOMPARE(x.fichiers, 0);
    QCOMPARE(x.details, QStringList{"password-protected: a.txt, b.txt, c.txt, d.txt"});
    // Nothing is left under tmp by either the failed extraction or the export.
    QCOMPARE(fixtures::tree(tmp.path()), QStringList{});
}

void TestArchiveReading::zip_names_without_utf8_flag()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("names.zip");
    // In code page 437, 0x82 is é and 0x84 is ä; the other names are valid UTF-8, with and without
    // bit 11. Each entry holds the four bytes "data".
    QVERIFY(write_file(zip, raw_zip({{"H\x82ros/01.jpg", false},           // code page 437
                                     {"H\xc3\xa9ros/02.jpg", false},       // UTF-8, no flag
                                     {"H\xc3\xa9ros/03.jpg", true},        // UTF-8, flagged
                                     {"Gr\xc3\xbc\xc3\x9f/04.jpg", false}, // UTF-8, no flag
                                     {"\x84t\x82/05.jpg", false}},         // code page 437
                                    "data")));
    // Both engines must decode code page 437 names and unflagged UTF-8 names to the same strings,
    // in archive order.
    const QStringList expected{QString::fromUtf8("Héros/01.jpg"), QString::fromUtf8("Héros/02.jpg"),
                               QString::fromUtf8("Héros/03.jpg"), QString::fromUtf8("Grüß/04.jpg"),
                               QString::fromUtf8("äté/05.jpg")};
    LibarchiveEngine first(LibarchiveEngine::Famille::Zip);
    QCOMPARE(first.lister(zip), expected);
    // The second engine names them alike, so a page chosen from one listing
    // is found by the other.
    UnarrEngine second(UnarrEngine::Famille::Zip);
    QCOMPARE(second.lister(zip), expected);
    const QString out = tmp.filePath("w");
    // The entry is selected by its decoded name and written without its folder, as 05.jpg.
    QCOMPARE(second.extraire(zip, out, {QString::fromUtf8("äté/05.jpg")}).fichiers_ecrits, 1);
    QCOMPARE(fixtures::tree(out), QStringList{QString::fromUtf8("05.jpg")});
}

void TestArchiveReading::pages_are_read_whatever_their_mode_bits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("pages");
    // Unix host, attributes without a file type: Windows attribute bits
    // (0x10 folder, 0x20 archive) or permissions alone.  libarchive gives
    // them no type; they are files (or, without data, folders) all the same.
    QTest::newRow("rar, typeless Unix modes")
        << "typeless.cbr" << QStringList{"T1/01.jpg", "T1/02.jpg", "T1/info.nfo"};
    // Link bits on pages with picture data: libarchive takes them for links
    // and writes nothing, so the album is read again with libunarr.
    QTest::newRow("zip, link bits on every page") << "links.cbz" << QStringList{"01.jpg", "02.jpg"};
}

void TestArchiveReading::pages_are_read_whatever_their_mode_bits()
{
    QFETCH(QString, name);
    QFETCH(QStringList, pages);
    QTemporaryDir tmp;
    const QString album = tmp.filePath(name);
    const QByteArray jpeg = fixtures::jpeg(16, 24, Qt::red);
    if (name.endsWith(u".cbr")) {
        // The folder has no data and attribute 0x10; the pages carry 0644, 0x20 and 0444, none of
        // them with a Unix file-type bit.
        Entry folder{"T1", {}, true, 0x10};
        const QStringList paths =
            fixtures::write_stored_rar(tmp.filePath("typeless"),
                                       {folder,
                                        {"T1/01.jpg", jpeg, false, 0644},
                                        {"T1/02.jpg", jpeg, false, 0x20},
                                        {"T1/info.nfo", "notes", false, 0444}},
                                       fixtures::RarNaming::Single);
        // write_stored_rar returns the volume paths; the single volume is renamed to the .cbr
        // album name.
        QVERIFY(!paths.isEmpty() && QFile::rename(paths.front(), album));
    } else {
        // 0120644 is octal: the link type bits 0120000 plus 0644, set on both entries, whose data
        // is a JPEG.
        QVERIFY(write_file(album, raw_zip({{"01.jpg", false}, {"02.jpg", false}}, jpeg, 0120644)));
    }

    AlbumAccess access(tmp.filePath("work/"));
    QList<Message> messages;
    access.set_avertir([&](const QString& t, const QString& c) { messages.append({t, c}); });
    const AlbumExtrait all = access.extraire_album(album, QString());
    // The work folder must hold exactly the expected pages, including info.nfo for the rar, and
    // with no warning raised.
    QCOMPARE(fixtures::tree(access.rep_travail()), pages);
    QCOMPARE(md5_of(access.rep_travail() + pages.front()), md5(jpeg));
    QCOMPARE(all.fichiers.size(), pages.size());
    QVERIFY(messages.isEmpty());
    // The cover alone too.
    QCOMPARE(Jaquette_fichier(access, album), access.rep_travail() + pages.front());
}

// A RAR 3 stream that starts a new Huffman table while a low-distance
// repeat is pending (libarchive's test file, see fixtures/README.md).  The
// Debian libarchive and libunarr decode it wrongly; whatever the engines
// make of it, the album never shows a wrong page: the entry is written with
// its true content or not at all, and the failure is reported.
void TestArchiveReading::rar3_table_switch_is_never_a_wrong_page()
{
    // Starts with 0x28 = 40 bytes, 0 to 39, then adds 6 and 18 bytes from the hex string, 64 in
    // all as checked below.
    QByteArray expected;
    for (int i = 0; i < 0x28; ++i)
        expected += char(i);
    expected += QByteArray::fromHex("020304050607"
                                    "0d0e0f28292a2b2c2d2e2f30313233343536");
    QCOMPARE(expected.size(), 64);
    QTemporaryDir tmp;
    const QString album = tmp.filePath("lowdist.cbr");
    QVERIFY(QFile::copy(sample("rar3_lowdist_reset.rar"), album));
    AlbumAccess access(tmp.filePath("work/"));
    QList<Message> messages;
    access.set_avertir([&](const QString& t, const QString& c) { messages.append({t, c}); });
    // moteur_rar is the engine AlbumAccess uses for RAR albums, and it must list the single entry.
    QCOMPARE(access.moteur_rar().lister(album), QStringList{"lowdist-reset.bin"});
    access.extraire_album(album, QString());
    const QStringList written = fixtures::tree(access.rep_travail());
    // Either outcome passes: nothing written with exactly one warning starting with the album
    // path, or the entry written with exactly the 64 expected bytes and no warning.
    if (written.isEmpty()) {
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.front().text.startsWith(album));
    } else {
        QCOMPARE(written, QStringList{"lowdist-reset.bin"});
        QCOMPARE(read_all(access.rep_travail() + written.front()), expected);
        QVERIFY(messages.isEmpty());
    }
}

void TestArchiveReading::mac_metadata_is_no_page()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("mac.cbz");
    const QByteArray p1 = fixtures::jpeg(16, 16, Qt::red), p2 = fixtures::jpeg(16, 16, Qt::blue);
    QVERIFY(fixtures::write_zip(zip,
                                {{"T1/01.jpg", p1},
                                 {"T2/01.jpg", p2},
                                 {"__MACOSX/", {}, true},
                                 {"__MACOSX/T1/._01.jpg", kAppleDouble},
                                 {"__MACOSX/T0/._01.jpg", kAppleDouble},
                                 {"T1/._00.jpg", kAppleDouble},
                                 {"T1/._02.jpg", p2}}, // a page that merely has such a name
                                fixtures::ZipMethod::Deflate));
    AlbumAccess access(tmp.filePath("work/"));
    QDir().mkpath(access.rep_travail());
    // The __MACOSX folder and the ._ entries holding kAppleDouble are left out. T1/._02.jpg stays
    // because its data is a JPEG, and entries keep archive order.
    QCOMPARE(access.lister_album(zip, QString()),
             (QStringList{"T1/01.jpg", "T2/01.jpg", "T1/._02.jpg"}));
    // T0 exists only under __MACOSX, so it gives no pack; only T1 and T2 are named.
    QCOMPARE(Gestion_Packs(zip, access), (QStringList{"T1/._02.jpg", "T2/01.jpg"}));
    // The second engine leaves out the same entries.
    QCOMPARE(UnarrEngine(UnarrEngine::Famille::Zip).lister(zip),
             (QStringList{"T1/01.jpg", "T2/01.jpg", "T1/._02.jpg"}));

    // A rar album keeps its folders: no __MACOSX page, no AppleDouble page.
    const QStringList rar = fixtures::write_stored_rar(
        tmp.filePath("mac"),
        {{"01.jpg", p1}, {"__MACOSX/._01.jpg", kAppleDouble}, {"._01.jpg", kAppleDouble}},
        fixtures::RarNaming::Single);
    // Both the __MACOSX entry and the root ._01.jpg are dropped, leaving one page for the listing,
    // the cover and the sorted extraction.
    QCOMPARE(access.lister_album(rar[0], QString()), QStringList{"01.jpg"});
    QCOMPARE(Jaquette_fichier(access, rar[0]), access.rep_travail() + "01.jpg");
    QCOMPARE(trier_pages(access.extraire_album(rar[0], QString()).fichiers).pages,
             QStringList{access.rep_travail() + "01.jpg"});

    // A folder album copied from a Mac disk.
    const QString folder = tmp.filePath("Tome/");
    QDir().mkpath(folder);
    QVERIFY(write_file(folder + "01.jpg", p1));
    // ._01.jpg on disk holds kAppleDouble and must be skipped, as the zip and rar entries were.
    QVERIFY(write_file(folder + "._01.jpg", kAppleDouble));
    QCOMPARE(Jaquette_fichier(access, folder), folder + "01.jpg");
    QCOMPARE(trier_pages(access.extraire_album(folder, QString()).fichiers).pages,
             QStringList{folder + "01.jpg"});
}

void TestArchiveReading::pack_locator_with_a_bar()
{
    QTemporaryDir tmp;
    // The album's own file name contains '|'; locator_pack builds the locator of T2/01.jpg inside
    // that album.
    const QString zip = tmp.filePath("Best|Of.cbz");
    const QByteArray green = fixtures::jpeg(8, 8, Qt::green);
    QVERIFY(fixtures::write_zip(
        zip, {{"T1/01.jpg", fixtures::jpeg(8, 8, Qt::red)}, {"T2/01.jpg", green}},
        fixtures::ZipMethod::Store));
    AlbumAccess access(tmp.filePath("work/"));
    QDir().mkpath(access.rep_travail());
    // Both entries are named 01.jpg, so only the green md5 shows that the T2 page was chosen.
    QCOMPARE(Jaquette_fichier(access, locator_pack(zip, "T2/01.jpg")),
             access.rep_travail() + "01.jpg");
    QCOMPARE(md5_of(access.rep_travail() + "01.jpg"), md5(green));
}

void TestArchiveReading::ace_failures_are_reported()
{
    QTemporaryDir tmp;
    AlbumAccess access(tmp.filePath("work/"));
    QDir().mkpath(access.rep_travail());
    QList<Message> said;
    access.set_avertir([&](const QString& text, const QString& title) {
        said << Message{text, title};
    });

    const QString missing = tmp.filePath("missing.cba");
    // A missing file yields the string "0" instead of a path, plus one warning whose text is the
    // path alone.
    QCOMPARE(Jaquette_fichier(access, missing), QStringLiteral("0"));
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0].text, missing);
    QCOMPARE(said[0].title, QStringLiteral("Erreur d'ouverture du fichier"));

    said.clear();
    const QString locked = tmp.filePath("locked.cba");
    // A password-protected ACE fixture; only the warning is checked, not what extraire_album
    // returns.
    QVERIFY(QFile::copy(QStringLiteral(MXZ_FIXTURES_DIR "/ace/v1/passwd.ace"), locked));
    access.extraire_album(locked, QString());
    QCOMPARE(said.size(), 1);
    // The text starts with the path, a newline and the password notice; the details after it are
    // not checked.
    QVERIFY(said[0].text.startsWith(locked + "\nProtégé par un mot de passe : "));
    QCOMPARE(said[0].title, QStringLiteral("Erreur d'ouverture du fichier"));
}

// Builds main() around a QCoreApplication, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestArchiveReading)
#include "tst_archive_reading.moc"
