#include "app/application_names.h"
#include "app/main_form.h"
#include "fixture_writers.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"

#include <QScreen>
#include <QSplitterHandle>

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace mxz;

namespace {

void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// The raw line of a key, as the file holds it.
QByteArray ini_line(const QString& path, const QByteArray& prefix)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line;
    return {};
}

// The first of `lines` ("key=value") that the file does not hold as it is,
// or nothing.
QByteArray first_changed(const QString& path, const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines)
        if (ini_line(path, line.left(line.indexOf('=') + 1)) != line)
            return line;
    return {};
}

// True once the process has a handler of its own for SIGTERM.
bool catches_sigterm(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

const QByteArray kTwoProfiles = "mxz=R&D?1?0?/bd/a%3Fb?/bd/c*Kids?0?1?/bd/kids \xc3\xa9t\xc3\xa9";

// Runs start-up to its ready state.
void start(TMxz_Viewer& w)
{
    QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
    w.show_at_start();
    QVERIFY(ready.wait(10000));
}

} // namespace

class TstMainForm : public QObject
{
    Q_OBJECT
private slots:
    void first_run_defaults()
    {
        QTemporaryDir dir;
        // What an interrupted save left behind goes at start.
        write_bytes(dir.filePath("mxzzuvariru.ini.Ab12Cd"), "[config]\n");
        TMxz_Viewer w(HomeFolder(dir.path()), QString());
        QVERIFY(!QFile::exists(dir.filePath("mxzzuvariru.ini.Ab12Cd")));
        QCOMPARE(w.width(), 640);
        QCOMPARE(w.height(), 480);
        QCOMPARE(w.ratio_image, 0.5);
        QCOMPARE(w.ratio_albums, 0.25);
        QVERIFY(w.intro());
        start(w);
        QVERIFY(!w.premier_demarrage);
        QVERIFY(!w.intro());
        QVERIFY(w.action("Barredestatut1")->isChecked());
        QVERIFY(w.action("Lanczos")->isChecked());
        QVERIFY(!w.action("Sauvegarderlaliste1")->isChecked());
        QVERIFY(!w.action("Gestiondespacks1")->isChecked());
        QVERIFY(!w.action("Sriesrpertoiresracines1")->isChecked());
        QCOMPARE(w.ListSeries->palette().color(QPalette::Text), QColor(255, 255, 0));
        QCOMPARE(w.ListAlbums->palette().color(QPalette::Text), QColor(0, 255, 0));
        QCOMPARE(w.langue_courante, QStringLiteral("English"));
        // The new Profile was scanned (nothing) and its list written.
        QVERIFY(QFile::exists(HomeFolder(dir.path()).profile_list_file(0)));
        QCOMPARE(w.menu_profils()->actions().size(), 0);
    }

    // The platform adds the application's display name to captions that do
    // not end with it: none is set, so the caption reads as designed.
    void caption_is_shown_as_set()
    {
        nommer_application();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
        QTemporaryDir dir;
        TMxz_Viewer w(HomeFolder(dir.path()), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("Norvane Mxz Zuvariru - Quillet Edition"));
    }

    void components_carry_their_names()
    {
        QTemporaryDir dir;
        TMxz_Viewer w(HomeFolder(dir.path()), QString());
        for (const char* name :
             {"ToobBar_menu", "ListSeries", "Splitter1", "Panel_mxz", "Fichier", "ListAlbums",
              "Separation_droite", "Panel_image", "Preview", "Status", "bRepdreLect", "bRech",
              "bLanczos", "bPacks", "bRepRac", "bActSer", "bActAlb", "bAideGen", "bAideView"})
            QVERIFY2(w.findChild<QWidget*>(QString::fromLatin1(name)), name);
        QCOMPARE(w.action("Quitter1")->shortcut(), QKeySequence(Qt::Key_F12));
        QCOMPARE(w.action("Lanczos")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }

    void loads_settings_and_shows_the_scanned_library()
    {
        QTemporaryDir dir;
        write_bytes(dir.filePath("lib/Orion/t1.cbz"), QByteArray(1048576, 'a'));
        write_bytes(dir.filePath("lib/Vega/v1.cbz"), QByteArray(1048576, 'b'));
        write_bytes(dir.filePath("lib/Vega/v2.cbz"), QByteArray(1048576, 'b'));
        write_bytes(dir.filePath("home/mxzzuvariru.ini"),
                    ("[config]\nmxz=Mine?0?1?" + dir.filePath("lib") +
                     "\nratio_panel_img=0\nracine=-1\n[screen]\nwidth=700\nheight=500\n[font]\n"
                     "SerieTxtColor=$00123456\n[viewer]\nduree_timer=2500\nrouge=7\n")
                        .toUtf8());
        TMxz_Viewer w(HomeFolder(dir.filePath("home")), QString());
        QCOMPARE(w.ratio_image, 0.01);
        QCOMPARE(w.width(), 700);
        QCOMPARE(w.windowTitle(), QStringLiteral("Norvane Mxz Zuvariru - Quillet Edition"));
        start(w);
        QVERIFY(w.action("Sriesrpertoiresracines1")->isChecked());
        QCOMPARE(w.catalogue().series().count(), 2);
        QCOMPARE(w.catalogue().series().item(1).caption, QStringLiteral("Vega"));
        QCOMPARE(w.status_panels[2]->text(), QStringLiteral("Nombre d'albums : 3"));
        QCOMPARE(w.ListSeries->palette().color(QPalette::Text), QColor(0x56, 0x34, 0x12));
        QCOMPARE(w.menu_profils()->actions().size(), 1);
        QVERIFY(w.menu_profils()->actions()[0]->isChecked());

        w.quitter();
        w.quitter(); // a second request does nothing
        const IniFile ini(dir.filePath("home/mxzzuvariru.ini"));
        QCOMPARE(ini.read_string(u"config", u"racine", {}), QStringLiteral("-1"));
        QCOMPARE(ini.read_string(u"config", u"mxz", {}), "Mine?0?0?" + dir.filePath("lib"));
        QCOMPARE(ini.read_string(u"font", u"SerieTxtColor", {}), QStringLiteral("$00123456"));
        QCOMPARE(ini.read_string(u"font", u"AlbumTxtColor", {}), QStringLiteral("clLime"));
        // The viewer was not opened: its keys stay as they were.
        QCOMPARE(ini.read_string(u"viewer", u"duree_timer", {}), QStringLiteral("2500"));
        QCOMPARE(ini.read_string(u"viewer", u"rouge", {}), QStringLiteral("7"));
        QVERIFY(ini.value(u"viewer", u"elargir") == std::nullopt);
        QVERIFY(QDir(dir.filePath("home/tmp")).isEmpty());
    }

    void oversized_list_shows_message_and_empty_list()
    {
        QTemporaryDir dir;
        write_bytes(dir.filePath("home/mxzzuvariru.ini"), "[config]\nmxz=P?0?0?/nonexistent\n");
        write_bytes(dir.filePath("home/mxzzuvariru0.bdlist"), QByteArray(500000, '*'));
        TMxz_Viewer w(HomeFolder(dir.filePath("home")), QString());
        bool seen = false;
        QTimer::singleShot(0, [] {}); // keep the loop busy while the box waits
        auto closer = new QTimer(&w);
        connect(closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = box->text().startsWith(QStringLiteral("Fichier de sauvegarde trop grand"));
                box->accept();
            }
        });
        closer->start(20);
        start(w);
        QVERIFY(seen);
        QCOMPARE(w.catalogue().series().count(), 0);
    }

    // A start with an album reads neither the Profiles nor the main
    // window's toggles, bars, language, font and placement: however it ends
    // (Esc, or SIGTERM at a logout) it leaves them exactly as stored, and
    // the next ordinary start finds its menu bar, tool bar and status bar.
    void start_with_a_file_keeps_what_it_did_not_read()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("mxzzuvariru.ini");
        const QList<QByteArray> kept{kTwoProfiles,  "activeprofil=1",     "Menu=1",
                                     "outils=1",    "status=1",           "auto_load=1",
                                     "affich=1",    "ListFontSize=14",    "ListFontName=Serif",
                                     "langue=Deutsch", "width=700",       "height=500",
                                     "top=20",      "state=0",            "ratio_panel_img=0.4"};
        const QByteArray stored = "[config]\n" + kTwoProfiles +
                                  "\nactiveprofil=1\nauto_load=1\naffich=1\nratio_panel_img=0.4\n"
                                  "[Affichage]\nMenu=1\noutils=1\nstatus=1\n[langue]\nlangue=Deutsch\n"
                                  "[font]\nListFontSize=14\nListFontName=Serif\n"
                                  "[screen]\nwidth=700\nheight=500\ntop=20\nstate=0\n"
                                  "[viewer]\nduree_timer=2500\n";
        write_bytes(ini, stored);
        QVERIFY(fixtures::write_zip(dir.filePath("a.cbz"),
                                    {{"p1.jpg", fixtures::jpeg(40, 60, Qt::red)},
                                     {"p2.jpg", fixtures::jpeg(40, 60, Qt::blue)}},
                                    fixtures::ZipMethod::Store));
        {
            TMxz_Viewer w(HomeFolder(dir.path()), dir.filePath("a.cbz"));
            QCOMPARE(w.catalogue().profiles().count(), 0);
            w.quitter();
        }
        QCOMPARE(first_changed(ini, kept), QByteArray());
        QCOMPARE(ini_line(ini, "racine="), QByteArray("racine=-2")); // the save did run

        // The same through the real program, its viewer open, ended by SIGTERM.
        write_bytes(ini, stored);
        const QString exe = dir.filePath("mxzzuvariru");
        QVERIFY(QFile::copy(QStringLiteral(MXZ_PROGRAM), exe));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(exe, {dir.filePath("a.cbz")});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(catches_sigterm(p.processId()), 10000);
        // The album's pages in the work folder: the viewer is open.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(dir.filePath("tmp")).isEmpty(), 10000);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first_changed(ini, kept), QByteArray());
        // The viewer's own keys, which it read, were written back.
        QCOMPARE(ini_line(ini, "duree_timer="), QByteArray("duree_timer=2500"));
        QCOMPARE(ini_line(ini, "elargir="), QByteArray("elargir=0"));

        // The next ordinary start shows the bars.
        TMxz_Viewer w(HomeFolder(dir.path()), QString());
        start(w);
        QVERIFY(w.action("Menu1")->isChecked());
        QVERIFY(w.action("Barredoutils1")->isChecked());
        QVERIFY(w.action("Barredestatut1")->isChecked());
    }

    // A settings or list file that is a FIFO, or a link to one, is neither
    // read nor replaced; the user is told once for each, and neither the
    // list written at start nor the save at exit adds a message of its own.
    void special_files_are_left_alone()
    {
        QTemporaryDir dir;
        const HomeFolder home(dir.path());
        const QString fifo = dir.filePath("settings.fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, home.settings_file()));
        QCOMPARE(::mkfifo(QFile::encodeName(home.profile_list_file(0)).constData(), 0600), 0);
        QStringList told, boxes;
        set_special_file_notice([&told](const QString& path) { told << path; });
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->accept();
            }
        });
        closer.start(20);
        {
            TMxz_Viewer w(home, QString());
            start(w);
            w.quitter();
        }
        set_special_file_notice({});
        QCOMPARE(told, (QStringList{home.settings_file(), home.profile_list_file(0)}));
        QCOMPARE(boxes, QStringList());
        for (const QString& path : {fifo, home.profile_list_file(0)}) {
            struct stat st
            {
            };
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }
    }

    // Values out of range or beyond the screen fall back or are clamped, and
    // are written back that way.
    void out_of_range_settings()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("mxzzuvariru.ini");
        write_bytes(ini, "[config]\nratio_panel_img=nan\nratio_panel_mxz=-5\nracine=-1.7\n"
                         "[screen]\nwidth=2147483647\nheight=20000\ntop=2147483647\nleft=-9\n"
                         "[font]\nListFontSize=2147483647\n");
        TMxz_Viewer w(HomeFolder(dir.path()), QString());
        QCOMPARE(w.ratio_image, 0.5);
        QCOMPARE(w.ratio_albums, 0.25);
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY(w.width() <= screen.width());
        QVERIFY(w.height() <= screen.height());
        start(w);
        QVERIFY(!w.action("Sriesrpertoiresracines1")->isChecked());
        QCOMPARE(w.ListAlbums->font().pointSize(), 46);
        w.quitter();
        const IniFile saved(ini);
        QCOMPARE(saved.read_string(u"config", u"racine", {}), QStringLiteral("-2"));
        QCOMPARE(saved.read_string(u"config", u"ratio_panel_img", {}), QStringLiteral("0.5"));
        QCOMPARE(saved.read_string(u"config", u"ratio_panel_mxz", {}), QStringLiteral("0.25"));
        QVERIFY(saved.read_int(u"screen", u"width", -1) <= screen.width());
        QVERIFY(saved.read_int(u"screen", u"height", -1) <= screen.height());
        QCOMPARE(saved.read_string(u"font", u"ListFontSize", {}), QStringLiteral("46"));
    }

    // With the proportions kept the cover's splitter handle stays hidden,
    // through later layout passes too.
    void kept_proportions_hide_the_splitter()
    {
        QTemporaryDir dir;
        TMxz_Viewer w(HomeFolder(dir.path()), QString());
        start(w);
        QVERIFY(w.action("AffichagePhotosProportionnel1")->isChecked());
        QSplitterHandle* handle = w.Separation_droite->handle(1);
        QVERIFY(!handle->isVisible());
        w.resize(w.width() - 40, w.height() - 30);
        w.Separation_droite->refresh();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!handle->isVisible());
        w.chk_cons_prop();
        QTRY_VERIFY(handle->isVisible());
        w.chk_cons_prop();
        QVERIFY(!handle->isVisible());
    }

    // The real program, ended by SIGTERM: settings saved, work folder emptied.
    void sigterm_saves_settings()
    {
        QTemporaryDir dir;
        const QString exe = dir.filePath("mxzzuvariru");
        QVERIFY(QFile::copy(QStringLiteral(MXZ_PROGRAM), exe));
        write_bytes(dir.filePath("mxzzuvariru.ini"), "[config]\nlanczos=0\n");
        // What runs killed while writing left beside the files the program
        // writes outside its home, and beside a language file.
        const QStringList leftovers{"config/mimeapps.list.Zx9yW8",
                                    "data/applications/mxzzuvariru-zip.desktop.Q1w2E3",
                                    "translate/English.ini.aB3dE4"};
        for (const QString& name : leftovers)
            write_bytes(dir.filePath(name), "half");
        write_bytes(dir.filePath("config/mimeapps.list.backup"), "the user's");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("mxzzuvariru0.bdlist")), 10000);
        write_bytes(dir.filePath("tmp/leftover.jpg"), "x");
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const IniFile ini(dir.filePath("mxzzuvariru.ini"));
        QCOMPARE(ini.read_string(u"config", u"lanczos", {}), QStringLiteral("0"));
        QCOMPARE(ini.read_string(u"screen", u"width", {}), QStringLiteral("640"));
        QVERIFY(!QFile::exists(dir.filePath("tmp/leftover.jpg")));
        for (const QString& name : leftovers)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(QFile::exists(dir.filePath("config/mimeapps.list.backup")));
    }
};

QTEST_MAIN(TstMainForm)
#include "tst_main_form.moc"
