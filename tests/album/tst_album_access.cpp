// Albums read into the work folder: kinds, packs, single entries, messages,
// and the folder services the viewer relies on.
#include "album/album_access.h"
#include "album/album_kind.h"
#include "album/suivi_extraction.h"
#include "album/work_folder.h"
#include "fixture_writers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using namespace mxz;
using fixtures::Entry;

namespace {

// Creates the parent folders first. A failed open ends only this helper, while QtTest still
// records the failure.
void touch(const QString& path, const QByteArray& data = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Paths below `base`, sorted, for comparisons independent of directory order.
QStringList relative(const QStringList& files, const QString& base)
{
    // Strips the prefix textually. Paths outside base stay whole, so they show up in the
    // comparison.
    QStringList out;
    for (const QString& f : files)
        out << (f.startsWith(base) ? f.mid(base.size()) : f);
    out.sort();
    return out;
}

struct Messages
{
    // Each (title, text) pair passed to the warning hook, in order.
    QList<QPair<QString, QString>> seen;
    AlbumAccess::Avertir hook()
    {
        // Captures this, so the Messages object must outlive any access holding the hook.
        return [this](const QString& t, const QString& c) { seen.append({t, c}); };
    }
};

// Two pack members, T1/ and T2/, a non-picture entry, and a file at the root, for testing member
// filtering.
const QList<Entry> kPack{{"T1/01.jpg", "a"},
                         {"T1/02.jpg", "b"},
                         {"T2/01.jpg", "c"},
                         {"T2/info.nfo", "n"},
                         {"cover.jpg", "r"}};

} // namespace

class TestAlbumAccess : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void extraire_album_by_kind();
    void extraire_album_pack_member();
    void uncompress_file_one_entry();
    void lister_album_names();
    void messages_for_unreadable_albums();
    void ace_albums();
    void folder_services();
    void emptying_never_follows_links();
    void a_stopped_extraction_ends_at_the_next_entry();
};

void TestAlbumAccess::kinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("folded");
    QTest::addColumn<int>("exact");
    // Column folded is kind_from_name, which ignores case. Column exact is kind_from_name_exact,
    // which knows only lower-case extensions, so "CBZ" and "Mxp" are unknown to it.
    QTest::newRow("cbz") << "/a/b.cbz" << int(AlbumKind::Zip) << int(AlbumKind::Zip);
    QTest::newRow("CBZ") << "/a/b.CBZ" << int(AlbumKind::Zip) << int(AlbumKind::Inconnu);
    QTest::newRow("mxr") << "/a/b.mxr" << int(AlbumKind::Rar) << int(AlbumKind::Rar);
    QTest::newRow("part1.rar") << "/a/b.part1.rar" << int(AlbumKind::Rar) << int(AlbumKind::Rar);
    QTest::newRow("cba") << "/a/b.cba" << int(AlbumKind::Ace) << int(AlbumKind::Ace);
    QTest::newRow("Mxp") << "/a/b.Mxp" << int(AlbumKind::Pdf) << int(AlbumKind::Inconnu);
    QTest::newRow("txt") << "/a/b.txt" << int(AlbumKind::Inconnu) << int(AlbumKind::Inconnu);
    // A dot in a folder name is not an extension.
    QTest::newRow("dot folder") << "/a.zip/b" << int(AlbumKind::Inconnu) << int(AlbumKind::Inconnu);
}

void TestAlbumAccess::kinds()
{
    QFETCH(QString, name);
    QFETCH(int, folded);
    QFETCH(int, exact);
    QCOMPARE(int(kind_from_name(name)), folded);
    QCOMPARE(int(kind_from_name_exact(name)), exact);
}

void TestAlbumAccess::extraire_album_by_kind()
{
    QTemporaryDir tmp;
    // Kept with its trailing slash, because expected paths are built by concatenation.
    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    const QList<Entry> pages{{"a/01.jpg", "1"}, {"b/c/02.jpg", "2"}, {"x.nfo", "n"}};

    // Zip (any case of extension): every page directly in the work folder;
    // what the folder held before is gone.
    const QString zip = tmp.filePath("Z.CBZ");
    QVERIFY(fixtures::write_zip(zip, pages, fixtures::ZipMethod::Deflate));
    // Must be gone after the next extraction, which shows the work folder is emptied first.
    touch(work + "stale.jpg");
    AlbumExtrait ex = access.extraire_album(zip, QString());
    QCOMPARE(ex.mode, QStringLiteral("comp"));
    QCOMPARE(ex.album_visu, work);
    // Zip flattens folders, and the list is not limited to pictures, since x.nfo is included.
    QCOMPARE(relative(ex.fichiers, work), (QStringList{"01.jpg", "02.jpg", "x.nfo"}));

    // Rar: folders kept, pages found in them.
    const QStringList rar =
        fixtures::write_stored_rar(tmp.filePath("R"), pages, fixtures::RarNaming::Single);
    // Rar keeps each entry's folder path under the work folder.
    ex = access.extraire_album(rar[0], QString());
    QCOMPARE(relative(ex.fichiers, work), (QStringList{"a/01.jpg", "b/c/02.jpg", "x.nfo"}));

    // Folder: only the files lying directly inside, nothing extracted.
    const QString folder = tmp.filePath("Album/");
    touch(folder + "p1.jpg");
    touch(folder + "sub/p2.jpg");
    ex = access.extraire_album(folder, QString());
    QCOMPARE(ex.mode, QStringLiteral("comp"));
    QCOMPARE(ex.album_visu, folder);
    QCOMPARE(ex.fichiers, QStringList{folder + "p1.jpg"});
    // Also shows that the earlier rar files were cleared, even though a folder album extracts
    // nothing.
    QVERIFY(QDir(work).isEmpty());

    // Unknown kind: nothing.
    ex = access.extraire_album(tmp.filePath("none.txt"), QString());
    QVERIFY(ex.mode.isEmpty());
    QVERIFY(ex.fichiers.isEmpty());
}

void TestAlbumAccess::extraire_album_pack_member()
{
    QTemporaryDir tmp;
    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    const QString zip = tmp.filePath("p.cbz");
    QVERIFY(fixtures::write_zip(zip, kPack, fixtures::ZipMethod::Store));
    const QStringList rar =
        fixtures::write_stored_rar(tmp.filePath("p"), kPack, fixtures::RarNaming::Single);

    // Zip returns only T2/'s files, flattened. Rar keeps the T1/ prefix.
    QCOMPARE(relative(access.extraire_album(zip, "T2/").fichiers, work),
             (QStringList{"01.jpg", "info.nfo"}));
    QCOMPARE(relative(access.extraire_album(rar[0], "T1/").fichiers, work),
             (QStringList{"T1/01.jpg", "T1/02.jpg"}));
    // A member at the archive root keeps every file.
    QCOMPARE(access.extraire_album(rar[0], QString()).fichiers.size(), 5);

    QStringList list{work + "T1/a.jpg", work + "T10/b.jpg", work + "T2/c.jpg", work + "d.jpg"};
    // T10/ is dropped because the prefix includes the slash, and the root file d.jpg is dropped
    // too.
    access.filtrer_pack("T1/", list);
    QCOMPARE(list, (QStringList{work + "T1/a.jpg"}));
}

void TestAlbumAccess::uncompress_file_one_entry()
{
    QTemporaryDir tmp;
    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    const QString zip = tmp.filePath("p.cbz");
    QVERIFY(fixtures::write_zip(zip, kPack, fixtures::ZipMethod::Deflate));
    const QStringList rar =
        fixtures::write_stored_rar(tmp.filePath("p"), kPack, fixtures::RarNaming::Single);

    // One entry, flattened to its file name, and the work folder holds nothing else afterwards.
    QCOMPARE(access.uncompress_file(zip, "T2/01.jpg"), work + "01.jpg");
    QCOMPARE(QDir(work).entryList(QDir::Files), QStringList{"01.jpg"});
    // The rar lookup ignores case, and the returned path uses the archive's own spelling.
    QCOMPARE(access.uncompress_file(rar[0], "t1/02.JPG"), work + "T1/02.jpg");
    // Failure is reported as the string "0", not as an empty string.
    QCOMPARE(access.uncompress_file(zip, "T9/none.jpg"), QStringLiteral("0"));

    // Only the lower-case extension counts here.
    const QString upper = tmp.filePath("P.CBZ");
    QVERIFY(QFile::copy(zip, upper));
    // The upper-case extension makes the kind unknown, so the call fails.
    QCOMPARE(access.uncompress_file(upper, "T2/01.jpg"), QStringLiteral("0"));

    // While a CD is catalogued the work folder keeps its files.
    touch(work + "kept.jpg");
    access.set_scan_cd(true);
    // With the scan flag set, the earlier file survives this extraction.
    QCOMPARE(access.uncompress_file(zip, "T1/01.jpg"), work + "01.jpg");
    QVERIFY(QFile::exists(work + "kept.jpg"));
}

void TestAlbumAccess::lister_album_names()
{
    QTemporaryDir tmp;
    AlbumAccess access(tmp.filePath("tmp/"));
    const QString zip = tmp.filePath("p.zip");
    // Entries whose third field is true sit beside files in both archives. Zip listing drops them
    // and the .nfo and keeps archive order, so 01 stays before 00. Rar listing keeps both.
    QVERIFY(fixtures::write_zip(
        zip, {{"T1/", {}, true}, {"T1/01.jpg", "a"}, {"T1/x.nfo", "n"}, {"T1/00.png", "b"}},
        fixtures::ZipMethod::Store));
    const QStringList rar = fixtures::write_stored_rar(
        tmp.filePath("r"), {{"T1", {}, true}, {"T1/01.jpg", "a"}, {"x.nfo", "n"}},
        fixtures::RarNaming::Single);
    QCOMPARE(access.lister_album(zip, QString()), (QStringList{"T1/01.jpg", "T1/00.png"}));
    QCOMPARE(access.lister_album(rar[0], QString()), (QStringList{"T1", "T1/01.jpg", "x.nfo"}));
    QString mode;
    const QString dest = tmp.filePath("dest/");
    touch(dest + "old.jpg");
    // A folder path lists its files and reports mode "comp" through the optional pointer.
    QCOMPARE(access.lister_album(tmp.filePath("dest/"), QString(), &mode),
             QStringList{dest + "old.jpg"});
    QCOMPARE(mode, QStringLiteral("comp"));
    // With dest as the second argument, that folder ends up empty, so old.jpg is removed.
    access.lister_album(zip, dest);
    QVERIFY(QDir(dest).isEmpty());
}

void TestAlbumAccess::messages_for_unreadable_albums()
{
    QTemporaryDir tmp;
    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    Messages m;
    access.set_avertir(m.hook());

    // A rar album cut short: the message names the archive, and what could
    // be read is listed.
    const QStringList rar = fixtures::write_stored_rar(
        tmp.filePath("cut"), {{"01.jpg", QByteArray(3000, 'a')}, {"02.jpg", QByteArray(3000, 'b')}},
        fixtures::RarNaming::Single);
    // The 4000 bytes hold the first 3000-byte entry, while the second one is cut.
    QVERIFY(QFile::resize(rar[0], 4000));
    const AlbumExtrait ex = access.extraire_album(rar[0], QString());
    QCOMPARE(m.seen.size(), 1);
    QCOMPARE(m.seen[0], qMakePair(rar[0], QStringLiteral("Erreur d'ouverture du fichier")));
    // Whatever could be read before the failure is still returned.
    QCOMPARE(relative(ex.fichiers, work), QStringList{"01.jpg"});

    // No ACE engine at hand.
    m.seen.clear();
    // With no ACE engine, both calls report, one message each.
    access.set_moteur_ace(nullptr);
    touch(tmp.filePath("a.cba"));
    QVERIFY(access.extraire_album(tmp.filePath("a.cba"), QString()).fichiers.isEmpty());
    QCOMPARE(access.uncompress_file(tmp.filePath("a.cba"), "x.jpg"), QStringLiteral("0"));
    QCOMPARE(m.seen.size(), 2);
    QCOMPARE(m.seen[0], qMakePair(QStringLiteral("dll introuvable"), QStringLiteral("erreur")));

    // A file that is no zip at all.
    m.seen.clear();
    // Named as a zip but holding only filler bytes. One message is expected, whose text is
    // "Erreur".
    touch(tmp.filePath("junk.cbz"), QByteArray(5000, 'j'));
    QVERIFY(access.extraire_album(tmp.filePath("junk.cbz"), QString()).fichiers.isEmpty());
    QCOMPARE(m.seen.size(), 1);
    QCOMPARE(m.seen[0].second, QStringLiteral("Erreur"));
}

void TestAlbumAccess::ace_albums()
{
    // MXZ_FIXTURES_DIR is supplied at build time, and the test is skipped when the fixture is
    // absent.
    const QString ace = QStringLiteral(MXZ_FIXTURES_DIR "/ace/v1/ZGFX2.ace");
    if (!QFile::exists(ace))
        QSKIP("no ACE fixtures");
    QTemporaryDir tmp;
    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    const QStringList names = access.lister_album(ace, QString());
    QVERIFY(names.contains("ZGFX2/extra/back.DSL"));
    // Folders kept; a pack member keeps only its folder's files.
    const AlbumExtrait all = access.extraire_album(ace, QString());
    QVERIFY(all.fichiers.contains(work + "ZGFX2/extra/back.DSL"));
    const AlbumExtrait member = access.extraire_album(ace, "ZGFX2/extra/");
    QVERIFY(!member.fichiers.isEmpty());
    for (const QString& f : member.fichiers)
        QVERIFY2(f.startsWith(work + "ZGFX2/extra/"), qPrintable(f));
    QVERIFY(member.fichiers.size() < all.fichiers.size());
    QCOMPARE(access.uncompress_file(tmp.filePath("missing.ace"), "x.jpg"), QStringLiteral("0"));
    // One entry added to what the work folder holds.
    effacer_dir(work);
    QVERIFY(QDir().mkpath(work + "keep"));
    // The entry is found regardless of case and extracted, but the call still answers "0".
    QCOMPARE(access.visu_pl_ace(ace, "zgfx2/EXTRA/back.dsl"), QStringLiteral("0")); // no picture
    QVERIFY(QFile::exists(work + "ZGFX2/extra/back.DSL"));
    QVERIFY(QDir(work + "keep").exists());

    // Names that try to leave the work folder stay inside it.
    for (const char* evil : {"dirtraversal1.ace", "dirtraversal2.ace"}) {
        access.extraire_album(QStringLiteral(MXZ_FIXTURES_DIR "/ace/v1/") + evil, QString());
        // After each archive, the temporary root holds only "tmp", so nothing was written outside
        // it.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"tmp"});
    }
}

void TestAlbumAccess::folder_services()
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath("f/");
    touch(f + "a.txt");
    touch(f + ".hidden.jpg");
    touch(f + "s/b.jpg");
    touch(f + "s/t/c.jpg");
    QStringList found{"previous"};
    // Not recursive, includes hidden files, and replaces the list's previous content.
    vis_rep(f, found);
    QCOMPARE(relative(found, f), (QStringList{".hidden.jpg", "a.txt"}));
    // Recursive, and appends, so the first two names appear twice.
    vis_rep_tmp(f, found);
    QCOMPARE(relative(found, f),
             (QStringList{".hidden.jpg", ".hidden.jpg", "a.txt", "a.txt", "s/b.jpg", "s/t/c.jpg"}));

    // A sub-folder decides alone, down to the deepest one, even when it
    // holds no picture and one lies beside it.
    QCOMPARE(premiere_image(f), f + "s/t/c.jpg");
    const QString g = tmp.filePath("g/");
    touch(g + "only.txt");
    // No picture at all gives "0".
    QCOMPARE(premiere_image(g), QStringLiteral("0"));
    touch(g + "pic.jpg");
    QCOMPARE(premiere_image(g), g + "pic.jpg");
    QDir().mkpath(g + "empty");
    // The new empty sub-folder now decides, and gives "0" even though pic.jpg lies beside it.
    QCOMPARE(premiere_image(g), QStringLiteral("0"));
    // A missing folder also gives "0".
    QCOMPARE(premiere_image(tmp.filePath("missing/")), QStringLiteral("0"));

    // Removes hidden entries too, but keeps the folder itself.
    effacer_dir(f);
    QVERIFY(QDir(f).exists());
    QVERIFY(QDir(f).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

void TestAlbumAccess::emptying_never_follows_links()
{
    QTemporaryDir tmp;
    const QString outside = tmp.filePath("outside/");
    touch(outside + "keep.jpg");
    const QString work = tmp.filePath("tmp/");
    touch(work + "sub/page.jpg");
    // One link to a folder and one to a file, both pointing outside the work folder.
    QVERIFY(QFile::link(outside, work + "link"));
    QVERIFY(QFile::link(outside + "keep.jpg", work + "sub/filelink.jpg"));
    // A read-only folder inside is emptied too.
    QFile::setPermissions(work + "sub", QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    QStringList found;
    vis_rep_tmp(work, found);
    // The folder link is listed as one entry and not descended into, while the file link counts as
    // a file.
    QCOMPARE(relative(found, work), (QStringList{"link", "sub/filelink.jpg", "sub/page.jpg"}));

    effacer_dir(work);
    QVERIFY(
        QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // Only the links were removed, so their targets outside survive.
    QVERIFY(QFile::exists(outside + "keep.jpg"));
}

QTEST_GUILESS_MAIN(TestAlbumAccess)
// Told to stop, the engines end at the next entry: what was written stays,
// nothing more is, and no message is raised for the entries left.
void TestAlbumAccess::a_stopped_extraction_ends_at_the_next_entry()
{
    {
        QTemporaryDir dir;
        QList<fixtures::Entry> entries;
        // Fifty entries of 4096 bytes each, named p00 to p49.
        for (int i = 0; i < 50; ++i)
            entries << fixtures::Entry{QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                       QByteArray(4096, char(i))};
        const QString album = dir.filePath(QStringLiteral("a.cbz"));
        QVERIFY(fixtures::write_zip(album, entries, fixtures::ZipMethod::Deflate));
        AlbumAccess access(dir.filePath("tmp/"));
        QStringList messages;
        access.set_avertir([&](const QString& t, const QString&) { messages << t; });
        // Shared with SuiviExtraction. The callback sets it once the third file has been written.
        std::atomic<bool> stop{false};
        int written = 0;
        SuiviExtraction suivi(
            [&](const QString&) {
                if (++written == 3)
                    stop = true;
            },
            &stop);
        const AlbumExtrait ex = access.extraire_album(album, QString());
        // Exactly three files are written and listed, and the entries left after the stop raise no
        // message.
        QCOMPARE(written, 3);
        QCOMPARE(ex.fichiers.size(), 3);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
    }
}

#include "tst_album_access.moc"
