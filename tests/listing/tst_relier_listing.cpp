/*
 * Drives the main window's listing commands end to end on a fixture library. relier_listing wires
 * the main window to the listing and options windows; each test waits for the startup signal
 * before triggering menu actions. The windows open modally, so work inside them is queued as
 * zero-delay timers before the trigger, and runs in their event loop. The second test also runs
 * the command-line tool on the same home folder and expects its text file to match the window's
 * listing line by line.
 */
#include "listing_fixture.h"

#include "app/main_form.h"
#include "listing/liste_bd_form.h"
#include "listing/option_liste_form.h"
#include "listing/relier_listing_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace mxz;
using namespace Qt::StringLiterals;

class TestRelierListing : public QObject
{
    Q_OBJECT

private slots:
    void main_window_commands_open_the_listing_windows()
    {
        listing_fixture::Library l;
        l.make_library();
        listing_fixture::write(l.home() + u"mxzzuvariru.ini"_s,
                               (u"[config]\nmxz=Maison?0?0?"_s + l.lib() + u"\n"_s).toUtf8());
        TMxz_Viewer w(HomeFolder(l.home()), QString());
        TListe_bd liste(&w);
        Toption_liste options(&w);
        relier_listing(w, liste, options);
        QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
        w.show_at_start();
        // Startup finishes asynchronously; actions triggered before demarrage_termine would act on
        // an empty catalogue.
        QVERIFY(ready.wait(10000));
        QCOMPARE(w.catalogue().series().count(), 2);
        const int albums_before = w.catalogue().albums().count();

        // The options window opens modally; text format chosen there.
        bool options_seen = false;
        // Queued before the trigger so it runs while the options window is shown; it picks text
        // format and closes the window so trigger() returns.
        QTimer::singleShot(0, &options, [&] {
            options_seen = options.isVisible();
            options.findChild<QAbstractButton*>(u"text"_s)->click();
            options.close();
        });
        w.action("Listecondense1")->trigger();
        // Checked after trigger() returns, so the lambda has already run while the window was
        // visible.
        QVERIFY(options_seen);

        QString listed;
        // The text is read before Quitter1Click closes the window, since nothing can be read once
        // trigger() has returned.
        QTimer::singleShot(0, &liste, [&] {
            listed = liste.texte();
            liste.Quitter1Click();
        });
        w.action("ListerlesBds1")->trigger();
        QVERIFY2(listed.contains(u"\tProfils : Maison\n"_s), qPrintable(listed.left(800)));
        QVERIFY(listed.contains(u"   Lune  ("_s));
        QVERIFY(listed.contains(u"        |-> Lune.part1  ("_s));
        QVERIFY(listed.contains(u"\t2 "_s)); // the status-bar totals close the listing
        // Listing only reads the catalogue; it must not add or drop albums.
        QCOMPARE(w.catalogue().albums().count(), albums_before);
    }

    void tool_lists_what_the_window_shows()
    {
        // A Profile that references the recorded CDs: the window lists the
        // library with the CDs' Series merged in, and so does the tool.
        listing_fixture::Library l;
        l.make_library();
        l.make_cd();
        // A saved CD list whose Profile references two albums; the Etoile entry adds a third
        // Series to the fixture's two.
        listing_fixture::write(l.home() + u"sauv/Autre.bdlst"_s,
                               QByteArray("Etoile\t0000001.jpg*1048576*\\cd\\Etoile\\E 1.cbz/"
                                          "Lune\t0000002.jpg*2097152*\\cd\\Lune\\Lune 09.cbz/"));
        listing_fixture::write(
            l.home() + u"mxzzuvariru.ini"_s,
            (u"[config]\nmxz=Maison?1?0?"_s + l.lib() + u"\n[langue]\nlangue=francais\n"_s)
                .toUtf8());
        TMxz_Viewer w(HomeFolder(l.home()), QString());
        TListe_bd liste(&w);
        Toption_liste options(&w);
        relier_listing(w, liste, options);
        QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
        w.show_at_start();
        QVERIFY(ready.wait(10000));
        // Three Series show that the CD list was merged in at startup, before the listing is
        // built.
        QCOMPARE(w.catalogue().series().count(), 3);
        QTimer::singleShot(0, &options, [&] {
            options.findChild<QAbstractButton*>(u"text"_s)->click();
            options.close();
        });
        w.action("Listecondense1")->trigger();
        QString listed;
        QTimer::singleShot(0, &liste, [&] {
            listed = liste.texte();
            liste.Quitter1Click();
        });
        w.action("ListerlesBds1")->trigger();

        QTemporaryDir out;
        QProcess p;
        // The tool is given the same home folder, so it reads the same settings and CD list as the
        // window.
        p.start(QStringLiteral(MXZ_TOOL),
                {u"listing"_s, u"--home"_s, l.home(), out.path() + u"/l.txt"_s});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QFile f(out.path() + u"/l.txt"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList a = QString::fromUtf8(f.readAll()).split(u'\n');
        const QStringList b = listed.split(u'\n');
        // The Etoile size comes from the 1048576 bytes recorded in the CD list, shown as 1.00 Mo.
        QVERIFY(b.contains(u"   Etoile  (1.00 Mo - 1 Album )"_s));
        QVERIFY(b.contains(u"        |-> Lune 09"_s));
        // Equal line counts come first, so the loop below can index both lists.
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i)
            if (i != 3) // the date and time
                QCOMPARE(a[i], b[i]);
    }
};

QTEST_MAIN(TestRelierListing)
#include "tst_relier_listing.moc"
