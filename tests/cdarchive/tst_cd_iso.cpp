// Recording a real ISO 9660 disc image, mounted through a loop device in a
// mount namespace of this test's own.  Skipped where images cannot be made
// or mounted (no xorriso, no right to mount, no iso9660 in the kernel).
#include "album/album_access.h"
#include "catalogue/catalogue.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_drives.h"
#include "cdarchive/cd_scan.h"
#include "catalogue/profiles_editor.h"
#include "fixture_writers.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

using namespace mxz;

class TstCdIso : public QObject
{
    Q_OBJECT
private slots:
    void records_a_mounted_iso_image();
};

void TstCdIso::records_a_mounted_iso_image()
{
    // The check comes first, so a machine without xorriso skips before any file is written.
    if (QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty())
        QSKIP("xorriso is not installed");
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    QVERIFY(QDir().mkpath(src + QStringLiteral("/Lune")));
    // The disc holds one Series, "Lune", with one CBZ album stored uncompressed, so the recording
    // should hold exactly one record and one cover.
    QVERIFY(fixtures::write_zip(src + QStringLiteral("/Lune/Lune 01.cbz"),
                                {{QStringLiteral("01.jpg"), fixtures::jpeg(16, 24, Qt::red)}},
                                fixtures::ZipMethod::Store));
    const QString iso = tmp.path() + QStringLiteral("/disc.iso");
    QProcess make;
    // Through its mkisofs emulation, xorriso builds the image: -J and -R add Joliet and Rock Ridge
    // names so "Lune 01.cbz" keeps its spaces and case, and -V sets the volume label to MONCD.
    make.start(QStringLiteral("xorriso"),
               {"-as", "mkisofs", "-quiet", "-J", "-R", "-V", "MONCD", "-o", iso, src});
    QVERIFY(make.waitForFinished(60000));
    QCOMPARE(make.exitCode(), 0);

    // Mounts made from here on stay private to this process.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("no mount namespace of our own (mounting is not allowed here)");
    // The mount point ends in the volume label, under a "media" folder inside the temporary
    // directory.
    const QString point = tmp.path() + QStringLiteral("/media/MONCD");
    QVERIFY(QDir().mkpath(point));
    QProcess mount;
    // The image is attached read-only through a loop device, as a real disc would be.
    mount.start(QStringLiteral("mount"), {"-o", "loop,ro", "-t", "iso9660", iso, point});
    QVERIFY(mount.waitForFinished(60000));
    // A failed mount is a skip, not a failure, and the skip message carries mount's own error
    // text.
    if (mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("the image cannot be mounted here: ") +
                         QString::fromLocal8Bit(mount.readAllStandardError()).trimmed()));

    // The drive list offers the mounted disc.
    QVERIFY(lecteurs_cd(parse_mounts(lire_table_montage())).contains(point));

    // The home folder needs its "tmp" subfolder, which is handed to AlbumAccess below.
    const QString home = tmp.path() + QStringLiteral("/home/");
    QVERIFY(QDir().mkpath(home + QStringLiteral("tmp")));
    const MessageTable msg;
    Catalogue catalogue{HomeFolder(home), msg};
    AlbumAccess access(home + QStringLiteral("tmp/"));
    const ArchiveFolder archive(home + QStringLiteral("sauv/"));
    const CdScanResult result =
        Scan_cd_bdlst(catalogue, access, archive, QStringLiteral("MonCd"), point);
    // The disc is unmounted before any check; a failing QCOMPARE returns from the function and
    // would otherwise leave the image mounted inside the temporary directory that is about to be
    // removed.
    QProcess::execute(QStringLiteral("umount"), {point});
    QCOMPARE(result, CdScanResult::Termine);
    const cd_catalogue::LoadResult r =
        cd_catalogue::charger(archive.catalogue(QStringLiteral("MonCd")));
    QCOMPARE(r.series.size(), 1);
    QCOMPARE(r.series[0].name, QStringLiteral("Lune"));
    const QList<cd_catalogue::Record> records = cd_catalogue::records(r.series[0].records);
    QCOMPARE(records.size(), 1);
    // The locator is the path under the mount point, not inside the image file.
    QCOMPARE(records[0].locator, point + QStringLiteral("/Lune/Lune 01.cbz"));
    // The first album's cover is copied into the archive as 0000001.jpg.
    QVERIFY(QFile::exists(archive.images(QStringLiteral("MonCd")) + QStringLiteral("0000001.jpg")));
}

QTEST_GUILESS_MAIN(TstCdIso)
#include "tst_cd_iso.moc"
