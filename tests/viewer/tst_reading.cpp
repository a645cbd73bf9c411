// Reading an album from the main window: the viewer opens the selected
// album, closing records the page, and the same album resumes there, also
// after a restart.
#include "app/main_form.h"
#include "fixture_writers.h"
#include "platform/ini_file.h"
#include "viewer/surface_form.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mxz;
using fixtures::Entry;

namespace {

QList<fixtures::Entry> pages(int n)
{
    return fixtures::coloured_pages(n, 40, 60, 30);
}

struct Programme
{
    QTemporaryDir dir;
    std::unique_ptr<TMxz_Viewer> w;

    void demarrer()
    {
        // The file is only written when it is missing, so the second demarrer after a restart
        // reads what the first run saved instead of a fresh configuration.
        if (!QFile::exists(dir.filePath("home/mxzzuvariru.ini"))) {
            QDir().mkpath(dir.filePath("home"));
            QFile f(dir.filePath("home/mxzzuvariru.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The mxz entry of [config] names the lib folder of the temporary dir as the library,
            // after its fixed prefix.
            f.write(("[config]\nmxz=P?0?1?" + dir.filePath("lib") + "\n").toUtf8());
        }
        // The empty second argument names no file, so the main window starts on its catalogue and
        // the test waits for demarrage_termine.
        w = std::make_unique<TMxz_Viewer>(HomeFolder(dir.filePath("home")), QString());
        // The spy is connected before show_at_start, so a signal emitted during that call is still
        // caught.
        QSignalSpy ready(w.get(), &TMxz_Viewer::demarrage_termine);
        w->show_at_start();
        QVERIFY(ready.wait(10000));
    }
    void choisir(const QString& serie, const QString& album)
    {
        // The loops do not break: with duplicate captions the last match is selected, and with no
        // match the album_selectionne check fails.
        const auto& series = w->catalogue().series().items();
        for (int i = 0; i < series.size(); ++i)
            if (series[i].caption == serie)
                w->selectionner(w->ListSeries, i);
        // The album list fills only after the series is selected, so this polls instead of reading
        // it at once.
        QTRY_VERIFY(w->catalogue().albums().count() > 0);
        const auto& albums = w->catalogue().albums().items();
        for (int i = 0; i < albums.size(); ++i)
            if (albums[i].caption == album)
                w->selectionner(w->ListAlbums, i);
        QVERIFY(w->album_selectionne() >= 0);
    }
    // Valid only after demarrer has built w; it dereferences the viewer directly.
    TVisualisation& v() { return *w->visualisation; }
    void touche(int key)
    {
        // Keys are read once the album is extracted, as a reader who waits.
        QTRY_VERIFY(!v().extraction_en_cours());
        QTest::keyClick(&v(), Qt::Key(key));
        // Waiting until occupe clears keeps the next key from reaching a viewer still busy with
        // this one.
        QTRY_VERIFY(!v().occupe);
    }
};

} // namespace

class TstReading : public QObject
{
    Q_OBJECT
private slots:
    void read_close_and_resume()
    {
        Programme p;
        QDir().mkpath(p.dir.filePath("lib/Nuit"));
        fixtures::write_zip(p.dir.filePath("lib/Nuit/Tome 1.cbz"), pages(20),
                            fixtures::ZipMethod::Store);
        fixtures::write_zip(p.dir.filePath("lib/Nuit/Tome 2.cbz"), pages(4),
                            fixtures::ZipMethod::Store);
        p.demarrer();
        p.choisir("Nuit", "Tome 1");
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(p.v().isVisible());
        QTRY_VERIFY(!p.v().occupe);
        // page_affichee counts from 1: the cover is page 1.
        QCOMPARE(p.v().page_affichee, 1);
        QCOMPARE(p.v().nb_pages, 20);
        QVERIFY(p.w->visionneuse_ouverte);
        // The labels name what is read.
        QCOMPARE(p.v().serie_lb->texte(), QStringLiteral("Série : Nuit"));
        QCOMPARE(p.v().album_lb->texte(), QStringLiteral("Album :  Tome 1"));
        // Fourteen Right presses from page 1 land on page 15.
        for (int i = 0; i < 14; ++i)
            p.touche(Qt::Key_Right);
        QCOMPARE(p.v().page_affichee, 15);
        p.touche(Qt::Key_Escape);
        QVERIFY(!p.v().isVisible());
        QVERIFY(!p.w->visionneuse_ouverte);
        // The recorded page is zero-based: page 15 on screen is stored as 14.
        QCOMPARE(p.w->dernier_lu.page, 14);
        QCOMPARE(p.w->settings.last_page, QStringLiteral("14"));
        QCOMPARE(p.w->settings.last_name, QStringLiteral("Tome 1"));
        // Closing empties the work folder of the extracted pages.
        QVERIFY(QDir(p.w->rep_travail).isEmpty());

        // The same album again resumes at its page.
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        // Stored page 14 is shown again as page 15.
        QCOMPARE(p.v().page_affichee, 15);
        QVERIFY(!p.w->action("Reprendrelalecture1")->isChecked());
        p.touche(Qt::Key_Right);
        p.touche(Qt::Key_Escape);

        // Another album starts at its cover and goes first in the history.
        p.choisir("Nuit", "Tome 2");
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        QCOMPARE(p.v().page_affichee, 1);
        p.touche(Qt::Key_Escape);
        // The history lists the newest album first, joined by '?'. Tome 2 closed on its cover is
        // stored as 0. Tome 1 was left on page 16 (15 plus one Right), which is stored as 15.
        QCOMPARE(p.w->settings.last_name, QStringLiteral("Tome 2?Tome 1"));
        QCOMPARE(p.w->settings.last_page, QStringLiteral("0?15"));

        // Across a restart: the menu's resume opens the last one read.
        p.w->quitter();
        // The window is destroyed before the ini is read, and a new one is built from that ini by
        // demarrer.
        p.w.reset();
        const IniFile ini(p.dir.filePath("home/mxzzuvariru.ini"));
        QCOMPARE(ini.read_string(u"lastBD", u"last_name", {}), QStringLiteral("Tome 2?Tome 1"));
        QCOMPARE(ini.read_string(u"viewer", u"lanczos", {}), QStringLiteral("1"));
        p.demarrer();
        // After the restart, dernier_lu is the first history entry, Tome 2.
        QCOMPARE(p.w->dernier_lu.nom, QStringLiteral("Tome 2"));
        p.w->action("Reprendrelalecture1")->trigger();
        QTRY_VERIFY(p.v().isVisible());
        QTRY_VERIFY(!p.v().occupe);
        QCOMPARE(p.v().nb_pages, 4);
        // Tome 2 was stored at 0, so it resumes at its cover.
        QCOMPARE(p.v().page_affichee, 1);
        QVERIFY(!p.w->action("Reprendrelalecture1")->isChecked());
        p.touche(Qt::Key_Escape);
    }

    // Quitting while the viewer is open (from the tray, or a session that
    // ends) keeps the page on screen for the next resume.
    void quitting_while_reading_keeps_the_page()
    {
        Programme p;
        QDir().mkpath(p.dir.filePath("lib/Nuit"));
        fixtures::write_zip(p.dir.filePath("lib/Nuit/Tome 1.cbz"), pages(8),
                            fixtures::ZipMethod::Store);
        p.demarrer();
        p.choisir("Nuit", "Tome 1");
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        for (int i = 0; i < 5; ++i)
            p.touche(Qt::Key_Right);
        // Five Right presses from page 1 give page 6.
        QCOMPARE(p.v().page_affichee, 6);
        p.w->quitter();
        // quitter empties the work folder even while the viewer is still open.
        QVERIFY(QDir(p.w->rep_travail).isEmpty());
        p.w.reset();
        const IniFile ini(p.dir.filePath("home/mxzzuvariru.ini"));
        QCOMPARE(ini.read_string(u"lastBD", u"last_name", {}), QStringLiteral("Tome 1"));
        // Page 6 on screen is stored zero-based, as 5.
        QCOMPARE(ini.read_string(u"lastBD", u"page", {}), QStringLiteral("5"));
    }

    // A click on the blank part of the Series list leaves it without a
    // selection while the album list still shows that Series' albums: the
    // album opened from there still belongs to its Series.
    void series_list_without_selection()
    {
        Programme p;
        QDir().mkpath(p.dir.filePath("lib/Nuit"));
        fixtures::write_zip(p.dir.filePath("lib/Nuit/Tome 1.cbz"), pages(3),
                            fixtures::ZipMethod::Store);
        p.demarrer();
        p.choisir("Nuit", "Tome 1");
        // The test sends a Ctrl-click at the centre of the current series row and expects it to
        // leave the list with no selection.
        QTest::mouseClick(p.w->ListSeries->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          p.w->ListSeries->visualRect(p.w->ListSeries->currentIndex()).center());
        QCOMPARE(p.w->serie_selectionnee(), -1);
        QVERIFY(p.w->album_selectionne() >= 0);
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        QCOMPARE(p.v().serie_lb->texte(), QStringLiteral("Série : Nuit"));
        p.touche(Qt::Key_Escape);
        // The Series saved with the album comes from the album list's Series, not from the now
        // empty selection.
        QCOMPARE(p.w->settings.last_serie, QStringLiteral("Nuit"));
    }

    void resume_of_a_missing_album_says_so()
    {
        Programme p;
        QDir().mkpath(p.dir.filePath("lib/Nuit"));
        fixtures::write_zip(p.dir.filePath("lib/Nuit/Tome 1.cbz"), pages(3),
                            fixtures::ZipMethod::Store);
        p.demarrer();
        // The album named here was never written, so resuming must fail.
        p.w->dernier_lu.dir = p.dir.filePath("lib/Gone/Tome 9.cbz");
        p.w->dernier_lu.serie = QStringLiteral("Gone");
        p.w->dernier_lu.nom = QStringLiteral("Tome 9");
        QString text;
        // The timer is armed before the call because the message box runs its own modal loop. The
        // lambda reads and accepts the box from inside that loop. If no box shows, text stays
        // empty and the comparison fails.
        QTimer::singleShot(50, [&text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        p.w->reprendre_derniere_lecture();
        QCOMPARE(text, "Le fichier \"" + p.dir.filePath("lib/Gone/Tome 9.cbz") + "\" est introuvable");
        QVERIFY(!p.v().isVisible());
        QVERIFY(!p.w->visionneuse_ouverte);
    }
};

QTEST_MAIN(TstReading)
#include "tst_reading.moc"
