// Only regular files are opened as albums, pictures, list and settings
// files: a FIFO or a device under such a name is refused at once.
#include "platform/ini_file.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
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

    void a_fifo_named_like_the_settings_file()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mxzzuvariru.ini");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        IniFile ini(path);
        QVERIFY(!ini.exists());
        QCOMPARE(ini.read_int(u"screen", u"width", 800), 800);
        ini.write_int(u"screen", u"width", 1024);
        QVERIFY(ini.save());
        QCOMPARE(IniFile(path).read_int(u"screen", u"width", 800), 1024);
    }
};

QTEST_GUILESS_MAIN(TstRegularFile)
#include "tst_regular_file.moc"
