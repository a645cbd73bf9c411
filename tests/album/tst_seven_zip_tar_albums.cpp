// 7-Zip and tar albums: archives made by the real tools, read with their
// folders kept, covers and pages in name order, packs, the entry writer's
// safety rules, and solid 7-Zip covers that stop at their entry.
#include "album/album_access.h"
#include "album/album_kind.h"
#include "album/cover.h"
#include "album/page_order.h"
#include "fixture_writers.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;
using fixtures::Entry;

namespace {

const QColor kRed(220, 30, 30), kGreen(30, 200, 30), kBlue(30, 30, 220);

QColor centre_of(const QString& path)
{
    QImage img(path);
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
           qAbs(a.blue() - b.blue()) < 12;
}

// Writes the entries below `folder` (relative names).
void stage(const QString& folder, const QList<Entry>& entries)
{
    for (const Entry& e : entries) {
        const QString path = folder + u'/' + e.name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(e.data);
    }
}

bool run(const QString& program, const QStringList& args, const QString& cwd)
{
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << program << args << p.readAll();
        return false;
    }
    return true;
}

enum class Tool
{
    SevenZipSolid,
    SevenZipNotSolid,
    TarPlain,
    TarGzip,
    TarXz,
};

// The archive `path` holding `entries` (in this order), made by 7zz or bsdtar.
bool make_archive(Tool tool, const QString& path, const QList<Entry>& entries)
{
    QTemporaryDir staging;
    stage(staging.path(), entries);
    QStringList names;
    for (const Entry& e : entries)
        names << e.name;
    switch (tool) {
    case Tool::SevenZipSolid:
    case Tool::SevenZipNotSolid:
        return run("7zz",
                   QStringList{"a", "-t7z", "-bd", "-mx=5",
                               tool == Tool::SevenZipSolid ? "-ms=on" : "-ms=off", path} +
                       names,
                   staging.path());
    case Tool::TarPlain:
        return run("bsdtar", QStringList{"-cf", path} + names, staging.path());
    case Tool::TarGzip:
        return run("bsdtar", QStringList{"-czf", path} + names, staging.path());
    case Tool::TarXz:
        return run("bsdtar", QStringList{"-cJf", path} + names, staging.path());
    }
    return false;
}

struct Messages
{
    QStringList texts, captions;
};

} // namespace

class TstSevenZipTarAlbums : public QObject
{
    Q_OBJECT
private slots:
    void kinds_by_extension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("exact");
        const int sz = int(AlbumKind::SevenZip), tar = int(AlbumKind::Tar),
                  none = int(AlbumKind::Inconnu);
        QTest::newRow("cb7") << "/a/b.cb7" << sz << sz;
        QTest::newRow("7z") << "/a/b.7z" << sz << sz;
        QTest::newRow("CB7 upper case") << "/a/b.CB7" << sz << none;
        QTest::newRow("cbt") << "/a/b.cbt" << tar << tar;
        QTest::newRow("tar") << "/a/b.tar" << tar << tar;
        QTest::newRow("Tar mixed case") << "/a/b.Tar" << tar << none;
        QTest::newRow("tar.gz is no album") << "/a/b.tar.gz" << none << none;
        QTest::newRow("7z folder part only") << "/a.7z/b" << none << none;
    }
    void kinds_by_extension()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, exact);
        QCOMPARE(int(kind_from_name(name)), kind);
        QCOMPARE(int(kind_from_name_exact(name)), exact);
    }

    // Real archives of every kind: the viewer gets every file with its inner
    // folder, pages in name order; the cover is the first page and only it
    // is extracted; a single entry comes out for a pack cover.
    void albums_made_by_the_tools_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("name");
        QTest::newRow("solid 7z") << int(Tool::SevenZipSolid) << "Album.cb7";
        QTest::newRow("7z, not solid") << int(Tool::SevenZipNotSolid) << "Album.7z";
        QTest::newRow("plain tar") << int(Tool::TarPlain) << "Album.cbt";
        QTest::newRow("gzip tar") << int(Tool::TarGzip) << "Album.cbt";
        QTest::newRow("xz tar") << int(Tool::TarXz) << "Album.tar";
    }
    void albums_made_by_the_tools()
    {
        QFETCH(int, tool);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString work = dir.filePath("tmp/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        Messages m;
        access.set_avertir([&m](const QString& t, const QString& c) {
            m.texts << t;
            m.captions << c;
        });
        const QString album = dir.filePath(name);
        QVERIFY(make_archive(Tool(tool), album,
                             {Entry{"Tome 1/10.jpg", fixtures::jpeg(40, 60, kRed)},
                              Entry{"Tome 1/1.jpg", fixtures::jpeg(40, 60, kGreen)},
                              Entry{"Tome 1/02.jpg", fixtures::jpeg(40, 60, kBlue)},
                              Entry{"Tome 1/info.nfo", "notes"}}));

        QStringList listed = access.lister_album(album, QString());
        listed.removeAll("Tome 1/"); // a folder entry, where the tool writes one
        listed.sort();
        QCOMPARE(listed, QStringList({"Tome 1/02.jpg", "Tome 1/1.jpg", "Tome 1/10.jpg",
                                      "Tome 1/info.nfo"}));

        const QString cover = Jaquette_fichier(access, album);
        QCOMPARE(cover, work + "Tome 1/02.jpg");
        QVERIFY(near(centre_of(cover), kBlue));
        QCOMPARE(fixtures::tree(work), QStringList{"Tome 1/02.jpg"});

        const AlbumExtrait ex = access.extraire_album(album, QString());
        QCOMPARE(ex.mode, QStringLiteral("comp"));
        QCOMPARE(ex.album_visu, work);
        const PageList pages = trier_pages(ex.fichiers);
        QCOMPARE(pages.pages, QStringList({work + "Tome 1/02.jpg", work + "Tome 1/1.jpg",
                                           work + "Tome 1/10.jpg"}));
        QCOMPARE(pages.fichier_nfo, work + "Tome 1/info.nfo");

        // A pack cover names its entry; the extension counts as written.
        const QString one = access.uncompress_file(album, "Tome 1/1.jpg");
        QCOMPARE(one, work + "Tome 1/1.jpg");
        QVERIFY(near(centre_of(one), kGreen));
        QCOMPARE(fixtures::tree(work), QStringList{"Tome 1/1.jpg"});
        QVERIFY(m.texts.isEmpty());
    }

    // An archive holding two albums in two folders: each member's cover is
    // its own first page, and opening a member keeps only its pages.
    void pack_members()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("tmp/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        const QString pack = dir.filePath("pack.cbt");
        QVERIFY(make_archive(Tool::TarPlain, pack,
                             {Entry{"T1/01.jpg", fixtures::jpeg(40, 60, kRed)},
                              Entry{"T1/02.jpg", fixtures::jpeg(40, 60, kRed)},
                              Entry{"T2/01.jpg", fixtures::jpeg(40, 60, kGreen)},
                              Entry{"T2/02.jpg", fixtures::jpeg(40, 60, kBlue)}}));
        const QString cover = Jaquette_fichier(access, ">" + pack + "|T2/01.jpg");
        QVERIFY(near(centre_of(cover), kGreen));
        const AlbumExtrait ex = access.extraire_album(pack, "T2/");
        QCOMPARE(trier_pages(ex.fichiers).pages,
                 QStringList({work + "T2/01.jpg", work + "T2/02.jpg"}));
    }

    // Entries that try to leave the work folder or to plant links there are
    // kept inside it or left out; the pages beside them are read.
    void hostile_tar_stays_in_the_work_folder()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("w/tmp/");
        QDir().mkpath(work);
        const QString album = dir.filePath("w/hostile.cbt");
        {
            archive* a = archive_write_new();
            archive_write_set_format_pax_restricted(a);
            QVERIFY(archive_write_open_filename(a, QFile::encodeName(album).constData()) ==
                    ARCHIVE_OK);
            const QByteArray page = fixtures::jpeg(40, 60, kBlue);
            const auto add = [&](const char* name, int type, const char* target,
                                 const QByteArray& data, bool hard = false) {
                archive_entry* e = archive_entry_new();
                archive_entry_set_pathname(e, name);
                archive_entry_set_filetype(e, unsigned(type));
                archive_entry_set_perm(e, 0644);
                if (target && hard)
                    archive_entry_set_hardlink(e, target);
                else if (target)
                    archive_entry_set_symlink(e, target);
                archive_entry_set_size(e, data.size());
                archive_write_header(a, e);
                if (!data.isEmpty())
                    archive_write_data(a, data.constData(), size_t(data.size()));
                archive_entry_free(e);
            };
            add("../../escaped.jpg", AE_IFREG, nullptr, page);
            add("/abs/page.jpg", AE_IFREG, nullptr, page);
            add("Tome/00.jpg", AE_IFLNK, "/etc/passwd", {});
            add("Tome/link", AE_IFLNK, "../..", {});
            add("Tome/link/through.jpg", AE_IFREG, nullptr, page);
            add("Tome/hard.jpg", AE_IFREG, "../../escaped.jpg", {}, true);
            add("Tome/01.jpg", AE_IFREG, nullptr, page);
            archive_write_close(a);
            archive_write_free(a);
        }
        AlbumAccess access(work);
        const AlbumExtrait ex = access.extraire_album(album, QString());
        QCOMPARE(fixtures::tree(dir.path()),
                 QStringList({"w/hostile.cbt", "w/tmp/Tome/01.jpg", "w/tmp/Tome/link/through.jpg",
                              "w/tmp/abs/page.jpg", "w/tmp/escaped.jpg"}));
        QVERIFY(!QFileInfo(work + "Tome/link").isSymLink());
        QVERIFY(!QFileInfo(work + "Tome/00.jpg").exists());
        const QString cover = Jaquette_fichier(access, album);
        QVERIFY(cover.startsWith(work));
        QVERIFY(near(centre_of(cover), kBlue));
        QVERIFY(!QFile::exists(dir.filePath("escaped.jpg")));
    }

    // A cover entry longer than any page could be is not written out.
    void cover_larger_than_a_page_is_not_written()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("tmp/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        access.set_taille_max_page(4096);
        const QString album = dir.filePath("big.cb7");
        QByteArray big = fixtures::jpeg(40, 60, kRed);
        big.append(QByteArray(64 * 1024, 'x'));
        QVERIFY(make_archive(Tool::SevenZipSolid, album, {Entry{"01.jpg", big}}));
        QCOMPARE(Jaquette_fichier(access, album), QStringLiteral("0"));
        QVERIFY(fixtures::tree(work).isEmpty());
    }

    // Damage late in a solid 7-Zip block: the cover, decoded before it,
    // comes out without decoding up to the damage; opening the album shows
    // the pages before it and says the album could not be read whole.
    void solid_7z_cover_stops_at_its_entry()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("tmp/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        Messages m;
        access.set_avertir([&m](const QString& t, const QString& c) {
            m.texts << t;
            m.captions << c;
        });
        // Compressible, so that damaged data trips the decoder.
        QByteArray noise(256 * 1024, '\0');
        QRandomGenerator rng(7);
        for (char& c : noise)
            c = char('a' + (rng.generate() & 3));
        const QString album = dir.filePath("solid.cb7");
        // "a/02.jpg" is no picture a decoder takes: its bytes only fill the
        // block so that the damage lies far past the cover's data.
        QVERIFY(make_archive(Tool::SevenZipSolid, album,
                             {Entry{"a/01.jpg", fixtures::jpeg(40, 60, kGreen)},
                              Entry{"a/02.jpg", noise}, Entry{"a/03.jpg", noise}}));
        {
            QFile f(album);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 at = f.size() - 16 * 1024; // inside the last entry's data
            QVERIFY(f.seek(at));
            QByteArray bytes = f.read(256);
            for (char& c : bytes)
                c = char(~c);
            QVERIFY(f.seek(at));
            f.write(bytes);
        }
        AlbumAccess reader(work);
        const ResultatExtraction r =
            reader.moteur_7z().extraire(album, work, QStringList{"a/01.jpg"});
        QVERIFY(r.ok);
        QCOMPARE(r.fichiers_ecrits, 1);

        const QString cover = Jaquette_fichier(access, album);
        QCOMPARE(cover, work + "a/01.jpg");
        QVERIFY(near(centre_of(cover), kGreen));
        QVERIFY(m.texts.isEmpty());

        const AlbumExtrait ex = access.extraire_album(album, QString());
        QVERIFY(ex.fichiers.contains(work + "a/01.jpg"));
        QVERIFY(!ex.fichiers.contains(work + "a/03.jpg"));
        QCOMPARE(m.captions, QStringList{access.messages().erreur_ouverture});
        QVERIFY(m.texts.front().startsWith(album));
    }
};

QTEST_MAIN(TstSevenZipTarAlbums)
#include "tst_seven_zip_tar_albums.moc"
