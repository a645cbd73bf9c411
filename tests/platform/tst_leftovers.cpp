/*
 * Checks that remove_leftovers clears what interrupted runs left, temporary files and folders in
 * the home folder and beside the registered outside files, while keeping the real files and user
 * copies. A temporary file here is the name of a known file followed by a six-character suffix,
 * and names not known to the program are kept even with such a suffix. Numbered work folders are
 * removed only when their lock file is not held; while another run holds a lock, its folder and
 * all pending temporary files stay. Links are not followed and special files are never touched.
 */
#include "platform/leftovers.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mxz;

namespace {

// Creates the parent folders, then a one-byte file, so any path in the lists can be made.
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
        // Only the home folder given here and the paths added below are searched.
        HomeFolder home(dir.filePath("home"));
        // Files written outside the home: a desktop entry, mimeapps.list.
        home.add_outside_files({dir.filePath("applications/mxzzuvariru-zip.desktop"),
                                dir.filePath("config/mimeapps.list")});
        // Kept: the real files, the current run's tmp/, suffixed names that belong to no known
        // file, the user's copies with any ending, and a CD list whose name looks like a scan
        // folder together with that folder.
        const QStringList kept{"home/mxzzuvariru.ini", "home/mxzzuvariru0.bdlist",
                               "home/mxzzuvariru.progress", "home/mxzzuvariru.progress~",
                               "home/mxzzuvariru12.bdlist", "home/other.ini.a1B2c3",
                               "home/mxzzuvariru.txt.a1B2c3", "home/tmp/held.jpg",
                               "home/sauv/cd.bdlst", "home/sauv/cd/cover.jpg.a1B2c3",
                               "home/translate/English.ini", "home/translate/notes.txt.a1B2c3",
                               "applications/mxzzuvariru-zip.desktop",
                               "applications/editor.desktop.a1B2c3", "config/mimeapps.list",
                               "config/other.list.a1B2c3",
                               // the user's own copies
                               "home/mxzzuvariru.ini.bak", "home/mxzzuvariru.ini~",
                               "home/mxzzuvariru0.bdlist.old", "home/sauv/cd.bdlst.backup",
                               "home/mxzzuvariru.ini.BACKUP", "home/translate/English.ini.backup",
                               "home/sauv/cd/tn_cover.jpg.backup", "config/mimeapps.list.backup",
                               "config/mimeapps.list.OLDONE",
                               // a CD named like a scan's folder
                               "home/sauv/.old-Ab12Cd.bdlst", "home/sauv/.old-Ab12Cd/0000001.jpg"};
        // Removed once alone: each known file's name with a six-character suffix, translation
        // files in translate/, and the .scan- and .old- folders under sauv that belong to no list.
        const QStringList temporary{"home/mxzzuvariru.ini.a1B2c3",
                                    "home/mxzzuvariru0.bdlist.Zz9yX8",
                                    "home/mxzzuvariru12.bdlist.x7Tmp0",
                                    "home/mxzzuvariru.progress.pR0g5s",
                                    "home/~tmp.html.Pq7rS2",
                                    "home/translate/English.ini.bN4mK1",
                                    "home/translate/Klingon.ini.0a9B8c",
                                    "home/sauv/cd.bdlst.q1W2e3",
                                    "home/sauv/cd/tn_cover.jpg.Yt5Re4",
                                    "home/sauv/.scan-k3Jd9a/0000001.jpg",
                                    "home/sauv/.old-Zq81mN/0000002.png",
                                    "applications/mxzzuvariru-zip.desktop.H6gF5d",
                                    "config/mimeapps.list.Lk3Jh2"};
        for (const QString& name : kept + temporary)
            touch(dir.filePath(name));
        // tmp-2 has no lock file, so no live run owns it and it goes at once.
        touch(dir.filePath("home/tmp-2/page.jpg")); // its run is gone (no lock)
        touch(dir.filePath("home/tmp-3/page.jpg")); // held by a live run, below
        // A FIFO named like a temporary settings file checks that only regular files are removed.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("home/mxzzuvariru.ini.fifo")).constData(),
                         0600) == 0);

        // Another run alive: its work folder and any write under way are left.
        {
            QLockFile live(dir.filePath("home/tmp-3.lock"));
            QVERIFY(live.tryLock(0));
            // tmp-4 is passed as this run's own folder, so neither tmp-2 nor tmp-3 is taken for
            // it.
            remove_leftovers(home, dir.filePath("home/tmp-4/"));
            QVERIFY(!QFileInfo::exists(dir.filePath("home/tmp-2")));
            QVERIFY(QFileInfo::exists(dir.filePath("home/tmp-3/page.jpg")));
            for (const QString& name : temporary)
                QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        }

        // Alone: every leftover goes, the real files and tmp/ stay.
        remove_leftovers(home, dir.filePath("home/tmp/"));
        for (const QString& name : temporary)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(!QFileInfo::exists(dir.filePath("home/tmp-3")));
        QVERIFY(!QFileInfo::exists(dir.filePath("home/tmp-3.lock")));
        // Not a regular file: never touched.
        QVERIFY(QFileInfo(dir.filePath("home/mxzzuvariru.ini.fifo")).exists());
    }

    // A link named like a work folder is never followed.
    void links_are_not_followed()
    {
        QTemporaryDir dir;
        touch(dir.filePath("elsewhere/keep.jpg"));
        QVERIFY(QDir().mkpath(dir.filePath("home")));
        // home/tmp-2 is a symbolic link named like a dead run's work folder, pointing outside the
        // home.
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("home/tmp-2")));
        remove_leftovers(HomeFolder(dir.filePath("home")), dir.filePath("home/tmp/"));
        // The file behind the link must still exist.
        QVERIFY(QFileInfo::exists(dir.filePath("elsewhere/keep.jpg")));
    }
};

QTEST_MAIN(TstLeftovers)
#include "tst_leftovers.moc"
