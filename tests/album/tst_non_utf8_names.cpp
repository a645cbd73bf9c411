// A library on an old disk: a Series folder, an archive, a folder album and
// the page inside the archive are named in Latin-1 bytes, which are not
// UTF-8.  Each must reach the file system with the very bytes it has on disk
// through scan, list file, reload, album list, cover, opening and history.
#include "album/album_access.h"
#include "album/album_export.h"
#include "album/album_locator.h"
#include "album/album_opening.h"
#include "album/cover.h"
#include "album/work_folder.h"
#include "album/imaging/image_decoder.h"
#include "catalogue/catalogue.h"
#include "fixture_writers.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"
#include "platform/name_codec.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mxz;

namespace {

bool write_raw(const QByteArray& path, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    return ::close(fd) == 0 && ok;
}

// A stored zip whose entries are named in Latin-1, one of them in a folder:
// written with ASCII placeholders of the same length, then renamed in both
// headers, with the UTF-8 flag cleared as an old archiver leaves it.
QByteArray latin1_zip(const QString& scratch, const QByteArray& page)
{
    if (!fixtures::write_zip(scratch,
                             {{QStringLiteral("pX.jpg"), page}, {QStringLiteral("zX/q.jpg"), page}},
                             fixtures::ZipMethod::Store))
        return {};
    QFile f(scratch);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray zip = f.readAll();
    zip.replace("pX.jpg", "p\xe9.jpg");
    zip.replace("zX/q.jpg", "z\xe9/q.jpg");
    for (const auto& [sig, flags] :
         {std::pair{QByteArray("PK\x03\x04"), 6}, {QByteArray("PK\x01\x02"), 8}})
        for (qsizetype at = zip.indexOf(sig); at >= 0; at = zip.indexOf(sig, at + 4))
            zip[at + flags + 1] = char(zip[at + flags + 1] & ~0x08);
    return zip;
}

const ListItem* find_caption(const QList<ListItem>& items, const QString& caption)
{
    for (const ListItem& it : items)
        if (it.caption == caption)
            return &it;
    return nullptr;
}

} // namespace

class TstNonUtf8Names : public QObject
{
    Q_OBJECT
private slots:
    void latin1_library_round_trip()
    {
        QTemporaryDir dir;
        // Qt cannot remove names that are not UTF-8; the program's own
        // routine can.
        const auto cleanup = qScopeGuard([&] { effacer_dir(dir.path()); });
        const QByteArray root = path_to_fs(dir.path());
        const QByteArray lib = root + "/lib";
        const QByteArray series = lib + "/S\xe9rie";
        QVERIFY(::mkdir(lib.constData(), 0755) == 0);
        QVERIFY(::mkdir(series.constData(), 0755) == 0);
        QVERIFY(::mkdir((series + "/D\xe9p").constData(), 0755) == 0);
        const QByteArray page = fixtures::jpeg(8, 6, Qt::red);
        const QByteArray zip = latin1_zip(dir.filePath("scratch.zip"), page);
        QVERIFY(!zip.isEmpty());
        QVERIFY(write_raw(series + "/T\xe9.cbz", zip));
        QVERIFY(write_raw(series + "/D\xe9p/\xe9t\xe9.jpg", fixtures::jpeg(4, 2, Qt::blue)));

        const MessageTable msg;
        HomeFolder home(dir.filePath("home"));
        QVERIFY(QDir().mkpath(home.folder()));
        const QString lib_text = path_from_fs(lib);
        const QString caption = path_from_fs("S\xe9rie");
        QList<ListItem> scanned;
        {
            Catalogue c(home, msg);
            c.profiles().profils_lire(QStringLiteral("P?0?1?") + encoder_nom(lib_text));
            c.charger_au_demarrage();
            QCOMPARE(c.series().count(), 1);
            QCOMPARE(path_to_fs(c.series().item(0).caption), QByteArray("S\xe9rie"));
            scanned = c.series().items();
        }
        // The list file keeps the byte as an escape, in valid UTF-8.
        QFile list(home.profile_list_file(0));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QByteArray stored = list.readAll();
        QVERIFY(is_valid_utf8(stored));
        QVERIFY(stored.contains("S%E9rie\t2\t"));
        QVERIFY(stored.contains('\t' + path_to_fs(dir.path()) + "/lib/S%E9rie*"));

        Catalogue c(home, msg);
        c.profiles().profils_lire(QStringLiteral("P?0?0?") + encoder_nom(lib_text));
        c.charger_au_demarrage();
        QCOMPARE(c.etat_liste, -1);
        QCOMPARE(c.series().count(), 1);
        QCOMPARE(c.series().item(0).caption, caption);
        QCOMPARE(c.series().item(0).sub, scanned[0].sub);
        QCOMPARE(c.series().data(c.series().index(0, 0), Qt::DisplayRole).toString(),
                 QString::fromUtf8("S\uFFFDrie"));

        // Selecting the Series lists both albums (it is not deleted as gone).
        QCOMPARE(c.clic_serie(0, {}), 2);
        const QList<ListItem> albums = c.albums().items();
        const ListItem* archive = find_caption(albums, path_from_fs("T\xe9"));
        const ListItem* folder = find_caption(albums, path_from_fs("D\xe9p"));
        QVERIFY(archive && folder);
        const QString archive_loc = archive->sub_item(1);
        QVERIFY(archive_loc.endsWith(u"/S%E9rie/T%E9.cbz"));
        QCOMPARE(path_to_fs(decoder_locator(archive_loc).fichier), series + "/T\xe9.cbz");
        QCOMPARE(path_to_fs(decoder_locator(folder->sub_item(1)).fichier), series + "/D\xe9p/");

        // Covers: the page inside the archive, the picture of the folder album.
        QTemporaryDir work;
        const auto cleanup_work = qScopeGuard([&] { effacer_dir(work.path()); });
        AlbumAccess access(work.path() + u'/');
        QString cover = Jaquette_fichier(access, archive_loc);
        // Inside the zip the name carries no UTF-8 flag and is not UTF-8: it
        // reads in the zip's legacy code page 437, where 0xE9 is a theta.
        QVERIFY(path_to_fs(cover).endsWith("/p\xce\x98.jpg"));
        QImage img;
        QVERIFY(decoder_couverture(cover, QSize(100, 100), img));
        QCOMPARE(img.size(), QSize(8, 6));
        cover = Jaquette_fichier(access, folder->sub_item(1));
        QCOMPARE(path_to_fs(cover), series + "/D\xe9p/\xe9t\xe9.jpg");
        QVERIFY(decoder_couverture(cover, QSize(100, 100), img));
        QCOMPARE(img.size(), QSize(4, 2));

        // Opening extracts the pages under their own bytes and reads them.
        const AlbumOuvert opened = ouvrir_album(access, archive_loc);
        QCOMPARE(opened.pages.size(), 2);
        QVERIFY(path_to_fs(opened.pages[0]).endsWith("/p\xce\x98.jpg"));
        for (const QString& p : opened.pages) {
            QVERIFY(convertir_image_bmp(img, p));
            QCOMPARE(img.size(), QSize(8, 6));
        }

        // Extraction into a folder named in Latin-1 writes there, and nowhere
        // else (no folder named after a replacement character).
        const QString out = path_from_fs(root + "/o\xe9/x");
        QCOMPARE(exporter_album(archive_loc, out, {}).fichiers, 2);
        struct stat st;
        QVERIFY(::stat((root + "/o\xe9/x/p\xce\x98.jpg").constData(), &st) == 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QString::fromUtf8("o\uFFFD"))));

        // History: the last-read album survives the settings file.
        {
            IniFile ini(dir.filePath("s.ini"));
            ini.write_string(u"lastBD", u"dir", archive_loc);
            ini.write_string(u"lastBD", u"serie", encoder_nom(caption));
            QVERIFY(ini.save());
        }
        const IniFile ini(dir.filePath("s.ini"));
        QCOMPARE(path_to_fs(chemin_fichier_album(ini.read_string(u"lastBD", u"dir", {}))),
                 series + "/T\xe9.cbz");
        QCOMPARE(decoder_nom(ini.read_string(u"lastBD", u"serie", {})), caption);
    }
};

QTEST_GUILESS_MAIN(TstNonUtf8Names)
#include "tst_non_utf8_names.moc"
