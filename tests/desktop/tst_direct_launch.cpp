// A start with an album: the viewer opens it at once, the catalogue is never
// loaded, and closing the viewer saves its keys and ends the run.
#include "album/album_access.h"
#include "app/command_line.h"
#include "app/main_form.h"
#include "catalogue/reading_progress.h"
#include "fixture_writers.h"
#include "platform/ini_file.h"
#include "platform/name_codec.h"
#include "viewer/surface_form.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace mxz;
using fixtures::Entry;

namespace {

QList<fixtures::Entry> pages(int n)
{
    return fixtures::coloured_pages(n, 40, 60, 15);
}

// QDir().mkpath creates the parent folder first, so paths under a fresh temporary folder can be
// written. QVERIFY returns only from this helper, so a failed open leaves the calling test
// running.
void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// A home folder with one Profile, and the album lib/Nuit/Tome 1.cbz.
struct Home
{
    // The temporary folder is removed with Home, so every path below lives only as long as one
    // test.
    QTemporaryDir dir;
    QString home() const { return dir.filePath("home"); }
    QString ini() const { return dir.filePath("home/mxzzuvariru.ini"); }
    QString album() const { return dir.filePath("lib/Nuit/Tome 1.cbz"); }
    explicit Home(const QByteArray& more = {})
    {
        QDir().mkpath(dir.filePath("lib/Nuit"));
        // The album holds 20 pages stored without compression; the tests below count on this 20
        // (nb_pages, p20.jpg).
        fixtures::write_zip(album(), pages(20), fixtures::ZipMethod::Store);
        // The text in more is appended after the [viewer] group, so extra groups follow it.
        // duree_timer starts at 2000 so that a later change to 7000 is visible.
        write_bytes(ini(), "[config]\nmxz=P?0?1?" + dir.filePath("lib").toUtf8() +
                               "\n[viewer]\nduree_timer=2000\n" + more);
    }
};

// Accepts the next message box and keeps its text.
void accept_next_box(QString& text)
{
    // The timer has no parent and polls every 20 ms. It is started before the call that raises the
    // box, so it can answer a box opened from within that call.
    auto* t = new QTimer;
    t->setInterval(20);
    // text is captured by reference, so the caller's variable must outlive the first box that is
    // found.
    QObject::connect(t, &QTimer::timeout, [t, &text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
            // deleteLater stops the polling after the first box, so only one box is answered per
            // call.
            t->deleteLater();
        }
    });
    t->start();
}

} // namespace

class TstDirectLaunch : public QObject
{
    Q_OBJECT
private slots:
    void command_line_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        // A single blank is the expected result for no usable file: no argument, two arguments, or
        // an empty one.
        QTest::newRow("none") << QStringList{} << QStringLiteral(" ");
        QTest::newRow("one") << QStringList{"/bd/a b/T \"1\".cbz"}
                             << QStringLiteral("/bd/a b/T \"1\".cbz");
        // A relative name is joined to the second argument of command_line, so x/T1.cbz becomes
        // /home/u/x/T1.cbz; a leading blank stays part of the name.
        QTest::newRow("relative") << QStringList{"x/T1.cbz"} << QStringLiteral("/home/u/x/T1.cbz");
        QTest::newRow("leading blank")
            << QStringList{" T1.cbz"} << QStringLiteral("/home/u/ T1.cbz");
        QTest::newRow("two") << QStringList{"/a.cbz", "/b.cbz"} << QStringLiteral(" ");
        QTest::newRow("empty") << QStringList{""} << QStringLiteral(" ");
    }
    void command_line()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QCOMPARE(mxz::command_line(args, QStringLiteral("/home/u")), file);
    }

    void opens_at_once_and_ends_with_the_viewer()
    {
        Home h;
        // Giving the album path to the constructor makes this a direct launch.
        TMxz_Viewer w(HomeFolder(h.home()), h.album());
        w.show_at_start();
        TVisualisation& v = *w.visualisation;
        QTRY_VERIFY(v.isVisible());
        // The test waits for occupe to clear before reading page_affichee.
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 1);
        QCOMPARE(v.nb_pages, 20);
        QVERIFY(v.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w.action("Reprendrelalecture1")->isChecked());
        QCOMPARE(v.serie_lb->texte(), QStringLiteral("Série : Nuit"));
        QCOMPARE(v.album_lb->texte(), QStringLiteral("Album :  Tome 1"));
        // No splash, no Profiles, no list loaded or written.
        QVERIFY(!w.intro());
        QCOMPARE(w.menu_profils()->actions().size(), 0);
        QCOMPARE(w.catalogue().series().count(), 0);
        QVERIFY(!QFile::exists(HomeFolder(h.home()).profile_list_file(0)));

        // After Right, the test waits for occupe to clear again before the duration is changed.
        QTest::keyClick(&v, Qt::Key_Right);
        QTRY_VERIFY(!v.occupe);
        // "7" is accepted here, and closing stores it as 7000, replacing the 2000 written by Home.
        QVERIFY(v.appliquer_duree(QStringLiteral("7")));
        // Escape alone ends the run: it sets fermeture_en_cours, unticks the resume action and
        // empties rep_travail.
        QTest::keyClick(&v, Qt::Key_Escape);
        QVERIFY(!v.isVisible());
        QVERIFY(w.fermeture_en_cours);
        QVERIFY(!w.action("Reprendrelalecture1")->isChecked());
        QVERIFY(QDir(w.rep_travail).isEmpty());
        const IniFile ini(h.ini());
        QCOMPARE(ini.read_string(u"viewer", u"duree_timer", {}), QStringLiteral("7000"));
        // lanczos was never written by Home, so closing writes the viewer keys, not only the
        // changed one.
        QCOMPARE(ini.read_string(u"viewer", u"lanczos", {}), QStringLiteral("1"));
        // Nothing else was written: no history, no window placement.
        QVERIFY(ini.value(u"lastBD", u"dir") == std::nullopt);
        QVERIFY(ini.value(u"screen", u"width") == std::nullopt);
        w.quitter(); // the run has ended: nothing more is written
        QVERIFY(IniFile(h.ini()).value(u"screen", u"width") == std::nullopt);
    }

    // A direct launch keeps the page the album was left at with the other
    // albums' (the history stays as it was), and the next launch of the
    // album opens there.
    void the_page_is_kept_for_the_next_launch()
    {
        Home h;
        {
            // The inner block destroys this viewer before the progress file is read.
            TMxz_Viewer w(HomeFolder(h.home()), h.album());
            w.show_at_start();
            TVisualisation& v = *w.visualisation;
            QTRY_VERIFY(v.isVisible());
            for (int i = 0; i < 4; ++i) {
                // Both flags must clear before each key, or a press made during extraction could
                // be lost and the count would not reach 5.
                QTRY_VERIFY(!v.occupe && !v.extraction_en_cours());
                QTest::keyClick(&v, Qt::Key_Right);
            }
            QTRY_VERIFY(!v.occupe);
            QCOMPARE(v.page_affichee, 5);
            QTest::keyClick(&v, Qt::Key_Escape);
            QVERIFY(w.fermeture_en_cours);
        }
        ProgressionLecture p(HomeFolder(h.home()).progress_file());
        QVERIFY(p.charger());
        // The stored value is one less than the page shown: five Right presses from page 1 give
        // page 5, and 4 is kept under encoder_nom of the album path.
        QCOMPARE(p.page_retenue(encoder_nom(h.album())), 4);
        QVERIFY(IniFile(h.ini()).value(u"lastBD", u"dir") == std::nullopt);
        TMxz_Viewer w(HomeFolder(h.home()), h.album());
        w.show_at_start();
        TVisualisation& v = *w.visualisation;
        QTRY_VERIFY(v.isVisible());
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 5);
        QTest::keyClick(&v, Qt::Key_Escape);
    }

    // The album last read (history entry 0) resumes at its page.
    void the_last_album_resumes()
    {
        Home h;
        // The values of each key are separated by "?"; entry 0 is this album with page 14.
        const QByteArray last = "[lastBD]\ndir=" + h.album().toUtf8() +
                                "?/gone.cbz\npage=14?3\nserie=Nuit?G\nlast_name=Tome 1?g\n"
                                "last_icon_string=0?0\n";
        {
            QFile f(h.ini());
            // Append puts [lastBD] after the [viewer] group written by Home.
            QVERIFY(f.open(QIODevice::Append));
            f.write(last);
        }
        TMxz_Viewer w(HomeFolder(h.home()), h.album());
        w.show_at_start();
        TVisualisation& v = *w.visualisation;
        QTRY_VERIFY(v.isVisible());
        QTRY_VERIFY(!v.occupe);
        // Page 14 stored in history entry 0 opens as page 15, the same one-less rule as the
        // progress file.
        QCOMPARE(v.page_affichee, 15);
        QTest::keyClick(&v, Qt::Key_Escape);
        QVERIFY(w.fermeture_en_cours);
        // Closing a direct launch leaves the history as it was.
        QCOMPARE(IniFile(h.ini()).read_string(u"lastBD", u"page", {}), QStringLiteral("14?3"));
    }

    // Bad arguments go through the viewer's own error path; the run still
    // ends with the viewer.
    void bad_arguments_end_with_the_viewer_data()
    {
        QTest::addColumn<QString>("name");
        // Four kinds of bad argument: a missing file, a folder, a text file, and a .cbz whose
        // permissions are all cleared.
        QTest::newRow("missing") << QStringLiteral("none.cbz");
        QTest::newRow("folder") << QStringLiteral("lib/Nuit");
        QTest::newRow("not an album") << QStringLiteral("notes.txt");
        QTest::newRow("unreadable") << QStringLiteral("locked.cbz");
    }
    void bad_arguments_end_with_the_viewer()
    {
        QFETCH(QString, name);
        Home h;
        write_bytes(h.dir.filePath("notes.txt"), "hello");
        write_bytes(h.dir.filePath("locked.cbz"), "PK");
        QFile::setPermissions(h.dir.filePath("locked.cbz"), QFileDevice::Permissions());
        TMxz_Viewer w(HomeFolder(h.home()), h.dir.filePath(name));
        QStringList seen;
        // Both warning hooks are pointed at keep, so their messages are collected in seen.
        const auto keep = [&](const QString& text, const QString&) { seen << text; };
        w.visualisation->hote.avertir = keep;
        w.album_access().set_avertir(keep);
        w.show_at_start();
        TVisualisation& v = *w.visualisation;
        QTRY_VERIFY(v.isVisible());
        // Either outcome passes: the viewer stops being busy, or a warning was collected.
        QTRY_VERIFY(!v.occupe || !seen.isEmpty());
        QTest::keyClick(&v, Qt::Key_Escape);
        QVERIFY(!v.isVisible());
        QVERIFY(w.fermeture_en_cours);
        // The viewer keys are still saved when the album could not be opened.
        QVERIFY(IniFile(h.ini()).value(u"viewer", u"duree_timer").has_value());
    }

    // The last album, moved away since: its message, then the run ends.
    void the_last_album_gone_ends_the_run()
    {
        Home h;
        // Gone.cbz is never created; only the history entry names it.
        const QString gone = h.dir.filePath("lib/Nuit/Gone.cbz");
        {
            QFile f(h.ini());
            QVERIFY(f.open(QIODevice::Append));
            f.write("[lastBD]\ndir=" + gone.toUtf8() +
                    "\npage=3\nserie=Nuit\nlast_name=Gone\nlast_icon_string=0\n");
        }
        TMxz_Viewer w(HomeFolder(h.home()), gone);
        QString text;
        // The box handler is armed before show_at_start, the call expected to raise the box.
        accept_next_box(text);
        w.show_at_start();
        QTRY_VERIFY(w.fermeture_en_cours);
        QCOMPARE(text, "Le fichier \"" + gone + "\" est introuvable");
        // When the album is missing, the viewer is never shown.
        QVERIFY(!w.visualisation->isVisible());
    }

    // The real program: the album is extracted at once and no list is scanned.
    void the_program_opens_the_album()
    {
        Home h;
        const QString exe = h.dir.filePath("home/mxzzuvariru");
        // The built program is copied into the home folder. The test expects the copy's folder to
        // act as home, since it looks for tmp and the list file beside it.
        QVERIFY(QFile::copy(QStringLiteral(MXZ_PROGRAM), exe));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform needs no display. The XDG homes point into the temporary folder,
        // so the desktop entries written at start land there.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", h.dir.filePath("xdg-data"));
        env.insert("XDG_CONFIG_HOME", h.dir.filePath("xdg-config"));
        p.setProcessEnvironment(env);
        p.start(exe, {h.album()});
        QVERIFY(p.waitForStarted());
        // p20.jpg is the last of the 20 pages. Its appearance within 10 seconds shows the whole
        // album was extracted.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(h.dir.filePath("home/tmp/p20.jpg")), 10000);
        QVERIFY(!QFile::exists(h.dir.filePath("home/mxzzuvariru0.bdlist")));
        // The file classes are written at every start, this one too.
        QVERIFY(QFile::exists(h.dir.filePath("xdg-data/applications/mxzzuvariru-zip.desktop")));
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        // A normal exit after SIGTERM requires the program to catch the signal; an uncaught
        // SIGTERM would be reported as a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Even a full shutdown writes no list file.
        QVERIFY(!QFile::exists(h.dir.filePath("home/mxzzuvariru0.bdlist")));
    }
};

QTEST_MAIN(TstDirectLaunch)
#include "tst_direct_launch.moc"
