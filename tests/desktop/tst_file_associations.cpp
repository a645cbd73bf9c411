// File associations on the freedesktop store: the four desktop entries and
// the MIME package, taking extensions over and giving them back, checked
// with the desktop's own tools.
#include "desktop/file_associations.h"
#include "desktop/ligne_commande_form.h"
#include "desktop/mime_apps_list.h"
#include "i18n/message_table.h"
#include "platform/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

// A desktop of its own: data and config homes in a temporary folder, and a
// system data folder holding other programs' entries and MIME aliases.
struct Desktop
{
    QTemporaryDir dir;
    QString data() const { return dir.filePath("data"); }
    QString config() const { return dir.filePath("config"); }
    QString system() const { return dir.filePath("system"); }
    QString ini() const { return dir.filePath("prog/mxzzuvariru.ini"); }
    QString mimeapps() const { return config() + "/mimeapps.list"; }
    FileAssociations make(const QString& program) const
    {
        QDir().mkpath(dir.filePath("prog"));
        FileAssociations fa(data(), config(), program, ini(), {system()});
        // The helpers run to their end here, so the tools see their result.
        fa.lancer = [](const QString& p, const QStringList& args) {
            return QProcess::execute(p, args) == 0;
        };
        return fa;
    }
    // The program's file, which the tools want to exist.
    QString program() const
    {
        const QString p = dir.filePath("bin/mxzzuvariru");
        if (!QFile::exists(p)) {
            write_bytes(p, "#!/bin/sh\n");
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return p;
    }
    // A program installed on the system that declares these types, as a
    // package installs it (with the applications folder's cache).
    void system_program(const QString& id, const QStringList& types) const
    {
        write_bytes(system() + "/applications/" + id,
                    "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
                    "MimeType=" +
                        types.join(u';').toUtf8() + ";\n");
        QProcess::execute("update-desktop-database", {system() + "/applications"});
    }
    QString run(const QString& tool, const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", data());
        env.insert("XDG_CONFIG_HOME", config());
        env.insert("XDG_DATA_DIRS", system());
        env.insert("XDG_CONFIG_DIRS", dir.filePath("none"));
        env.insert("LC_ALL", "C");
        env.remove("XDG_CURRENT_DESKTOP");
        env.remove("DESKTOP_SESSION");
        env.remove("KDE_FULL_SESSION");
        env.remove("GNOME_DESKTOP_SESSION_ID");
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString xdg_mime_default(const QString& type) const
    {
        return run("xdg-mime", {"query", "default", type});
    }
    // What GIO opens a type with ("" for nothing).
    QString gio_default(const QString& type) const
    {
        const QString first = run("gio", {"mime", type}).section(u'\n', 0, 0);
        return first.startsWith("Default application") ? first.section(": ", -1) : QString();
    }
};

bool have(const char* tool)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// What a path is, without following a link: its kind, mode, link target and
// bytes (the size only for a large file).
QString state_of(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    QString s = QString::number(st.st_mode, 8) + u' ' + QString::number(st.st_uid);
    if (S_ISLNK(st.st_mode))
        return s + QStringLiteral(" -> ") + QFile::symLinkTarget(path);
    if (S_ISREG(st.st_mode))
        return s + u' ' +
               (st.st_size > 65536 ? QString::number(st.st_size)
                                   : QString::fromLatin1(read_all(path).toHex()));
    return s;
}

// Accepts the next message box and keeps its caption and text.
void accept_next_box(QString& caption, QString& text)
{
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, &caption, &text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            box->accept();
            t->deleteLater();
        }
    });
    t->start();
}

// Thirteen lines of a user's own associations.
const QByteArray kUsersList = "[Default Applications]\n"
                              "text/plain=ed.desktop\n"
                              "text/html=browser.desktop\n"
                              "image/png=viewer.desktop\n"
                              "image/jpeg=viewer.desktop\n"
                              "application/pdf=reader.desktop\n"
                              "application/zip=archiver.desktop\n"
                              "video/mp4=player.desktop\n"
                              "audio/mpeg=player.desktop\n"
                              "\n"
                              "[Added Associations]\n"
                              "text/plain=ed.desktop;other-ed.desktop;\n"
                              "image/png=viewer.desktop;\n";

// Run in a child process as another user by the test of an unreadable
// list: takes one extension over; the exit code tells what happened.
constexpr const char* kChildSwitch = "--associate-as-child";
int associate_as_child(int argc, char** argv)
{
    if (argc != 7)
        return 3;
    QCoreApplication app(argc, argv);
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    FileAssociations fa(arg(2), arg(3), arg(4), arg(5), {});
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    const QString ext = arg(6);
    if (fa.associer_extension(ext, famille_de(ext)->classe))
        return 0;
    return fa.echec() == FileAssociations::Echec::liste_associations ? 1 : 2;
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
        // A plain path goes unquoted, so that every launcher finds it.
        QCOMPARE(exec_desktop("/opt/mxz-1.0_100%/mxzzuvariru"),
                 QStringLiteral("/opt/mxz-1.0_100%%/mxzzuvariru %f"));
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

        const MessageTable messages;
        TLigne_Commande w(fa, messages);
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
    // An entry under an alias is the type's entry.  The first entry of a type
    // in the group is the one the desktop follows, so it is the one read,
    // rewritten (under the type's own name) and removed.
    // The 7-Zip and tar families: their boxes write the shared MIME
    // database's types, and a desktop whose database lacks the comic types
    // learns them from our package.
    void seven_zip_and_tar_families()
    {
        if (!have("xdg-mime") || !have("update-mime-database") || !have("gio"))
            QSKIP("the freedesktop tools are not installed");
        Desktop d;
        FileAssociations fa = d.make(d.program());
        QVERIFY(fa.enregistrer_classes());
        const MessageTable messages;
        TLigne_Commande w(fa, messages);
        w.FormActivate();
        const QStringList exts{"7z", "cb7", "tar", "cbt"};
        for (const QString& ext : exts)
            w.boite(ext)->setChecked(true);
        w.ValiderClick();
        const struct
        {
            const char* type;
            const char* id;
        } rows[] = {
            {"application/x-7z-compressed", "mxzzuvariru-7z.desktop"},
            {"application/x-cb7", "mxzzuvariru-7z.desktop"},
            {"application/x-tar", "mxzzuvariru-tar.desktop"},
            {"application/x-cbt", "mxzzuvariru-tar.desktop"},
        };
        for (const auto& r : rows)
            QCOMPARE(d.xdg_mime_default(r.type), QString::fromLatin1(r.id));
        QCOMPARE(fa.lire_associations(), exts);
        const QString album = d.dir.filePath("Tome.cb7");
        write_bytes(album, "7z\xBC\xAF\x27\x1C");
        QVERIFY(d.run("gio", {"info", "-a", "standard::content-type", album})
                    .contains("application/x-cb7"));
        for (const QString& ext : exts)
            w.boite(ext)->setChecked(false);
        w.ValiderClick();
        QVERIFY(fa.lire_associations().isEmpty());
    }

    void entries_under_an_alias()
    {
        QTemporaryDir home, system;
        write_bytes(home.filePath("mime/aliases"), "application/x-foo application/a\n");
        write_bytes(system.filePath("mime/aliases"),
                    "application/x-foo application/b\n"
                    "Application/X-Cbr application/vnd.comicbook-rar\n"
                    "a line of words\n");
        const MimeAliases a =
            MimeAliases::from_data_folders({home.path(), system.path(), "/nonexistent"});
        QCOMPARE(a.canonical("application/x-foo"), QStringLiteral("application/a"));
        QCOMPARE(a.canonical("APPLICATION/X-CBR"), QStringLiteral("application/vnd.comicbook-rar"));
        QCOMPARE(a.canonical("text/plain"), QStringLiteral("text/plain"));

        MimeAppsList l("[Default Applications]\n"
                       "# application/vnd.comicbook-rar=commented.desktop\n"
                       "application/x-cbr=first.desktop\n"
                       "application/vnd.comicbook-rar=second.desktop\n",
                       a);
        QCOMPARE(l.default_for("application/vnd.comicbook-rar"), QStringLiteral("first.desktop"));
        l.set_default("application/vnd.comicbook-rar", "ours.desktop");
        QCOMPARE(l.content(), QByteArray("[Default Applications]\n"
                                         "# application/vnd.comicbook-rar=commented.desktop\n"
                                         "application/vnd.comicbook-rar=ours.desktop\n"
                                         "application/vnd.comicbook-rar=second.desktop\n"));
        l.remove_default("application/x-cbr");
        QCOMPARE(l.default_for("application/x-cbr"), QStringLiteral("second.desktop"));
        QVERIFY(!l.content().contains("ours.desktop"));
    }

    // The first start (and the one after an older version that declared the
    // types in its entries) leaves every type to the program the system
    // gives it; only a ticked box makes the program the default, and
    // unticking gives the type back.
    void first_start_leaves_the_systems_defaults()
    {
        for (const char* tool : {"xdg-mime", "gio", "update-desktop-database"})
            if (!have(tool))
                QSKIP("the freedesktop tools are not installed");
        Desktop d;
        const QStringList types{"application/zip",     "application/vnd.comicbook+zip",
                                "application/vnd.rar", "application/vnd.comicbook-rar",
                                "application/pdf",     "application/x-ace"};
        d.system_program("other-viewer.desktop", types);
        // What an older start left: an entry declaring its types, indexed.
        write_bytes(d.data() + "/applications/mxzzuvariru-pdf.desktop",
                    "[Desktop Entry]\nType=Application\nName=Mxz Zuvariru\nExec=" +
                        d.program().toUtf8() + " %f\nNoDisplay=true\nMimeType=application/pdf;\n");
        QProcess::execute("update-desktop-database", {d.data() + "/applications"});
        QCOMPARE(d.gio_default("application/pdf"), QStringLiteral("mxzzuvariru-pdf.desktop"));

        FileAssociations fa = d.make(d.program());
        QVERIFY(fa.enregistrer_classes());
        for (const QString& type : types) {
            QCOMPARE(d.xdg_mime_default(type), QStringLiteral("other-viewer.desktop"));
            QCOMPARE(d.gio_default(type), QStringLiteral("other-viewer.desktop"));
        }
        // Our own types have no handler until their box is ticked.
        QCOMPARE(d.xdg_mime_default("application/x-mxp"), QString());
        QCOMPARE(d.gio_default("application/x-mxp"), QString());
        QVERIFY(!QFile::exists(d.mimeapps()));

        QVERIFY(fa.associer_extension("pdf", "MxzZuvariruPdfArchive"));
        QVERIFY(fa.associer_extension("mxp", "MxzZuvariruPdfArchive"));
        for (const QString& type : QStringList{"application/pdf", "application/x-mxp"}) {
            QCOMPARE(d.xdg_mime_default(type), QStringLiteral("mxzzuvariru-pdf.desktop"));
            QCOMPARE(d.gio_default(type), QStringLiteral("mxzzuvariru-pdf.desktop"));
        }
        QVERIFY(fa.dissocier_extension("pdf", "MxzZuvariruPdfArchive"));
        QCOMPARE(d.xdg_mime_default("application/pdf"), QStringLiteral("other-viewer.desktop"));
        QCOMPARE(d.gio_default("application/pdf"), QStringLiteral("other-viewer.desktop"));
    }

    // A previous owner stored under an alias of the type is kept and given
    // back, and the desktop follows our entry while the box is ticked.
    void owner_under_an_alias()
    {
        for (const char* tool : {"xdg-mime", "gio", "update-desktop-database"})
            if (!have(tool))
                QSKIP("the freedesktop tools are not installed");
        Desktop d;
        write_bytes(d.system() + "/mime/aliases",
                    "application/x-cbr application/vnd.comicbook-rar\n");
        d.system_program("other-viewer.desktop", {"application/vnd.comicbook-rar"});
        write_bytes(d.mimeapps(),
                    "[Default Applications]\napplication/x-cbr=other-viewer.desktop\n");
        FileAssociations fa = d.make(d.program());
        QVERIFY(fa.enregistrer_classes());
        QCOMPARE(d.gio_default("application/vnd.comicbook-rar"),
                 QStringLiteral("other-viewer.desktop"));

        const MessageTable messages;
        TLigne_Commande w(fa, messages);
        w.boite("cbr")->setChecked(true);
        w.ValiderClick();
        QCOMPARE(IniFile(d.ini()).read_string(u"RegRestore", u"cbr", {}),
                 QStringLiteral("other-viewer.desktop"));
        QCOMPARE(read_all(d.mimeapps()),
                 QByteArray("[Default Applications]\n"
                            "application/vnd.comicbook-rar=mxzzuvariru-rar.desktop\n"));
        QCOMPARE(d.gio_default("application/vnd.comicbook-rar"),
                 QStringLiteral("mxzzuvariru-rar.desktop"));
        QCOMPARE(d.xdg_mime_default("application/vnd.comicbook-rar"),
                 QStringLiteral("mxzzuvariru-rar.desktop"));

        w.boite("cbr")->setChecked(false);
        w.ValiderClick();
        QCOMPARE(d.gio_default("application/vnd.comicbook-rar"),
                 QStringLiteral("other-viewer.desktop"));
        QCOMPARE(d.xdg_mime_default("application/vnd.comicbook-rar"),
                 QStringLiteral("other-viewer.desktop"));

        // Our own entry under the alias is ours.
        write_bytes(d.mimeapps(),
                    "[Default Applications]\napplication/x-cbr=mxzzuvariru-rar.desktop\n");
        QCOMPARE(fa.lire_associations(), QStringList{"cbr"});
        // Where the database takes our name for an alias, the entry goes
        // under the type it stands for.
        write_bytes(d.system() + "/mime/aliases", "application/vnd.rar application/x-rar\n");
        QCOMPARE(fa.type_associe("rar"), QStringLiteral("application/x-rar"));
        QVERIFY(fa.associer_extension("rar", "MxzZuvariruRarArchive"));
        QVERIFY(read_all(d.mimeapps()).contains("\napplication/x-rar=mxzzuvariru-rar.desktop\n"));
    }

    // A mimeapps.list that cannot be read as a regular file, or that its
    // owner may not write, is refused without waiting or crashing, and
    // stays exactly as it was; nothing is kept in the settings file.
    void unusable_list_is_left_as_it_is_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << "read-only";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("link to nothing") << "dangling";
        QTest::newRow("too large") << "large";
    }
    void unusable_list_is_left_as_it_is()
    {
        QFETCH(QString, kind);
        Desktop d;
        QDir().mkpath(d.config());
        const QString list = d.mimeapps();
        if (kind == "read-only") {
            write_bytes(list, kUsersList);
            QVERIFY(QFile::setPermissions(list, QFile::ReadOwner | QFile::ReadGroup));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        } else if (kind == "device") {
            QVERIFY(QFile::link("/dev/zero", list));
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(d.dir.filePath("elsewhere/mimeapps.list"), list));
        } else {
            write_bytes(list, kUsersList);
            QFile f(list);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(FileAssociations::kMaxListBytes));
        }
        const QString before = state_of(list);
        FileAssociations fa = d.make("/opt/mxzzuvariru");
        QVERIFY(fa.lire_associations().isEmpty());
        QVERIFY(!fa.associer_extension("pdf", "MxzZuvariruPdfArchive"));
        QCOMPARE(fa.echec(), FileAssociations::Echec::liste_associations);
        QCOMPARE(state_of(list), before);
        QVERIFY(!QFile::exists(d.dir.filePath("elsewhere")));
        QVERIFY(!IniFile(d.ini()).value(u"RegRestore", u"pdf"));
        QCOMPARE(
            QDir(d.config())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"mimeapps.list"});
    }

    // A list left by a tool run as another user (0600, not ours) cannot be
    // read: the user's associations are never replaced by ours alone.
    void list_of_another_user_is_never_written_over()
    {
        Desktop d;
        write_bytes(d.mimeapps(), kUsersList);
        QDir().mkpath(d.dir.filePath("prog"));
        if (::geteuid() != 0) {
            QVERIFY(QFile::setPermissions(d.mimeapps(), QFileDevice::Permissions()));
            FileAssociations fa = d.make("/opt/mxzzuvariru");
            QVERIFY(!fa.associer_extension("zip", "MxzZuvariruZipArchive"));
            QCOMPARE(fa.echec(), FileAssociations::Echec::liste_associations);
            QVERIFY(QFile::setPermissions(d.mimeapps(), QFile::ReadOwner | QFile::WriteOwner));
        } else {
            // Run as "nobody", who may write the folders but not read the file.
            if (!have("setpriv"))
                QSKIP("setpriv is not installed");
            const uid_t nobody = 65534;
            QCOMPARE(::chmod(QFile::encodeName(d.dir.path()).constData(), 0755), 0);
            for (const QString& folder : {d.config(), d.dir.filePath("prog")})
                QCOMPARE(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
            QCOMPARE(::chmod(QFile::encodeName(d.mimeapps()).constData(), 0600), 0);
            QProcess p;
            p.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                QCoreApplication::applicationFilePath(), kChildSwitch, d.data(),
                                d.config(), "/opt/mxzzuvariru", d.ini(), "zip"});
            QVERIFY(p.waitForFinished(60000));
            if (!p.readAllStandardOutput().startsWith("ready"))
                QSKIP("no process can run as another user here");
            QCOMPARE(p.exitCode(), 1);
        }
        QCOMPARE(read_all(d.mimeapps()), kUsersList);
        QVERIFY(!IniFile(d.ini()).value(u"RegRestore", u"zip"));
        QCOMPARE(QDir(d.config()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"mimeapps.list"});
    }

    // The window reads the state when it opens, not each time it comes back
    // from another window, and a refused write is reported in the user's
    // language.
    void window_reads_at_opening_and_reports_refusals()
    {
        Desktop d;
        const QByteArray ours = "[Default Applications]\napplication/zip=mxzzuvariru-zip.desktop\n";
        write_bytes(d.mimeapps(), ours);
        FileAssociations fa = d.make("/opt/mxzzuvariru");
        MessageTable messages;
        messages.str_erreur = "Error";
        messages.str_dsk_full = "Cannot write to the local disk";
        TLigne_Commande w(fa, messages);
        QEvent activate(QEvent::WindowActivate);
        w.show();
        QApplication::sendEvent(&w, &activate);
        QVERIFY(w.boite("zip")->isChecked());
        w.boite("zip")->setChecked(false);
        QApplication::sendEvent(&w, &activate);
        QVERIFY(!w.boite("zip")->isChecked());

        // Giving zip back is refused: the list is read-only.
        QVERIFY(QFile::setPermissions(d.mimeapps(), QFile::ReadOwner));
        QString caption, text;
        accept_next_box(caption, text);
        w.ValiderClick();
        QCOMPARE(caption, QStringLiteral("Error"));
        QCOMPARE(text, "Cannot write to the local disk\n" + d.mimeapps());
        QCOMPARE(read_all(d.mimeapps()), ours);
        QVERIFY(w.isHidden());
        // Opened again, the window shows what the list holds.
        w.show();
        QVERIFY(w.boite("zip")->isChecked());
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChildSwitch) == 0)
        return associate_as_child(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstFileAssociations t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_file_associations.moc"
