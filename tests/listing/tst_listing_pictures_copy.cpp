// The pictures copied beside a saved HTML listing: a copy that cannot be
// made whole (a full disk, a kill) leaves the previous copy as it was,
// never a cut or empty picture.
#include "listing/listing_save.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace mxz;

namespace {

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

} // namespace

class TstListingPicturesCopy : public QObject
{
    Q_OBJECT
private slots:
    void a_failed_copy_keeps_the_previous_picture()
    {
        QTemporaryDir dir;
        const QByteArray banner(20000, 'b'), flake(100, 'f');
        write_bytes(dir.filePath("home/img/Banniere.jpg"), banner);
        write_bytes(dir.filePath("home/img/flocon.gif"), flake);
        // An earlier listing saved in the same folder.
        const QByteArray previous(15000, 'p');
        write_bytes(dir.filePath("out/img/Banniere.jpg"), previous);
        ListingOptions html;
        {
            // No file may grow beyond 4 KiB meanwhile (the signal such a
            // write raises is ignored).
            rlimit old{};
            ::getrlimit(RLIMIT_FSIZE, &old);
            auto* handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &small);
            copier_images_liste(dir.filePath("home"), dir.filePath("out"), html, {});
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, handler);
        }
        QCOMPARE(read_all(dir.filePath("out/img/Banniere.jpg")), previous);
        QCOMPARE(read_all(dir.filePath("out/img/flocon.gif")), flake);
        QCOMPARE(QDir(dir.filePath("out/img")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"Banniere.jpg", "flocon.gif"}));

        copier_images_liste(dir.filePath("home"), dir.filePath("out"), html, {});
        QCOMPARE(read_all(dir.filePath("out/img/Banniere.jpg")), banner);
    }
};

QTEST_GUILESS_MAIN(TstListingPicturesCopy)
#include "tst_listing_pictures_copy.moc"
