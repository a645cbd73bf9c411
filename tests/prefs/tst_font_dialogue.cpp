/*
 * Drives the font preferences window against the main window. A TFontDialogue is tied to a
 * TMxz_Viewer with relier_police, and the viewer starts from a temporary home whose ini file may
 * carry [font] keys. Each test then works the dialog's buttons, up-down, charset box and typeface
 * list, and follows values from the ini file into the list widgets, into the dialog when it is
 * shown, back to the widgets only on OK or Enter, and into the ini file when the viewer quits.
 * Colour choices are answered by a timer, so the chooser each click opens closes without a person.
 */
#include "app/main_form.h"
#include "platform/ini_file.h"
#include "prefs/charsets.h"
#include "prefs/font_dialogue_form.h"
#include "prefs/relier_police_form.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// The typeface list must hold this face for the round trip to find it selected.
const QString kFace = QStringLiteral("DejaVu Sans");

void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

void start(TMxz_Viewer& w)
{
    // The spy is made before show_at_start so that a signal sent during the call is still counted;
    // the wait allows ten seconds.
    QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
    w.show_at_start();
    QVERIFY(ready.wait(10000));
}

// Answers the colour chooser with `c` as soon as it is up.
void answer_colour(TFontDialogue& d, const QColor& c)
{
    // A zero timer fires at the next turn of an event loop, here the chooser's own after the
    // click; d is captured by reference and must outlive the click.
    QTimer::singleShot(0, &d, [&d, c] {
        d.ColorDialog->setCurrentColor(c);
        d.ColorDialog->accept();
    });
}

QColor text_of(QWidget* w)
{
    // The Text colour of a widget's palette is where the dialog's text colours show on the lists.
    return w->palette().color(QPalette::Text);
}

} // namespace

class TstFontDialogue : public QObject
{
    Q_OBJECT
private slots:
    // The [font] keys reach the window, the window's choices reach the
    // lists, and quitting writes them back.
    void round_trip_of_the_font_keys()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("mxzzuvariru.ini");
        // $00123456 is read as $00BBGGRR: red 0x56, green 0x34, blue 0x12, as the check of
        // b_cl_txt_album shows.
        write_bytes(ini, "[font]\nSerieTxtColor=clRed\nAlbumTxtColor=$00123456\n"
                         "SerueActiveBackColor=clNavy\nListFontSize=8\nCharset=204\n"
                         "ListFontName=DejaVu Sans\n");
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        TFontDialogue d(&w);
        relier_police(w, d);
        start(w);
        QCOMPARE(w.ListAlbums->font().family(), kFace);
        // The Charset key reaches the album list as its stored set.
        QCOMPARE(jeu_de(w.ListAlbums), 204);

        d.show();
        QCOMPARE(d.size->text(), QStringLiteral("8"));
        QCOMPARE(d.SelSize->value(), 8);
        QCOMPARE(TFontDialogue::couleur(d.b_cl_txt_serie), QColor(255, 0, 0));
        QCOMPARE(TFontDialogue::couleur(d.b_cl_txt_album), QColor(0x56, 0x34, 0x12));
        QCOMPARE(TFontDialogue::couleur(d.b_cl_fd_serie_active), QColor(0, 0, 128));
        // Value 204 is shown by its caption, entry 13 of the table.
        QCOMPARE(d.cb_charset->currentText(), QStringLiteral("Cyrillique"));
        QVERIFY(d.ListFont->currentItem());
        QCOMPARE(d.ListFont->currentItem()->text(), kFace);
        QCOMPARE(d.lb_police_selected->text(), kFace);

        for (int i = 0; i < 3; ++i)
            d.SelSize->stepUp();
        // Three steps up from 8 give 11, and the size label follows the up-down.
        QCOMPARE(d.size->text(), QStringLiteral("11"));
        // Another character set keeps the typeface selected.
        d.cb_charset->setCurrentIndex(1); // ANSI
        // The test calls cb_charsetClick after setting the index, as a choice in the box would;
        // the selected face must survive the new list.
        d.cb_charsetClick();
        QVERIFY(d.ListFont->currentItem());
        QCOMPARE(d.ListFont->currentItem()->text(), kFace);

        answer_colour(d, QColor(1, 2, 3));
        d.b_cl_fd_album->click();
        QCOMPARE(TFontDialogue::couleur(d.b_cl_fd_album), QColor(1, 2, 3));
        // The chosen colour stays in the dialog until OK; the list still has its black base.
        QCOMPARE(w.ListAlbums->palette().color(QPalette::Base), QColor(Qt::black));

        d.bOk->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(w.ListAlbums->palette().color(QPalette::Base), QColor(1, 2, 3));
        QCOMPARE(w.ListAlbums->font().pointSize(), 11);
        QCOMPARE(w.ListSeries->font().pointSize(), 11);
        // Fichier keeps 14 points, so the chosen size only reaches the lists.
        QCOMPARE(w.Fichier->font().pointSize(), 14);
        QCOMPARE(jeu_de(w.ListAlbums), 0);
        QCOMPARE(jeu_de(&w), 0);

        // Quitting writes [font] back: unchanged keys keep the form they were read in, the new
        // album background is written $00030201 for (1, 2, 3), and SerieActiveTxtColor, absent
        // from the file, comes out as clSilver.
        w.quitter();
        const IniFile saved(ini);
        QCOMPARE(saved.read_string(u"font", u"SerieTxtColor", {}), QStringLiteral("clRed"));
        QCOMPARE(saved.read_string(u"font", u"AlbumTxtColor", {}), QStringLiteral("$00123456"));
        QCOMPARE(saved.read_string(u"font", u"AlbumBackColor", {}), QStringLiteral("$00030201"));
        QCOMPARE(saved.read_string(u"font", u"SerueActiveBackColor", {}), QStringLiteral("clNavy"));
        QCOMPARE(saved.read_string(u"font", u"SerieActiveTxtColor", {}),
                 QStringLiteral("clSilver"));
        QCOMPARE(saved.read_string(u"font", u"ListFontSize", {}), QStringLiteral("11"));
        QCOMPARE(saved.read_string(u"font", u"Charset", {}), QStringLiteral("0"));
        QCOMPARE(saved.read_string(u"font", u"ListFontName", {}), kFace);
    }

    // Cancel, Esc and the list's Enter; the up-down's limits; OK without a
    // typeface.
    void cancel_escape_enter_and_limits()
    {
        QTemporaryDir dir;
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        TFontDialogue d(&w);
        relier_police(w, d);
        start(w);
        // The colour the series list starts with, so Cancel and Esc can be shown to leave it.
        const QColor series = text_of(w.ListSeries);

        d.show();
        answer_colour(d, QColor(9, 9, 9));
        d.b_cl_txt_serie->click();
        QCOMPARE(TFontDialogue::couleur(d.b_cl_txt_serie), QColor(9, 9, 9));
        d.bAnnuler->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(text_of(w.ListSeries), series);
        d.show();
        // Showing the dialog again reloads from the window, dropping the cancelled (9, 9, 9).
        QCOMPARE(TFontDialogue::couleur(d.b_cl_txt_serie), series);

        d.SelSize->setValue(45);
        d.SelSize->stepUp();
        d.SelSize->stepUp();
        // From 45 two steps stop at 46, and from 1 two steps stop at 0: the up-down runs from 0 to
        // 46.
        QCOMPARE(d.size->text(), QStringLiteral("46"));
        d.SelSize->setValue(1);
        d.SelSize->stepDown();
        d.SelSize->stepDown();
        QCOMPARE(d.size->text(), QStringLiteral("0"));

        // Esc in the typeface list closes without applying.
        answer_colour(d, QColor(9, 9, 9));
        d.b_cl_txt_serie->click();
        QTest::keyClick(d.ListFont, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(text_of(w.ListSeries), series);

        // Enter applies at once; a size of 0 gives the default height.
        d.show();
        d.SelSize->setValue(0);
        answer_colour(d, QColor(9, 9, 9));
        d.b_cl_txt_serie->click();
        QTest::keyClick(d.ListFont, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(text_of(w.ListSeries), QColor(9, 9, 9));
        // Size 0 stands for the application's default point size.
        QCOMPARE(w.ListSeries->font().pointSize(), QApplication::font().pointSize());

        // "OK" with no typeface selected says so and keeps the window open.
        d.show();
        d.ListFont->setCurrentItem(nullptr);
        QString said;
        // The timer picks up the warning box as the active modal widget, keeps its text and closes
        // it, so the click returns.
        QTimer::singleShot(0, &d, [&said] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said = box->text();
                box->accept();
            }
        });
        d.bOk->click();
        QCOMPARE(said, QString::fromUtf8("Vous devez sélectionner une police d'écriture"));
        QVERIFY(d.isVisible());
    }

    // A list face this system lacks: the dialog stands it for the family it
    // resolves to, focusing the list picks no other face, and "OK" after a
    // colour change keeps the face's own name.
    void face_missing_from_the_system()
    {
        QTemporaryDir dir;
        write_bytes(dir.filePath("mxzzuvariru.ini"), "[font]\nListFontName=Nulle Part Sans\n");
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        TFontDialogue d(&w);
        relier_police(w, d);
        start(w);
        QCOMPARE(w.ListAlbums->font().family(), QStringLiteral("Nulle Part Sans"));
        // QFontInfo gives the family the system actually substitutes for the missing face.
        const QString shown = QFontInfo(w.ListAlbums->font()).family();

        d.show();
        d.ListFont->setFocus();
        QApplication::processEvents();
        if (d.ListFont->findItems(shown, Qt::MatchExactly).isEmpty())
            QSKIP("the substitute family is not among the listed faces");
        // Focusing the list selects the substitute family and names it in the label, not another
        // face.
        QCOMPARE(d.lb_police_selected->text(), shown);
        answer_colour(d, QColor(4, 5, 6));
        d.b_cl_txt_album->click();
        d.bOk->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(text_of(w.ListAlbums), QColor(4, 5, 6));
        // The font keeps the ini's own family name after OK, not the substitute's.
        QCOMPARE(w.ListAlbums->font().family(), QStringLiteral("Nulle Part Sans"));
    }

    // Choosing "Arabe" gives the list font the set 178, and every row of
    // the typeface list is one of that writing system.
    void arabic_set()
    {
        QTemporaryDir dir;
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        TFontDialogue d(&w);
        relier_police(w, d);
        start(w);
        d.show();
        d.cb_charset->setCurrentIndex(0);
        d.cb_charsetClick();
        // Entry 0 narrows the list to exactly the families QFontDatabase gives for Arabic.
        QCOMPARE(d.ListFont->count(), int(QFontDatabase::families(QFontDatabase::Arabic).size()));
        if (d.ListFont->count() == 0)
            QSKIP("no Arabic typeface installed");
        d.ListFont->setCurrentRow(0);
        d.bOk->click();
        // 178 is the value of entry 0 in the table.
        QCOMPARE(jeu_de(w.ListAlbums), 178);
        QCOMPARE(w.ListAlbums->font().family(), d.ListFont->item(0)->text());
    }
};

QTEST_MAIN(TstFontDialogue)
#include "tst_font_dialogue.moc"
