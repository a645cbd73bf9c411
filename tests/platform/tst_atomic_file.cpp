// The atomic writer behind the settings file and the list files: a new
// content replaces the old one whole, or not at all, even on a full disk.
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "../small_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mxz;

namespace {

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Lowers the largest file this process may write, for the lifetime of the
// object; writing past it fails with EFBIG (the signal it would also raise
// is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

} // namespace

class TstAtomicFile : public QObject
{
    Q_OBJECT
private slots:
    void replaces_the_content_whole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mxzzuvariru.ini");
        QVERIFY(write_file_atomically(path, "first"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const QFile::Permissions kept = QFile::permissions(path);
        QVERIFY(write_file_atomically(path, "second, longer"));
        QCOMPARE(read_all(path), QByteArray("second, longer"));
        QCOMPARE(QFile::permissions(path), kept);
        QVERIFY(write_file_atomically(path, ""));
        QCOMPARE(read_all(path), QByteArray(""));
        QCOMPARE(files_in(dir.path()), QStringList{"mxzzuvariru.ini"});

        // Through a link, the file it points to gets the content.
        const QString link = dir.filePath("link.ini");
        QVERIFY(QFile::link(path, link));
        QVERIFY(write_file_atomically(link, "via link"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(read_all(path), QByteArray("via link"));
    }

    void a_full_disk_keeps_the_old_content_data()
    {
        QTest::addColumn<bool>("small_file_system");
        QTest::addColumn<int>("size");
        // A small content stays in a write buffer until the file is closed.
        QTest::newRow("full file system, small content") << true << 1000;
        QTest::newRow("full file system, large content") << true << (1 << 20);
        QTest::newRow("file size limit, small content") << false << 1000;
        QTest::newRow("file size limit, large content") << false << (1 << 20);
    }

    void a_full_disk_keeps_the_old_content()
    {
        QFETCH(bool, small_file_system);
        QFETCH(int, size);
        QTemporaryDir tmp;
        const QString dir = tmp.filePath("home");
        std::unique_ptr<testing::SmallFileSystem> fs;
        if (small_file_system) {
            fs = std::make_unique<testing::SmallFileSystem>(dir, 256 << 10);
            if (!fs->mounted())
                QSKIP("no right to mount a small file system here");
        }
        QVERIFY(QDir().mkpath(dir));
        const QString list = dir + "/mxzzuvariru0.bdlist";
        const QString settings = dir + "/mxzzuvariru.ini";
        QVERIFY(write_file_atomically(list, "status\t*Series\t3*"));
        QVERIFY(write_file_atomically(settings, "[config]\nmxz=all my Profiles\n"));
        QStringList expected{"mxzzuvariru.ini", "mxzzuvariru0.bdlist"};

        std::unique_ptr<FileSizeLimit> limit;
        if (small_file_system) {
            // Fill the file system to its last byte.
            QFile filler(dir + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (filler.write(block) > 0) {
            }
            while (filler.write(block.left(1)) > 0) {
            }
            expected << "filler";
        } else {
            limit = std::make_unique<FileSizeLimit>(512);
        }
        const QByteArray content(size, 'x');
        QVERIFY(!write_file_atomically(list, content));
        IniFile ini(settings);
        ini.write_string(u"config", u"more", QString::fromLatin1(content));
        QVERIFY(!ini.save());
        limit.reset();

        QCOMPARE(read_all(list), QByteArray("status\t*Series\t3*"));
        QCOMPARE(read_all(settings), QByteArray("[config]\nmxz=all my Profiles\n"));
        expected.sort();
        QCOMPARE(files_in(dir), expected);
    }

    // A run killed while it writes (a page being saved in the user's own
    // folder) leaves nothing visible beside the file: the content has no
    // name until it replaces the old one.
    void a_killed_write_leaves_nothing_behind()
    {
        QTemporaryDir dir;
        const int probe = ::open(QFile::encodeName(dir.path()).constData(),
                                 O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (probe < 0)
            QSKIP("this file system has no unnamed files");
        ::close(probe);
        const QString page = dir.filePath("page.jpg");
        QVERIFY(write_file_atomically(page, "old page"));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            write_file_atomically(page, [](int fd) {
                const bool wrote = ::write(fd, "half a pa", 9) == 9;
                ::raise(SIGKILL);
                return wrote;
            });
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(files_in(dir.path()), QStringList{"page.jpg"});
        QCOMPARE(read_all(page), QByteArray("old page"));
    }

    // Shipped files and listing pictures are copied the same way: the copy
    // holds the old content or the whole new one, never a cut one.
    void copies_are_whole_or_not_made()
    {
        QTemporaryDir dir;
        const QString shipped = dir.filePath("shipped.ini");
        const QString copy = dir.filePath("copy/English.ini");
        QVERIFY(QDir().mkpath(dir.filePath("copy")));
        const QByteArray content(8388, 'e');
        QVERIFY(write_file_atomically(shipped, content));
        QVERIFY(write_file_atomically(copy, "old"));
        {
            FileSizeLimit limit(4096);
            QVERIFY(!copy_file_atomically(shipped, copy));
        }
        QCOMPARE(read_all(copy), QByteArray("old"));
        QVERIFY(!copy_file_atomically(dir.filePath("missing.ini"), copy));
        QCOMPARE(read_all(copy), QByteArray("old"));
        QVERIFY(copy_file_atomically(shipped, copy));
        QCOMPARE(read_all(copy), content);
        QCOMPARE(files_in(dir.filePath("copy")), QStringList{"English.ini"});
    }
};

QTEST_GUILESS_MAIN(TstAtomicFile)
#include "tst_atomic_file.moc"
