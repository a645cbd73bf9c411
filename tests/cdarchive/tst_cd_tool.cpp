// mxz-tool cd-scan and cd-list, run as processes.
#include "fixture_writers.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The code stays -1 when the tool does not finish in time.
struct Run
{
    int code = -1;
    QString out, err;
};

// `as` runs the tool through another program (one that changes the user).
Run tool(const QStringList& args, const QStringList& as = {})
{
    QProcess p;
    if (as.isEmpty())
        p.start(QStringLiteral(MXZ_TOOL), args);
    else
        p.start(as.front(), as.mid(1) + QStringList{QStringLiteral(MXZ_TOOL)} + args);
    Run r;
    // After a timeout, the Run is returned with code -1 and empty output.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TstCdTool : public QObject
{
    Q_OBJECT
private slots:
    void scan_then_list();
    void cd_name_with_a_tab_stays_on_its_line();
    void unreadable_folder_is_a_failed_scan();
};

void TstCdTool::scan_then_list()
{
    QTemporaryDir tmp;
    const QString disc = tmp.path() + QStringLiteral("/disc");
    const QString home = tmp.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(disc + QStringLiteral("/Lune")));
    QVERIFY(QDir().mkpath(home));
    const QByteArray page = fixtures::jpeg(16, 24, Qt::red);
    for (const char* name : {"Lune 01.cbz", "Lune 02.cbz"})
        QVERIFY(fixtures::write_zip(disc + QStringLiteral("/Lune/") + QString::fromLatin1(name),
                                    {{QStringLiteral("01.jpg"), page}},
                                    fixtures::ZipMethod::Store));

    Run r = tool({"cd-scan", "Mon CD", disc, "--home", home});
    QCOMPARE(r.code, 0);
    // cd-scan prints one line per Series: its name, a TAB, and the album count.
    QCOMPARE(r.out, QStringLiteral("Lune\t2\n"));
    QVERIFY(QFile::exists(home + QStringLiteral("/sauv/Mon CD/0000002.jpg")));

    r = tool({"cd-list", "--home", home});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Three lines: one for the Series and one for each of its two albums.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Lune\t2\t")), qPrintable(lines[0]));
    // The Series line ends with the catalogue file name and a count.
    QVERIFY(lines[0].endsWith(QStringLiteral("\tMon CD.bdlst\t2")));
    QCOMPARE(lines[1].section(u'\t', 0, 0), QStringLiteral("  Lune 01"));
    // From the third TAB-separated field on, the album line holds the "*"-prefixed cover name
    // followed by the album path, the CD name and a number.
    QCOMPARE(lines[1].section(u'\t', 2), QStringLiteral("*0000001.jpg") + disc +
                                             QStringLiteral("/Lune/Lune 01.cbz\tMon CD\t1"));

    // Refused names and a folder that is not there.
    r = tool({"cd-scan", "a:b", disc, "--home", home});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QString::fromUtf8("Caractère prohibé")));
    r = tool({"cd-scan", "Mon CD", tmp.path() + QStringLiteral("/none"), "--home", home});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("Scan failed\n"));
    QVERIFY(QFile::exists(home + QStringLiteral("/sauv/Mon CD/0000002.jpg")));
}

void TstCdTool::cd_name_with_a_tab_stays_on_its_line()
{
    QTemporaryDir tmp;
    const QString disc = tmp.path() + QStringLiteral("/disc");
    const QString home = tmp.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(disc + QStringLiteral("/Lune")));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(fixtures::write_zip(disc + QStringLiteral("/Lune/Lune 01.cbz"),
                                {{QStringLiteral("01.jpg"), fixtures::jpeg(16, 24, Qt::red)}},
                                fixtures::ZipMethod::Store));
    QCOMPARE(tool({"cd-scan", "Mon\tCD 100%", disc, "--home", home}).code, 0);
    const Run r = tool({"cd-list", "--home", home});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // In the catalogue file name, the TAB is written as %09 and the "%" as %25.
    QVERIFY2(lines[0].endsWith(QStringLiteral("\tMon%09CD 100%25.bdlst\t2")), qPrintable(lines[0]));
    const QStringList album = lines[1].split(u'\t');
    // The album line keeps exactly five fields, so the TAB in the CD name does not split it.
    QCOMPARE(album.size(), 5);
    QCOMPARE(album[3], QStringLiteral("Mon%09CD 100%25"));
}

// A folder that exists but cannot be read fails the scan: the previous
// recording stays.  Root reads every folder, so as root the tool runs as the
// unprivileged user "nobody".
void TstCdTool::unreadable_folder_is_a_failed_scan()
{
    QStringList as;
    // 65534 is given to setpriv as both user and group id, and supplementary groups are cleared,
    // so no group grants read access either.
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv is needed to run the tool as an unprivileged user");
        as = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    QTemporaryDir tmp;
    // Loosening the temporary directory's permissions lets the unprivileged user reach the folders
    // inside it.
    QVERIFY(::chmod(QFile::encodeName(tmp.path()).constData(), 0755) == 0);
    const QString disc = tmp.path() + QStringLiteral("/disc");
    const QString home = tmp.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(disc + QStringLiteral("/Lune")));
    QVERIFY(QDir().mkpath(home));
    // The home is made writable by everyone so the unprivileged tool can write the archive there.
    QVERIFY(::chmod(QFile::encodeName(home).constData(), 0777) == 0);
    for (const char* name : {"Lune 01.cbz", "Lune 02.cbz"})
        QVERIFY(fixtures::write_zip(disc + QStringLiteral("/Lune/") + QString::fromLatin1(name),
                                    {{QStringLiteral("01.jpg"), fixtures::jpeg(16, 24, Qt::red)}},
                                    fixtures::ZipMethod::Store));
    Run r = tool({"cd-scan", "Mon CD", disc, "--home", home}, as);
    // A tool that cannot run under setpriv here is a skip, not a failure.
    if (!as.isEmpty() && r.code != 0)
        QSKIP(qPrintable(QStringLiteral("the tool does not run as nobody here: ") + r.err));
    QCOMPARE(r.code, 0);
    QFile file(home + QStringLiteral("/sauv/Mon CD.bdlst"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // No permission at all, or names that can be listed but not looked at.
    for (const mode_t mode : {0000, 0444}) {
        QVERIFY(::chmod(QFile::encodeName(disc).constData(), mode) == 0);
        // The folder really is unreadable for the user the tool runs as.
        QProcess ls;
        ls.start(as.isEmpty() ? QStringLiteral("ls") : as.front(),
                 as.mid(1) + (as.isEmpty() ? QStringList{} : QStringList{"ls"}) +
                     QStringList{"-l", disc + QStringLiteral("/Lune")});
        QVERIFY(ls.waitForFinished(60000));
        QVERIFY(ls.exitCode() != 0);

        r = tool({"cd-scan", "Mon CD", disc, "--home", home}, as);
        // Permissions are restored before any check, so a failing check does not leave a folder
        // the temporary directory cannot remove.
        QVERIFY(::chmod(QFile::encodeName(disc).constData(), 0755) == 0);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("Scan failed\n"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        // The cover copied by the first scan is still there after each failed scan.
        QVERIFY(QFile::exists(home + QStringLiteral("/sauv/Mon CD/0000002.jpg")));
    }
}

QTEST_GUILESS_MAIN(TstCdTool)
#include "tst_cd_tool.moc"
