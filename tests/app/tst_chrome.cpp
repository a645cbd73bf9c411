/*
 * Drives the main viewer window through its chrome: preference toggles saved by quitter and read
 * back at the next start, the F9 to F11 bar keys, the tray menu before and after start-up, the
 * split ratios across resizes, and the order of the tool bar and menus. Each test builds a
 * TMxz_Viewer on a fresh temporary home folder, so the settings file mxzzuvariru.ini starts absent
 * unless a test writes it first. Most tests call start before touching the window, because the
 * viewer signals demarrage_termine once its start-up work ends.
 */
#include "app/main_form.h"
#include "catalogue/library_scan.h"
#include "platform/ini_file.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace mxz;

namespace {

// Shows the window and waits up to ten seconds for demarrage_termine. The spy is built before
// show_at_start, so a signal sent during that call is still counted.
void start(TMxz_Viewer& w)
{
    QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
    w.show_at_start();
    QVERIFY(ready.wait(10000));
}

// The five preference toggles: menu item and tool button.
const std::pair<const char*, const char*> kToggles[] = {
    {"Lanczos", "bLanczos"},
    {"Sauvegarderlaliste1", "bActualChgt"},
    {"AffichagePhotosProportionnel1", "bProport"},
    {"Gestiondespacks1", "bPacks"},
    {"Sriesrpertoiresracines1", "bRepRac"},
};

// Finds the tool button by its object name. A missing button reads as unchecked, so comparing it
// with a menu tick fails the test instead of crashing it.
bool button_checked(TMxz_Viewer& w, const char* name)
{
    auto* b = w.findChild<QToolButton*>(QString::fromLatin1(name));
    return b && b->isChecked();
}

} // namespace

class TstChrome : public QObject
{
    Q_OBJECT
private slots:
    // Every toggle flipped from its default, saved by quitter, and found
    // again at the next start with menu tick and tool button agreeing.
    void toggles_persist_through_quitter()
    {
        // This folder is the home of both viewers: quitter writes the settings file here, and the
        // second viewer reads it back.
        QTemporaryDir dir;
        {
            // The inner scope destroys the first viewer before the settings file is read and the
            // second viewer is built on the same home.
            TMxz_Viewer w{HomeFolder(dir.path()), QString()};
            start(w);
            // Before any change, each menu tick matches its tool button.
            for (const auto& [item, button] : kToggles)
                QCOMPARE(button_checked(w, button), w.action(item)->isChecked());
            // Each of the five toggles is flipped once, four through their slots and one through
            // its menu action, so the defaults are the reverse of the expected array below.
            w.LanczosClick();
            w.chk_act_chargmt();
            w.chk_cons_prop();
            w.action("Gestiondespacks1")->trigger();
            w.chk_rep_rac();
            // Hides the status bar, the tool bar and the menu bar through their menu actions.
            for (const char* bar : {"Barredestatut1", "Barredoutils1", "Menu1"})
                w.action(bar)->trigger();
            QVERIFY(!w.qualite_liste);
            QCOMPARE(w.catalogue().mode_series, kSeriesRootFolders);
            QVERIFY(!w.Status->isVisible());
            QVERIFY(!w.ToobBar_menu->isVisible());
            QVERIFY(!w.menuBar()->isVisible());
            // quitter writes the settings, and every check after this scope depends on that save.
            w.quitter();
        }
        const IniFile ini(dir.filePath("mxzzuvariru.ini"));
        // The hidden menu bar and the series mode are stored as strings in their sections.
        QCOMPARE(ini.read_string(u"Affichage", u"Menu", {}), QStringLiteral("0"));
        QCOMPARE(ini.read_string(u"config", u"racine", {}), QStringLiteral("-1"));

        // A second viewer on the same home must restore the toggles, the bars and the series mode
        // from the file.
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        start(w);
        const bool expected[] = {false, true, false, true, true};
        for (size_t i = 0; i < std::size(kToggles); ++i) {
            QCOMPARE(w.action(kToggles[i].first)->isChecked(), expected[i]);
            QCOMPARE(button_checked(w, kToggles[i].second), expected[i]);
        }
        QVERIFY(!w.qualite_liste);
        QCOMPARE(w.catalogue().mode_series, kSeriesRootFolders);
        QVERIFY(!w.Status->isVisible());
        QVERIFY(!w.ToobBar_menu->isVisible());
        QVERIFY(!w.menuBar()->isVisible());
        QVERIFY(w.Separation_droite->handle(1)->isVisible()); // proportions off
    }

    // F9, F10 and F11 answer with the menu bar hidden.
    void function_keys_with_the_menu_hidden()
    {
        QTemporaryDir dir;
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        start(w);
        // The window must be active, or the key clicks would not reach its shortcuts.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // F11 hides the menu bar first, so F9 and F10 are then tested without it; the second round
        // of presses shows all three bars again.
        QTest::keyClick(&w, Qt::Key_F11);
        QVERIFY(!w.menuBar()->isVisible());
        QTest::keyClick(&w, Qt::Key_F9);
        QVERIFY(!w.Status->isVisible());
        QTest::keyClick(&w, Qt::Key_F10);
        QVERIFY(!w.ToobBar_menu->isVisible());
        QTest::keyClick(&w, Qt::Key_F9);
        QTest::keyClick(&w, Qt::Key_F10);
        QTest::keyClick(&w, Qt::Key_F11);
        QVERIFY(w.Status->isVisible());
        QVERIFY(w.ToobBar_menu->isVisible());
        QVERIFY(w.menuBar()->isVisible());
    }

    // The tray's close command waits for start-up to end.
    void tray_close_during_start_up()
    {
        QTemporaryDir dir;
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        QStringList items;
        // Each tray entry is listed by object name, with "-" for a separator and "(hidden)" added
        // when the entry is invisible.
        for (QAction* a : w.popup_tray->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->objectName()) +
                         (a->isVisible() ? QString() : QStringLiteral("(hidden)"));
        QCOMPARE(items, QStringList({"Aproposde1(hidden)", "-(hidden)", "Rduire1", "Agrandire1",
                                     "-", "Fermer1"}));
        // Before start-up ends, the close command leaves fermeture_en_cours unset.
        w.action("Fermer1")->trigger();
        QVERIFY(!w.fermeture_en_cours);
        start(w);
        // Reduce, then restore as a click on the icon does.
        w.action("Rduire1")->trigger();
        // Reducing may minimise the window or hide it, and it happens asynchronously, hence the
        // retrying check.
        QTRY_VERIFY(w.isMinimized() || !w.isVisible());
        w.TrayRestore();
        QTRY_VERIFY(w.isVisible() && !w.isMinimized());
        w.action("Fermer1")->trigger();
        // Once start-up has ended, the same command sets fermeture_en_cours.
        QVERIFY(w.fermeture_en_cours);
    }

    // The album panel keeps its share of the window height across resizes,
    // and the stored ratio does not creep.
    void ratios_across_resizes()
    {
        QTemporaryDir dir;
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        start(w);
        // The sizes return to 640×480 twice, so a ratio that crept with each resize would show in
        // the final check.
        const QSize sizes[] = {{900, 700}, {640, 480}, {700, 520}, {640, 480}};
        for (const QSize& s : sizes) {
            w.resize(s);
            // Resizing is asynchronous; the panel is checked only once the new height has taken
            // effect.
            QTRY_COMPARE(w.height(), s.height());
            // One pixel of slack covers the truncation in int(height × ratio), e.g. 700 × 0.25 =
            // 175.
            QVERIFY2(
                std::abs(w.Panel_mxz->height() - int(w.height() * w.ratio_albums)) <= 1,
                qPrintable(QStringLiteral("%1 for %2").arg(w.Panel_mxz->height()).arg(w.height())));
        }
        // The ratio may stray by at most two pixels at the smallest height: 2/480 around 0.25,
        // i.e. 118 to 122 pixels of a 480-pixel window.
        QVERIFY(std::abs(w.ratio_albums - 0.25) <= 2.0 / 480);
        // The image ratio must equal the panel's share of the window width exactly.
        QCOMPARE(w.ratio_image, double(w.Panel_image->width()) / w.width());
    }

    // A start lays the album panel out at its stored share of the window
    // height, as it was left, and keeps the ratio for the next exit.
    void stored_ratio_laid_out_at_start()
    {
        QTemporaryDir dir;
        QFile ini(dir.filePath("mxzzuvariru.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Presets a panel ratio of 0.45 and a 640×480 screen; a 480-pixel tall window would put
        // the album panel at 216 pixels.
        ini.write("[config]\nratio_panel_mxz=0.45\n[screen]\nwidth=640\nheight=480\n");
        ini.close();
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        start(w);
        QVERIFY2(std::abs(w.Panel_mxz->height() - int(w.height() * 0.45)) <= 1,
                 qPrintable(QString::number(w.Panel_mxz->height())));
        // The stored ratio is kept as read, not recomputed from the laid-out pixel height.
        QCOMPARE(w.ratio_albums, 0.45);
    }

    // The tool bar in its order, each button with a drawn picture that
    // renders at a high scale; Ctrl+L belongs to the font item.
    void tool_bar_and_pictures()
    {
        QTemporaryDir dir;
        // The window is never started, so the tool bar, menus and shortcuts are checked as built
        // at construction.
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        QStringList names;
        // Separators appear as "|" and buttons by their widget's object name; each icon must
        // render a non-null 48×48 pixmap.
        for (QAction* a : w.ToobBar_menu->actions()) {
            if (a->isSeparator()) {
                names << QStringLiteral("|");
                continue;
            }
            names << w.ToobBar_menu->widgetForAction(a)->objectName();
            QVERIFY2(!a->icon().pixmap(QSize(48, 48)).isNull(), qPrintable(a->objectName()));
        }
        QCOMPARE(names.join(u' '),
                 QStringLiteral("bRepdreLect bRech | bLanczos bActualChgt bProport bPacks bRepRac "
                                "bFont | bSelRep ligne_cmde bScanCds bAlternative | bActSer "
                                "bActAlb | bListGener bOption_liste | bAideGen bAideView"));
        // The menus in their designed order.
        QStringList menus;
        // Each top menu is written as its object name, then its entries, with sub-menus shown by
        // their menu's object name and separators as "|".
        for (QAction* top : w.menuBar()->actions()) {
            QStringList items;
            for (QAction* a : top->menu()->actions())
                items << (a->isSeparator() ? QStringLiteral("|")
                          : a->menu()      ? a->menu()->objectName()
                                           : a->objectName());
            menus << top->menu()->objectName() + QStringLiteral(": ") + items.join(u' ');
        }
        QCOMPARE(menus, QStringList({
                            "Paramtres1: Reprendrelalecture1 Derniresbds1 | Rechercherunesrie1 "
                            "Refresh1 ActualisationdesAlbums1 | Profils Rpertoiredesmxz1 | "
                            "Lignedecommande1 Scandecds1 ViewersAlternatifs1 | Quitter1",
                            "Prfrences1: Lanczos Sauvegarderlaliste1 AffichagePhotosProportionnel1 "
                            "Gestiondespacks1 Sriesrpertoiresracines1 | Policedcriture1",
                            "Affichage1: Barredestatut1 Barredoutils1 Menu1",
                            "Traitement1: ListerlesBds1 Listecondense1",
                            "Langue1: ",
                            "MenuItem1: Aide1 AideduViewer1 | AProposde2",
                        }));
        QVERIFY(!w.windowIcon().pixmap(QSize(128, 128)).isNull());
        // The font item owns Ctrl+L, the listing item has no shortcut, and help and about answer
        // to F1 and F4.
        QCOMPARE(w.action("Policedcriture1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QVERIFY(w.action("ListerlesBds1")->shortcut().isEmpty());
        QCOMPARE(w.action("Aide1")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(w.action("AProposde2")->shortcut(), QKeySequence(Qt::Key_F4));
    }
};

QTEST_MAIN(TstChrome)
#include "tst_chrome.moc"
