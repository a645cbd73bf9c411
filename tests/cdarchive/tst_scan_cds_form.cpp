// The CD scan window driving a folder that stands for a mounted disc: the
// recording, the recorded CD in the main lists, renaming, trimming and
// erasing it.
#include "album/album_access.h"
#include "app/main_form.h"
#include "catalogue/catalogue.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_catalogues.h"
#include "cdarchive/cd_drives.h"
#include "cdarchive/cd_scan.h"
#include "cdarchive/scan_cds_form.h"
#include "fixture_writers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

using namespace mxz;

namespace {

// Makes the parent folder first, then writes the data. It returns true only when the file opens
// and every byte is written, so a short write also counts as failure. The mkpath result is ignored
// because a missing folder already makes open fail.
bool put(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Answers every message box that opens while it lives (Yes where it is
// offered, else OK, or No when told), noting each as "title|text".
class BoxAnswerer
{
public:
    // A modal QMessageBox runs its own event loop, so this 5 ms timer keeps firing while the test
    // is blocked inside the call that opened the box. That lets each box be answered from here.
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick with no modal widget, or with a modal widget that is not a message box, does
            // nothing.
            if (!box)
                return;
            seen.append(box->windowTitle() + u'|' + box->text());
            // answer_no picks No, else Yes. A box that lacks that button falls back to OK, and a
            // box with neither is closed with done(0), so no box can hang a test. For example, an
            // information box with only OK still gets OK when answer_no is true.
            QAbstractButton* b = box->button(answer_no ? QMessageBox::No : QMessageBox::Yes);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (b)
                b->click();
            else
                box->done(0);
        });
        // The timer is a member, so it stops with the object: boxes that open after the answerer's
        // scope has ended are no longer answered.
        timer_.start(5);
    }
    // Entries are appended in the order the boxes open; tests clear the list between steps so each
    // check counts only the boxes of that step.
    QStringList seen;
    bool answer_no = false;

private:
    QTimer timer_;
};

// scrollTo comes first so that visualRect is inside the viewport; a row scrolled out of view would
// give a point where the click misses. With twice, a single click selects the row before the
// double click is sent.
void click_row(QTreeView* list, int row, bool twice = false)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Linear search that returns the first row with that exact caption, or -1. Tests compare with -1
// to show that a Series has gone from the list.
int row_of(const SortedListModel& model, const QString& caption)
{
    for (int r = 0; r < model.count(); ++r)
        if (model.item(r).caption == caption)
            return r;
    return -1;
}

} // namespace

class TstScanCdsForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drive_list_from_the_mount_table();
    void records_a_cd_into_the_main_lists();
    void rename_trim_and_erase();
    void commands_act_on_the_selection_data();
    void commands_act_on_the_selection();
    void rename_never_takes_another_cds_files();
    void start_brings_back_the_covers_of_a_killed_rescan();
    void merged_when_the_profile_references_them();
    void merged_sizes_in_the_current_language();
    void failed_scan_is_not_called_finished();
    void refused_names_data();
    void refused_names();

private:
    void scan(const QString& name);
    // Ends with a slash so callers append names directly; home() + "sauv" is the archive folder
    // handed to the scan window.
    QString home() const { return tmp_->path() + QStringLiteral("/home/"); }
    // Has no trailing slash; the mount table in init and the album paths checked later are built
    // on this exact string.
    QString disc() const { return tmp_->path() + QStringLiteral("/disc"); }

    // Each test slot gets fresh objects from init, and cleanup destroys them in reverse: window,
    // then viewer, then folder.
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<TMxz_Viewer> main_;
    std::unique_ptr<TScan_Cds> window_;
};

void TstScanCdsForm::init()
{
    tmp_ = std::make_unique<QTemporaryDir>();
    // A 30x40 picture for the zipped albums. The Soleil picture folder gets a 20x30 one, so the
    // cover size seen later shows which picture was loaded.
    const QByteArray jpeg = fixtures::jpeg(30, 40, Qt::red);
    // The library holds a Series Lune; the disc holds another Lune album
    // and a Series Soleil (a picture folder).
    const QString lib = tmp_->path() + QStringLiteral("/lib");
    // If the first write_zip fails, the Lune folder is made and the write is tried once more. The
    // || reaches the second attempt only on failure.
    QVERIFY(fixtures::write_zip(lib + QStringLiteral("/Lune/Lune 01.cbz"),
                                {{QStringLiteral("01.jpg"), jpeg}}, fixtures::ZipMethod::Store) ||
            (QDir().mkpath(lib + QStringLiteral("/Lune")) &&
             fixtures::write_zip(lib + QStringLiteral("/Lune/Lune 01.cbz"),
                                 {{QStringLiteral("01.jpg"), jpeg}}, fixtures::ZipMethod::Store)));
    // The disc's Lune folder is made before write_zip is called, unlike the library case above,
    // which only makes it on a retry.
    QVERIFY(QDir().mkpath(disc() + QStringLiteral("/Lune")));
    QVERIFY(fixtures::write_zip(disc() + QStringLiteral("/Lune/Lune 02.cbz"),
                                {{QStringLiteral("01.jpg"), jpeg}}, fixtures::ZipMethod::Store));
    // put makes the nested album folder itself; this album is a plain folder of pictures, not an
    // archive.
    QVERIFY(
        put(disc() + QStringLiteral("/Soleil/Soleil 01/p1.jpg"), fixtures::jpeg(20, 30, Qt::blue)));
    // A Profile that references the recorded CDs.
    QVERIFY(put(home() + QStringLiteral("mxzzuvariru.ini"),
                "[config]\nmxz=Lib?1?1?" + lib.toUtf8() + "\n"));

    // Everything else waits for demarrage_termine (up to 10 s), so the library is loaded before
    // the scan window is built.
    main_ = std::make_unique<TMxz_Viewer>(HomeFolder(home()), QString());
    QSignalSpy ready(main_.get(), &TMxz_Viewer::demarrage_termine);
    main_->show_at_start();
    QVERIFY(ready.wait(10000));
    // One line to skip and one iso9660 mount whose point is disc();
    // drive_list_from_the_mount_table expects exactly one drive from it.
    const QByteArray table =
        "sysfs /sys sysfs rw 0 0\n/dev/sr0 " + disc().toUtf8() + " iso9660 ro 0 0\n";
    // The lambda gives the window this table in place of the machine's real mounts. The archive
    // folder is home/sauv, where every test looks for .bdlst files and cover folders.
    window_ = std::make_unique<TScan_Cds>(
        ArchiveFolder(home() + QStringLiteral("sauv")), main_->cds(), main_->messages,
        [table] { return table; }, main_.get());
    // Done before any test runs a scan; the tests that read the main lists after a scan depend on
    // this link between the window and the viewer.
    relier_scan_cds(*window_, *main_);
}

// The window goes first because it was built on the viewer's cds() and messages.
// fermeture_en_cours is set on the viewer just before it is destroyed, as every test that drops a
// TMxz_Viewer does.
void TstScanCdsForm::cleanup()
{
    window_.reset();
    if (main_)
        main_->fermeture_en_cours = true;
    main_.reset();
    tmp_.reset();
}

void TstScanCdsForm::drive_list_from_the_mount_table()
{
    // The \040 escapes in the table come out as spaces in the result. The root, the tmpfs line and
    // the malformed last line are all left out.
    const QByteArray table = "/dev/sda1 / ext4 rw 0 0\n"
                             "/dev/sdb1 /media/anne/CLE\\040USB vfat rw 0 0\n"
                             "/dev/sr1 /mnt/cd2 auto ro 0 0\n"
                             "/dev/loop3 /home/anne/iso udf ro 0 0\n"
                             "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                             "/dev/sdc1 /run/media/anne/DISK ext4 rw 0 0\n"
                             "/dev/sr0 /media/anne/BD\\040001 iso9660 ro 0 0\n"
                             "broken line\n";
    QCOMPARE(lecteurs_cd(parse_mounts(table)),
             (QStringList{"/mnt/cd2", "/home/anne/iso", "/media/anne/BD 001", "/media/anne/CLE USB",
                          "/run/media/anne/DISK"}));
    // Only the fixture table's one drive is listed. Rename stays off until a CD is selected, and
    // the gauge stays hidden until a scan starts.
    window_->show();
    QCOMPARE(window_->Lecteurs_Cds->count(), 1);
    QCOMPARE(window_->Lecteurs_Cds->currentText(), disc());
    QVERIFY(!window_->brename->isEnabled());
    QVERIFY(window_->Gauge_scan->isHidden());
    // Escape in the name field closes the window; QTRY lets a deferred close take effect.
    QTest::keyClick(window_->nom_du_cd, Qt::Key_Escape);
    QTRY_VERIFY(!window_->isVisible());
}

void TstScanCdsForm::scan(const QString& name)
{
    // The window is shown before the name is set and Scan is clicked, as a user would do it.
    window_->show();
    window_->nom_du_cd->setText(name);
    QTest::mouseClick(window_->Scan, Qt::LeftButton);
}

void TstScanCdsForm::records_a_cd_into_the_main_lists()
{
    BoxAnswerer boxes;
    scan(QStringLiteral("MonCd"));
    // The window hides itself when the scan ends; this waits for that.
    QTRY_VERIFY(!window_->isVisible());
    // The finish notice must be the only box: no warning and no error came before it.
    QCOMPARE(boxes.seen,
             QStringList{QString::fromUtf8("Information|Scan du cd \"MonCd\" terminé !")});
    // One catalogue named after the CD, plus one numbered cover copy for each of the disc's two
    // albums.
    QVERIFY(QFile::exists(home() + QStringLiteral("sauv/MonCd.bdlst")));
    QVERIFY(QFile::exists(home() + QStringLiteral("sauv/MonCd/0000001.jpg")));
    QVERIFY(QFile::exists(home() + QStringLiteral("sauv/MonCd/0000002.jpg")));

    // Lune merges the library's album and the disc's; Soleil is the disc's.
    SortedListModel& series = main_->catalogue().series();
    const int lune = row_of(series, QStringLiteral("Lune"));
    const int soleil = row_of(series, QStringLiteral("Soleil"));
    QVERIFY(lune >= 0 && soleil >= 0);
    // Lune counts 2 albums, the library's and the disc's. Its third field ends with the CD's
    // catalogue name, after a '?'.
    QCOMPARE(series.item(lune).sub_item(0), QStringLiteral("2"));
    QVERIFY(series.item(lune).sub_item(2).endsWith(QStringLiteral("?MonCd.bdlst")));
    QCOMPARE(series.item(lune).image, 1);
    QCOMPARE(series.item(soleil).image, 2);
    // The last character of the third panel is 3: two Lune albums plus one Soleil album.
    QCOMPARE(main_->status_panels[2]->text().right(1), QStringLiteral("3"));

    // The disc's album, with its cover from the copy (the disc is out).
    QVERIFY(QDir(disc()).removeRecursively());
    main_->selectionner(main_->ListSeries, soleil);
    QTRY_COMPARE(main_->catalogue().albums().count(), 1);
    const ListItem album = main_->catalogue().albums().item(0);
    QCOMPARE(album.caption, QStringLiteral("Soleil 01"));
    QCOMPARE(album.image, 1);
    // The second field is '*', then the cover copy's name, then the album's folder on the disc.
    QCOMPARE(album.sub_item(1),
             QStringLiteral("*0000002.jpg") + disc() + QStringLiteral("/Soleil/Soleil 01/"));
    QCOMPARE(album.sub_item(2), QStringLiteral("MonCd"));
    // 20x30 is the Soleil picture's size. The disc was just deleted, so this cover was read from
    // 0000002.jpg.
    QTRY_COMPARE(main_->taille_couverture, QSize(20, 30));
    // A cover copy gone missing shows an empty picture.
    QVERIFY(QFile::remove(home() + QStringLiteral("sauv/MonCd/0000002.jpg")));
    // Selecting Lune and then Soleil again forces the album list and its cover to be loaded
    // afresh, now without the copy.
    main_->selectionner(main_->ListSeries, lune);
    main_->selectionner(main_->ListSeries, soleil);
    QTRY_COMPARE(main_->taille_couverture, QSize(0, 0));
    QCOMPARE(main_->catalogue().albums().count(), 1);

    // Opening it asks for the disc; Cancel gives up.
    boxes.seen.clear();
    boxes.answer_no = true;
    main_->ouvrir_album_selectionne();
    // Exactly one box opened, so refusing the disc prompt opened nothing more.
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(boxes.seen[0].startsWith(
        QString::fromUtf8("BD stockée sur CD...|Cette bd est stockée sur le cd  \"MonCd\"")));

    // Scanning the same name again asks first; No keeps everything.
    const QByteArray before = [&] {
        QFile f(home() + QStringLiteral("sauv/MonCd.bdlst"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    boxes.seen.clear();
    scan(QStringLiteral("MonCd"));
    // The same name brings up a warning. Answered No, the window stays open with Scan still
    // enabled, and the catalogue bytes are unchanged.
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY(boxes.seen[0].startsWith(QString::fromUtf8("Attention|Vous avez entré un nom de CD")));
    QVERIFY(window_->isVisible());
    QVERIFY(window_->Scan->isEnabled());
    QFile f(home() + QStringLiteral("sauv/MonCd.bdlst"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    window_->close();
}

void TstScanCdsForm::rename_trim_and_erase()
{
    BoxAnswerer boxes;
    scan(QStringLiteral("MonCd"));
    QTRY_VERIFY(!window_->isVisible());
    boxes.seen.clear();
    window_->show();
    // cds() lists the CDs recorded in sauv; the scan above made exactly one.
    QCOMPARE(window_->cds(), QStringList{"MonCd"});

    // Renaming the CD and one of its Series, removing the other.
    click_row(window_->liste_archives, 0);
    QCOMPARE(window_->series(), (QStringList{"Lune", "Soleil"}));
    QCOMPARE(window_->Rename->text(), QStringLiteral("MonCd"));
    // keyClicks appends to the existing text, which gives "MonCd 2"; typing is what enables
    // brename.
    QTest::keyClicks(window_->Rename, QStringLiteral(" 2"));
    QVERIFY(window_->brename->isEnabled());
    QTest::mouseClick(window_->brename, Qt::LeftButton);
    QCOMPARE(window_->cds(), QStringList{"MonCd 2"});
    // After a rename, brename is disabled again until the next edit.
    QVERIFY(!window_->brename->isEnabled());
    // Row 1 is Soleil, since the list is sorted; it becomes "Soleil levant". Row 0, Lune, is then
    // selected and removed.
    click_row(window_->Liste_series, 1);
    QTest::keyClicks(window_->Rename, QStringLiteral(" levant"));
    QTest::mouseClick(window_->brename, Qt::LeftButton);
    click_row(window_->Liste_series, 0);
    QTest::mouseClick(window_->Effacer, Qt::LeftButton);
    QCOMPARE(window_->series(), QStringList{"Soleil levant"});
    // A second Effacer does nothing until a list is clicked again.
    QTest::mouseClick(window_->Effacer, Qt::LeftButton);
    QCOMPARE(window_->series(), QStringList{"Soleil levant"});
    QVERIFY(boxes.seen.isEmpty());
    // Nothing is written before Enregistrer.
    QVERIFY(QFile::exists(home() + QStringLiteral("sauv/MonCd.bdlst")));

    // Saving drops the old MonCd files and writes "MonCd 2", keeping only Soleil's cover copy and
    // a catalogue with one Series of one record. It opens no box.
    QTest::mouseClick(window_->save, Qt::LeftButton);
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY(!QFile::exists(home() + QStringLiteral("sauv/MonCd.bdlst")));
    QVERIFY(!QFile::exists(home() + QStringLiteral("sauv/MonCd")));
    QVERIFY(QFile::exists(home() + QStringLiteral("sauv/MonCd 2/0000002.jpg")));
    const cd_catalogue::LoadResult saved =
        cd_catalogue::charger(home() + QStringLiteral("sauv/MonCd 2.bdlst"));
    QCOMPARE(saved.series.size(), 1);
    QCOMPARE(saved.series[0].name, QStringLiteral("Soleil levant"));
    QCOMPARE(cd_catalogue::records(saved.series[0].records).size(), 1);

    // Closing rebuilds the main lists from what was saved.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QTRY_VERIFY(!window_->isVisible());
    SortedListModel& series = main_->catalogue().series();
    QCOMPARE(row_of(series, QStringLiteral("Soleil")), -1);
    const int levant = row_of(series, QStringLiteral("Soleil levant"));
    QVERIFY(levant >= 0);
    // A Series found only on the CD carries exactly the catalogue file name in its third field.
    QCOMPARE(series.item(levant).sub_item(2), QStringLiteral("MonCd 2.bdlst"));
    QCOMPARE(series.item(row_of(series, QStringLiteral("Lune"))).sub_item(0), QStringLiteral("1"));

    // Erasing the CD (double click): its files go, and its Series with them.
    window_->show();
    // A double click erases the CD. The answerer says Yes to the confirmation, and a notice
    // follows, so two boxes in all; QTRY waits for both.
    click_row(window_->liste_archives, 0, true);
    QTRY_COMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen[0],
             QString::fromUtf8(
                 "Confirmation|Voulez vous vraiment effacer l'archivage du CD \"MonCd 2\" ?"));
    QCOMPARE(boxes.seen[1], QString::fromUtf8("Effacement|Archivage du cd \"MonCd 2\" supprimé !"));
    QVERIFY(!QFile::exists(home() + QStringLiteral("sauv/MonCd 2.bdlst")));
    QVERIFY(!QFile::exists(home() + QStringLiteral("sauv/MonCd 2")));
    QVERIFY(window_->cds().isEmpty());
    // series still refers to the same model, so this sees the list as rebuilt after the erase.
    QCOMPARE(row_of(series, QStringLiteral("Soleil levant")), -1);
    window_->close();
}

namespace {

// Returns an empty array when the file cannot be read. Callers compare it with non-empty content,
// so a missing file still fails the check.
QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TstScanCdsForm::commands_act_on_the_selection_data()
{
    // keyboard and program move the CD selection without a click. "series" moves the Series
    // selection with the keys instead.
    QTest::addColumn<QString>("how");
    QTest::newRow("keyboard") << QStringLiteral("keyboard");
    QTest::newRow("program") << QStringLiteral("program");
    QTest::newRow("series by keyboard") << QStringLiteral("series");
}

// Two recorded CDs, Lent and MonCd.  Lent is clicked, then the selection
// moves without a click: Effacer acts on what is selected now.
void TstScanCdsForm::commands_act_on_the_selection()
{
    QFETCH(QString, how);
    const QString sauv = home() + QStringLiteral("sauv/");
    for (const char* cd : {"Lent", "MonCd"}) {
        const QString name = QString::fromLatin1(cd);
        // Each catalogue holds two Series, <name>A and <name>B, as the series() check shows; only
        // the first cover copy is written.
        QVERIFY(put(sauv + name + QStringLiteral(".bdlst"),
                    name.toUtf8() + "A\t0000001.jpg*10*\\cd\\a.cbz/" + name.toUtf8() +
                        "B\t0000002.jpg*10*\\cd\\b.cbz/"));
        QVERIFY(put(sauv + name + QStringLiteral("/0000001.jpg"), "x"));
    }
    BoxAnswerer boxes;
    window_->show();
    QCOMPARE(window_->cds(), (QStringList{"Lent", "MonCd"}));
    click_row(window_->liste_archives, 0);
    QCOMPARE(window_->series(), (QStringList{"LentA", "LentB"}));

    // Neither branch clicks, so the CD that was clicked last is still Lent; Effacer must follow
    // the current selection instead.
    if (how == u"keyboard") {
        QTest::keyClick(window_->liste_archives, Qt::Key_Down);
    } else if (how == u"program") {
        window_->liste_archives->selectionModel()->setCurrentIndex(
            window_->liste_archives->model()->index(1, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // A Series chosen with the keys: Effacer removes it from the list,
        // and the CD stays.
        QTest::keyClick(window_->Liste_series, Qt::Key_Down);
        // Rename shows LentB after two presses, so the second Down reached row 1.
        QTest::keyClick(window_->Liste_series, Qt::Key_Down);
        QCOMPARE(window_->Rename->text(), QStringLiteral("LentB"));
        // Removing a Series only changes the list: no box opens, and Lent's catalogue stays on
        // disk.
        QTest::mouseClick(window_->Effacer, Qt::LeftButton);
        QCOMPARE(window_->series(), QStringList{"LentA"});
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(QFile::exists(sauv + QStringLiteral("Lent.bdlst")));
        window_->close();
        return;
    }
    // The Series list and Rename followed the selection to MonCd without a click.
    QCOMPARE(window_->series(), (QStringList{"MonCdA", "MonCdB"}));
    QCOMPARE(window_->Rename->text(), QStringLiteral("MonCd"));
    QTest::mouseClick(window_->Effacer, Qt::LeftButton);
    // Confirmation, then notice. Only MonCd's catalogue and folder go; Lent's files stay
    // untouched.
    QTRY_COMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen[0],
             QString::fromUtf8(
                 "Confirmation|Voulez vous vraiment effacer l'archivage du CD \"MonCd\" ?"));
    QVERIFY(!QFile::exists(sauv + QStringLiteral("MonCd.bdlst")));
    QVERIFY(!QFile::exists(sauv + QStringLiteral("MonCd")));
    QVERIFY(QFile::exists(sauv + QStringLiteral("Lent.bdlst")));
    QVERIFY(QFile::exists(sauv + QStringLiteral("Lent/0000001.jpg")));
    QCOMPARE(window_->cds(), QStringList{"Lent"});
    window_->close();
}

// A new CD name whose catalogue or image folder exists is refused, at
// Renommer and again at Enregistrer (files may appear in between): the other
// CD's files are never replaced.
void TstScanCdsForm::rename_never_takes_another_cds_files()
{
    const QString sauv = home() + QStringLiteral("sauv/");
    // Each cover copy holds its CD's own name, so a file moved to the wrong CD would show in its
    // content.
    for (const char* cd : {"Disque1", "Lent"}) {
        const QString name = QString::fromLatin1(cd);
        QVERIFY(put(sauv + name + QStringLiteral(".bdlst"),
                    name.toUtf8() + "\t0000001.jpg*10*\\cd\\a.cbz/"));
        QVERIFY(put(sauv + name + QStringLiteral("/0000001.jpg"), name.toUtf8()));
    }
    const QByteArray disque1 = file_bytes(sauv + QStringLiteral("Disque1.bdlst"));
    const QByteArray lent = file_bytes(sauv + QStringLiteral("Lent.bdlst"));
    const QString taken =
        QString::fromUtf8("Erreur|Vous avec entré un nouveau nom de cd qui existe déjà");
    BoxAnswerer boxes;
    window_->show();
    // setText sends no key events, so RenameKeyUp is called directly to enable brename as typing
    // would.
    auto rename_selected = [&](const QString& name) {
        window_->Rename->setText(name);
        window_->RenameKeyUp();
        QTest::mouseClick(window_->brename, Qt::LeftButton);
    };

    // Disque1 becomes Tmp in the list; Lent may not take the name Disque1,
    // whose files are still there.
    click_row(window_->liste_archives, 0);
    rename_selected(QStringLiteral("Tmp"));
    QCOMPARE(window_->cds(), (QStringList{"Lent", "Tmp"}));
    click_row(window_->liste_archives, 0);
    QCOMPARE(window_->Rename->text(), QStringLiteral("Lent"));
    // Refused even though no list entry is called Disque1, because its files are still on disk.
    // The list is left as it was.
    rename_selected(QStringLiteral("Disque1"));
    QCOMPARE(boxes.seen, QStringList{taken});
    QCOMPARE(window_->cds(), (QStringList{"Lent", "Tmp"}));

    // Another program records a CD Neuf after Renommer accepted the name.
    boxes.seen.clear();
    // Neuf exists nowhere yet, so Renommer accepts it. The folder made next stands for a CD
    // recorded in between, and Enregistrer must check the name again.
    rename_selected(QStringLiteral("Neuf"));
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY(QDir().mkpath(sauv + QStringLiteral("Neuf")));
    QTest::mouseClick(window_->save, Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), 1);
    // The refusal at Enregistrer uses the same message. Lent's catalogue and cover keep their
    // bytes, no Neuf catalogue appears, and the new folder stays empty.
    QVERIFY2(boxes.seen[0].startsWith(taken), qPrintable(boxes.seen[0]));
    QCOMPARE(file_bytes(sauv + QStringLiteral("Lent.bdlst")), lent);
    QCOMPARE(file_bytes(sauv + QStringLiteral("Lent/0000001.jpg")), QByteArray("Lent"));
    QVERIFY(!QFile::exists(sauv + QStringLiteral("Neuf.bdlst")));
    QVERIFY(QDir(sauv + QStringLiteral("Neuf")).isEmpty());

    // The CD shown as Tmp is still Disque1 on disk: saving it renames
    // Disque1's files.
    boxes.seen.clear();
    // The refused save leaves the list entry named Neuf.
    QCOMPARE(window_->cds(), (QStringList{"Neuf", "Tmp"}));
    click_row(window_->liste_archives, 1);
    QCOMPARE(window_->Rename->text(), QStringLiteral("Tmp"));
    // Saving with Tmp selected moves Disque1's catalogue and cover to the Tmp names with their
    // bytes intact, and Lent is still untouched.
    QTest::mouseClick(window_->save, Qt::LeftButton);
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(file_bytes(sauv + QStringLiteral("Tmp.bdlst")), disque1);
    QCOMPARE(file_bytes(sauv + QStringLiteral("Tmp/0000001.jpg")), QByteArray("Disque1"));
    QVERIFY(!QFile::exists(sauv + QStringLiteral("Disque1.bdlst")));
    QCOMPARE(file_bytes(sauv + QStringLiteral("Lent.bdlst")), lent);
    window_->close();
}

// A rescan killed just after the old covers were moved aside: the next
// start of the program puts them back.
void TstScanCdsForm::start_brings_back_the_covers_of_a_killed_rescan()
{
    {
        // The answerer is scoped so that its timer is gone before the fork.
        BoxAnswerer boxes;
        scan(QStringLiteral("MonCd"));
        QTRY_VERIFY(!window_->isVisible());
    }
    const QString sauv = home() + QStringLiteral("sauv/");
    const QStringList covers = QDir(sauv + QStringLiteral("MonCd")).entryList(QDir::Files);
    // Two covers recorded; they and the catalogue bytes are what the restart must bring back.
    QCOMPARE(covers.size(), 2);
    const QByteArray catalogue = file_bytes(sauv + QStringLiteral("MonCd.bdlst"));

    // The child runs a rescan with its own Catalogue and AlbumAccess on the same sauv. When the
    // hook reports step 2 it leaves with _exit(0), skipping every destructor, as a killed process
    // would. A scan that ends without reaching step 2 exits with 1.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const MessageTable msg;
        Catalogue cat(HomeFolder(home()), msg);
        const QString work = tmp_->path() + QStringLiteral("/work/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        CdScanHooks hooks;
        hooks.remplacement = [](int step) {
            if (step == 2)
                ::_exit(0);
        };
        Scan_cd_bdlst(cat, access, ArchiveFolder(sauv), QStringLiteral("MonCd"), disc(), {},
                      hooks);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Status 0 proves step 2 was reached; at that point the old cover folder is no longer in
    // place.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(!QFile::exists(sauv + QStringLiteral("MonCd")));

    // Constructing a new viewer on the same home is enough: with no show_at_start, the covers and
    // catalogue are back. sauv then holds only the folder and the catalogue, with no hidden
    // leftover.
    window_.reset();
    main_->fermeture_en_cours = true;
    main_.reset();
    TMxz_Viewer w{HomeFolder(home()), QString()};
    QCOMPARE(QDir(sauv + QStringLiteral("MonCd")).entryList(QDir::Files), covers);
    QCOMPARE(file_bytes(sauv + QStringLiteral("MonCd.bdlst")), catalogue);
    QCOMPARE(QDir(sauv).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"MonCd", "MonCd.bdlst"}));
    // Set before w goes out of scope, as in cleanup.
    w.fermeture_en_cours = true;
}

// Start-up, the Series refresh and validated Profiles merge the recorded
// CDs only for a Profile that references them; the list file keeps the
// library alone.
void TstScanCdsForm::merged_when_the_profile_references_them()
{
    {
        // Records MonCd once, then drops the window and viewer so each pass below starts its own
        // viewer from the files.
        BoxAnswerer boxes;
        scan(QStringLiteral("MonCd"));
        QTRY_VERIFY(!window_->isVisible());
    }
    window_.reset();
    main_->fermeture_en_cours = true;
    main_.reset();
    // Reads the list file, or gives an empty array when the file is missing.
    auto list_file = [&] {
        QFile f(home() + QStringLiteral("mxzzuvariru0.bdlist"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Each pass edits the ini the previous pass left. Pass one swaps "Lib?0?" for "Lib?1?", a
    // no-op since init wrote 1. Pass two swaps 1 for 0, so the Profile no longer references the
    // CDs.
    for (const bool referenced : {true, false}) {
        QByteArray ini;
        {
            QFile f(home() + QStringLiteral("mxzzuvariru.ini"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            ini = f.readAll();
        }
        ini.replace(referenced ? "mxz=Lib?0?" : "mxz=Lib?1?",
                    referenced ? "mxz=Lib?1?" : "mxz=Lib?0?");
        QVERIFY(put(home() + QStringLiteral("mxzzuvariru.ini"), ini));
        TMxz_Viewer w{HomeFolder(home()), QString()};
        QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
        w.show_at_start();
        QVERIFY(ready.wait(10000));
        SortedListModel& series = w.catalogue().series();
        // Soleil exists only on the CD, and Lune counts 2 albums only when the CD is merged, 1
        // otherwise.
        QCOMPARE(row_of(series, QStringLiteral("Soleil")) >= 0, referenced);
        QCOMPARE(series.item(row_of(series, QStringLiteral("Lune"))).sub_item(0),
                 QString::number(referenced ? 2 : 1));

        w.action("Refresh1")->trigger();
        QCOMPARE(row_of(series, QStringLiteral("Soleil")) >= 0, referenced);
        // Whatever the flag, the list file never names a CD catalogue.
        QVERIFY(!list_file().contains(".bdlst"));

        // Validated Profiles whose folders changed: scanned, saved, merged.
        w.catalogue().profiles().fields(0)[2] = QStringLiteral("1");
        w.catalogue().valider_profils();
        QCOMPARE(row_of(series, QStringLiteral("Soleil")) >= 0, referenced);
        QCOMPARE(series.item(row_of(series, QStringLiteral("Lune"))).sub_item(0),
                 QString::number(referenced ? 2 : 1));
        QVERIFY(!list_file().isEmpty());
        QVERIFY(!list_file().contains(".bdlst"));
        w.fermeture_en_cours = true;
    }
}

void TstScanCdsForm::merged_sizes_in_the_current_language()
{
    // A language applied after start-up brings its own unit: the merged CD
    // Series take it as the library's do.
    main_->messages.str_mo = QStringLiteral("MB");
    {
        BoxAnswerer boxes;
        scan(QStringLiteral("MonCd"));
        QTRY_VERIFY(!window_->isVisible());
    }
    SortedListModel& series = main_->catalogue().series();
    // Lune mixes library and CD albums and Soleil is CD-only; both sizes must end in the new unit.
    for (const char* name : {"Lune", "Soleil"}) {
        const int row = row_of(series, QString::fromLatin1(name));
        QVERIFY(row >= 0);
        QVERIFY2(series.item(row).sub_item(1).endsWith(QStringLiteral(" MB")),
                 qPrintable(series.item(row).sub_item(1)));
    }
}

void TstScanCdsForm::failed_scan_is_not_called_finished()
{
    // A name too long for a file: the catalogue cannot be written, which is
    // said once, and the scan is not announced as finished.
    BoxAnswerer boxes;
    // 300 characters is longer than a file name can be on common Linux file systems; the name is
    // otherwise allowed, so the scan runs and its write fails.
    const QString name(300, u'x');
    scan(name);
    QTRY_VERIFY(!window_->isVisible());
    // Exactly one box: the write error, with no finish notice. The window still closes, and no
    // catalogue is left.
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].endsWith(QStringLiteral("|Error writing this file")),
             qPrintable(boxes.seen[0]));
    QVERIFY(!QFile::exists(home() + QStringLiteral("sauv/") + name + QStringLiteral(".bdlst")));
}

void TstScanCdsForm::refused_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString forbidden = QString::fromUtf8("Erreur|Caractère prohibé en tant que nom de CD");
    // An empty name has its own message; every other row expects the forbidden-character message,
    // "." and ".." included.
    QTest::newRow("empty") << QString()
                           << QString::fromUtf8("Erreur|Vous avez oublié d'entrer le nom du cd");
    QTest::newRow("apostrophe") << QStringLiteral("l'été") << forbidden;
    QTest::newRow("tilde") << QStringLiteral("~cd") << forbidden;
    QTest::newRow("degree") << QString::fromUtf8("30°") << forbidden;
    QTest::newRow("slash") << QStringLiteral("a/b") << forbidden;
    QTest::newRow("colon") << QStringLiteral("c:") << forbidden;
    QTest::newRow("dot") << QStringLiteral(".") << forbidden;
    QTest::newRow("dot dot") << QStringLiteral("..") << forbidden;
}

void TstScanCdsForm::refused_names()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    BoxAnswerer boxes;
    scan(name);
    // Each refusal shows one box, writes no file in sauv and leaves the window open for another
    // name.
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen[0].startsWith(message), qPrintable(boxes.seen[0]));
    QVERIFY(QDir(home() + QStringLiteral("sauv")).entryList(QDir::Files).isEmpty());
    QVERIFY(window_->isVisible());
    window_->close();
}

QTEST_MAIN(TstScanCdsForm)
#include "tst_scan_cds_form.moc"
