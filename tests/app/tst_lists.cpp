/*
 * Qt Test suite that drives the viewer window through its Series list, album list, cover panel,
 * find and rename dialogs and profile menu, using small libraries written into a temporary folder.
 * Each test builds a Fixture, which writes the library files and an ini pointing at them, creates
 * the window and waits for its startup signal, then selects rows and checks captions, status
 * panels, widget geometry and hints. Calls that open a modal box block until it closes, so
 * answer_next_box must be armed before such a call; its timer answers the box from inside the
 * box's own event loop.
 */
#include "app/main_form.h"
#include "fixture_writers.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

using namespace mxz;

namespace {

// Creates the parent folders first, so tests can write into folders that do not exist yet. A
// failed QVERIFY here leaves only this helper; the test is marked failed and the caller carries
// on.
void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Answers the next modal box: records its text and title, then runs `act`.
struct BoxAnswer
{
    // Filled only when the answered widget is a QMessageBox; for an input dialog both stay empty.
    QString text, title;
    // Set for any modal widget answered, so a test can check that a box really appeared.
    bool seen = false;
};

// Polls every 10 ms for the active modal widget and answers only the first one found, then deletes
// its timer, so each call handles exactly one box. `out` is captured by reference and must outlive
// the box. If no box ever appears, the timer keeps polling and would answer a later box.
void answer_next_box(BoxAnswer& out, std::function<void(QWidget*)> act = {})
{
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, t, [t, &out, act] {
        QWidget* w = QApplication::activeModalWidget();
        // Nothing modal yet: keep polling on the next tick.
        if (!w)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            out.text = box->text();
            out.title = box->windowTitle();
        }
        out.seen = true;
        if (act)
            act(w);
        else if (auto* d = qobject_cast<QDialog*>(w))
            d->accept();
        // deleteLater, not delete, because this runs inside the timer's own timeout slot.
        t->deleteLater();
    });
    t->start(10);
}

class Fixture
{
public:
    // Holds lib/ (the scanned library) and home/ (the ini and the list files the window writes);
    // removed with the fixture.
    QTemporaryDir dir;
    // Declared after dir, so the window is destroyed before the temporary folder is removed.
    std::unique_ptr<TMxz_Viewer> w;

    // Each listed file gets 1000 bytes of 'x', not a real archive, so only its name and place
    // count. The config line joins its fields with '?', in the same form the profile string takes
    // in switching_profiles_from_the_menu, and extra_ini is appended after the [config] section.
    // The spy is created before show_at_start so the startup signal cannot be missed; it waits up
    // to 10 s.
    void start(const QStringList& files, const QString& extra_ini = {})
    {
        for (const QString& f : files)
            write_bytes(dir.filePath("lib/" + f), QByteArray(1000, 'x'));
        write_bytes(dir.filePath("home/mxzzuvariru.ini"),
                    ("[config]\nmxz=P?0?1?" + dir.filePath("lib") + "\n" + extra_ini).toUtf8());
        w = std::make_unique<TMxz_Viewer>(HomeFolder(dir.filePath("home")), QString());
        QSignalSpy ready(w.get(), &TMxz_Viewer::demarrage_termine);
        w->show_at_start();
        QVERIFY(ready.wait(10000));
    }
    // Linear search by caption; -1 when absent, which tests use to check that a Series was
    // dropped.
    int series_row(const QString& caption) const
    {
        const auto& items = w->catalogue().series().items();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].caption == caption)
                return i;
        return -1;
    }
    // An unknown caption passes row -1 to selectionner.
    void select_series(const QString& caption)
    {
        w->selectionner(w->ListSeries, series_row(caption));
    }
    // One Series "Orion" holding the folder album "Tome 1", whose only page is
    // a red 80 x 120 picture; the Series is selected.
    void start_with_red_cover()
    {
        // Quality 95 keeps the red well above the 150 thresholds the tests check after decoding.
        QImage page(80, 120, QImage::Format_RGB32);
        page.fill(QColor(200, 40, 40));
        QDir().mkpath(dir.filePath("lib/Orion/Tome 1"));
        QVERIFY(page.save(dir.filePath("lib/Orion/Tome 1/01.jpg"), "JPEG", 95));
        // No extra files are written, so the library holds only this Series plus whatever the test
        // wrote before calling.
        start({});
        select_series("Orion");
    }
};

} // namespace

class TstLists : public QObject
{
    Q_OBJECT
private slots:
    void selecting_a_series_lists_its_albums()
    {
        Fixture f;
        f.start({"Orion/T1.cbz", "Orion/T2.cbz", "Orion/T3.cbz", "Vega/V1.cbz"});
        f.select_series("Orion");
        // T1, T2 and T3 under Orion; Vega's V1 is not listed.
        QCOMPARE(f.w->catalogue().albums().count(), 3);
        QCOMPARE(f.w->Fichier->text(), QStringLiteral("Orion - (3 Albums)"));
        QCOMPARE(f.w->album_selectionne(), 0);
        // Selecting a Series moves the keyboard to the album list, with its first album selected.
        QCOMPARE(f.w->focusWidget(), f.w->ListAlbums);

        // One album gone: the title and the count follow, the totals do not.
        QFile::remove(f.dir.filePath("lib/Orion/T3.cbz"));
        // Selecting another Series and then Orion again makes Orion's albums be listed anew
        // without T3.
        f.select_series("Vega");
        QCOMPARE(f.w->Fichier->text(), QStringLiteral("Vega - (1 Album)"));
        f.select_series("Orion");
        QCOMPARE(f.w->Fichier->text(), QStringLiteral("Orion - (2 Albums)"));
        // Column 0 of the Series row stores the album count as text, updated to 2 by that listing.
        QCOMPARE(f.w->catalogue().series().item(f.series_row("Orion")).sub_item(0),
                 QStringLiteral("2"));
        // The total is still 3 + 1 = 4: relisting one Series does not recount the library.
        QCOMPARE(f.w->status_panels[2]->text(), QStringLiteral("Nombre d'albums : 4"));

        // F6 shows the stored count again.
        f.w->actualiser_albums();
        QCOMPARE(f.w->Fichier->text(), QStringLiteral("Orion - (2 Albums)"));

        // A Series whose folder vanished disappears when selected.
        QDir(f.dir.filePath("lib/Vega")).removeRecursively();
        f.select_series("Vega");
        QCOMPARE(f.series_row("Vega"), -1);
        QCOMPARE(f.w->catalogue().series().count(), 1);

        // F5 rescans and rewrites the totals.
        f.w->actualiser_series();
        // Only Orion's T1 and T2 remain after Vega and T3 are gone.
        QCOMPARE(f.w->status_panels[2]->text(), QStringLiteral("Nombre d'albums : 2"));
        QCOMPARE(f.w->status_panels[1]->text(), QString::fromUtf8("1 série d'albums"));
    }

    void find_dialog_messages()
    {
        Fixture f;
        f.start({"Alpha/a.cbz", "Orion et Vega/o.cbz", "Zeta/z.cbz"});
        f.w->ouvrir_recherche();
        // Upper-case text still matches "Orion et Vega": the search ignores case and matches
        // inside the name.
        f.w->recherche_texte->setText("ORION");
        f.w->RechercheSerieFind(); // no selection: first selected, search after it
        QCOMPARE(f.w->serie_selectionnee(), f.series_row("Orion et Vega"));

        BoxAnswer box;
        f.w->recherche_texte->setText("Alpha");
        // An upward search starting from Alpha, the first row, reaches the top of the list and
        // reports that in a box.
        f.w->recherche_haut->setChecked(true);
        f.select_series("Alpha");
        answer_next_box(box);
        f.w->RechercheSerieFind();
        QVERIFY(box.seen);
        QCOMPARE(box.text,
                 QString::fromUtf8(
                     "Chaîne \"Alpha\" non trouvée (Début de la liste des séries atteint)"));
        // The box has an empty window title.
        QCOMPARE(box.title, QString());

        // Ctrl+F again while the box lies behind the main window brings the
        // keyboard back to its text.
        f.w->activateWindow();
        // QTRY waits for the window manager to make the main window active before the find dialog
        // is reopened.
        QTRY_COMPARE(QApplication::activeWindow(), f.w.get());
        f.w->ouvrir_recherche();
        QTRY_COMPARE(QApplication::activeWindow(), f.w->RechercheSerie);
        QCOMPARE(QApplication::focusWidget(), f.w->recherche_texte);
    }

    void rename_and_source()
    {
        Fixture f;
        f.start({"Orion/T1.cbz"});
        f.select_series("Orion");
        BoxAnswer box;
        answer_next_box(box, [](QWidget* w) {
            auto* in = qobject_cast<QInputDialog*>(w);
            in->setTextValue("a:b.cbz");
            in->accept();
        });
        BoxAnswer refusal;
        // Armed from the event loop once the input dialog is running, so this poller starts after
        // box's and box's poller takes the input dialog first; this one then takes the refusal
        // that follows.
        QTimer::singleShot(0, [&] { answer_next_box(refusal); });
        f.w->Renommer1Click();
        QTRY_VERIFY(refusal.seen);
        QCOMPARE(
            refusal.text,
            QString::fromUtf8("Caractère prohibé en tant que nom de CD ( \\ / : * ? \" < > | )"));
        // The refused name leaves the file untouched.
        QVERIFY(QFile::exists(f.dir.filePath("lib/Orion/T1.cbz")));

        answer_next_box(box, [](QWidget* w) {
            auto* in = qobject_cast<QInputDialog*>(w);
            // The input dialog is prefilled with the current file name, extension included.
            QCOMPARE(in->textValue(), QStringLiteral("T1.cbz"));
            in->setTextValue("Tome 1.cbz");
            in->accept();
        });
        f.w->Renommer1Click();
        QVERIFY(QFile::exists(f.dir.filePath("lib/Orion/Tome 1.cbz")));
        // The caption drops the extension; sub_item(1) holds the file's full path.
        QCOMPARE(f.w->catalogue().albums().item(0).caption, QStringLiteral("Tome 1"));
        QCOMPARE(f.w->catalogue().albums().item(0).sub_item(1),
                 f.dir.filePath("lib/Orion/Tome 1.cbz"));

        answer_next_box(box);
        f.w->Rpertoiresource1Click();
        // A plain file album gets this title, with its path as the text.
        QCOMPARE(box.title, QString::fromUtf8("Bd non archivée"));
        QCOMPARE(box.text, f.dir.filePath("lib/Orion/Tome 1.cbz"));
    }

    // Renaming moves the item in the sorted list; the cover shown stays the
    // renamed album's, never its neighbour's.
    void rename_keeps_the_renamed_albums_cover()
    {
        Fixture f;
        QDir().mkpath(f.dir.filePath("lib/Orion"));
        // A is blue and B red, each a stored zip whose only page is a 60 x 90 JPEG.
        for (const auto& [name, colour] : {std::pair{"Orion/A.cbz", QColor(0, 0, 220)},
                                           std::pair{"Orion/B.cbz", QColor(220, 0, 0)}})
            QVERIFY(fixtures::write_zip(f.dir.filePath(QStringLiteral("lib/") + name),
                                        {{"01.jpg", fixtures::jpeg(60, 90, colour)}},
                                        fixtures::ZipMethod::Store));
        f.start({});
        f.select_series("Orion");
        // First B is renamed C (order A, C), then C is renamed 0, which moves it ahead of A (order
        // 0, A), so both moves are tried.
        for (const char* to : {"C.cbz", "0.cbz"}) {
            // Picks the row that is not A, i.e. the red album.
            const int row = f.w->catalogue().albums().item(0).caption == u"A" ? 1 : 0;
            f.w->selectionner(f.w->ListAlbums, row);
            // (30, 45) is the centre of the 60 x 90 cover.
            QCOMPARE(f.w->image_couverture.pixelColor(30, 45).red() > 150, true);
            BoxAnswer box;
            answer_next_box(box, [to](QWidget* w) {
                auto* in = qobject_cast<QInputDialog*>(w);
                in->setTextValue(QString::fromLatin1(to));
                in->accept();
            });
            f.w->Renommer1Click();
            // The selection follows the renamed album to its new row.
            const int renamed = f.w->album_selectionne();
            QCOMPARE(f.w->catalogue().albums().item(renamed).caption,
                     QFileInfo(QString::fromLatin1(to)).completeBaseName());
            QVERIFY2(f.w->image_couverture.pixelColor(30, 45).red() > 150, to);
            // The preview widget must also show red, not only the stored cover image.
            QVERIFY(f.w->Preview->pixmap().toImage().pixelColor(10, 10).red() > 150);
        }
    }

    // The album's ComicInfo.xml is read with its cover: its line follows the
    // resolution, its fields make the album's hint, in the language in force.
    void comic_info_of_the_selected_album()
    {
        Fixture f;
        // Written before start_with_red_cover, which adds the folder's page next to this file.
        write_bytes(f.dir.filePath("lib/Orion/Tome 1/ComicInfo.xml"),
                    "<ComicInfo><Series>Orion</Series><Number>1</Number>"
                    "<Title>Le Lac</Title><Year>2004</Year><Summary>Un lac.</Summary>");
        // A second album, Tome 2, sorts after Tome 1 and has no ComicInfo.xml.
        write_bytes(f.dir.filePath("lib/Orion/Tome 2/01.jpg"), fixtures::jpeg(40, 60, Qt::blue));
        f.start_with_red_cover();
        // The fixture's QVERIFY failures return only from the helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.w->catalogue().albums().count(), 2);
        QCOMPARE(f.w->album_selectionne(), 0);
        QCOMPARE(f.w->status_panels[3]->text(),
                 QString::fromUtf8("Résolution : 80*120 – Orion #1 – Le Lac (2004)"));
        QCOMPARE(f.w->bulle_album(0),
                 QString::fromUtf8("Série : Orion\nNuméro : 1\nTitre : Le Lac\nAnnée : 2004\n"
                                   "Résumé : Un lac."));
        // The other album's cover was not read: no hint for it yet.
        QCOMPARE(f.w->bulle_album(1), QString());
        // The list shows the hint where the pointer rests.
        QWidget* view = f.w->ListAlbums->viewport();
        // Centre of row 0 in viewport coordinates; the help event carries both local and global
        // positions.
        const QPoint at = f.w->ListAlbums->visualRect(f.w->ListAlbums->model()->index(0, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &help);
        QCOMPARE(QToolTip::text(), f.w->bulle_album(0));

        // The hint is built on each call from the current message strings, so changing one label
        // changes the next hint.
        f.w->messages.str_ci_serie = QStringLiteral("Series:");
        QVERIFY(f.w->bulle_album(0).startsWith(QStringLiteral("Series: Orion\n")));

        // An album without the file shows the resolution alone.
        f.w->selectionner(f.w->ListAlbums, 1);
        QCOMPARE(f.w->status_panels[3]->text(), QString::fromUtf8("Résolution : 40*60"));
        QCOMPARE(f.w->bulle_album(1), QString());
    }

    void cover_of_the_selected_album()
    {
        Fixture f;
        f.start_with_red_cover();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.w->status_panels[3]->text(), QString::fromUtf8("Résolution : 80*120"));
        QVERIFY(!f.w->Preview->pixmap().isNull());
        // Proportions kept (the default): a portrait cover takes the panel's height.
        QCOMPARE(f.w->Preview->height(), f.w->Panel_image->height());
        // A portrait 80 x 120 cover keeps its ratio: with a 300 px high panel the width is 300 *
        // 80 / 120 = 200.
        QCOMPARE(f.w->Preview->width(), f.w->Panel_image->height() * 80 / 120);
        // Without them it fills the panel, from the same decoded picture.
        f.w->chk_cons_prop();
        QCOMPARE(f.w->Preview->size(), f.w->Panel_image->size());
        // The hint is empty until the pointer moves over the preview.
        QCOMPARE(f.w->Preview->toolTip(), QString());
        f.w->PreviewMouseMove();
        QCOMPARE(f.w->Preview->toolTip(), QStringLiteral("Visualiser \"Tome 1\"..."));
    }

    // Showing or hiding a bar changes the cover panel's height, not the
    // window's: the cover is laid out again for it.
    void cover_follows_the_bars()
    {
        Fixture f;
        f.start_with_red_cover();
        if (QTest::currentTestFailed())
            return;
        // Both settings are tried; chk_cons_prop toggles, so it is called only when the state
        // differs from `keep`.
        for (bool keep : {true, false}) {
            if (f.w->action("AffichagePhotosProportionnel1")->isChecked() != keep)
                f.w->chk_cons_prop();
            for (const char* bar : {"Barredoutils1", "Menu1", "Barredestatut1"}) {
                // Each bar is toggled twice, so it ends in its starting state before the next bar.
                for (int i = 0; i < 2; ++i) {
                    f.w->action(bar)->trigger();
                    // The bars' new room is laid out.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    QCOMPARE(f.w->Preview->height(), f.w->Panel_image->height());
                    if (!keep)
                        QCOMPARE(f.w->Preview->size(), f.w->Panel_image->size());
                }
            }
        }
    }

    // The size columns show their figures whole at the default window
    // size: a 60 MB album's size and a Series of hundreds of albums.
    void size_columns_show_their_figures()
    {
        Fixture f;
        QDir().mkpath(f.dir.filePath("lib/Orion"));
        QFile big(f.dir.filePath("lib/Orion/Big.cbz"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Sets the size to 60,000,000 bytes without writing the data.
        QVERIFY(big.resize(60'000'000)); // sparse
        big.close();
        QStringList many;
        // 150 albums give Vega a three-digit album count.
        for (int i = 0; i < 150; ++i)
            many.append(QStringLiteral("Vega/T%1.cbz").arg(i));
        f.start(many);
        f.select_series("Orion");
        QCOMPARE(f.w->catalogue().albums().item(0).sub_item(0).size(), 10); // 60,000,000
        // Both lists are treated as QTreeView for columnWidth; column 0, the caption, is not
        // checked.
        for (QAbstractItemView* list : {static_cast<QAbstractItemView*>(f.w->ListAlbums),
                                        static_cast<QAbstractItemView*>(f.w->ListSeries)})
            for (int c = 1; c < list->model()->columnCount(); ++c)
                QVERIFY2(static_cast<QTreeView*>(list)->columnWidth(c) >=
                             list->sizeHintForColumn(c),
                         qPrintable(QStringLiteral("%1 column %2: %3 < %4")
                                        .arg(list->objectName())
                                        .arg(c)
                                        .arg(static_cast<QTreeView*>(list)->columnWidth(c))
                                        .arg(list->sizeHintForColumn(c))));
    }

    // An undecodable cover shows an empty picture over the whole panel, and
    // its size.
    void resolution_of_an_undecodable_cover()
    {
        Fixture f;
        QImage page(80, 120, QImage::Format_RGB32);
        page.fill(QColor(200, 40, 40));
        // Text saved under a .jpg name cannot be decoded as a picture.
        write_bytes(f.dir.filePath("lib/Orion/A bad/01.jpg"), "not a picture");
        // "A bad" sorts before "B good", so row 0 is the undecodable album.
        QDir().mkpath(f.dir.filePath("lib/Orion/B good"));
        QVERIFY(page.save(f.dir.filePath("lib/Orion/B good/01.jpg"), "JPEG", 95));
        f.start({});
        f.select_series("Orion");
        QCOMPARE(f.w->album_selectionne(), 0);
        QCOMPARE(f.w->status_panels[3]->text(), QString::fromUtf8("Résolution : 0*0"));
        QVERIFY(f.w->Preview->pixmap().isNull());
        // Where a click opens the album.
        QCOMPARE(f.w->Preview->geometry(), f.w->Panel_image->rect());
        f.w->selectionner(f.w->ListAlbums, 1);
        QCOMPARE(f.w->status_panels[3]->text(), QString::fromUtf8("Résolution : 80*120"));
        // Going back checks that nothing of the good cover is left over.
        f.w->selectionner(f.w->ListAlbums, 0);
        QCOMPARE(f.w->status_panels[3]->text(), QString::fromUtf8("Résolution : 0*0"));
        QVERIFY(f.w->Preview->pixmap().isNull());
        QCOMPARE(f.w->Preview->geometry(), f.w->Panel_image->rect());
    }

    // A Series deleted on selection leaves nothing selected, so the next
    // click on a Series lists its albums.
    void deleted_series_leaves_no_stale_selection()
    {
        Fixture f;
        f.start({"Alpha/a.cbz", "Beta/b.cbz", "Gamma/g1.cbz", "Gamma/g2.cbz"});
        // Beta is removed after the scan, so it is still listed until selected.
        QDir(f.dir.filePath("lib/Beta")).removeRecursively();
        f.select_series("Beta");
        QCOMPARE(f.series_row("Beta"), -1);
        QCOMPARE(f.w->serie_selectionnee(), -1);
        // series_row is looked up again after Beta's row was removed.
        f.select_series("Gamma");
        QCOMPARE(f.w->catalogue().albums().count(), 2);
        QCOMPARE(f.w->Fichier->text(), QStringLiteral("Gamma - (2 Albums)"));
    }

    // Names sort without case under every locale, the C one included.
    void series_sort_ignores_case()
    {
        Fixture f;
        f.start({"orion2/a.cbz", "RarSet/b.cbz", "Orion/c.cbz"});
        QStringList order;
        for (const ListItem& it : f.w->catalogue().series().items())
            order.append(it.caption);
        // A case-sensitive sort would give Orion, RarSet, orion2, since upper-case letters come
        // first in the C locale.
        QCOMPARE(order, (QStringList{"Orion", "orion2", "RarSet"}));
    }

    void last_read_album_is_selected_at_start()
    {
        Fixture f;
        // The [lastBD] fields join two entries with '?', the first for Orion's T2; its dir paths
        // do not exist in the temporary library, yet T2 is selected.
        f.start({"Orion/T1.cbz", "Orion/T2.cbz", "Vega/V1.cbz"},
                "[lastBD]\ndir=/x/T2.cbz?/x/V1.cbz\npage=0?0\nlast_icon_string=0?0\n"
                "serie=Orion?Vega\nlast_name=T2?V1\n");
        QCOMPARE(f.w->serie_selectionnee(), f.series_row("Orion"));
        QCOMPARE(f.w->catalogue().albums().item(f.w->album_selectionne()).caption,
                 QStringLiteral("T2"));
        // The preview hint names the selected album.
        QCOMPARE(f.w->Preview->toolTip(), QStringLiteral("Visualiser \"T2\"..."));
    }

    void switching_profiles_from_the_menu()
    {
        Fixture f;
        write_bytes(f.dir.filePath("other/Kids/k.cbz"), QByteArray(500, 'k'));
        f.start({"Orion/T1.cbz"});
        // Two profiles, "P" and "R&D", separated by '*' with fields separated by '?'; R&D points
        // at the other folder.
        f.w->catalogue().profiles().profils_lire("P?0?0?" + f.dir.filePath("lib") + "*R&D?0?1?" +
                                                 f.dir.filePath("other"));
        f.w->menu_profils_construire();
        QCOMPARE(f.w->menu_profils()->actions().size(), 2);
        // "&" shows as typed, not as a shortcut mark.
        QAction* rd = f.w->menu_profils()->actions()[1];
        // "&&" is how a QAction shows a literal ampersand.
        QCOMPARE(rd->text(), QStringLiteral("R&&D"));
        rd->trigger();
        QCOMPARE(f.w->catalogue().profil_actif, 1);
        QVERIFY(rd->isChecked());
        // Field 0 of a profile is its name; renaming it and rebuilding the menu lets the profile
        // be chosen by its new name.
        f.w->catalogue().profiles().fields(1)[0] = QStringLiteral("Kids");
        f.w->menu_profils_construire();
        f.w->clic_menu_profil_dynamique("Kids");
        QCOMPARE(f.w->catalogue().profil_actif, 1);
        // The active profile's folder, other/, now provides the only Series.
        QCOMPARE(f.w->catalogue().series().item(0).caption, QStringLiteral("Kids"));
        // Switching profiles writes a list file named after the profile's index 1.
        QVERIFY(QFile::exists(f.dir.filePath("home/mxzzuvariru1.bdlist")));
        QCOMPARE(f.w->menu_profils()->actions()[0]->text(), QStringLiteral("Kids"));
        QVERIFY(f.w->menu_profils()->actions()[0]->isChecked());
        QVERIFY(!f.w->menu_profils()->actions()[1]->isChecked());
        // Back to the first: loaded from its list, not rescanned.
        QFile::remove(f.dir.filePath("lib/Orion/T1.cbz"));
        f.w->clic_menu_profil_dynamique("P");
        QCOMPARE(f.w->catalogue().series().item(0).caption, QStringLiteral("Orion"));
    }
};

QTEST_MAIN(TstLists)
#include "tst_lists.moc"
