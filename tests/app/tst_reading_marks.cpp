// Where the reader stopped in each album, seen from the main window: the
// viewer's close notes the page, the album list shows read, started and
// unread albums in colours of their own (set in the font window), its
// pop-up marks an album read or unread, and all of it survives a restart.
#include "app/main_form.h"
#include "fixture_writers.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "prefs/font_dialogue_form.h"
#include "prefs/relier_police_form.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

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

    Programme()
    {
        QDir().mkpath(dir.filePath("lib/Nuit"));
        QDir().mkpath(dir.filePath("home"));
        fixtures::write_zip(dir.filePath("lib/Nuit/Tome 1.cbz"), pages(20),
                            fixtures::ZipMethod::Store);
        fixtures::write_zip(dir.filePath("lib/Nuit/Tome 2.cbz"), pages(4),
                            fixtures::ZipMethod::Store);
        fixtures::write_zip(dir.filePath("lib/Nuit/Tome 3.cbz"), pages(3),
                            fixtures::ZipMethod::Store);
        QFile f(dir.filePath("home/mxzzuvariru.ini"));
        if (f.open(QIODevice::WriteOnly))
            f.write(("[config]\nmxz=P?0?1?" + dir.filePath("lib") + "\n").toUtf8());
    }
    void demarrer()
    {
        w = std::make_unique<TMxz_Viewer>(HomeFolder(dir.filePath("home")), QString());
        QSignalSpy ready(w.get(), &TMxz_Viewer::demarrage_termine);
        w->show_at_start();
        QVERIFY(ready.wait(10000));
        w->selectionner(w->ListSeries, 0);
        QTRY_COMPARE(w->catalogue().albums().count(), 3);
    }
    int rang(const QString& album) const
    {
        const auto& albums = w->catalogue().albums().items();
        for (int i = 0; i < albums.size(); ++i)
            if (albums[i].caption == album)
                return i;
        return -1;
    }
    QString locator(const QString& album) const
    {
        return w->catalogue().albums().item(rang(album)).sub_item(1);
    }
    void choisir(const QString& album) { w->selectionner(w->ListAlbums, rang(album)); }
    TVisualisation& v() { return *w->visualisation; }
    void touche(int key)
    {
        QTRY_VERIFY(!v().extraction_en_cours());
        QTest::keyClick(&v(), Qt::Key(key));
        QTRY_VERIFY(!v().occupe);
    }
    // Opens an album, turns `turns` pages (or goes to the end), closes.
    void lire(const QString& album, int turns, bool to_end = false)
    {
        choisir(album);
        w->ouvrir_album_selectionne();
        QTRY_VERIFY(v().isVisible());
        QTRY_VERIFY(!v().occupe);
        if (to_end)
            touche(Qt::Key_End);
        for (int i = 0; i < turns; ++i)
            touche(Qt::Key_Right);
        touche(Qt::Key_Escape);
        QVERIFY(!v().isVisible());
    }
    QAction* menu(const char* name) const
    {
        return w->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Whether the album's row, drawn, holds text pixels near `c`.
    bool ligne_montre(const QString& album, const QColor& c) const
    {
        const QRect r = w->ListAlbums->visualRect(w->catalogue().albums().index(rang(album), 0));
        const QImage img = w->ListAlbums->viewport()->grab(r).toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                        std::abs(p.blue() - c.blue()) <
                    40)
                    return true;
            }
        return false;
    }
};

} // namespace

class TstReadingMarks : public QObject
{
    Q_OBJECT
private slots:
    void pages_states_and_marks_across_a_restart()
    {
        Programme p;
        p.demarrer();
        QCOMPARE(p.w->progression.path(), HomeFolder(p.dir.filePath("home")).progress_file());
        p.lire("Tome 1", 5);             // left on page 6
        p.lire("Tome 2", 0, true);       // left on its last page
        const QString t1 = p.locator("Tome 1"), t2 = p.locator("Tome 2"),
                      t3 = p.locator("Tome 3");
        // The viewer's hook: the page each album was left at, from 0.
        QCOMPARE(p.v().hote.page_retenue(t1), 5);
        QCOMPARE(p.v().hote.page_retenue(t2), 3);
        QCOMPARE(p.v().hote.page_retenue(t3), 0);
        QCOMPARE(p.w->etat_album(p.rang("Tome 1")), EtatLecture::EnCours);
        QCOMPARE(p.w->etat_album(p.rang("Tome 2")), EtatLecture::Lu);
        QCOMPARE(p.w->etat_album(p.rang("Tome 3")), EtatLecture::NonLu);

        // The pop-up offers the marks an album does not have.
        p.choisir("Tome 3");
        p.w->popup_albumPopup();
        QVERIFY(p.menu("Marquercommelu1")->isVisible());
        QVERIFY(!p.menu("Marquercommenonlu1")->isVisible());
        p.menu("Marquercommelu1")->trigger();
        QCOMPARE(p.w->etat_album(p.rang("Tome 3")), EtatLecture::Lu);
        // Marking writes the file at once.
        {
            ProgressionLecture disk(p.w->progression.path());
            QVERIFY(disk.charger());
            QCOMPARE(disk.etat(t3), EtatLecture::Lu);
        }
        p.choisir("Tome 1");
        p.w->popup_albumPopup();
        QVERIFY(p.menu("Marquercommelu1")->isVisible());
        QVERIFY(p.menu("Marquercommenonlu1")->isVisible());
        p.choisir("Tome 2");
        p.w->popup_albumPopup();
        QVERIFY(!p.menu("Marquercommelu1")->isVisible());
        p.menu("Marquercommenonlu1")->trigger();
        QCOMPARE(p.w->etat_album(p.rang("Tome 2")), EtatLecture::NonLu);
        QCOMPARE(p.v().hote.page_retenue(t2), 0);

        // Across a restart, and the default colours went to the settings.
        p.w->quitter();
        p.w.reset();
        const IniFile ini(p.dir.filePath("home/mxzzuvariru.ini"));
        QCOMPARE(ini.read_string(u"font", u"AlbumReadTxtColor", {}), QStringLiteral("clGray"));
        QCOMPARE(ini.read_string(u"font", u"AlbumStartedTxtColor", {}), QStringLiteral("clAqua"));
        p.demarrer();
        QCOMPARE(p.v().hote.page_retenue(t1), 5);
        QCOMPARE(p.w->etat_album(p.rang("Tome 1")), EtatLecture::EnCours);
        QCOMPARE(p.w->etat_album(p.rang("Tome 2")), EtatLecture::NonLu);
        QCOMPARE(p.w->etat_album(p.rang("Tome 3")), EtatLecture::Lu);

        // Drawn: started in aqua, read in grey, unread in the list's green.
        const QColor aqua(0, 255, 255), grey(128, 128, 128), lime(0, 255, 0);
        QCOMPARE(p.w->couleur_album(p.rang("Tome 1")), aqua);
        QCOMPARE(p.w->couleur_album(p.rang("Tome 3")), grey);
        QVERIFY(!p.w->couleur_album(p.rang("Tome 2")).isValid());
        p.w->ListAlbums->clearSelection();
        p.w->ListAlbums->setCurrentIndex({});
        QVERIFY(p.ligne_montre("Tome 1", aqua));
        QVERIFY(!p.ligne_montre("Tome 1", lime));
        QVERIFY(p.ligne_montre("Tome 3", grey));
        QVERIFY(!p.ligne_montre("Tome 3", lime));
        QVERIFY(p.ligne_montre("Tome 2", lime));
        QVERIFY(!p.ligne_montre("Tome 2", aqua));
        p.w->quitter();
    }

    // Any album opened again opens where it was left, not only the last
    // one read; a page the album no longer has opens it at its first page.
    void albums_reopen_where_they_were_left()
    {
        Programme p;
        p.demarrer();
        p.lire("Tome 1", 5);
        p.lire("Tome 2", 1);
        p.choisir("Tome 1");
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        QTRY_COMPARE(p.v().page_affichee, 6);
        p.touche(Qt::Key_Escape);
        const QString t3 = p.locator("Tome 3");
        p.w->quitter();
        p.w.reset();

        // Tome 3 was left on page 11 of 20 pages; it has 3 now.
        ProgressionLecture stale(HomeFolder(p.dir.filePath("home")).progress_file());
        QVERIFY(stale.charger());
        stale.noter(t3, 10, 20);
        QVERIFY(stale.sauver());
        p.demarrer();
        p.choisir("Tome 3");
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        QTRY_VERIFY(!p.v().extraction_en_cours());
        QCOMPARE(p.v().page_affichee, 1);
        p.touche(Qt::Key_Escape);
        p.choisir("Tome 2");
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        QTRY_COMPARE(p.v().page_affichee, 2);
        p.touche(Qt::Key_Escape);
        p.w->quitter();
    }

    // An album whose ComicInfo.xml says right to left opens so; the reader's
    // Ctrl+J is kept for that album across a restart.
    void reading_direction_per_album()
    {
        Programme p;
        QDir().mkpath(p.dir.filePath("lib/Zeta"));
        QList<fixtures::Entry> e = pages(4);
        e << fixtures::Entry{QStringLiteral("ComicInfo.xml"),
                             "<?xml version=\"1.0\"?>\n<ComicInfo><Series>Zeta</Series>"
                             "<Manga>YesAndRightToLeft</Manga></ComicInfo>\n"};
        fixtures::write_zip(p.dir.filePath("lib/Zeta/Vol 1.cbz"), e, fixtures::ZipMethod::Store);
        const auto ouvrir = [&p] {
            p.w->selectionner(p.w->ListSeries, 1);
            QTRY_COMPARE(p.w->catalogue().albums().count(), 1);
            p.choisir(QStringLiteral("Vol 1"));
            p.w->ouvrir_album_selectionne();
            QTRY_VERIFY(p.v().isVisible());
            QTRY_VERIFY(!p.v().occupe);
        };
        p.demarrer();
        ouvrir();
        QVERIFY(p.v().droite_a_gauche());
        p.touche(Qt::Key_Left);
        QCOMPARE(p.v().page_affichee, 2);
        QTest::keyClick(&p.v(), Qt::Key_J, Qt::ControlModifier);
        QVERIFY(!p.v().droite_a_gauche());
        p.touche(Qt::Key_Escape);
        // Albums without metadata read left to right.
        p.w->selectionner(p.w->ListSeries, 0);
        QTRY_COMPARE(p.w->catalogue().albums().count(), 3);
        p.choisir(QStringLiteral("Tome 2"));
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        QVERIFY(!p.v().droite_a_gauche());
        p.touche(Qt::Key_Escape);
        p.w->quitter();
        p.w.reset();
        p.demarrer();
        ouvrir();
        QVERIFY(!p.v().droite_a_gauche());
        p.touche(Qt::Key_Escape);
        p.w->quitter();
    }

    // The two colours are chosen in the font window with the others and
    // stored with them.
    void font_window_sets_the_colours()
    {
        Programme p;
        p.demarrer();
        TFontDialogue font(p.w.get());
        relier_police(*p.w, font);
        font.FormActivate();
        QCOMPARE(TFontDialogue::couleur(font.b_cl_txt_album_lu), QColor(128, 128, 128));
        QCOMPARE(TFontDialogue::couleur(font.b_cl_txt_album_en_cours), QColor(0, 255, 255));
        QVERIFY(font.lb_cl_album_lu && font.lb_cl_album_en_cours);
        TFontDialogue::set_couleur(font.b_cl_txt_album_lu, QColor(0x80, 0, 0x80));
        TFontDialogue::set_couleur(font.b_cl_txt_album_en_cours, QColor(0xff, 0xff, 0));
        font.appliquer_preferences();
        p.lire("Tome 1", 2);
        QCOMPARE(p.w->couleur_album(p.rang("Tome 1")), QColor(0xff, 0xff, 0));
        p.w->quitter();
        const IniFile ini(p.dir.filePath("home/mxzzuvariru.ini"));
        QCOMPARE(ini.read_string(u"font", u"AlbumReadTxtColor", {}), QStringLiteral("clPurple"));
        QCOMPARE(ini.read_string(u"font", u"AlbumStartedTxtColor", {}), QStringLiteral("clYellow"));
    }

    // A damaged progress file is ignored at start and written sound at exit.
    void damaged_file_is_rewritten_at_exit()
    {
        Programme p;
        QFile f(p.dir.filePath("home/mxzzuvariru.progress"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        f.close();
        p.demarrer();
        QCOMPARE(p.w->progression.count(), 0);
        p.w->quitter();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mxzzuvariru-progress 1\n"));
    }

    // A FIFO under the file's name neither blocks the start nor the exit,
    // is told once, and stays as it is, as the settings file would.
    void fifo_is_left_alone()
    {
        Programme p;
        const QString fifo = p.dir.filePath("home/mxzzuvariru.progress");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QStringList told;
        set_special_file_notice([&](const QString& f) { told << f; });
        p.demarrer();
        p.lire("Tome 1", 2);
        p.choisir("Tome 2");
        p.menu("Marquercommelu1")->trigger(); // no error box: the test would stop here
        QCOMPARE(p.w->etat_album(p.rang("Tome 2")), EtatLecture::Lu);
        p.w->quitter();
        set_special_file_notice({});
        QCOMPARE(told, QStringList{fifo});
        QVERIFY(is_special_file(fifo));
    }
};

QTEST_MAIN(TstReadingMarks)
#include "tst_reading_marks.moc"
