// The viewer's windows under a real X server and window manager, where the
// offscreen platform shows nothing: which window is above which, which one
// has the keyboard, minimizing, and the tray.  The test starts its own Xvfb
// on a free display with openbox on it, and skips when Xvfb is missing.
#include "app/main_form.h"
#include "fixture_writers.h"
#include "viewer/nfo_form.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mxz;
using fixtures::Entry;

namespace {

// A helper program (X server, window manager, tray), ended by its id when
// the test is over, or by the system when the test process dies.
struct Enfant
{
    pid_t pid = 0;

    // The child keeps the descriptors it inherits (Xvfb writes its display
    // number to one of them); its standard streams go to /dev/null.
    bool lancer(const QStringList& args)
    {
        const QString chemin = QStandardPaths::findExecutable(args.first());
        if (chemin.isEmpty())
            return false;
        std::vector<QByteArray> octets;
        octets.push_back(QFile::encodeName(chemin));
        for (qsizetype i = 1; i < args.size(); ++i)
            octets.push_back(args[i].toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : octets)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        const pid_t p = ::fork();
        if (p < 0)
            return false;
        if (p == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            const int nul = ::open("/dev/null", O_RDWR);
            if (nul >= 0) {
                ::dup2(nul, 0);
                ::dup2(nul, 1);
                ::dup2(nul, 2);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        pid = p;
        return true;
    }

    void arreter()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        // Five seconds to end, then it is killed.
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = 0;
                return;
            }
            ::usleep(50000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
};

QString sortie(const QString& programme, const QStringList& args)
{
    QProcess p;
    p.start(programme, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Xvfb on a display it chooses itself, and openbox on it.
struct ServeurX
{
    Enfant xvfb, wm;
    QByteArray display;
    QString raison;

    bool demarrer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            raison = QStringLiteral("Xvfb is not installed");
            return false;
        }
        for (const char* outil : {"openbox", "xprop", "xdotool", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty()) {
                raison = QStringLiteral("%1 is not installed").arg(QLatin1String(outil));
                return false;
            }
        int fds[2];
        if (::pipe(fds) != 0) {
            raison = QStringLiteral("no pipe");
            return false;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // The server writes the number of the display it took to fds[1].
        const bool lance = xvfb.lancer({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"),
                                        QString::number(fds[1]), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ::close(fds[1]);
        QByteArray numero;
        if (lance) {
            pollfd pf{fds[0], POLLIN, 0};
            char c;
            while (::poll(&pf, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
                numero += c;
        }
        ::close(fds[0]);
        if (numero.isEmpty()) {
            raison = QStringLiteral("Xvfb did not start");
            return false;
        }
        display = ":" + numero;
        qputenv("DISPLAY", display);
        if (!wm.lancer({QStringLiteral("openbox"), QStringLiteral("--sm-disable")})) {
            raison = QStringLiteral("openbox did not start");
            return false;
        }
        // The window manager is ready once it has announced itself (no Qt
        // application exists yet: the plain C library runs xprop).
        for (int i = 0; i < 400; ++i) {
            QByteArray lu;
            if (FILE* f = ::popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r")) {
                char buf[256];
                while (::fgets(buf, sizeof buf, f))
                    lu += buf;
                ::pclose(f);
            }
            if (lu.contains("window id"))
                return true;
            ::usleep(50000);
        }
        raison = QStringLiteral("openbox did not come up");
        return false;
    }

    void arreter()
    {
        wm.arreter();
        xvfb.arreter();
    }
};

bool g_sous_x = false;
QString g_raison;

QString id(const QWidget* w)
{
    return QStringLiteral("0x%1").arg(quint64(w->winId()), 0, 16);
}

// The client windows from the bottom of the stack to its top.
QStringList pile()
{
    const QString s =
        sortie(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    const qsizetype i = s.indexOf(u'#');
    if (i < 0)
        return {};
    QStringList res;
    for (const QString& part : s.mid(i + 1).split(u',', Qt::SkipEmptyParts))
        res << part.trimmed();
    return res;
}

QString actif()
{
    const QString s = sortie(QStringLiteral("xprop"),
                             {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const qsizetype i = s.indexOf(u'#');
    return i < 0 ? QString() : s.mid(i + 1).trimmed();
}

bool au_dessus(const QWidget* haut, const QWidget* bas)
{
    const QStringList p = pile();
    const qsizetype h = p.indexOf(id(haut)), b = p.indexOf(id(bas));
    return h >= 0 && b >= 0 && h > b;
}

// Mapped on screen (neither minimized nor withdrawn).
bool visible_x(const QWidget* w)
{
    return sortie(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id(w)})
        .contains(QLatin1String("IsViewable"));
}

bool iconifiee(const QWidget* w)
{
    return sortie(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), id(w), QStringLiteral("WM_STATE")})
        .contains(QLatin1String("Iconic"));
}

// A key as the keyboard gives it: to the window that has the focus.
void touche(const char* k)
{
    QProcess::execute(
        QStringLiteral("xdotool"),
        {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(k)});
}

QList<fixtures::Entry> pages(int n)
{
    return fixtures::coloured_pages(n, 300, 400, 30);
}

// Runs `verifier` on the first modal window that `attendue` accepts, from
// inside the event loop that shows it (the test's own code waits below that
// loop until the window closes), then closes the window if it is still open.
void sur_fenetre_modale(std::function<bool(QWidget*)> attendue,
                        std::function<void(QWidget*)> verifier)
{
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, t, [t, attendue, verifier] {
        QWidget* w = QApplication::activeModalWidget();
        if (!attendue(w))
            return;
        t->stop();
        t->deleteLater();
        QPointer<QWidget> garde(w);
        verifier(w);
        if (auto* d = qobject_cast<QDialog*>(garde.data()); d && d->isVisible())
            d->reject();
    });
    t->start();
}

// Counts the window activations and focus changes of the whole program.
struct Compteur : QObject
{
    int n = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o->isWidgetType() &&
            (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate ||
             e->type() == QEvent::FocusIn))
            ++n;
        return false;
    }
};

// The program with a library of one Series, Nuit: Tome 1 (12 pages and an
// NFO file) and Casse, an archive that does not open.
struct Programme
{
    QTemporaryDir dir;
    std::unique_ptr<TMxz_Viewer> w;

    Programme()
    {
        QDir().mkpath(dir.filePath("lib/Nuit"));
        QDir().mkpath(dir.filePath("home"));
        QList<Entry> e = pages(12);
        e << Entry{"info.nfo", QByteArray("Scan team\n")};
        fixtures::write_zip(album(), e, fixtures::ZipMethod::Store);
        QFile casse(dir.filePath("lib/Nuit/Casse.cbz"));
        if (casse.open(QIODevice::WriteOnly))
            casse.write(QByteArray(4000, 'x'));
        QFile f(dir.filePath("home/mxzzuvariru.ini"));
        if (f.open(QIODevice::WriteOnly))
            f.write(("[config]\nmxz=P?0?1?" + dir.filePath("lib") + "\n").toUtf8());
    }
    QString album() const { return dir.filePath("lib/Nuit/Tome 1.cbz"); }

    void demarrer(const QString& fichier = {})
    {
        w = std::make_unique<TMxz_Viewer>(HomeFolder(dir.filePath("home")), fichier);
        if (!fichier.isEmpty()) {
            w->show_at_start();
            return;
        }
        QSignalSpy ready(w.get(), &TMxz_Viewer::demarrage_termine);
        w->show_at_start();
        QVERIFY(ready.wait(20000));
    }
    void ouvrir(const QString& nom)
    {
        const auto& series = w->catalogue().series().items();
        for (int i = 0; i < series.size(); ++i)
            if (series[i].caption == u"Nuit")
                w->selectionner(w->ListSeries, i);
        QTRY_VERIFY(w->catalogue().albums().count() > 0);
        const auto& albums = w->catalogue().albums().items();
        for (int i = 0; i < albums.size(); ++i)
            if (albums[i].caption == nom)
                w->selectionner(w->ListAlbums, i);
        QVERIFY(w->album_selectionne() >= 0);
        // Queued: an error met while opening shows a message box that waits.
        QTimer::singleShot(0, w.get(), [this] { w->ouvrir_album_selectionne(); });
    }
    TVisualisation& v() { return *w->visualisation; }
    // The viewer is on the whole screen, on top, with the keyboard.
    void viewer_au_premier_plan()
    {
        QTRY_VERIFY_WITH_TIMEOUT(v().isVisible() && !v().occupe, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(visible_x(&v()) && actif() == id(&v()), 10000);
        // The program knows it too: keys go where it thinks the focus is.
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == v().windowHandle(), 10000);
        const auto ecran = [this] {
            QString g;
            QDebug(&g) << v().geometry() << v().frameGeometry() << v().windowState();
            return g;
        };
        // Its page area covers the screen (a window manager may keep the
        // frame of a window started with a file, off the screen's edges).
        QTRY_VERIFY2_WITH_TIMEOUT(v().geometry().contains(v().screen()->geometry()),
                                  qPrintable(ecran()), 10000);
        if (w->isVisible())
            QTRY_VERIFY_WITH_TIMEOUT(au_dessus(&v(), w.get()), 10000);
    }
};

} // namespace

class TstViewerWindows : public QObject
{
    Q_OBJECT
    Enfant tray_;

    // Opens each window the viewer opens, checks that it shows above the
    // viewer with the keyboard, closes it, and checks that the viewer has
    // the keyboard again.
    void fenetres_au_dessus(Programme& p)
    {
        TVisualisation& v = p.v();

        struct Cas
        {
            const char* quoi;
            std::function<void()> ouvrir;
            std::function<bool(QWidget*)> attendue;
            const char* fermer;
        };
        const auto nfo = [](QWidget* w) { return dynamic_cast<Tnfo*>(w) != nullptr; };
        const Cas cas[] = {
            {"page list (L)", [] { touche("l"); }, nfo, "Escape"},
            {"NFO text (N)", [] { touche("n"); }, nfo, "Escape"},
            {"key help (F1)", [] { touche("F1"); }, nfo, "Escape"},
            {"save dialog (Ctrl+S)", [] { touche("ctrl+s"); },
             [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }, "Escape"},
            {"slide-show duration",
             [&v] {
                 QMetaObject::invokeMethod(v.action("Dure1"), "trigger", Qt::QueuedConnection);
             },
             [](QWidget* w) { return qobject_cast<QInputDialog*>(w) != nullptr; }, "Escape"},
        };
        for (const Cas& c : cas) {
            bool vu = false;
            sur_fenetre_modale(c.attendue, [&](QWidget* f) {
                vu = true;
                QTRY_VERIFY2_WITH_TIMEOUT(visible_x(f) && actif() == id(f), c.quoi, 10000);
                QVERIFY2(au_dessus(f, &v), c.quoi);
                QVERIFY2(au_dessus(&v, p.w.get()), c.quoi);
                if (auto* d = qobject_cast<QFileDialog*>(f)) {
                    // The keyboard reaches the dialog's name box, and the
                    // program does not pass the activation back and forth
                    // between the dialog and the viewer (a short watch: such
                    // a relay changes the active window many times a second).
                    auto* nom = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    QVERIFY(nom);
                    QProcess::execute(QStringLiteral("xdotool"),
                                      {QStringLiteral("type"), QStringLiteral("zq")});
                    QTRY_VERIFY_WITH_TIMEOUT(nom->text().contains(QLatin1String("zq")), 10000);
                    Compteur compteur;
                    qApp->installEventFilter(&compteur);
                    QTest::qWait(500);
                    qApp->removeEventFilter(&compteur);
                    QVERIFY2(compteur.n <= 2, qPrintable(QString::number(compteur.n)));
                    QCOMPARE(actif(), id(f));
                }
                touche(c.fermer);
                QTRY_VERIFY2_WITH_TIMEOUT(!f->isVisible(), c.quoi, 10000);
            });
            c.ouvrir();
            QTRY_VERIFY2_WITH_TIMEOUT(vu && (!QApplication::activeModalWidget() ||
                                             QApplication::activeModalWidget() == &v),
                                      c.quoi, 20000);
            QTRY_VERIFY2_WITH_TIMEOUT(actif() == id(&v), c.quoi, 10000);
        }
    }

private slots:
    void initTestCase()
    {
        if (!g_sous_x)
            QSKIP(qPrintable(g_raison));
    }

    void cleanupTestCase() { tray_.arreter(); }

    // Every window opened from the viewer shows above it, takes the
    // keyboard, and leaves the main window where it is, below the viewer.
    // When it closes, the viewer has the keyboard again.
    void windows_opened_from_the_viewer_stay_above_it()
    {
        Programme p;
        p.demarrer();
        // Created as the program creates it: a window of the main window.
        Tnfo nfo_fenetre(p.w.get());
        p.w->set_nfo(&nfo_fenetre);
        p.ouvrir(QStringLiteral("Tome 1"));
        p.viewer_au_premier_plan();
        TVisualisation& v = p.v();
        fenetres_au_dessus(p);
        touche("Escape");
        QTRY_VERIFY(!v.isVisible());

        // An album that cannot be extracted: the error shows above the
        // viewer that is opening it.
        bool vu = false;
        sur_fenetre_modale([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                           [&](QWidget* boite) {
                               vu = true;
                               QTRY_VERIFY_WITH_TIMEOUT(visible_x(boite) && actif() == id(boite),
                                                        10000);
                               QVERIFY(au_dessus(boite, &v));
                               QVERIFY(au_dessus(&v, p.w.get()));
                               touche("Return");
                               QTRY_VERIFY_WITH_TIMEOUT(!boite->isVisible(), 10000);
                           });
        p.ouvrir(QStringLiteral("Casse"));
        QTRY_VERIFY_WITH_TIMEOUT(vu && v.isVisible() && !v.occupe, 20000);
        touche("Escape");
        QTRY_VERIFY(!v.isVisible());
    }

    // "M" with no tray on the desktop: the viewer and the main window are
    // minimized together; bringing the main window back from the task bar
    // brings the viewer back over it, on the whole screen, with the keyboard.
    // The same in a run started with a file.
    void minimize_without_a_tray()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray is present");
        for (bool avec_fichier : {false, true}) {
            Programme p;
            if (avec_fichier) {
                p.demarrer(p.album());
            } else {
                p.demarrer();
                p.ouvrir(QStringLiteral("Tome 1"));
            }
            p.viewer_au_premier_plan();
            TVisualisation& v = p.v();
            touche("m");
            QTRY_VERIFY_WITH_TIMEOUT(iconifiee(&v) && !visible_x(&v), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!visible_x(p.w.get()), 10000);
            QVERIFY(p.w->visionneuse_ouverte);

            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowactivate"), id(p.w.get())});
            p.viewer_au_premier_plan();
            QVERIFY(!v.isMinimized());
            // The viewer still answers the keyboard.
            const int page = v.page_affichee;
            touche("Right");
            QTRY_COMPARE_WITH_TIMEOUT(v.page_affichee, page + 1, 10000);
            if (!avec_fichier) {
                touche("Escape");
                QTRY_VERIFY(!v.isVisible());
            }
        }
    }

    // With a tray: "M" takes both windows off the screen; the tray icon
    // brings the viewer back on the whole screen with the keyboard.
    void minimize_to_the_tray_and_back()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            if (!tray_.lancer({QStringLiteral("trayer"), QStringLiteral("--edge"),
                               QStringLiteral("bottom"), QStringLiteral("--SetDockType"),
                               QStringLiteral("true")}))
                QSKIP("no tray program (trayer) installed");
            QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 20000);
        }
        for (bool avec_fichier : {false, true}) {
            Programme p;
            if (avec_fichier) {
                p.demarrer(p.album());
            } else {
                p.demarrer();
                p.ouvrir(QStringLiteral("Tome 1"));
            }
            QVERIFY(p.w->TrayIcon);
            p.viewer_au_premier_plan();
            TVisualisation& v = p.v();
            touche("m");
            QTRY_VERIFY_WITH_TIMEOUT(!v.isVisible() && !p.w->isVisible(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!visible_x(&v) && !visible_x(p.w.get()), 10000);

            emit p.w->TrayIcon->activated(QSystemTrayIcon::Trigger);
            p.viewer_au_premier_plan();
            const int page = v.page_affichee;
            touche("Right");
            QTRY_COMPARE_WITH_TIMEOUT(v.page_affichee, page + 1, 10000);
            if (!avec_fichier) {
                touche("Escape");
                QTRY_VERIFY(!v.isVisible());
            }
        }
    }
};

int main(int argc, char** argv)
{
    ServeurX x;
    g_sous_x = x.demarrer();
    g_raison = x.raison;
    if (g_sous_x)
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        x.arreter();
    int rc = 0;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        TstViewerWindows t;
        rc = QTest::qExec(&t, argc, argv);
    }
    x.arreter();
    return rc;
}

#include "tst_viewer_windows.moc"
