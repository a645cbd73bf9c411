// Recording a folder standing for a CD: covers copied as NNNNNNN.ext, the
// catalogue written, and the previous recording kept whole when a scan
// cannot finish.
#include "album/album_access.h"
#include "album/album_locator.h"
#include "catalogue/catalogue.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_catalogues.h"
#include "cdarchive/cd_replace.h"
#include "cdarchive/cd_scan.h"
#include "fixture_writers.h"
#include "platform/fs_path.h"
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace mxz;
namespace cat = mxz::cd_catalogue;

namespace {

// Any open failure gives an empty array, so a missing file reads the same as an empty one; tests
// that care also check existence.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are created first. The result is true only when the file opened and every byte
// was written.
bool put(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TstCdScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void records_every_album_with_its_cover();
    void rescan_replaces_the_previous_recording();
    void cd_gone_mid_scan_keeps_the_previous_catalogue();
    void unwritable_archive_folder();
    void no_drive_gives_an_empty_catalogue();
    void long_cd_names();
    void killed_while_replacing_data();
    void killed_while_replacing();

private:
    // The hooks default to none. The sixth argument of Scan_cd_bdlst is left at its default.
    CdScanResult scan(const QString& cd, const QString& drive, const CdScanHooks& hooks = {});
    // The disc stands in a folder named like a removable-media mount point.
    QString cd_folder() const { return tmp_->path() + QStringLiteral("/media/user/MONCD"); }

    // All fixtures are rebuilt by init before each test function, so every test starts from a
    // fresh temporary tree.
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<MessageTable> msg_;
    std::unique_ptr<Catalogue> catalogue_;
    std::unique_ptr<AlbumAccess> access_;
    std::unique_ptr<ArchiveFolder> archive_;
    // These are the page bytes the copied covers are compared against.
    QByteArray red_, blue_;
};

void TstCdScan::init()
{
    tmp_ = std::make_unique<QTemporaryDir>();
    const QString home = tmp_->path() + QStringLiteral("/home/");
    // AlbumAccess is given the home's tmp folder, which must exist beforehand.
    QVERIFY(QDir().mkpath(home + QStringLiteral("tmp")));
    msg_ = std::make_unique<MessageTable>();
    catalogue_ = std::make_unique<Catalogue>(HomeFolder(home), *msg_);
    access_ = std::make_unique<AlbumAccess>(home + QStringLiteral("tmp/"));
    archive_ = std::make_unique<ArchiveFolder>(home + QStringLiteral("sauv/"));

    // Lune: a CBZ, a picture folder and a RAR; Soleil: a CBZ whose cover is
    // a PNG named in upper case, and a name with a TAB and a "%".
    red_ = fixtures::jpeg(20, 30, Qt::red);
    blue_ = fixtures::jpeg(24, 36, Qt::blue);
    const QString lune = cd_folder() + QStringLiteral("/Lune/");
    QVERIFY(QDir().mkpath(lune));
    // p01.JPEG is stored after p02.jpg, yet the test expects cover 0000001.jpg to equal red_, its
    // bytes, so the cover does not follow archive order.
    QVERIFY(fixtures::write_zip(
        lune + QStringLiteral("Lune 01.cbz"),
        {{QStringLiteral("p02.jpg"), blue_}, {QStringLiteral("p01.JPEG"), red_}},
        fixtures::ZipMethod::Deflate));
    // For the folder album, 01.jpg holds blue_, which the test expects as cover 0000002.jpg.
    QVERIFY(put(lune + QStringLiteral("Lune 02/01.jpg"), blue_));
    QVERIFY(put(lune + QStringLiteral("Lune 02/02.jpg"), red_));
    // The third album is a single-volume RAR whose only page is red_; the writer's return must be
    // non-empty.
    QVERIFY(!fixtures::write_stored_rar(lune + QStringLiteral("Lune 03"),
                                        {{QStringLiteral("a.jpg"), red_}},
                                        fixtures::RarNaming::Single)
                 .isEmpty());
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::green);
    QByteArray png_bytes;
    {
        QBuffer b(&png_bytes);
        b.open(QIODevice::WriteOnly);
        png.save(&b, "PNG");
    }
    const QString soleil = cd_folder() + QStringLiteral("/Soleil/");
    QVERIFY(QDir().mkpath(soleil));
    QVERIFY(fixtures::write_zip(soleil + QStringLiteral("Tab\there 100%.cbz"),
                                {{QStringLiteral("Cover.PNG"), png_bytes}},
                                fixtures::ZipMethod::Store));
}

// The objects built on the temporary tree are released before the tree itself is deleted.
void TstCdScan::cleanup()
{
    access_.reset();
    catalogue_.reset();
    tmp_.reset();
}

CdScanResult TstCdScan::scan(const QString& cd, const QString& drive, const CdScanHooks& hooks)
{
    return Scan_cd_bdlst(*catalogue_, *access_, *archive_, cd, drive, {}, hooks);
}

void TstCdScan::records_every_album_with_its_cover()
{
    QList<int> progress;
    CdScanHooks hooks;
    // With four albums on the disc, the reported progress is expected to step by 25.
    hooks.progression = [&](int p) { progress.append(p); };
    QCOMPARE(scan(QStringLiteral("MonCd"), cd_folder(), hooks), CdScanResult::Termine);
    QCOMPARE(progress, (QList<int>{25, 50, 75, 100}));

    const cat::LoadResult r = cat::charger(archive_->catalogue(QStringLiteral("MonCd")));
    QCOMPARE(r.state, cat::LoadState::Loaded);
    QCOMPARE(r.series.size(), 2);
    QCOMPARE(r.series[0].name, QStringLiteral("Lune"));
    QCOMPARE(r.series[1].name, QStringLiteral("Soleil"));
    const QList<cat::Record> lune = cat::records(r.series[0].records);
    QCOMPARE(lune.size(), 3);
    // Albums in album-list order; counters run on across Series.
    QCOMPARE(lune[0].locator, cd_folder() + QStringLiteral("/Lune/Lune 01.cbz"));
    QCOMPARE(lune[0].cover, QStringLiteral("0000001.jpg"));
    QCOMPARE(lune[1].locator, cd_folder() + QStringLiteral("/Lune/Lune 02/"));
    QCOMPARE(lune[1].cover, QStringLiteral("0000002.jpg"));
    QCOMPARE(lune[2].cover, QStringLiteral("0000003.jpg"));
    // The recorded size is the file size formatted with the system locale.
    QCOMPARE(lune[0].size,
             QLocale::system().toString(QFileInfo(cd_folder() + "/Lune/Lune 01.cbz").size()));
    const QList<cat::Record> soleil = cat::records(r.series[1].records);
    QCOMPARE(soleil.size(), 1);
    // The PNG cover keeps the upper-case extension of "Cover.PNG".
    QCOMPARE(soleil[0].cover, QStringLiteral("0000004.PNG"));

    // The copies are the covers as extracted; the folder album's cover was
    // copied, not moved off the disc.
    const QString images = archive_->images(QStringLiteral("MonCd"));
    QCOMPARE(read(images + QStringLiteral("0000001.jpg")), red_);
    QCOMPARE(read(images + QStringLiteral("0000002.jpg")), blue_);
    QCOMPARE(read(images + QStringLiteral("0000003.jpg")), red_);
    // The folder album's first page must still be on the disc.
    QVERIFY(QFile::exists(cd_folder() + QStringLiteral("/Lune/Lune 02/01.jpg")));
    QVERIFY(QFile::exists(images + QStringLiteral("0000004.PNG")));
    // Nothing but the catalogue and its folder is left in the archive folder.
    QCOMPARE(
        QDir(archive_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"MonCd", "MonCd.bdlst"}));

    // Read back as the main lists show it: the name with a TAB and "%" too.
    CdCatalogues cds(*archive_, QStringLiteral("Mo"));
    const QList<ListItem> items =
        cds.ScanAlbumsBdlst(QStringLiteral("MonCd.bdlst"), QStringLiteral("Soleil"));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].caption, QStringLiteral("Tab\there 100%"));
    // The album's second sub-item decodes to a locator whose file exists on the disc.
    QVERIFY(fs_is_file(decoder_locator(items[0].sub_item(1)).fichier));
}

void TstCdScan::rescan_replaces_the_previous_recording()
{
    QCOMPARE(scan(QStringLiteral("MonCd"), cd_folder()), CdScanResult::Termine);
    const QString images = archive_->images(QStringLiteral("MonCd"));
    // An extra file is put among the covers, and "Lune" is removed, so the rescan finds only
    // Soleil's album.
    QVERIFY(put(images + QStringLiteral("tn_0000001.jpg"), "thumb"));
    QVERIFY(QDir(cd_folder() + QStringLiteral("/Lune")).removeRecursively());

    QCOMPARE(scan(QStringLiteral("MonCd"), cd_folder()), CdScanResult::Termine);
    const cat::LoadResult r = cat::charger(archive_->catalogue(QStringLiteral("MonCd")));
    QCOMPARE(r.series.size(), 1);
    // Numbering starts again at 1, and the extra file is gone, because the cover folder is
    // replaced whole.
    QCOMPARE(cat::records(r.series[0].records).front().cover, QStringLiteral("0000001.PNG"));
    QCOMPARE(QDir(images).entryList(QDir::Files), QStringList{"0000001.PNG"});
}

// The disc is taken out while the second Series is being recorded.
void TstCdScan::cd_gone_mid_scan_keeps_the_previous_catalogue()
{
    QCOMPARE(scan(QStringLiteral("MonCd"), cd_folder()), CdScanResult::Termine);
    const QByteArray before = read(archive_->catalogue(QStringLiteral("MonCd")));
    const QStringList covers =
        QDir(archive_->images(QStringLiteral("MonCd"))).entryList(QDir::Files);
    QCOMPARE(covers.size(), 4);

    CdScanHooks hooks;
    // Row 1 is the second Series. Deleting the whole disc folder at that point makes the scan fail
    // midway.
    hooks.serie = [&](int row) {
        if (row == 1)
            QDir(cd_folder()).removeRecursively();
    };
    QCOMPARE(scan(QStringLiteral("MonCd"), cd_folder(), hooks), CdScanResult::Echec);
    // After the failure, the catalogue bytes, the cover list and the archive folder are all as
    // they were before the rescan.
    QCOMPARE(read(archive_->catalogue(QStringLiteral("MonCd"))), before);
    QCOMPARE(QDir(archive_->images(QStringLiteral("MonCd"))).entryList(QDir::Files), covers);
    QCOMPARE(
        QDir(archive_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"MonCd", "MonCd.bdlst"}));
    // A folder that is not there at all fails the same way.
    QCOMPARE(scan(QStringLiteral("MonCd"), cd_folder()), CdScanResult::Echec);
    QCOMPARE(read(archive_->catalogue(QStringLiteral("MonCd"))), before);
}

void TstCdScan::unwritable_archive_folder()
{
    // The archive folder's name is taken by a file.
    QVERIFY(put(tmp_->path() + QStringLiteral("/home/sauv"), "x"));
    QCOMPARE(scan(QStringLiteral("MonCd"), cd_folder()), CdScanResult::DisqueImpossible);
    // The blocking file must be left untouched.
    QCOMPARE(read(tmp_->path() + QStringLiteral("/home/sauv")), QByteArray("x"));
}

void TstCdScan::no_drive_gives_an_empty_catalogue()
{
    // An empty drive path still ends as Termine and writes a catalogue file that exists but holds
    // no bytes.
    QCOMPARE(scan(QStringLiteral("Vide"), QString()), CdScanResult::Termine);
    QVERIFY(QFile::exists(archive_->catalogue(QStringLiteral("Vide"))));
    QCOMPARE(read(archive_->catalogue(QStringLiteral("Vide"))), QByteArray());
    CdCatalogues cds(*archive_, QStringLiteral("Mo"));
    // The empty catalogue is still listed by name.
    cds.Charger_bdlst_tstringlist(QStringLiteral("Vide.bdlst"));
    QCOMPARE(cds.series_bdlst, QStringList{"Vide.bdlst"});
}

// Names whose catalogue file name just fits (255 bytes with ".bdlst").
void TstCdScan::long_cd_names()
{
    // 249 bytes plus the six of ".bdlst" make 255, the usual limit for one name on Linux file
    // systems.
    for (const int length : {243, 249}) {
        const QString cd(length, u'n');
        QCOMPARE(scan(cd, cd_folder()), CdScanResult::Termine);
        QCOMPARE(cat::charger(archive_->catalogue(cd)).series.size(), 2);
        QCOMPARE(QDir(archive_->images(cd)).entryList(QDir::Files).size(), 4);
    }
}

// The step numbers are those the remplacement hook reports. From step 3 on, the catalogue has been
// replaced and the new recording is expected to hold.
void TstCdScan::killed_while_replacing_data()
{
    // The step after which the process dies, and whether the new recording
    // holds after the next start.
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("new_holds");
    QTest::newRow("journal written") << 1 << false;
    QTest::newRow("old covers moved aside") << 2 << false;
    QTest::newRow("catalogue replaced") << 3 << true;
    QTest::newRow("new covers in place") << 4 << true;
    QTest::newRow("journal removed") << 5 << true;
}

// A rescan killed while it puts the new recording in place of the old one:
// the next start (which finishes replacements, then removes what dead runs
// left) leaves a catalogue whose every album has its cover, old or new.
void TstCdScan::killed_while_replacing()
{
    QFETCH(int, step);
    QFETCH(bool, new_holds);
    const QString cd = QStringLiteral("CDK");
    QCOMPARE(scan(cd, cd_folder()), CdScanResult::Termine);
    const QByteArray old_catalogue = read(archive_->catalogue(cd));
    // The rescan finds one album instead of four.
    QVERIFY(QDir(cd_folder() + QStringLiteral("/Lune")).removeRecursively());

    // The child dies at the chosen step through _exit, which skips destructors and atexit
    // handlers. Its copy of the temporary directory is therefore not removed, and files stay as a
    // killed process leaves them.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        CdScanHooks hooks;
        hooks.remplacement = [step](int e) {
            if (e == step)
                ::_exit(0);
        };
        scan(cd, cd_folder(), hooks);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    const QString home = tmp_->path() + QStringLiteral("/home/");
    // Recovery runs in the order of a program start: first the journalled replacements are
    // finished, then what dead runs left is removed.
    reprendre_remplacements_cd(*archive_);
    remove_leftovers(HomeFolder(home), home + QStringLiteral("tmp/"));

    const cat::LoadResult r = cat::charger(archive_->catalogue(cd));
    QStringList covers;
    for (const cat::Series& s : r.series)
        for (const cat::Record& rec : cat::records(s.records))
            covers.append(rec.cover);
    covers.sort();
    // Hidden files are listed too, so a leftover file would make the comparison with the
    // catalogue's covers fail.
    QStringList files = QDir(archive_->images(cd)).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    QCOMPARE(files, covers);
    QCOMPARE(covers.size(), new_holds ? 1 : 4);
    if (!new_holds)
        QCOMPARE(read(archive_->catalogue(cd)), old_catalogue);
    QCOMPARE(
        QDir(archive_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"CDK", "CDK.bdlst"}));
}

QTEST_GUILESS_MAIN(TstCdScan)
#include "tst_cd_scan.moc"
