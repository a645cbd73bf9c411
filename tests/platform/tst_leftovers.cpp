#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mxz;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TstLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void removes_what_interrupted_runs_left()
    {
        QTemporaryDir dir;
        const HomeFolder home(dir.path());
        const QStringList kept{"mxzzuvariru.ini", "mxzzuvariru0.bdlist", "mxzzuvariru12.bdlist",
                               "other.ini.a1B2c3", "mxzzuvariru.txt.a1B2c3", "tmp/held.jpg",
                               "sauv/cd.bdlst", "sauv/cd/cover.jpg.a1B2c3",
                               // the user's own copies
                               "mxzzuvariru.ini.bak", "mxzzuvariru.ini~", "mxzzuvariru0.bdlist.old",
                               "sauv/cd.bdlst.backup", "mxzzuvariru.ini.BACKUP",
                               // a CD named like a scan's folder
                               "sauv/.old-Ab12Cd.bdlst", "sauv/.old-Ab12Cd/0000001.jpg"};
        const QStringList temporary{
            "mxzzuvariru.ini.a1B2c3",        "mxzzuvariru0.bdlist.Zz9yX8",
            "mxzzuvariru12.bdlist.x7Tmp0",   "sauv/cd.bdlst.q1W2e3",
            "sauv/.scan-k3Jd9a/0000001.jpg", "sauv/.old-Zq81mN/0000002.png"};
        for (const QString& name : kept + temporary)
            touch(dir.filePath(name));
        touch(dir.filePath("tmp-2/page.jpg")); // its run is gone (no lock)
        touch(dir.filePath("tmp-3/page.jpg")); // held by a live run, below
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("mxzzuvariru.ini.fifo")).constData(),
                         0600) == 0);

        // Another run alive: its work folder and any write under way are left.
        {
            QLockFile live(dir.filePath("tmp-3.lock"));
            QVERIFY(live.tryLock(0));
            remove_leftovers(home, dir.filePath("tmp-4/"));
            QVERIFY(!QFileInfo::exists(dir.filePath("tmp-2")));
            QVERIFY(QFileInfo::exists(dir.filePath("tmp-3/page.jpg")));
            for (const QString& name : temporary)
                QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        }

        // Alone: every leftover goes, the real files and tmp/ stay.
        remove_leftovers(home, dir.filePath("tmp/"));
        for (const QString& name : temporary)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(!QFileInfo::exists(dir.filePath("tmp-3")));
        QVERIFY(!QFileInfo::exists(dir.filePath("tmp-3.lock")));
        // Not a regular file: never touched.
        QVERIFY(QFileInfo(dir.filePath("mxzzuvariru.ini.fifo")).exists());
    }

    // A link named like a work folder is never followed.
    void links_are_not_followed()
    {
        QTemporaryDir dir;
        touch(dir.filePath("elsewhere/keep.jpg"));
        QVERIFY(QDir().mkpath(dir.filePath("home")));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("home/tmp-2")));
        remove_leftovers(HomeFolder(dir.filePath("home")), dir.filePath("home/tmp/"));
        QVERIFY(QFileInfo::exists(dir.filePath("elsewhere/keep.jpg")));
    }
};

QTEST_MAIN(TstLeftovers)
#include "tst_leftovers.moc"
