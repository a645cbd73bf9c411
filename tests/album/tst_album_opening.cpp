// Opening an album: locators taken apart, the disc prompt, resuming, handing
// the album to another program, and the viewer's page list.
#include "album/album_access.h"
#include "album/album_locator.h"
#include "album/album_opening.h"
#include "album/cover.h"
#include "album/entry_writer.h"
#include "album/imaging/image_decoder.h"
#include "fixture_writers.h"
#include "../small_file_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace mxz;

// Qt Test suite for opening an album from its locator; QTEST_GUILESS_MAIN runs each private slot
// as a test, and a slot with a _data twin runs once per row that twin adds.
class TestAlbumOpening : public QObject
{
    Q_OBJECT

private slots:
    void locators_data();
    void locators();
    void mount_roots_data();
    void mount_roots();
    void disc_prompt_retry_then_cancel();
    void resume_or_show_viewer();
    void external_program();
    void ouvrir_album_pages();
    void foreseen_pages_are_the_extracted_ones_data();
    void foreseen_pages_are_the_extracted_ones();
    void special_files_are_not_albums_data();
    void special_files_are_not_albums();
    void a_full_disk_is_said();
};

// Each row gives a locator and what decoder_locator must split it into: the album file, the entry
// inside a pack, that entry's folder within the pack, and whether the album is on a disc. In these
// rows '>' opens a pack locator split at '|', a leading '*' marks a disc album with characters
// before the path, and percent escapes are decoded in both file and entry.
void TestAlbumOpening::locators_data()
{
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("entree");
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<bool>("cd");
    // A bare path comes back unchanged, with empty pack parts.
    QTest::newRow("plain") << "/bd/Orion/T1.cbz"
                           << "/bd/Orion/T1.cbz"
                           << ""
                           << "" << false;
    // A folder album keeps its trailing slash in fichier.
    QTest::newRow("folder") << "/bd/Orion/T2/"
                            << "/bd/Orion/T2/"
                            << ""
                            << "" << false;
    // %3F decodes to '?', so a name holding '?' can be written in a locator.
    QTest::newRow("encoded name") << "/bd/Why%3F.cbz"
                                  << "/bd/Why?.cbz"
                                  << ""
                                  << "" << false;
    // Escaping '|' as %7C and '>' as %3E keeps them from being read as markers; dossier_pack is
    // the entry's folder with its slash, so "Cycle/T>1/01.jpg" gives "Cycle/T>1/".
    QTest::newRow("pack") << ">/bd/p%7C1.cbr|Cycle/T%3E1/01.jpg"
                          << "/bd/p|1.cbr"
                          << "Cycle/T>1/01.jpg"
                          << "Cycle/T>1/" << false;
    // An entry at the pack's root has an empty folder, not "/".
    QTest::newRow("pack at root") << ">/bd/p.cbz|01.jpg"
                                  << "/bd/p.cbz"
                                  << "01.jpg"
                                  << "" << false;
    // With the '*' marker, the characters before the path are not part of fichier, and sur_cd is
    // set.
    QTest::newRow("cd") << "*abcdefghijk/media/cd/BD/T1.cbz"
                        << "/media/cd/BD/T1.cbz"
                        << ""
                        << "" << true;
    // The disc and pack markers combine: '*' and its characters first, then '>'.
    QTest::newRow("cd pack") << "*abcdefghijk>/media/cd/p.cbz|T1/01.jpg"
                             << "/media/cd/p.cbz"
                             << "T1/01.jpg"
                             << "T1/" << true;
    // A disc locator too short to reach a path yields an empty file but still counts as on a disc.
    QTest::newRow("cd too short") << "*abc"
                                  << ""
                                  << ""
                                  << "" << true;
}

void TestAlbumOpening::locators()
{
    QFETCH(QString, locator);
    QFETCH(QString, fichier);
    QFETCH(QString, entree);
    QFETCH(QString, dossier);
    QFETCH(bool, cd);
    const AlbumLocator loc = decoder_locator(locator);
    QCOMPARE(loc.fichier, fichier);
    QCOMPARE(loc.entree_pack, entree);
    QCOMPARE(loc.dossier_pack, dossier);
    QCOMPARE(loc.sur_cd, cd);
    // chemin_fichier_album must agree with decoder_locator's fichier on every row, disc and pack
    // ones included.
    QCOMPARE(chemin_fichier_album(locator), fichier);
}

// Expected mount root of an album path, the second argument of racine_montage being the user name
// used in the rows. Under /media the root is one folder down, or two when that folder is the
// user's; under /run/media it is the user's folder plus one; under /mnt one folder down; elsewhere
// only the first folder. Spaces in folder names are kept.
void TestAlbumOpening::mount_roots_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    QTest::newRow("media") << "/media/cdrom/BD/x.cbz"
                           << "/media/cdrom";
    QTest::newRow("media user") << "/media/ann/DISC 1/BD/x.cbz"
                                << "/media/ann/DISC 1";
    QTest::newRow("run media") << "/run/media/ann/DISC/x.cbz"
                               << "/run/media/ann/DISC";
    QTest::newRow("mnt") << "/mnt/cd/x.cbz"
                         << "/mnt/cd";
    QTest::newRow("elsewhere") << "/home/ann/x.cbz"
                               << "/home";
}

void TestAlbumOpening::mount_roots()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QCOMPARE(racine_montage(path, QStringLiteral("ann")), root);
}

// A disc album whose file is absent makes lancer_visualisation ask through hooks.reessayer, true
// meaning Retry and false Cancel; it asks again after each Retry while the file is still missing.
void TestAlbumOpening::disc_prompt_retry_then_cancel()
{
    QTemporaryDir tmp;
    const QString album = tmp.filePath("T1.cbz");
    // The fourth field is the disc name quoted in the prompt; the file the locator points to does
    // not exist yet.
    AlbumSelectionne sel{"Orion", "T1", "*abcdefghijk" + album, "MYCD", 0};
    // Cancel must leave the last-read album as it was, as checked on dir below.
    DernierAlbum last{"/old", 4, "Old", "Old", 1};
    QStringList prompts;
    // entrer_occupe and sortir_occupe must pair up, so the count is back to 0 after each call,
    // Cancel included.
    int busy = 0;
    bool viewer = false;
    LancementHooks hooks;
    hooks.entrer_occupe = [&] { ++busy; };
    hooks.sortir_occupe = [&] { --busy; };
    hooks.montrer_visionneuse = [&] { viewer = true; };
    QString caption;
    hooks.reessayer = [&](const QString& text, const QString& title) {
        prompts << text;
        caption = title;
        return prompts.size() < 3; // Retry twice, then Cancel
    };
    // Two Retries and a Cancel: three prompts, then Annule, and the viewer is never shown.
    QCOMPARE(lancer_visualisation(QString(), sel, last, hooks), Lancement::Annule);
    QCOMPARE(prompts.size(), 3);
    QCOMPARE(caption, QStringLiteral("BD stockée sur CD..."));
    QCOMPARE(busy, 0);
    QVERIFY(!viewer);
    QCOMPARE(last.dir, QStringLiteral("/old"));
    // The drive named is the mount root of the album's path; QTemporaryDir lies under the system
    // temporary folder, /tmp unless TMPDIR says otherwise, which falls in the "elsewhere" case of
    // mount_roots. The text is compared whole, spacing included.
    QCOMPARE(prompts[0], QStringLiteral("Cette bd est stockée sur le cd  \"MYCD\"\n\n"
                                        "Veuillez insérer ce cd dans le lecteur \"/tmp\""));

    // The disc arrives during the prompt: Retry goes on to the viewer.
    prompts.clear();
    // This hook creates the album file before answering, and answers Retry only if it could, so
    // the check after the first Retry finds the file.
    hooks.reessayer = [&](const QString& text, const QString&) {
        prompts << text;
        QFile f(album);
        return f.open(QIODevice::WriteOnly);
    };
    // One prompt, then the viewer, with the busy count balanced.
    QCOMPARE(lancer_visualisation(QString(), sel, last, hooks), Lancement::Visionneuse);
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(busy, 0);
    QVERIFY(viewer);
}

// Choosing the album last read resumes it; any other album replaces the last-read record and shows
// the viewer.
void TestAlbumOpening::resume_or_show_viewer()
{
    DernierAlbum last{"/bd/Orion/T1.cbz", 12, "Orion", "T1", 0};
    int resumed = 0, shown = 0;
    LancementHooks hooks;
    hooks.reprendre = [&] { ++resumed; };
    hooks.montrer_visionneuse = [&] { ++shown; };
    const AlbumSelectionne same{"Orion", "T1", "/bd/Orion/T1.cbz", "", 0};
    // Same locator as the last album: reprendre runs and the saved page 12 is kept.
    QCOMPARE(lancer_visualisation(QString(), same, last, hooks), Lancement::Repris);
    QCOMPARE(last.page, 12);

    const AlbumSelectionne other{"Orion", "T2", ">/bd/Orion/p.cbz|T2/01.jpg", "", 2};
    // The record takes the new album: dir is its locator as written, page 0, nom its second field
    // "T2", icone its fifth field 2.
    QCOMPARE(lancer_visualisation(QString(), other, last, hooks), Lancement::Visionneuse);
    // Each hook ran once, so resuming did not show the viewer as well.
    QCOMPARE(resumed, 1);
    QCOMPARE(shown, 1);
    QCOMPARE(last.dir, other.locator);
    QCOMPARE(last.page, 0);
    QCOMPARE(last.nom, QStringLiteral("T2"));
    QCOMPARE(last.icone, 2);
}

// When a program path is given, lancer_visualisation hands the album to it through hooks.demarrer,
// which gets the program, its arguments and a working folder and reports whether it started.
void TestAlbumOpening::external_program()
{
    DernierAlbum last{"/bd/Orion/T1.cbz", 12, "Orion", "T1", 0};
    QString program, folder;
    QStringList args;
    QList<DernierAlbum> recent;
    LancementHooks hooks;
    hooks.demarrer = [&](const QString& p, const QStringList& a, const QString& f) {
        program = p;
        args = a;
        folder = f;
        return true;
    };
    hooks.enregistrer_recent = [&](const DernierAlbum& d) { recent << d; };
    // Even the last-read album goes to the program rather than resuming.
    const AlbumSelectionne pack{"Orion", "T1", ">/bd/My \"Odd\" %3F/p.cbz|T1/01.jpg", "", 2};
    // Although this is the last-read album, the result is Programme, not Repris.
    QCOMPARE(lancer_visualisation("/usr/bin/viewer", pack, last, hooks), Lancement::Programme);
    QCOMPARE(program, QStringLiteral("/usr/bin/viewer"));
    // The single argument is the decoded album file, without the pack entry, with the quotes left
    // as they are inside that one argument; the folder is that file's folder with a trailing
    // slash.
    QCOMPARE(args, QStringList{"/bd/My \"Odd\" ?/p.cbz"});
    QCOMPARE(folder, QStringLiteral("/bd/My \"Odd\" ?/"));
    QCOMPARE(recent.size(), 1);
    // The recent list gets the album at page 0, under its locator still encoded.
    QCOMPARE(recent[0].page, 0);
    QCOMPARE(recent[0].dir, pack.locator);

    // A program that fails to start gives EchecProgramme and records nothing in the recent list.
    hooks.demarrer = [](const QString&, const QStringList&, const QString&) { return false; };
    QCOMPARE(lancer_visualisation("/nope", pack, last, hooks), Lancement::EchecProgramme);
    QCOMPARE(recent.size(), 1);

    // The real starter, and a program that does not exist.
    QTemporaryDir tmp;
    hooks.demarrer = nullptr;
    const AlbumSelectionne plain{"S", "A", tmp.filePath("x.cbz"), "", 0};
    // With demarrer unset the album file need not exist: /bin/true is started for a missing x.cbz.
    QCOMPARE(lancer_visualisation("/bin/true", plain, last, hooks), Lancement::Programme);
    QCOMPARE(lancer_visualisation(tmp.filePath("no-such-program"), plain, last, hooks),
             Lancement::EchecProgramme);
}

// ouvrir_album extracts into the work folder given to AlbumAccess and lists the pages written
// there.
void TestAlbumOpening::ouvrir_album_pages()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("p.cbz");
    QVERIFY(fixtures::write_zip(
        zip, {{"T1/10.jpg", "a"}, {"T1/9.jpg", "b"}, {"T1/read.NFO", "n"}, {"T2/01.jpg", "c"}},
        fixtures::ZipMethod::Deflate));
    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    AlbumOuvert a = ouvrir_album(access, zip);
    // A whole archive opens in mode "comp".
    QCOMPARE(a.mode, QStringLiteral("comp"));
    // All three pictures of both folders, written flat into the work folder; the NFO is kept apart
    // and not counted. Pages are ordered as text, so T2's 01.jpg comes first, and below 10.jpg
    // comes before 9.jpg.
    QCOMPARE(a.pages.size(), 3);
    QCOMPARE(a.pages[0], work + "01.jpg");
    QCOMPARE(a.fichier_nfo, work + "read.NFO");

    // A pack locator opens only the folder of the entry it names, T1 here.
    a = ouvrir_album(access, locator_pack(zip, "T1/10.jpg"));
    QCOMPARE(a.pages, (QStringList{work + "10.jpg", work + "9.jpg"}));

    // A missing archive gives an empty page list.
    a = ouvrir_album(access, tmp.filePath("nothing.cbz"));
    QVERIFY(a.pages.isEmpty());
}

// The viewer shows pages while the album is still being extracted, from the
// list read off the entries: it must name the files the extraction writes.
void TestAlbumOpening::foreseen_pages_are_the_extracted_ones_data()
{
    QTest::addColumn<QString>("album"); // a fixture, or "" for the zip written here
    QTest::addColumn<QString>("pack");
    QTest::newRow("zip with folders") << QString() << QString();
    QTest::newRow("zip pack member") << QString() << QStringLiteral("T1/");
    QTest::newRow("rar 5") << QStringLiteral("test_read_format_rar5_multiple_files.rar") << QString();
    QTest::newRow("solid rar 5") << QStringLiteral("test_read_format_rar5_solid.rar") << QString();
    QTest::newRow("rar volumes")
        << QStringLiteral("test_rar_multivolume_multiple_files.part1.rar") << QString();
}

void TestAlbumOpening::foreseen_pages_are_the_extracted_ones()
{
    QFETCH(QString, album);
    QFETCH(QString, pack);
    QTemporaryDir tmp;
    QString path;
    // Besides an upper-case .JPG, the zip holds entries that must not become pages: a .nfo, a ._
    // metadata file and a "../" name, so pages_prevues must filter and place them exactly as
    // extraction does.
    if (album.isEmpty()) {
        path = tmp.filePath("p.cbz");
        QVERIFY(fixtures::write_zip(path,
                                    {{"T1/10.jpg", "a"}, {"T1/9.png", "b"}, {"T1/read.nfo", "n"},
                                     {"__MACOSX/T1/._9.png", "m"}, {"T2/01.JPG", "c"},
                                     {"../up.jpg", "d"}},
                                    fixtures::ZipMethod::Deflate));
    } else {
        // The rar fixtures come with their volumes.
        const QDir from(QStringLiteral(MXZ_FIXTURES_DIR "/rar/"));
        // The stem cuts at ".part" or at the last extension, so
        // test_rar_multivolume_multiple_files.part1.rar gives test_rar_multivolume_multiple_files
        // and the wildcard copies every volume beside the first.
        const QString stem = album.left(album.indexOf(u".part") >= 0 ? album.indexOf(u".part")
                                                                     : album.lastIndexOf(u'.'));
        for (const QString& f : from.entryList({stem + u'*'}, QDir::Files))
            QVERIFY(QFile::copy(from.filePath(f), tmp.filePath(f)));
        path = tmp.filePath(album);
    }
    AlbumAccess access(tmp.filePath("tmp/"));
    // pages_prevues reads only the entries; nothing is extracted until ouvrir_album runs.
    const QStringList foreseen = access.pages_prevues(path, pack);
    const AlbumOuvert opened =
        ouvrir_album(access, pack.isEmpty() ? path : locator_pack(path, pack + u'x'));
    // The rar fixtures hold no pictures: each of their entries must be
    // written where the foreseen list would look for it.
    if (album.isEmpty()) {
        QVERIFY(!foreseen.isEmpty());
        // Same paths in the same order, not merely the same count.
        QCOMPARE(foreseen, opened.pages);
    } else {
        QStringList written;
        const QString work = tmp.filePath("tmp/");
        // Every file written, hidden ones and those in sub-folders included, since the rar engine
        // keeps folders.
        QDirIterator it(work, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.next();
        QVERIFY(!written.isEmpty());
        const QStringList entries = access.lister_album(path, QString());
        // One written file per listed entry, each found at the work folder plus the entry's safe
        // relative path.
        QCOMPARE(entries.size(), written.size());
        for (const QString& e : entries)
            QVERIFY2(written.contains(work + EntryWriter::safe_relative_path(e)), qPrintable(e));
    }
}

// One row per album extension.
void TestAlbumOpening::special_files_are_not_albums_data()
{
    QTest::addColumn<QString>("name");
    for (const char* n : {"x.cbz", "x.cbr", "x.part1.rar", "x.cba", "x.pdf"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

// A FIFO under an album's name would block every reader for good; it is
// refused like a missing file.
void TestAlbumOpening::special_files_are_not_albums()
{
    QFETCH(QString, name);
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath(name);
    // mkfifo returns 0 once the FIFO exists under the album's name.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    AlbumAccess access(tmp.filePath("tmp/"));
    // Opening must return with no pages, and Jaquette_fichier answers the string "0", both for the
    // FIFO itself and for a pack locator on it.
    QVERIFY(ouvrir_album(access, fifo).pages.isEmpty());
    QCOMPARE(Jaquette_fichier(access, fifo), QStringLiteral("0"));
    QCOMPARE(Jaquette_fichier(access, locator_pack(fifo, "T1/01.jpg")), QStringLiteral("0"));

    // Nor is one under a page's name in a folder album, nor a device.
    const QString folder = tmp.filePath("T1/");
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::mkfifo(QFile::encodeName(folder + "01.jpg").constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(folder + "02.png").constData(), 0600), 0);
    QImage img;
    // Reading /dev/zero never ends; both image decoders must return false for it and for the two
    // FIFO pages.
    for (const QString& page : {folder + "01.jpg", folder + "02.png", QString("/dev/zero")}) {
        QVERIFY(!convertir_image_bmp(img, page));
        QVERIFY(!decode_image_for_box(img, page, 100, 100));
    }
}

// An album too big for the work folder's disk (here a small zip bomb) stops
// with the disk message, and the pages written before it are shown.
void TestAlbumOpening::a_full_disk_is_said()
{
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("bomb.cbz");
    // 64 << 20 zero bytes, 64 MiB, deflate to a small entry that expands far past the work disk.
    QVERIFY(fixtures::write_zip(
        zip, {{"01.jpg", "first"}, {"02.jpg", QByteArray(64 << 20, '\0')}, {"03.jpg", "third"}},
        fixtures::ZipMethod::Deflate));
    const QString work = tmp.filePath("tmp/");
    // An 8 MiB (8 << 20) file system mounted on the work folder; without the right to mount, the
    // test is skipped.
    testing::SmallFileSystem fs(work, 8 << 20);
    if (!fs.mounted())
        QSKIP("no right to mount a small file system here");
    AlbumAccess access(work);
    QStringList said;
    // Each warning is kept as "caption: text" so both parts are checked.
    access.set_avertir(
        [&](const QString& text, const QString& caption) { said << caption + ": " + text; });
    const AlbumOuvert a = ouvrir_album(access, zip);
    // Exactly one warning, the disk message.
    QCOMPARE(said, QStringList{"Erreur: Impossible d'écrire sur le disque local"});
    // 02.jpg leaves no partial page and 03.jpg is not written, so the only page is the one written
    // first.
    QCOMPARE(a.pages, QStringList{work + "01.jpg"});
}

// QTEST_GUILESS_MAIN runs the suite under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAlbumOpening)
#include "tst_album_opening.moc"
