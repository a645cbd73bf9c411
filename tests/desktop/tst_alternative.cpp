// External viewers: the list window, the open-with pop-up, the icons found
// for a program, and the hand-over of an album to a real program.
#include "app/main_form.h"
#include "desktop/alternative_form.h"
#include "desktop/viewer_programs.h"
#include "fixture_writers.h"
#include "platform/ini_file.h"
#include "platform/list_model.h"
#include "platform/name_codec.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// A QVERIFY here returns only from this helper, so a failed open is reported but the calling test
// carries on.
void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

void write_program(const QString& path, const QByteArray& script)
{
    write_bytes(path, script);
    // Owner-only read, write and execute, which is enough for the file to be taken as an
    // executable program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList captions(const QMenu& m)
{
    QStringList out;
    // Separators show as "-", so a menu layout can be compared as one list.
    for (QAction* a : m.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The window's host is wired to this object's members. Members are destroyed in reverse order, so
// popup and stored outlive the window that points at them.
struct Fenetre
{
    QTemporaryDir dir;
    QString stored;
    QMenu popup;
    Tmxz_alternative w;
    QStringList messages;
    QStringList lancements;
    Fenetre()
    {
        w.hote.fichier_reglages = dir.filePath("mxzzuvariru.ini");
        w.hote.viewers_alternatifs = &stored;
        w.hote.popup_ouvrir_avec = &popup;
        w.hote.dossiers_donnees = {dir.filePath("data")};
        // Launches are recorded rather than run; an empty path means the built-in viewer.
        w.hote.lancer_visualisation = [this](const QString& p) { lancements << p; };
        w.informer = [this](const QString& text, const QString& title) {
            messages << title + ": " + text;
        };
    }
    // An executable shell script under bin/, made afresh for each name.
    QString program(const QString& name)
    {
        const QString p = dir.filePath("bin/" + name);
        write_program(p, "#!/bin/sh\n");
        return p;
    }
};

} // namespace

class TstAlternative : public QObject
{
    Q_OBJECT
private slots:
    void the_popup_follows_the_list()
    {
        Fenetre f;
        // With nothing stored, the pop-up holds only the built-in viewer.
        f.w.charger_viewers();
        f.w.construire_menu_ouvrir_avec();
        QCOMPARE(captions(f.popup), QStringList{"Mxz Zuvariru"});

        const QString zed = f.program("zed.sh"), alpha = f.program("Alpha View");
        f.w.FormActivate();
        f.w.ajouter_chemin(zed);
        f.w.ajouter_chemin(alpha);
        // Captions drop ".sh" and are sorted, after a separator. liste_viewers keeps the order of
        // adding, joined with '?'.
        QCOMPARE(captions(f.popup), (QStringList{"Mxz Zuvariru", "-", "Alpha View", "zed"}));
        QCOMPARE(f.w.liste_viewers, zed + "?" + alpha);
        // Each item hands the album to its program; the first to the viewer.
        f.popup.actions()[2]->trigger();
        f.popup.actions()[0]->trigger();
        QCOMPARE(f.lancements, (QStringList{alpha, QString()}));

        // Refusals change nothing.
        f.w.ajouter_chemin(zed);
        write_bytes(f.dir.filePath("bin/notes.txt"), "x");
        f.w.ajouter_chemin(f.dir.filePath("bin/notes.txt"));
        f.w.ajouter_chemin(f.dir.filePath("bin"));
        QCOMPARE(f.messages,
                 (QStringList{"Répertoire déjà sélectionné: " + zed,
                              "Info: Vous ne pouvez sélectionner que des fichiers exécutables",
                              "Info: Vous ne pouvez sélectionner que des fichiers exécutables"}));
        QCOMPARE(f.w.modele->count(), 2);

        // "Valider" stores the list; a later "Annuler" takes back what was added.
        f.w.ValiderClick();
        QCOMPARE(IniFile(f.w.hote.fichier_reglages).read_string(u"config", u"alternative", {}),
                 zed + "?" + alpha);
        QCOMPARE(f.stored, zed + "?" + alpha);
        f.w.FormActivate();
        f.w.List_soft->setCurrentIndex(f.w.modele->index(0, 0));
        // Row 0 is Alpha View because the list is sorted. Removing both rows empties the pop-up,
        // and Annuler returns to the validated list.
        f.w.supprimerClick();
        QCOMPARE(f.messages.last(), QStringLiteral("Chemin enlevé de la liste: Alpha View"));
        QCOMPARE(f.w.liste_viewers, zed);
        f.w.List_soft->setCurrentIndex(f.w.modele->index(0, 0));
        f.w.supprimerClick();
        QCOMPARE(f.w.liste_viewers, QString());
        QCOMPARE(captions(f.popup), QStringList{"Mxz Zuvariru"});
        f.w.annulerClick();
        QCOMPARE(f.w.liste_viewers, zed + "?" + alpha);

        // A new run loads the stored list, names with reserved characters too.
        Fenetre g;
        const QString odd = g.program("a?b*c.run");
        // encoder_nom keeps '?' and '*' in a name from clashing with the '?' separator. The
        // caption drops ".run", while the row keeps the full path.
        g.stored = encoder_nom(odd);
        g.w.charger_viewers();
        QCOMPARE(captions(g.popup), (QStringList{"Mxz Zuvariru", "-", "a?b*c"}));
        QCOMPARE(g.w.modele->item(0).sub_item(0), odd);
    }

    // Esc and the close button give up the pending list as "Annuler" does;
    // Enter is "Valider".
    void keys_and_closing()
    {
        Fenetre f;
        const QString zed = f.program("zed");
        f.stored = encoder_nom(zed);
        f.w.charger_viewers();
        // Each pass adds a different program, leaves by Esc or by the close button, and must fall
        // back to the stored list.
        for (const bool esc : {true, false}) {
            f.w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.w));
            f.w.ajouter_chemin(f.program(esc ? "one" : "two"));
            QVERIFY(f.w.liste_viewers != f.stored);
            if (esc)
                QTest::keyClick(&f.w, Qt::Key_Escape);
            else
                f.w.close();
            QTRY_VERIFY(!f.w.isVisible());
            QCOMPARE(f.w.liste_viewers, f.stored);
        }
        // Enter validates; it never removes the selected program.
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        f.w.List_soft->setCurrentIndex(f.w.modele->index(0, 0));
        f.w.setFocus();
        QTest::keyClick(&f.w, Qt::Key_Return);
        QTRY_VERIFY(!f.w.isVisible());
        QCOMPARE(f.w.modele->count(), 3);
        // Only zed's encoded path is saved, so the programs added during the given-up passes are
        // not stored.
        QCOMPARE(IniFile(f.w.hote.fichier_reglages).read_string(u"config", u"alternative", {}),
                 encoder_nom(zed));
    }

    // A program's icon: from a desktop entry that starts it, scaled so its
    // longer side is 16; else a generic one.
    void icons_come_from_desktop_entries()
    {
        QTemporaryDir dir;
        const QString prog = dir.filePath("bin/my viewer");
        write_program(prog, "#!/bin/sh\n");
        QImage big(40, 20, QImage::Format_ARGB32);
        big.fill(QColor(200, 10, 10));
        QVERIFY(big.save(dir.filePath("icon.png")));
        // Only mine.desktop starts prog, through a quoted Exec path with a space; other.desktop
        // names another program and an icon that does not exist.
        write_bytes(dir.filePath("data/applications/other.desktop"),
                    "[Desktop Entry]\nType=Application\nName=O\nExec=/usr/bin/other "
                    "%f\nIcon=/nowhere.png\n");
        write_bytes(dir.filePath("data/applications/mine.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Mine\nExec=\"" + prog.toUtf8() +
                        "\" %f\nIcon=" + dir.filePath("icon.png").toUtf8() + "\n");
        const QStringList dirs{dir.filePath("data")};
        QCOMPARE(icone_desktop(prog, dirs), dir.filePath("icon.png"));
        const QImage icon = extraire_icone(prog, dirs);
        // 40x20 scaled so the longer side is 16 gives 16x8; the middle pixel keeps its red and
        // stays opaque.
        QCOMPARE(icon.size(), QSize(16, 8));
        QCOMPARE(QColor(icon.pixel(8, 4)).red(), 200);
        QCOMPARE(qAlpha(icon.pixel(8, 4)), 255);
        const QImage generic = extraire_icone(dir.filePath("bin/unknown-program-xyz"), dirs);
        QVERIFY(!generic.isNull());
        QVERIFY(generic.width() == 16 || generic.height() == 16);
        // Only the last extension is dropped, whatever its case, and a name made only of a leading
        // dot and text stays whole.
        QCOMPARE(legende_viewer(QStringLiteral("/a/notepad.EXE")), QStringLiteral("notepad"));
        QCOMPARE(legende_viewer(QStringLiteral("/a/viewer.tar.sh")), QStringLiteral("viewer.tar"));
        QCOMPARE(legende_viewer(QStringLiteral("/a/.hidden")), QStringLiteral(".hidden"));
    }

    // The real hand-over: a program that writes its arguments and working
    // folder gets the album path whole, in the album's folder, and the album
    // goes first in the history.
    void the_album_reaches_the_program_unharmed()
    {
        QTemporaryDir dir;
        // Quotes, $( ), and backticks in the folder and file names check that the path reaches the
        // program as data and is never run through a shell.
        const QString serie = dir.filePath("lib/Les $(echo x) \"Nuits\"");
        const QString album = serie + "/T 1 'a' `b` $(touch PWNED).cbz";
        QDir().mkpath(serie);
        QVERIFY(fixtures::write_zip(album, {{"p1.jpg", fixtures::jpeg(10, 10, Qt::red)}},
                                    fixtures::ZipMethod::Store));
        const QString out = dir.filePath("out.txt");
        const QString prog = dir.filePath("bin/show args");
        // The script writes its argument count, its first argument and its working folder to a
        // .part file and then renames it, so the QTRY below never sees half-written output.
        write_program(prog, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$(pwd)\" > '" +
                                out.toUtf8() +
                                ".part'\n"
                                "mv '" +
                                out.toUtf8() + ".part' '" + out.toUtf8() + "'\n");
        write_bytes(dir.filePath("home/mxzzuvariru.ini"),
                    "[config]\nmxz=P?0?1?" + dir.filePath("lib").toUtf8() + "\n");
        TMxz_Viewer w(HomeFolder(dir.filePath("home")), QString());
        QSignalSpy ready(&w, &TMxz_Viewer::demarrage_termine);
        w.show_at_start();
        QVERIFY(ready.wait(10000));
        w.selectionner(w.ListSeries, 0);
        QTRY_VERIFY(w.catalogue().albums().count() == 1);
        w.selectionner(w.ListAlbums, 0);
        w.ouvrir_album_selectionne(prog);
        QTRY_VERIFY(QFile::exists(out));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One argument holding the whole album path, run from the Series folder. No file from the
        // $(touch …) in the name was created.
        QCOMPARE(QString::fromUtf8(f.readAll()), "1\n" + album + "\n" + serie + "\n");
        QVERIFY(!QFile::exists(serie + "/PWNED"));
        // The built-in viewer stays hidden. The album is the last one read, on page "0", and is
        // the only entry in the recent menu, which is now shown.
        QVERIFY(!w.visualisation->isVisible());
        QCOMPARE(w.dernier_lu.nom, QStringLiteral("T 1 'a' `b` $(touch PWNED)"));
        QCOMPARE(w.settings.last_page, QStringLiteral("0"));
        QCOMPARE(w.menu_recents()->actions().size(), 1);
        QVERIFY(w.menu_recents()->menuAction()->isVisible());
    }
};

QTEST_MAIN(TstAlternative)
#include "tst_alternative.moc"
