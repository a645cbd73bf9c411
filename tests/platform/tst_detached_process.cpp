#include "platform/detached_process.h"
#include "platform/fs_path.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mxz;

class TstDetachedProcess : public QObject
{
    Q_OBJECT
private slots:
    // An external viewer gets the album path with the bytes it has on disk,
    // and runs in the album's folder.
    void arguments_and_folder_keep_their_bytes()
    {
        QTemporaryDir dir;
        const QByteArray folder = path_to_fs(dir.path()) + "/S\xe9rie";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QByteArray album = folder + "/T\xe9.cbz";
        const int fd = ::open(album.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "album", 5), ssize_t(5));
        ::close(fd);
        // cp copies the album by its full path into "copy", relative to the
        // working folder.
        QVERIFY(start_detached(QStringLiteral("cp"), {path_from_fs(album), QStringLiteral("copy")},
                               path_from_fs(folder)));
        QTRY_VERIFY(fs_file_size(path_from_fs(folder + "/copy")) == 5);
        ::unlink(album.constData());
        ::unlink((folder + "/copy").constData());
        ::rmdir(folder.constData());
    }

    void failures_are_reported()
    {
        QTemporaryDir dir;
        QVERIFY(!start_detached(dir.filePath("missing-program"), {}, dir.path()));
        QVERIFY(!start_detached(QStringLiteral("true"), {}, dir.filePath("missing-folder")));
        QVERIFY(start_detached(QStringLiteral("true"), {}, dir.path()));
    }
};

QTEST_GUILESS_MAIN(TstDetachedProcess)
#include "tst_detached_process.moc"
