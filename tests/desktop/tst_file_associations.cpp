// File associations on the freedesktop store: the four desktop entries and
// the MIME package, taking extensions over and giving them back, checked
// with the desktop's own tools.
#include "desktop/file_associations.h"
#include "desktop/ligne_commande_form.h"
#include "desktop/mime_apps_list.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// A desktop of its own: data and config homes in a temporary folder.
struct Desktop
{
    QTemporaryDir dir;
    QString data() const { return dir.filePath("data"); }
    QString config() const { return dir.filePath("config"); }
    QString ini() const { return dir.filePath("prog/mxzzuvariru.ini"); }
    FileAssociations make(const QString& program) const
    {
        QDir().mkpath(dir.filePath("prog"));
        FileAssociations fa(data(), config(), program, ini());
        // The helpers run to their end here, so the tools see their result.
        fa.lancer = [](const QString& p, const QStringList& args) {
            return QProcess::execute(p, args) == 0;
        };
        return fa;
    }
    QString xdg_mime_default(const QString& type) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", data());
        env.insert("XDG_CONFIG_HOME", config());
        env.insert("XDG_DATA_DIRS", dir.filePath("none"));
        env.insert("XDG_CONFIG_DIRS", dir.filePath("none"));
        env.remove("XDG_CURRENT_DESKTOP");
        env.remove("DESKTOP_SESSION");
        env.remove("KDE_FULL_SESSION");
        env.remove("GNOME_DESKTOP_SESSION_ID");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

bool have(const char* tool)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

} // namespace

class TstFileAssociations : public QObject
{
    Q_OBJECT
private slots:
    // Only the lines we own change; everything else keeps its bytes.
    void mimeapps_list_keeps_foreign_lines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty file")
            << QByteArray() << QByteArray("[Default Applications]\napplication/zip=ours.desktop\n");
        QTest::newRow("comments and other groups")
            << QByteArray("# mine\n[Added Associations]\napplication/zip=x.desktop;\n\n"
                          "[Default Applications]\n# keep\ntext/plain=ed.desktop\n\n[Removed "
                          "Associations]\na/b=c\n")
            << QByteArray("# mine\n[Added Associations]\napplication/zip=x.desktop;\n\n"
                          "[Default Applications]\n# "
                          "keep\ntext/plain=ed.desktop\napplication/zip=ours.desktop\n\n"
                          "[Removed Associations]\na/b=c\n");
        QTest::newRow("crlf and replaced entry")
            << QByteArray(
                   "[Default "
                   "Applications]\r\napplication/zip=old.desktop\r\ntext/plain=ed.desktop\r\n")
            << QByteArray(
                   "[Default "
                   "Applications]\r\napplication/zip=ours.desktop\r\ntext/plain=ed.desktop\r\n");
        QTest::newRow("no final line feed")
            << QByteArray("[Default Applications]\ntext/plain=ed.desktop")
            << QByteArray(
                   "[Default Applications]\ntext/plain=ed.desktop\napplication/zip=ours.desktop\n");
        QTest::newRow("other group only, no final line feed")
            << QByteArray("[Added Associations]\napplication/zip=x.desktop;")
            << QByteArray(
                   "[Added Associations]\napplication/zip=x.desktop;\n[Default Applications]\n"
                   "application/zip=ours.desktop\n");
    }
    void mimeapps_list_keeps_foreign_lines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        MimeAppsList l(before);
        l.set_default(QStringLiteral("application/zip"), QStringLiteral("ours.desktop"));
        QCOMPARE(l.content(), after);
        QCOMPARE(MimeAppsList(after).default_for(QStringLiteral("APPLICATION/ZIP")),
                 QStringLiteral("ours.desktop"));
        // Removing our entry again leaves every other line as it was.
        MimeAppsList back(after);
        back.remove_default(QStringLiteral("application/zip"));
        const QByteArray rest = back.content();
        QVERIFY(!rest.contains("ours.desktop"));
        for (const QByteArray& line : before.split('\n'))
            if (!line.startsWith("application/zip=old"))
                QVERIFY2(rest.contains(line), line.constData());
        QVERIFY(!MimeAppsList(rest).default_for(QStringLiteral("application/zip")));
    }

    // Every entry we write passes the desktop's validator, with a program
    // path holding blanks, quotes, "$", "%" and a backslash.
    void desktop_entries_are_valid()
    {
        if (!have("desktop-file-validate"))
            QSKIP("desktop-file-validate is not installed");
        Desktop d;
        const QString program = d.dir.filePath("my \"odd\" $(x) 100% \\dir/mxzzuvariru");
        FileAssociations fa = d.make(program);
        QVERIFY(fa.enregistrer_classes());
        for (const FamilleFichiers& f : familles_fichiers()) {
            QProcess p;
            p.start(QStringLiteral("desktop-file-validate"), {fa.desktop_entry_path(f)});
            QVERIFY(p.waitForFinished(20000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
            const QByteArray entry = read_all(fa.desktop_entry_path(f));
            QVERIFY(entry.contains("NoDisplay=true\n"));
            QVERIFY(entry.contains("Icon=" + f.icone.toUtf8() + "\n"));
            QVERIFY(QFile::exists(d.data() + "/icons/hicolor/48x48/apps/" + f.icone + ".png"));
        }
        QCOMPARE(exec_desktop(program),
                 "\"" +
                     d.dir.filePath("my \\\\\"odd\\\\\" \\\\$(x) 100%% \\\\\\\\dir/mxzzuvariru") +
                     "\" %f");
    }

    // The files are rewritten, and the helpers run, only when they change
    // or when a helper did not finish its cache last time.
    void classes_are_rewritten_when_they_differ()
    {
        if (!have("update-mime-database") || !have("update-desktop-database"))
            QSKIP("the freedesktop helpers are not installed");
        Desktop d;
        FileAssociations fa = d.make(QStringLiteral("/opt/a/mxzzuvariru"));
        QVERIFY(fa.enregistrer_classes()); // the helpers run to their end
        QVERIFY(QFile::exists(d.data() + "/mime/mime.cache"));
        QStringList runs;
        const auto record = [&](const QString& p, const QStringList&) {
            runs << QFileInfo(p).fileName();
            return false; // a failing helper changes nothing
        };
        fa.lancer = record;
        QVERIFY(fa.enregistrer_classes());
        QVERIFY(runs.isEmpty());
        QVERIFY(QFile::remove(d.data() + "/applications/mimeinfo.cache"));
        QVERIFY(fa.enregistrer_classes());
        QCOMPARE(runs, QStringList{"update-desktop-database"});
        // A moved program rewrites the entries.
        FileAssociations moved = d.make(QStringLiteral("/opt/b/mxzzuvariru"));
        moved.lancer = record;
        QVERIFY(moved.enregistrer_classes());
        QVERIFY(read_all(d.data() + "/applications/mxzzuvariru-zip.desktop").contains("/opt/b/"));
        // A data home that cannot be written fails without stopping.
        write_bytes(d.dir.filePath("file"), "x");
        FileAssociations blocked(d.dir.filePath("file/data"), d.config(), "/x", d.ini());
        QVERIFY(!blocked.enregistrer_classes());
    }

    // Ticking takes an extension over and keeps its owner; unticking gives
    // it back; an extension owned by someone else and unticked is left alone.
    void window_round_trip_with_a_previous_owner()
    {
        if (!have("xdg-mime"))
            QSKIP("xdg-mime is not installed");
        Desktop d;
        write_bytes(d.data() + "/applications/other-viewer.desktop",
                    "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
                    "MimeType=application/vnd.comicbook+zip;application/pdf;\n");
        write_bytes(
            d.config() + "/mimeapps.list",
            "# the user's\n[Default "
            "Applications]\napplication/vnd.comicbook+zip=other-viewer.desktop\n"
            "application/pdf=other-viewer.desktop\n[Added Associations]\ntext/plain=ed.desktop;");
        // The tool only names entries whose program exists.
        const QString program = d.dir.filePath("bin/mxzzuvariru");
        write_bytes(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FileAssociations fa = d.make(program);
        QVERIFY(fa.enregistrer_classes());
        QCOMPARE(d.xdg_mime_default("application/vnd.comicbook+zip"),
                 QStringLiteral("other-viewer.desktop"));

        TLigne_Commande w(fa);
        w.FormActivate();
        for (const QString& ext : extensions_associables())
            QVERIFY(!w.boite(ext)->isChecked());
        w.boite("cbz")->setChecked(true);
        w.boite("mxz")->setChecked(true);
        w.ValiderClick();
        QCOMPARE(d.xdg_mime_default("application/vnd.comicbook+zip"),
                 QStringLiteral("mxzzuvariru-zip.desktop"));
        QCOMPARE(d.xdg_mime_default("application/x-mxz"),
                 QStringLiteral("mxzzuvariru-zip.desktop"));
        QCOMPARE(d.xdg_mime_default("application/pdf"), QStringLiteral("other-viewer.desktop"));
        QCOMPARE(IniFile(d.ini()).read_string(u"RegRestore", u"cbz", {}),
                 QStringLiteral("other-viewer.desktop"));
        // An extension without owner: nothing kept for it.
        QVERIFY(!IniFile(d.ini()).value(u"RegRestore", u"mxz"));
        QCOMPARE(fa.lire_associations(), (QStringList{"cbz", "mxz"}));
        // Validating again with the same boxes changes nothing.
        const QByteArray once = read_all(fa.mimeapps_path());
        w.ValiderClick();
        QCOMPARE(read_all(fa.mimeapps_path()), once);

        w.boite("cbz")->setChecked(false);
        w.boite("mxz")->setChecked(false);
        w.ValiderClick();
        QCOMPARE(d.xdg_mime_default("application/vnd.comicbook+zip"),
                 QStringLiteral("other-viewer.desktop"));
        QVERIFY(!fa.proprietaire("mxz"));
        // The user's other lines came through every change.
        const QByteArray last = read_all(fa.mimeapps_path());
        QVERIFY(last.startsWith("# the user's\n[Default Applications]\n"));
        QVERIFY(last.contains("application/pdf=other-viewer.desktop\n"));
        QVERIFY(last.endsWith("[Added Associations]\ntext/plain=ed.desktop;"));
        QVERIFY(!last.contains("mxzzuvariru"));

        // A box the user ticks stays ticked when the window comes back.
        w.boite("ace")->setChecked(true);
        w.AnnulerClick();
        w.FormActivate();
        QVERIFY(w.boite("ace")->isChecked());
        QVERIFY(!fa.proprietaire("ace"));
    }
};

QTEST_MAIN(TstFileAssociations)
#include "tst_file_associations.moc"
