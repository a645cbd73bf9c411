// `cmake --install`: the program, its desktop entry, icons and MIME types
// land under the prefix, and the desktop's validator accepts the entry.
#include "desktop/file_associations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

class TstInstall : public QObject
{
    Q_OBJECT
private slots:
    // The shipped MIME package is the one the program registers itself.
    void shipped_mime_package_matches()
    {
        // MXZ_SOURCE_DIR is joined to the literal at compile time, so this reads the package kept
        // in the source tree, not the one that gets installed.
        QFile f(QStringLiteral(MXZ_SOURCE_DIR "/data/mime/mxzzuvariru.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The comparison is byte for byte, so even a whitespace or line-ending difference between
        // the file and paquet_mime() fails the test.
        QCOMPARE(f.readAll(), paquet_mime());
    }

    void installs_under_the_prefix()
    {
        // Each run installs into a fresh, empty prefix, and QTemporaryDir deletes that prefix when
        // the test ends.
        QTemporaryDir prefix;
        QProcess p;
        // Merged channels let readAll() on the next lines put both the normal output and the
        // errors from cmake into the failure message.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(MXZ_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(MXZ_BINARY_DIR),
                 QStringLiteral("--prefix"), prefix.path()});
        // waitForFinished gives false both when the two-minute limit runs out and when cmake
        // cannot be started.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        const QDir root(prefix.path());
        QVERIFY(QFileInfo(root.filePath("bin/mxzzuvariru")).isExecutable());
        const QString entry = root.filePath("share/applications/mxzzuvariru.desktop");
        QVERIFY(QFile::exists(entry));
        QVERIFY(QFile::exists(root.filePath("share/mime/packages/mxzzuvariru.xml")));
        // The thumbnailer file managers call, and the tool it runs.
        QVERIFY(QFileInfo(root.filePath("bin/mxz-tool")).isExecutable());
        {
            // Which finds the modules it loads where they were installed.
            QProcess tool;
            // The tool is started from the installed bin directory. Printing its thumbnailer entry
            // proves that it runs from there.
            tool.start(root.filePath("bin/mxz-tool"), {QStringLiteral("thumbnailer-entry")});
            QVERIFY(tool.waitForFinished(30000));
            QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
            // The newlines on both sides make the Exec line match only as a whole line, not as
            // part of a longer one.
            QVERIFY(tool.readAllStandardOutput().contains("\nExec=mxz-tool thumbnail %i %o %s\n"));
        }
        QVERIFY(QFile::exists(root.filePath("share/thumbnailers/mxzzuvariru.thumbnailer")));
        // For each of the five sizes there must be the program's own icon plus one icon per file
        // family, named after that family's icone.
        for (const char* size : {"16x16", "32x32", "48x48", "128x128", "256x256"}) {
            QVERIFY(QFile::exists(
                root.filePath(QStringLiteral("share/icons/hicolor/%1/apps/mxzzuvariru.png")
                                  .arg(QLatin1String(size)))));
            for (const FamilleFichiers& f : familles_fichiers())
                QVERIFY(
                    QFile::exists(root.filePath(QStringLiteral("share/icons/hicolor/%1/apps/%2.png")
                                                    .arg(QLatin1String(size), f.icone))));
        }
        QFile e(entry);
        QVERIFY(e.open(QIODevice::ReadOnly));
        const QByteArray text = e.readAll();
        // This is the same whole-line match, this time on the program's Exec line with its %f
        // argument.
        QVERIFY(text.contains("\nExec=mxzzuvariru %f\n"));
        // An entry with NoDisplay would be hidden from application menus.
        QVERIFY(!text.contains("NoDisplay"));
        // Every album type is offered to the program.
        for (const QString& ext : extensions_associables())
            QVERIFY2(text.contains(type_mime(ext).toUtf8() + ';'), qPrintable(ext));
        // The skip comes only after every check above has passed, so a machine without the
        // validator still tests the install itself.
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess v;
        v.setProcessChannelMode(QProcess::MergedChannels);
        v.start(QStringLiteral("desktop-file-validate"), {entry});
        QVERIFY(v.waitForFinished(20000));
        // Any output from the validator counts as a refusal, even when it exits with 0, so
        // warnings fail the test as well.
        QVERIFY2(v.exitCode() == 0 && v.readAll().isEmpty(),
                 "desktop-file-validate refused the entry");
    }
};

QTEST_MAIN(TstInstall)
#include "tst_install.moc"
