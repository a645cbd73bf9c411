// The recent-albums history: its lists, what a damaged [lastBD] becomes,
// the "Dernières bds" sub-menu and resuming a reading across runs.
#include "app/main_form.h"
#include "desktop/recent_albums.h"
#include "fixture_writers.h"
#include "platform/ini_file.h"
#include "platform/joined_list.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace mxz;

namespace {

// On failure QVERIFY returns only from this helper. The calling test then goes on and fails later,
// at whatever needs the file.
void write_bytes(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

QList<fixtures::Entry> pages(int n)
{
    return fixtures::coloured_pages(n, 30, 40, 15);
}

// Holds one run of the program with its own temporary home and library. dir is declared before w,
// so w is destroyed first, while its files still exist.
struct Programme
{
    QTemporaryDir dir;
    std::unique_ptr<TMxz_Viewer> w;
    QString ini() const { return dir.filePath("home/mxzzuvariru.ini"); }
    void reglages(const QByteArray& more)
    {
        // The file is opened WriteOnly, which truncates it, so each call replaces the whole
        // settings file. The [config] line points the program at dir/lib, and any sections passed
        // in are added after it.
        write_bytes(ini(), "[config]\nmxz=P?0?1?" + dir.filePath("lib").toUtf8() + "\n" + more);
    }
    void demarrer()
    {
        // Defaults are written only when no ini exists yet. A restart therefore reads what the
        // previous run saved, and a test that called reglages first keeps its own settings.
        if (!QFile::exists(ini()))
            reglages({});
        w = std::make_unique<TMxz_Viewer>(HomeFolder(dir.filePath("home")), QString());
        // The spy is made before show_at_start so that a demarrage_termine sent during start-up is
        // not missed.
        QSignalSpy ready(w.get(), &TMxz_Viewer::demarrage_termine);
        w->show_at_start();
        QVERIFY(ready.wait(10000));
    }
    void quitter()
    {
        w->quitter();
        // The window is destroyed after quitter, so the next demarrer builds a new one that must
        // get its state back from the ini alone.
        w.reset();
    }
    TVisualisation& v() { return *w->visualisation; }
    void touche(int key)
    {
        QTest::keyClick(&v(), Qt::Key(key));
        // Polls until the viewer is no longer busy, so each key press has finished before the next
        // key is sent.
        QTRY_VERIFY(!v().occupe);
    }
    QStringList menu() const
    {
        QStringList out;
        for (QAction* a : w->menu_recents()->actions())
            out << a->text();
        return out;
    }
};

// Accepts the next message box and keeps its text.
void accept_next_box(QString& text)
{
    // The timer has no parent and polls every 20 ms. It deletes itself only once it has found and
    // accepted a modal message box; until then it keeps polling. The text is captured by
    // reference.
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, &text] {
        // A modal box waits in its own event loop, where this timer still fires, so the box can be
        // accepted while the call that opened it is still blocked.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
            t->deleteLater();
        }
    });
    t->start();
}

} // namespace

class TstRecentAlbums : public QObject
{
    Q_OBJECT
private slots:
    void lists_split_and_join_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("joined");
        QTest::newRow("empty") << "" << QStringList{} << "";
        QTest::newRow("one") << "a" << QStringList{"a"} << "a";
        QTest::newRow("trailing separator") << "a?" << QStringList{"a"} << "a";
        QTest::newRow("lone separator") << "?" << QStringList{""} << "";
        QTest::newRow("empty inside") << "a??b" << QStringList{"a", "", "b"} << "a??b";
        QTest::newRow("leading separator") << "?a" << QStringList{"", "a"} << "?a";
    }
    void lists_split_and_join()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QFETCH(QString, joined);
        QCOMPARE(separer_liste(text), entries);
        QCOMPARE(joindre_liste(entries), joined);
    }

    // Noting 21 albums, newest first, with a cap of 20, drops a1, the oldest, from all five
    // parallel lists at once.
    void history_keeps_twenty()
    {
        AlbumsRecents r;
        for (int i = 1; i <= 21; ++i)
            r.noter(QStringLiteral("/bd/a%1.cbz").arg(i), i, QStringLiteral("s%1").arg(i),
                    QStringLiteral("a%1").arg(i), QString::number(i % 3));
        for (const QStringList* l : {&r.dir, &r.page, &r.serie, &r.nom, &r.icone})
            QCOMPARE(l->size(), 20);
        QCOMPARE(r.nom.front(), QStringLiteral("a21"));
        QCOMPARE(r.nom.back(), QStringLiteral("a2")); // a1 dropped out of all five
        QCOMPARE(r.dir.back(), QStringLiteral("/bd/a2.cbz"));
        // The 5th entry comes first with its new page; the length stays.
        r.noter(QStringLiteral("/bd/a17.cbz"), 99, QStringLiteral("s17"), QStringLiteral("a17"),
                "2");
        QCOMPARE(r.nom.size(), 20);
        // Before this, a17 sat at index 4 (a21, a20, a19, a18, a17). Noting it again moves it to
        // the front and removes the old copy, so a16 now comes right after a18.
        QCOMPARE(r.nom.mid(0, 6), (QStringList{"a17", "a21", "a20", "a19", "a18", "a16"}));
        QCOMPARE(r.page.mid(0, 2), (QStringList{"99", "21"}));
        QCOMPARE(r.serie.front(), QStringLiteral("s17"));
    }

    // A damaged [lastBD]: lists of different lengths are dropped, 10 000
    // entries are cut to 20, reserved characters keep their names.
    void damaged_history_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QStringList>("menu");
        // Each of the five keys gets "0?1?…?9999". Only the first twenty, "0" to "19", should
        // reach the menu.
        QByteArray many = "[lastBD]\n";
        for (const char* key : {"dir", "page", "serie", "last_name", "last_icon_string"}) {
            QStringList l;
            for (int i = 0; i < 10000; ++i)
                l << QString::number(i);
            many += QByteArray(key) + '=' + l.join(u'?').toUtf8() + '\n';
        }
        QStringList twenty;
        for (int i = 0; i < 20; ++i)
            twenty << QString::number(i);
        QTest::newRow("10 000 entries") << many << twenty;
        // dir has two entries but page has one, so the lists no longer line up and the whole
        // history is dropped.
        QTest::newRow("different lengths")
            << QByteArray(
                   "[lastBD]\ndir=a?b\npage=1\nserie=s?t\nlast_name=x?y\nlast_icon_string=2?3\n")
            << QStringList{};
        // %3F and %2A are decoded to '?' and '*'. The '&' shows up doubled in the action text, so
        // Qt shows a real ampersand instead of treating it as a shortcut marker.
        QTest::newRow("reserved characters")
            << QByteArray("[lastBD]\ndir=/bd/a%3Fb.cbz\npage=3\nserie=s%2At\nlast_name=a%3Fb & c\n"
                          "last_icon_string=1\n")
            << QStringList{"a?b && c"};
        // A page that is not a number and an out-of-range icon value still leave the entry in the
        // menu.
        QTest::newRow("garbage numbers")
            << QByteArray("[lastBD]\ndir=/"
                          "x.cbz\npage=-7zz\nserie=s\nlast_name=x\nlast_icon_string=99999\n")
            << QStringList{"x"};
    }
    void damaged_history()
    {
        QFETCH(QByteArray, last);
        QFETCH(QStringList, menu);
        Programme p;
        // The library folder that reglages points at is created so that it exists at start-up.
        QDir().mkpath(p.dir.filePath("lib"));
        p.reglages(last);
        p.demarrer();
        QCOMPARE(p.menu(), menu);
        // The sub-menu's own action is shown only when it has entries.
        QCOMPARE(p.w->menu_recents()->menuAction()->isVisible(), !menu.isEmpty());
        p.quitter();
        const IniFile ini(p.ini());
        // After quitting, the saved last_name list has exactly as many entries as the menu, so the
        // cleaned history is what gets written back.
        QCOMPARE(separer_liste(ini.read_string(u"lastBD", u"last_name", {})).size(), menu.size());
    }

    // Page 15 again after a restart, with a single album in the history,
    // from the tool button; then from the sub-menu's second entry.
    void resume_across_a_restart()
    {
        Programme p;
        QDir().mkpath(p.dir.filePath("lib/Nuit"));
        // Tome 1 has 20 pages and Tome 2 has 5. Both are stored without compression.
        QVERIFY(fixtures::write_zip(p.dir.filePath("lib/Nuit/Tome 1.cbz"), pages(20),
                                    fixtures::ZipMethod::Store));
        QVERIFY(fixtures::write_zip(p.dir.filePath("lib/Nuit/Tome 2.cbz"), pages(5),
                                    fixtures::ZipMethod::Store));
        p.demarrer();
        QVERIFY(p.menu().isEmpty());
        // With an empty history, resuming opens nothing and the viewer stays hidden.
        p.w->action("Reprendrelalecture1")->trigger(); // empty history: nothing
        QVERIFY(!p.v().isVisible());
        p.w->selectionner(p.w->ListSeries, 0);
        // The album list fills in later, so the test waits until both albums appear.
        QTRY_COMPARE(p.w->catalogue().albums().count(), 2);
        p.w->selectionner(p.w->ListAlbums, 0);
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        // Starting from page 1, 14 presses of Right land on page 15.
        for (int i = 0; i < 14; ++i)
            p.touche(Qt::Key_Right);
        QCOMPARE(p.v().page_affichee, 15);
        p.touche(Qt::Key_Escape);
        // Closing the viewer records the album, with its page, at the head of the history.
        QCOMPARE(p.menu(), QStringList{"Tome 1"});
        p.quitter();

        p.demarrer();
        auto* button = p.w->findChild<QToolButton*>(QStringLiteral("bRepdreLect"));
        QVERIFY(button);
        // After the restart the button reopens Tome 1 at page 15. The Right press moves it to page
        // 16, and that page is saved when the viewer closes.
        button->click();
        QTRY_VERIFY(p.v().isVisible());
        QTRY_VERIFY(!p.v().occupe);
        QCOMPARE(p.v().nb_pages, 20);
        QCOMPARE(p.v().page_affichee, 15);
        p.touche(Qt::Key_Right);
        p.touche(Qt::Key_Escape);

        // Opening Tome 2 puts it in front of Tome 1.
        p.w->selectionner(p.w->ListAlbums, 1);
        p.w->ouvrir_album_selectionne();
        QTRY_VERIFY(!p.v().occupe);
        p.touche(Qt::Key_Right);
        p.touche(Qt::Key_Escape);
        QCOMPARE(p.menu(), (QStringList{"Tome 2", "Tome 1"}));
        p.quitter();

        p.demarrer();
        // Entry 1 is Tome 1, which resumes at page 16 and, once closed, moves back to the front.
        p.w->menu_recents()->actions()[1]->trigger();
        QTRY_VERIFY(p.v().isVisible());
        QTRY_VERIFY(!p.v().occupe);
        QCOMPARE(p.v().page_affichee, 16);
        p.touche(Qt::Key_Escape);
        QCOMPARE(p.menu(), (QStringList{"Tome 1", "Tome 2"}));
    }

    // The three failures of a resume.
    void resume_failures_data()
    {
        QTest::addColumn<QByteArray>("dir");
        QTest::addColumn<QString>("message");
        // With the settings that reglages writes, an entry starting with '*' is refused with this
        // profile message instead of being looked up on disk.
        QTest::newRow("album on a recorded CD, not referenced")
            << QByteArray("*ABCDEFGHIJK/media/cdrom/Nuit/Tome 1.cbz")
            << QStringLiteral(
                   "Vous devez cocher la case \"Référencer Cds archivés\" du profil actif pour "
                   "pouvoir reprendre la lecture d'un album situé sur un cd archivé");
        QTest::newRow("album gone")
            << QByteArray("@LIB@/Nuit/Gone.cbz")
            << QStringLiteral("Le fichier \"@LIB@/Nuit/Gone.cbz\" est introuvable");
        // A dir starting with '>' names an archive and an entry inside it, split by '|'. The
        // message quotes the stored dir whole.
        QTest::newRow("pack whose archive is gone")
            << QByteArray(">@LIB@/Nuit/Pack.cbz|t1/p01.jpg")
            << QStringLiteral("Le fichier \">@LIB@/Nuit/Pack.cbz|t1/p01.jpg\" est introuvable");
    }
    void resume_failures()
    {
        QFETCH(QByteArray, dir);
        QFETCH(QString, message);
        Programme p;
        QDir().mkpath(p.dir.filePath("lib/Nuit"));
        const QString lib = p.dir.filePath("lib");
        // The real library path exists only at run time, so the placeholder is swapped in both the
        // stored dir and the expected message.
        dir.replace("@LIB@", lib.toUtf8());
        message.replace(QStringLiteral("@LIB@"), lib);
        p.reglages("[lastBD]\ndir=" + dir +
                   "\npage=4\nserie=Nuit\nlast_name=Tome 1\nlast_icon_string=0\n");
        p.demarrer();
        QString text;
        // The box watcher is started before the trigger, so a box opened from inside the trigger
        // call is still caught and accepted.
        accept_next_box(text);
        p.w->action("Reprendrelalecture1")->trigger();
        QTRY_COMPARE(text, message);
        QVERIFY(!p.v().isVisible());
        QVERIFY(!p.w->visionneuse_ouverte);
        // After a failed resume the viewer stays closed and the resume action is not left checked.
        QVERIFY(!p.w->action("Reprendrelalecture1")->isChecked());
    }
};

QTEST_MAIN(TstRecentAlbums)
#include "tst_recent_albums.moc"
