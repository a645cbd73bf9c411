/*
 * Exercises the TEmplac_mxz dialog, which edits the catalogue's Profiles: a folder browser fed by
 * a drive list, one tab per Profile with its folder list, a name field and a check box, and
 * buttons to add or remove folders and to accept or cancel. Each Profile is held as a definition
 * string whose fields are separated by '?' and whose Profiles are joined by '*'. The expected
 * strings show edits applied to the catalogue as they happen and undone by Escape or Annuler. The
 * checks cover widget state, these strings, the per-Profile list files moving with their Profiles,
 * and, in the last test, the viewer's settings across a restart. Message boxes opened by the
 * dialog are answered by a polling timer, so the tests never block on them.
 */
#include "app/main_form.h"
#include "catalogue/catalogue.h"
#include "catalogue/emplac_mxz_form.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>
#include <QTimer>
#include <QTreeView>

using namespace mxz;

namespace {

// Creates the parent folders first; a failed open fails the test and returns from this helper
// only.
void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// A missing file reads as "<missing>", so a content check fails with a readable value instead of
// matching empty data.
QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Answers every message box that opens while it lives, noting each one as
// "title|text".
class BoxAnswerer
{
public:
    // Polls every 5 ms while a box's own event loop runs. Only a QMessageBox that is the active
    // modal widget is noted and closed with Ok, so an instance must exist before the click that
    // opens a box.
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.append(box->windowTitle() + u'|' + box->text());
            box->done(QMessageBox::Ok);
        });
        timer_.start(5);
    }
    QStringList seen;

private:
    QTimer timer_;
};

QStringList list_texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Reads only column 0 of the browser's model and sorts the captions, so the model's row order does
// not matter.
QStringList browser_rows(const TEmplac_mxz& d)
{
    QStringList out;
    QAbstractItemModel* m = d.RepList->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->index(r, 0).data().toString());
    out.sort();
    return out;
}

// Clicks and then double-clicks the centre of the first row in column 0 whose caption matches, and
// fails the test when none does.
void double_click_row(TEmplac_mxz& d, const QString& caption)
{
    QAbstractItemModel* m = d.RepList->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, 0);
        if (i.data().toString() != caption)
            continue;
        d.RepList->setCurrentIndex(i);
        const QPoint at = d.RepList->visualRect(i).center();
        QTest::mouseClick(d.RepList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.RepList->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    QFAIL(qPrintable("no row " + caption));
}

// Clicks the centre of one row in the folder list of the given tab.
void click_folder(TEmplac_mxz& d, int tab, int row)
{
    QListWidget* list = d.List_rep(tab);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// A catalogue of Profiles read from a stored value, in a home of its own.
struct Fixture
{
    // Members are built in declaration order, so dir exists before home takes a path in it and
    // messages before catalogue uses it. The home folder itself is created only in the body, after
    // HomeFolder has been given its path.
    explicit Fixture(const QString& stored)
        : home(dir.filePath("home")), catalogue(home, messages)
    {
        QDir().mkpath(dir.filePath("home"));
        catalogue.profiles().profils_lire(stored);
    }
    QString path(const char* p) const { return dir.filePath(QString::fromUtf8(p)); }
    QTemporaryDir dir;
    MessageTable messages;
    HomeFolder home;
    Catalogue catalogue;
};

} // namespace

class TstEmplacMxzForm : public QObject
{
    Q_OBJECT
private slots:
    void browse_and_add_folders()
    {
        // A single Profile "P" with the folder /elsewhere; three library folders and a file are
        // made under the temporary folder.
        Fixture f(QStringLiteral("P?0?0?/elsewhere"));
        for (const char* p : {"lib/A/Orion", "lib/B", "lib/C"})
            QVERIFY(QDir().mkpath(f.path(p)));
        // The album file must not appear among the browser rows of lib, which list only A, B and
        // C.
        write_bytes(f.path("lib/album.cbz"), "x");
        TEmplac_mxz d(f.catalogue, f.messages);
        QCOMPARE(d.objectName(), QStringLiteral("Emplac_mxz"));
        const QString top = f.dir.path();
        // Two drives are offered; the first one is browsed at start, shown with a trailing slash.
        d.set_lecteurs_provider([top] { return QStringList{top, QStringLiteral("/")}; });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.lecteur->count(), 2);
        QCOMPARE(d.dossier_courant(), top + u'/');
        QCOMPARE(d.Rep_Courrant->findChild<QLabel*>()->text(), top + u'/');
        QCOMPARE(browser_rows(d), (QStringList{"..", "home", "lib"}));
        // The browser and the Profiles share the width equally.
        d.resize(1000, 400);
        // Layout follows the resize asynchronously, so the equal widths are awaited.
        QTRY_COMPARE(d.Panel_select->width(), d.RepList->width());

        double_click_row(d, QStringLiteral("lib"));
        QCOMPARE(d.dossier_courant(), f.path("lib/"));
        QCOMPARE(browser_rows(d), (QStringList{"..", "A", "B", "C"}));
        double_click_row(d, QStringLiteral("B"));
        QCOMPARE(d.dossier_courant(), f.path("lib/B/"));

        // The first ok adds the current folder silently. The second finds it already listed and
        // opens a box titled with the duplicate message, followed by the path.
        BoxAnswerer boxes;
        QTest::mouseClick(d.ok, Qt::LeftButton);
        // The folder is stored without the trailing slash of dossier_courant, and the third field
        // of the definition turns from 0 to 1.
        QCOMPARE(list_texts(d.List_rep(0)), (QStringList{"/elsewhere", f.path("lib/B")}));
        QCOMPARE(f.catalogue.profiles().definition(0), "P?0?1?/elsewhere?" + f.path("lib/B"));
        QTest::mouseClick(d.ok, Qt::LeftButton);
        QTRY_COMPARE(boxes.seen, QStringList{QString::fromUtf8("Répertoire déjà sélectionné|") + f.path("lib/B")});
        QCOMPARE(d.List_rep(0)->count(), 2);

        // Backspace goes up, and the ".." row too.
        QTest::keyClick(d.RepList, Qt::Key_Backspace);
        QCOMPARE(d.dossier_courant(), f.path("lib/"));
        double_click_row(d, QStringLiteral(".."));
        QCOMPARE(d.dossier_courant(), top + u'/');

        // Choosing another drive browses its root.
        d.lecteur->setCurrentIndex(1);
        QCOMPARE(d.dossier_courant(), QStringLiteral("/"));
    }

    // A folder named in Latin-1 shows a replacement character but is stored
    // by its bytes.
    void latin1_folder_is_stored_by_its_bytes()
    {
        Fixture f(QStringLiteral("P?0?0?"));
        // Made through POSIX so that the name holds the single byte 0xE9, which does not decode as
        // UTF-8; the guard removes it on every way out of the test.
        QVERIFY(::mkdir((path_to_fs(f.dir.path()) + "/S\xe9rie").constData(), 0755) == 0);
        const auto cleanup =
            qScopeGuard([&] { ::rmdir((path_to_fs(f.dir.path()) + "/S\xe9rie").constData()); });
        TEmplac_mxz d(f.catalogue, f.messages);
        const QString top = f.dir.path();
        d.set_lecteurs_provider([top] { return QStringList{top}; });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The browser row shows U+FFFD for the byte it cannot decode.
        double_click_row(d, QString::fromUtf8("S\uFFFDrie"));
        // The current folder still maps back to the original bytes.
        QCOMPARE(path_to_fs(d.dossier_courant()), path_to_fs(top) + "/S\xe9rie/");
        BoxAnswerer boxes;
        QTest::mouseClick(d.ok, Qt::LeftButton);
        // The definition string writes the byte as %E9, and folders(0) turns it back into the same
        // bytes on disk.
        QCOMPARE(f.catalogue.profiles().definition(0), "P?0?1?" + top + "/S%E9rie");
        QCOMPARE(path_to_fs(f.catalogue.profiles().folders(0).value(0)),
                 path_to_fs(top) + "/S\xe9rie");
    }

    void remove_folder_then_escape_restores()
    {
        // Two Profiles: P with /x and /y, and Q with /z.
        Fixture f(QStringLiteral("P?0?0?/x?/y*Q?1?0?/z"));
        TEmplac_mxz d(f.catalogue, f.messages);
        d.set_lecteurs_provider([] { return QStringList{QStringLiteral("/")}; });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.Table->count(), 2);
        QCOMPARE(d.Table->tabText(1), QStringLiteral("Q"));
        QCOMPARE(list_texts(d.List_rep(0)), (QStringList{"/x", "/y"}));
        // Removing stays disabled until a folder row is selected; clicking a row also moves the
        // browser to that folder.
        QVERIFY(!d.suppr->isEnabled());

        click_folder(d, 0, 1);
        QVERIFY(d.suppr->isEnabled());
        QCOMPARE(d.dossier_courant(), QStringLiteral("/y/"));
        BoxAnswerer boxes;
        // Removal is applied to the catalogue at once and confirmed by a box; the third field
        // becomes 1, and the button is disabled again.
        QTest::mouseClick(d.suppr, Qt::LeftButton);
        QTRY_COMPARE(boxes.seen, QStringList{QString::fromUtf8("Chemin enlevé de la liste|/y")});
        QCOMPARE(list_texts(d.List_rep(0)), QStringList{"/x"});
        QCOMPARE(f.catalogue.profiles().definition(0), QStringLiteral("P?0?1?/x"));
        QVERIFY(!d.suppr->isEnabled());

        // The close box does not close.
        QVERIFY(!d.close());
        QVERIFY(d.isVisible());

        // Escape rejects the dialog and puts back the Profiles as they were when it was shown,
        // including the removed folder.
        QTest::keyClick(d.RepList, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(f.catalogue.profiles().profils_joindre(), QStringLiteral("P?0?0?/x?/y*Q?1?0?/z"));

        // The next showing lists the restored folders.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(list_texts(d.List_rep(0)), (QStringList{"/x", "/y"}));
        QVERIFY(d.Annuler->isEnabled());
        QTest::mouseClick(d.Annuler, Qt::LeftButton);
        QVERIFY(!d.isVisible());
    }

    void rename_and_validate()
    {
        // Profile A has its check box on (second field 1), and B has it off; the active Profile 1
        // picks the tab shown.
        Fixture f(QStringLiteral("A?1?0*B?0?0"));
        f.catalogue.profil_actif = 1;
        TEmplac_mxz d(f.catalogue, f.messages);
        d.set_lecteurs_provider([] { return QStringList{QStringLiteral("/")}; });
        QSignalSpy validated(&d, &TEmplac_mxz::profiles_validated);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The active Profile's tab is shown.
        QCOMPARE(d.Table->currentIndex(), 1);
        QCOMPARE(d.nom_profil->text(), QStringLiteral("B"));
        QVERIFY(!d.chk_cds_arch->isChecked());
        d.Table->setCurrentIndex(0);
        QCOMPARE(d.nom_profil->text(), QStringLiteral("A"));
        QVERIFY(d.chk_cds_arch->isChecked());
        // The check box writes its state into the definition at once.
        d.chk_cds_arch->click();
        QCOMPARE(f.catalogue.profiles().definition(0), QStringLiteral("A?0?0"));

        d.Table->setCurrentIndex(1);
        d.nom_profil->selectAll();
        // The tab caption follows the typing; the name is stored only when valider succeeds.
        QTest::keyClicks(d.nom_profil, QStringLiteral("A"));
        QCOMPARE(d.Table->tabText(1), QStringLiteral("A"));
        BoxAnswerer boxes;
        // Two Profiles named alike are refused with an error box: the dialog stays open, no signal
        // is sent, and the catalogue keeps "B".
        QTest::mouseClick(d.valider, Qt::LeftButton);
        QTRY_COMPARE(boxes.seen, QStringList{QString::fromUtf8("Erreur|Deux Profils ne peuvent avoir le même nom")});
        QVERIFY(d.isVisible());
        QCOMPARE(validated.count(), 0);
        QCOMPARE(f.catalogue.profiles().name(1), QStringLiteral("B"));

        QTest::keyClicks(d.nom_profil, QStringLiteral(" & co?"));
        // The tab doubles '&' because Qt reads a single one as a mnemonic, and the stored name has
        // '?' written as %3F since '?' separates the fields.
        QCOMPARE(d.Table->tabText(1), QStringLiteral("A && co?"));
        QTest::mouseClick(d.valider, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(validated.count(), 1);
        QCOMPARE(f.catalogue.profiles().profils_joindre(), QStringLiteral("A?0?0*A & co%3F?0?0"));
    }

    void add_and_delete_profiles_move_the_list_files()
    {
        // Three Profiles, each with a list file holding "list k" for index k.
        Fixture f(QStringLiteral("Zero?0?0?/0*One?0?0?/1*Two?0?0?/2"));
        for (int k = 0; k < 3; ++k)
            write_bytes(f.home.profile_list_file(k), "list " + QByteArray::number(k));
        f.catalogue.profil_actif = 2;
        TEmplac_mxz d(f.catalogue, f.messages);
        d.set_lecteurs_provider([] { return QStringList{QStringLiteral("/")}; });
        QSignalSpy changed(&d, &TEmplac_mxz::profiles_changed);
        QSignalSpy activate(&d, &TEmplac_mxz::activate_profile);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));

        // A new Profile is named from the new count, has its check box on and no folders, disables
        // Annuler, and sends profiles_changed once.
        d.Ajouterunprofil1->trigger();
        QCOMPARE(d.tab_count(), 4);
        QCOMPARE(d.Table->currentIndex(), 3);
        QCOMPARE(d.nom_profil->text(), QStringLiteral("Profil4"));
        QVERIFY(d.chk_cds_arch->isChecked());
        QVERIFY(!d.Annuler->isEnabled());
        QCOMPARE(f.catalogue.profiles().definition(3), QStringLiteral("Profil4?1?1"));
        QCOMPARE(changed.count(), 1);

        d.Table->setCurrentIndex(0);
        // Deleting Profile 0 shifts the later list files down by one and removes the file left at
        // the last index. The active index moves from 2 to 1 with its Profile, so no activation is
        // asked, and tabs and lists are renamed by position.
        d.suprimer_profil->trigger();
        QCOMPARE(read_bytes(f.home.profile_list_file(0)), QByteArray("list 1"));
        QCOMPARE(read_bytes(f.home.profile_list_file(1)), QByteArray("list 2"));
        QVERIFY(!QFile::exists(f.home.profile_list_file(2)));
        QCOMPARE(f.catalogue.profil_actif, 1);
        QCOMPARE(activate.count(), 0);
        QCOMPARE(d.Table->widget(0)->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(d.List_rep(2)->objectName(), QStringLiteral("List_rep3"));
        QCOMPARE(list_texts(d.List_rep(0)), QStringList{"/1"});
        QCOMPARE(d.nom_profil->text(), d.Table->tabText(d.Table->currentIndex()));

        // Deleting the active Profile asks for Profile 0.
        d.Table->setCurrentIndex(1);
        // The Profile at tab 1 is now the active one; deleting it sends activate_profile with
        // index 0 and sets the active index to 0.
        d.suprimer_profil->trigger();
        QCOMPARE(activate.count(), 1);
        QCOMPARE(activate.front().front().toInt(), 0);
        QCOMPARE(f.catalogue.profil_actif, 0);
        QCOMPARE(read_bytes(f.home.profile_list_file(0)), QByteArray("list 1"));

        // Escape undoes edits but keeps the Profiles as they now are.
        d.Table->setCurrentIndex(0);
        // The check box edit is undone by Escape from the drive list, while the two deletions
        // remain.
        d.chk_cds_arch->click();
        QTest::keyClick(d.lecteur, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(f.catalogue.profiles().profils_joindre(), QStringLiteral("One?0?0?/1*Profil4?1?1"));

        // Deleting every Profile leaves an empty dialog that still closes.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The two remaining Profiles are deleted; ok and valider on an empty dialog still close it
        // and leave no Profile.
        d.suprimer_profil->trigger();
        d.suprimer_profil->trigger();
        QCOMPARE(d.tab_count(), 0);
        QTest::mouseClick(d.ok, Qt::LeftButton);
        QTest::mouseClick(d.valider, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(f.catalogue.profiles().count(), 0);
    }

    void profiles_survive_a_restart()
    {
        QTemporaryDir dir;
        const QString lib = dir.filePath("lib");
        // Each of the three library folders holds one series: Orion, Vega and Kids.
        write_bytes(lib + "/A/Orion/t1.cbz", "a");
        write_bytes(lib + "/B/Vega/v1.cbz", "b");
        write_bytes(lib + "/C/Kids/k1.cbz", "c");
        const QString home_path = dir.filePath("home");
        // The third field of each stored Profile is 1 here.
        write_bytes(home_path + "/mxzzuvariru.ini",
                    ("[config]\nmxz=One?0?1?" + lib + "/A*Two?0?1?" + lib + "/B*Three?0?1?" + lib +
                     "/C\n")
                        .toUtf8());
        const HomeFolder home(home_path);
        {
            TMxz_Viewer w(home, QString());
            QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
            w.show_at_start();
            QVERIFY(ready.wait(10000));
            // Activating 1, 2 and then 0 gives each Profile a list and ends with Profile 0, whose
            // first series is Orion.
            for (int k : {1, 2, 0})
                w.profil_activer(k);
            QCOMPARE(w.catalogue().series().item(0).caption, QStringLiteral("Orion"));

            TEmplac_mxz d(w.catalogue(), w.messages, &w);
            // relier_emplac ties the dialog's signals to the viewer, so Profile changes reach the
            // catalogue and the Profiles menu.
            relier_emplac(d, w);
            d.set_lecteurs_provider([lib] { return QStringList{lib}; });

            // Cancelled edits leave nothing behind.
            d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.Table->setCurrentIndex(2);
            d.nom_profil->selectAll();
            // A rename confirmed by ok and then cancelled with Annuler is discarded; the next
            // showing still reads "Three".
            QTest::keyClicks(d.nom_profil, QStringLiteral("Trois"));
            QTest::mouseClick(d.ok, Qt::LeftButton);
            QTest::mouseClick(d.Annuler, Qt::LeftButton);

            // Deleting the active Profile makes the next one active; renaming
            // keeps each list file with its Profile.
            d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(d.Table->tabText(2), QStringLiteral("Three"));
            d.Table->setCurrentIndex(0);
            // Deleting the active Profile 0 makes Two, now at index 0, active, so the first series
            // becomes Vega.
            d.suprimer_profil->trigger();
            QCOMPARE(w.catalogue().series().item(0).caption, QStringLiteral("Vega"));
            QVERIFY(w.menu_profils()->actions().at(1)->isChecked()); // "Three", "Two"
            d.Table->setCurrentIndex(1);
            d.nom_profil->selectAll();
            // "Three", now at index 1, is renamed, and the Profiles menu shows the new name.
            QTest::keyClicks(d.nom_profil, QStringLiteral("Trois"));
            QTest::mouseClick(d.valider, Qt::LeftButton);
            QVERIFY(!d.isVisible());
            QCOMPARE(w.menu_profils()->actions().at(0)->text(), QStringLiteral("Trois"));
            w.quitter();
        }
        const IniFile ini(home.settings_file());
        // After quitter, both stored Profiles have the third field 0, Profile 0 is active, and no
        // list file remains at index 2.
        QCOMPARE(ini.read_string(u"config", u"mxz", {}),
                 "Two?0?0?" + lib + "/B*Trois?0?0?" + lib + "/C");
        QCOMPARE(ini.read_string(u"config", u"activeprofil", {}), QStringLiteral("0"));
        QVERIFY(!QFile::exists(home.profile_list_file(2)));

        TMxz_Viewer again(home, QString());
        // Any box opened during the second start is noted, and none may appear.
        BoxAnswerer boxes;
        QSignalSpy ready(&again, &TMxz_Viewer::demarrage_termine);
        again.show_at_start();
        QVERIFY(ready.wait(10000));
        QCOMPARE(again.catalogue().series().count(), 1);
        QCOMPARE(again.catalogue().series().item(0).caption, QStringLiteral("Vega"));
        // Profile 1 shows Kids, so its list file moved with the renamed Profile when the first was
        // deleted.
        again.profil_activer(1);
        QCOMPARE(again.catalogue().series().count(), 1);
        QCOMPARE(again.catalogue().series().item(0).caption, QStringLiteral("Kids"));
        QCOMPARE(boxes.seen, QStringList());
        // The list was read from its file, not rescanned.
        QCOMPARE(again.catalogue().etat_liste, -1);
        QVERIFY(!again.catalogue().profiles().changed(1));
    }
};

QTEST_MAIN(TstEmplacMxzForm)
#include "tst_emplac_mxz_form.moc"
