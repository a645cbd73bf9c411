// Only regular files are opened as albums, pictures, list and settings
// files: a FIFO or a device under such a name is refused at once.
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace mxz;

class TstRegularFile : public QObject
{
    Q_OBJECT
private slots:
    void only_regular_files_open_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("link to a regular file") << "link-to-file" << true;
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("link to a fifo") << "link-to-fifo" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("device") << "/dev/null" << false;
        QTest::newRow("missing") << "missing" << false;
    }

    void only_regular_files_open()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("data") == 4);
        file.close();
        QVERIFY(QFile::link(dir.filePath("file"), dir.filePath("link-to-file")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("fifo"), dir.filePath("link-to-fifo")));
        QVERIFY(QDir(dir.path()).mkdir("folder"));

        const QString path = name.startsWith(u'/') ? name : dir.filePath(name);
        QCOMPARE(is_regular_file(path), opens);
        const int fd = open_regular_file(path);
        QCOMPARE(fd >= 0, opens);
        if (fd >= 0) {
            char buf[8];
            QCOMPARE(::read(fd, buf, sizeof buf), ssize_t(4)); // reads block as usual
            ::close(fd);
        }
        QFile f(path);
        QCOMPARE(open_regular_file(f), opens);
        if (opens)
            QCOMPARE(f.readAll(), QByteArray("data"));
    }

    // A settings, list or catalogue file that is not a regular file, or a
    // link to one, is neither read nor replaced (run as root, a link to
    // /dev/null would otherwise have /dev/null replaced), and the user is
    // told once.
    void special_files_are_neither_read_nor_replaced_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("through_link");
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("link to a fifo") << "fifo" << true;
        QTest::newRow("character device") << "device" << false;
        QTest::newRow("link to a character device") << "device" << true;
        QTest::newRow("folder") << "folder" << false;
    }

    void special_files_are_neither_read_nor_replaced()
    {
        QFETCH(QString, node);
        QFETCH(bool, through_link);
        QTemporaryDir dir;
        const QString path = dir.filePath("mxzzuvariru.ini");
        // The node itself, or a link to it under the settings file's name.
        const QString named = through_link ? dir.filePath(node) : path;
        const QByteArray n = QFile::encodeName(named);
        mode_t type = S_IFIFO;
        if (node == u"fifo") {
            QCOMPARE(::mkfifo(n.constData(), 0600), 0);
        } else if (node == u"device") {
            // A private copy of /dev/null's node, never the real one.
            type = S_IFCHR;
            if (::mknod(n.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("no right to create a device node here");
        } else {
            type = S_IFDIR;
            QVERIFY(QDir().mkpath(named));
        }
        if (through_link)
            QVERIFY(QFile::link(named, path));

        QStringList told;
        set_special_file_notice([&told](const QString& p) { told << p; });
        {
            IniFile ini(path);
            QVERIFY(!ini.exists());
            QCOMPARE(ini.read_int(u"screen", u"width", 800), 800);
            ini.write_int(u"screen", u"width", 1024);
            QVERIFY(!ini.save());
        }
        QVERIFY(!write_file_atomically(path, "[screen]\nwidth=1024\n"));
        QFile list(path);
        QByteArray bytes;
        QCOMPARE(read_bounded_file(list, 500000, bytes), BoundedRead::Missing);
        set_special_file_notice({});
        QCOMPARE(told, QStringList{path});

        struct stat st
        {
        };
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(S_ISLNK(st.st_mode), through_link);
        QCOMPARE(::stat(QFile::encodeName(named).constData(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, type);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                            QDir::NoDotAndDotDot)
                     .size(),
                 through_link ? 2 : 1);
    }
};

QTEST_GUILESS_MAIN(TstRegularFile)
#include "tst_regular_file.moc"
