// The language files and listing pictures that ship with the program are
// copied into its home at start; a copy that an earlier start left cut or
// empty (a full disk, a kill) is made again, a translator's own file never
// touched.
#include "platform/home_folder.h"
#include "../small_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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

QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

const QByteArray kEnglish = "[language]\nnom_langue=English\n" + QByteArray(7000, 'e') + '\n';
const QByteArray kFrancais = "[Mxz_Viewer]\nQuitter1=&Quitter\n" + QByteArray(8300, 'f') + '\n';

} // namespace

class TstShippedFiles : public QObject
{
    Q_OBJECT
private slots:
    void copies_are_made_again_when_unsound_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("cut at 4096 bytes") << kFrancais.left(4096) << true;
        QTest::newRow("whole") << kFrancais << false;
        QTest::newRow("rewritten longer by the program")
            << kFrancais + "[str_values]\nstr_mo=Mo\n" << false;
    }

    void copies_are_made_again_when_unsound()
    {
        QFETCH(QByteArray, copy);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString shipped = dir.filePath("share/translate/");
        write_bytes(shipped + "Francais.ini", kFrancais);
        write_bytes(shipped + "English.ini", kEnglish);
        const QString home = dir.filePath("home/translate/");
        write_bytes(home + "Francais.ini", copy);
        // A translator's own file, however short, and what a killed copy
        // left beside a shipped one.
        write_bytes(home + "Klingon.ini", "");
        write_bytes(home + "Francais.ini.Tq8wE2", kFrancais.left(100));

        QCOMPARE(copy_missing_files(home, {dir.filePath("none/"), shipped},
                                    {"English.ini", "Francais.ini"}),
                 replaced ? 2 : 1);
        QCOMPARE(read_all(home + "Francais.ini"), replaced ? kFrancais : copy);
        QCOMPARE(read_all(home + "English.ini"), kEnglish);
        QCOMPARE(read_all(home + "Klingon.ini"), QByteArray(""));
        QCOMPARE(files_in(home), (QStringList{"English.ini", "Francais.ini", "Klingon.ini"}));
    }

    // A name held by something else than a regular file is not replaced.
    void a_fifo_is_left_alone()
    {
        QTemporaryDir dir;
        write_bytes(dir.filePath("share/fond.jpg"), "picture");
        QVERIFY(QDir().mkpath(dir.filePath("home/img")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("home/img/fond.jpg")).constData(), 0600),
                 0);
        QCOMPARE(copy_missing_files(dir.filePath("home/img"), {dir.filePath("share")},
                                    {"fond.jpg"}),
                 0);
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("home/img/fond.jpg")).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // A first start on a full disk leaves no empty or cut copy behind, and
    // the next start, with room again, completes them.
    void a_full_disk_at_the_first_start()
    {
        QTemporaryDir dir;
        const QString shipped = dir.filePath("share/translate/");
        write_bytes(shipped + "Francais.ini", kFrancais);
        write_bytes(shipped + "English.ini", kEnglish);
        const QString home = dir.filePath("home");
        testing::SmallFileSystem fs(home, 64 << 10);
        if (!fs.mounted())
            QSKIP("no right to mount a small file system here");
        QVERIFY(QDir().mkpath(home + "/translate"));
        {
            // Room for a few kilobytes only.
            QFile filler(home + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) > 0) {
            }
            QVERIFY(filler.resize(filler.size() - 6000));
        }
        const QStringList names{"English.ini", "Francais.ini"};
        copy_missing_files(home + "/translate", {shipped}, names);
        for (const QString& name : files_in(home + "/translate"))
            QCOMPARE(read_all(home + "/translate/" + name), read_all(shipped + name));

        QVERIFY(QFile::remove(home + "/filler"));
        copy_missing_files(home + "/translate", {shipped}, names);
        QCOMPARE(files_in(home + "/translate"), names);
        QCOMPARE(read_all(home + "/translate/English.ini"), kEnglish);
        QCOMPARE(read_all(home + "/translate/Francais.ini"), kFrancais);
    }
};

QTEST_GUILESS_MAIN(TstShippedFiles)
#include "tst_shipped_files.moc"
