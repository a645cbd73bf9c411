#include "i18n/language_files.h"
#include "platform/ini_file.h"
#include "platform/number_format.h"
#include "programme.h"
#include "viewer/visualisation_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mxz;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare equal.
QByteArray lire(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString& path, const QByteArray& bytes)
{
    // Creates parent folders first so translate/ need not exist. A failing QVERIFY returns only
    // from this helper.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString livre(const char* name)
{
    // MXZ_SOURCE_DIR is pasted as a string literal, so this points at the shipped files in the
    // source tree, not at a copy.
    return QStringLiteral(MXZ_SOURCE_DIR "/data/translate/") + QLatin1String(name);
}

// A shipped file as the program writes it back: without its [language]
// section, which the program never writes.
QByteArray sans_section_langue(const QByteArray& bytes)
{
    // The search starts at index 1 so the "[" of the first header is not matched. For
    // "[language]\nnom_langue=X\n[A]\nk=v\n", next is the "\n" before "[A]", and mid(next + 1)
    // returns "[A]\nk=v\n". Files that do not start with [language] are returned untouched.
    const qsizetype next = bytes.indexOf("\n[", 1);
    return bytes.startsWith("[language]") ? bytes.mid(next + 1) : bytes;
}

QMenu* menu_langue(TMxz_Viewer& w)
{
    // Found by object name among the menu bar's children; null if no such menu exists.
    return w.menuBar()->findChild<QMenu*>(QStringLiteral("Langue1"));
}

QString texte_action(QWidget* w, const char* name)
{
    QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
    return a ? a->text() : QStringLiteral("<none>");
}

QString titre_menu(QWidget* w, const char* name)
{
    QMenu* m = w->findChild<QMenu*>(QString::fromLatin1(name));
    return m ? m->title() : QStringLiteral("<none>");
}

// Items of one menu that answer the same accelerator letter, as "A: x, y".
void accelerateurs_en_double(QMenu* menu, const QString& chemin, QStringList& doubles)
{
    // One hash per call, so letters are only compared among items of the same menu. A submenu is
    // checked by recursion with its own hash, keyed by its title. QKeySequence::mnemonic turns the
    // letter after "&" into a key sequence, and text without one is skipped.
    QHash<QKeySequence, QString> vus;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString t = a->menu() ? a->menu()->title() : a->text();
        if (const QKeySequence k = QKeySequence::mnemonic(t); !k.isEmpty()) {
            if (vus.contains(k))
                doubles << chemin + u'/' + vus[k] + QStringLiteral(" & ") + t;
            // insert overwrites, so a third item with the same letter is reported against the
            // second, not the first.
            vus.insert(k, t);
        }
        if (a->menu())
            accelerateurs_en_double(a->menu(), chemin + u'/' + t, doubles);
    }
}

} // namespace

class TstLangues : public QObject
{
    Q_OBJECT
private slots:
    // English leaves no French design text in any window, the write-back
    // gives the shipped file back byte for byte, and the Language menu
    // brings every French text back.
    void english_round_trip_and_back_to_french()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        ecrire(tr + QStringLiteral("English.ini"), lire(livre("English.ini")));
        ecrire(tr + QStringLiteral("Francais.ini"), lire(livre("Francais.ini")));
        // Read back from the temporary copy; the non-empty check fails early if the shipped file
        // could not be read.
        const QByteArray english = lire(tr + QStringLiteral("English.ini"));
        QVERIFY(!english.isEmpty());

        Programme p(dir.path());
        // Both English.ini and Francais.ini are present here, and the expected outcome is English.
        p.langues.init_langues();
        QCOMPARE(p.w.langue_courante, QStringLiteral("English"));
        // Loading the complete English file writes nothing back into it.
        QCOMPARE(lire(tr + QStringLiteral("English.ini")), english);

        // Every text the windows show now, as a fresh file.
        const QString out = dir.path() + QStringLiteral("/out.ini");
        // The dump must equal the shipped file minus its [language] section: the same keys, order
        // and bytes as the windows now show.
        p.langues.ecrire_langue(out);
        QCOMPARE(lire(out), sans_section_langue(english));

        // Words that English and French share.
        const QStringList pareils = {"Langue1",      "bOk",      "Scan",        "Planches1",
                                     "str_page",     "str_info", "str_confirm", "str_nb_albums",
                                     "str_nb_album", "Label7",   "Label6",      "Loupe1"};
        const IniFile francais(livre("Francais.ini"));
        const IniFile montre(out);
        int compares = 0;
        // For every key of every language section, the English text shown must differ from the
        // French one. Empty French values and the words in pareils are skipped.
        for (const SectionLangue& s : sections_langue()) {
            QStringList keys = francais.section_keys(QString::fromLatin1(s.nom));
            for (const QString& k : keys) {
                const QString fr = francais.read_string(QString::fromLatin1(s.nom), k, QString());
                if (fr.isEmpty() || pareils.contains(k))
                    continue;
                ++compares;
                QVERIFY2(
                    montre.read_string(QString::fromLatin1(s.nom), k, QString()) != fr,
                    qPrintable(QString::fromLatin1(s.nom) + u'/' + k + QStringLiteral(": ") + fr));
            }
        }
        // Guards against a loop that ran over nothing, for instance an unreadable French file,
        // passing silently.
        QVERIFY2(compares > 190, qPrintable(QString::number(compares)));

        // Texts without keys of their own followed their twins.
        QCOMPARE(texte_action(&p.w, "Quitter1"), QStringLiteral("&Quit"));
        QCOMPARE(p.w.messages.str_erreur, QStringLiteral("Error"));
        QCOMPARE(p.w.findChild<QAction*>(QStringLiteral("Rechercherunesrie1"))->toolTip(),
                 QStringLiteral("Find a series..."));
        QCOMPARE(titre_menu(p.w.visualisation, "Prfrences1"), QStringLiteral("Preferences"));
        QCOMPARE(texte_action(p.w.visualisation, "Lanczos"),
                 QStringLiteral("High-quality display (slower)"));
        QCOMPARE(texte_action(&p.liste_bd, "Copier2"), QStringLiteral("&Copy"));
        QCOMPARE(p.alternative.findChild<QAbstractButton*>(QStringLiteral("supprimer"))->text(),
                 QStringLiteral("&Remove"));
        // Built from the Language menu title, the language name and its version; the German test
        // below shows the same pattern.
        QCOMPARE(p.infos.lb_language->text(), QStringLiteral("Language - English v.1.0 : Norvane"));
        // Nothing loaded yet: the status bar is left to the first load.
        QCOMPARE(p.w.catalogue().status(2), QString());

        // The menu: both languages in name order, English ticked, with flags.
        QMenu* menu = menu_langue(p.w);
        // Exactly the two files found, one item each.
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("English"));
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Français"));
        QVERIFY(menu->actions()[0]->isChecked() && !menu->actions()[1]->isChecked());
        QVERIFY(!menu->actions()[1]->icon().isNull());

        // QPointer is cleared when the old English item is deleted, so the test can see the menu
        // being rebuilt.
        const QPointer<QAction> ancien = menu->actions()[0];
        p.w.premier_demarrage = false;
        menu->actions()[1]->trigger();
        // After the switch the status field holds a French text built from the messages.
        QCOMPARE(p.w.catalogue().status(2), QStringLiteral("Nombre d'albums : 0"));
        QCOMPARE(p.w.langue_courante, QStringLiteral("Français"));
        QCOMPARE(texte_action(&p.w, "Quitter1"), QStringLiteral("&Quitter"));
        QCOMPARE(p.w.messages.str_erreur, QStringLiteral("Erreur"));
        p.langues.ecrire_langue(out);
        // The French texts now shown match the shipped French file, so switching back lost
        // nothing.
        QCOMPARE(lire(out), sans_section_langue(lire(livre("Francais.ini"))));
        QCOMPARE(menu_langue(p.w)->actions().size(), 2);
        // The old item is gone only once the event loop has run; QTRY_VERIFY spins it until the
        // pointer is null or the wait times out.
        QTRY_VERIFY(ancien.isNull());
        QVERIFY(menu_langue(p.w)->actions()[1]->isChecked());
    }

    // In both shipped languages, no two items of one menu of the main window
    // share an accelerator letter, nor two buttons of the profiles window,
    // and no two commands of the main window share a key.
    void keys_are_unique_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::newRow("English") << QStringLiteral("English.ini");
        QTest::newRow("Francais") << QStringLiteral("Francais.ini");
    }
    void keys_are_unique()
    {
        QFETCH(QString, fichier);
        QTemporaryDir dir;
        // Only this one file is in translate, so init_langues applies it.
        ecrire(dir.path() + QStringLiteral("/translate/") + fichier,
               lire(livre(fichier.toLatin1().constData())));
        Programme p(dir.path());
        p.langues.init_langues();

        QStringList doubles;
        // Gathers the top-level menus into a throwaway QMenu, so their titles are compared with
        // each other as one level while the helper recurses into each.
        QMenu barre;
        for (QAction* a : p.w.menuBar()->actions())
            barre.addAction(a);
        accelerateurs_en_double(&barre, QStringLiteral("menus"), doubles);
        accelerateurs_en_double(p.w.popup_album, QStringLiteral("album"), doubles);
        accelerateurs_en_double(p.w.popup_tray, QStringLiteral("tray"), doubles);
        QMenu boutons;
        // isVisibleTo keeps buttons that would show with emplac, even though emplac itself is
        // hidden.
        for (QAbstractButton* b : p.emplac.findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&p.emplac))
                boutons.addAction(b->text());
        accelerateurs_en_double(&boutons, QStringLiteral("Emplac_mxz"), doubles);
        QVERIFY2(doubles.isEmpty(), qPrintable(doubles.join(QStringLiteral("; "))));

        // Shortcuts must be unique across every action of the main window, not just within one
        // menu.
        QHash<QKeySequence, QString> touches;
        for (QAction* a : p.w.actions()) {
            if (a->shortcut().isEmpty())
                continue;
            QVERIFY2(
                !touches.contains(a->shortcut()),
                qPrintable(touches.value(a->shortcut()) + QStringLiteral(" & ") + a->objectName()));
            touches.insert(a->shortcut(), a->objectName());
        }
        // The exact count catches a shortcut lost or added by a translation file.
        QCOMPARE(touches.size(), 22);
    }

    // A first start: the windows' French texts make Francais.ini.
    void empty_folder_creates_francais()
    {
        QTemporaryDir dir;
        // No translate folder exists at all.
        Programme p(dir.path());
        p.langues.init_langues();
        const QString path = dir.path() + QStringLiteral("/translate/Francais.ini");
        // The written file equals the shipped French file without [language], so the windows'
        // built-in texts and the shipped French file agree key for key.
        QCOMPARE(lire(path), sans_section_langue(lire(livre("Francais.ini"))));
        QCOMPARE(p.w.langue_courante, QStringLiteral("Français"));
        QMenu* menu = menu_langue(p.w);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Français"));
        QVERIFY(menu->actions()[0]->isChecked());
        QVERIFY(!menu->actions()[0]->icon().isNull());
        // Credited with the defaults of a file without [language].
        QCOMPARE(p.infos.lb_language->text(), QStringLiteral("Language - English v.0.1 : Norvane"));
    }

    // Two files with one name: two items, both ticked, the later file applied.
    void two_files_with_the_same_name()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        ecrire(tr + QStringLiteral("a.ini"),
               "[language]\nnom_langue=Deutsch\n[Mxz_Viewer]\nQuitter1=a\n");
        ecrire(tr + QStringLiteral("b.ini"),
               "[language]\nnom_langue=Deutsch\n[Mxz_Viewer]\nQuitter1=b\n");
        // The directory order, taken unsorted, tells which of the two files is applied last.
        const QStringList order =
            QDir(tr).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Unsorted);
        Programme p(dir.path());
        // The lower-case name matches both files by ASCII folding, and the stored name becomes the
        // file's own spelling.
        p.w.langue_courante = QStringLiteral("deutsch");
        p.langues.init_langues();
        QCOMPARE(p.w.langue_courante, QStringLiteral("Deutsch"));
        // The later file in directory order wins: "a" or "b", the first letter of that file's
        // name.
        QCOMPARE(texte_action(&p.w, "Quitter1"), order.last().left(1));
        const QList<QAction*> items = menu_langue(p.w)->actions();
        QCOMPARE(items.size(), 2);
        for (QAction* a : items) {
            QCOMPARE(a->text(), QStringLiteral("Deutsch"));
            // Both items are ticked because the tick goes by name, and both carry the same name.
            QVERIFY(a->isChecked());
            QVERIFY(!a->icon().isNull());
        }
    }

    // A name holding "&" shows as typed, and a click makes that name current.
    void name_with_an_ampersand()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        ecrire(tr + QStringLiteral("rock.ini"),
               "[language]\nnom_langue=Rock & Roll\n[Mxz_Viewer]\nQuitter1=Stop\n");
        ecrire(tr + QStringLiteral("Francais.ini"), lire(livre("Francais.ini")));
        Programme p(dir.path());
        p.w.langue_courante = QStringLiteral("Français");
        p.langues.init_langues();
        // Matches on iconText, the name as shown, rather than on the action's text, which carries
        // menu markup.
        const auto item = [&p](const QString& shown) -> QAction* {
            for (QAction* a : menu_langue(p.w)->actions())
                if (a->iconText() == shown)
                    return a;
            return nullptr;
        };
        QAction* rock = item(QStringLiteral("Rock & Roll"));
        QVERIFY(rock);
        rock->trigger();
        // The stored name is the one typed in the file, with its single "&".
        QCOMPARE(p.w.langue_courante, QStringLiteral("Rock & Roll"));
        QCOMPARE(texte_action(&p.w, "Quitter1"), QStringLiteral("Stop"));
        // The menu is rebuilt by the switch, so the item is looked up again.
        QVERIFY(item(QStringLiteral("Rock & Roll")) &&
                item(QStringLiteral("Rock & Roll"))->isChecked());
    }

    // A translator's file lacking keys: the previous language stays for the
    // missing texts, messages fall back to French, and the write-back fills
    // the file in.
    void translator_file_missing_keys()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        ecrire(tr + QStringLiteral("English.ini"), lire(livre("English.ini")));
        const QString de = tr + QStringLiteral("Deutsch.ini");
        ecrire(de, "[language]\nnom_langue=Deutsch\nversion=1.2\n"
                   "[Mxz_Viewer]\nQuitter1=&Beenden\nLangue1=Sprache\n"
                   "[str_values]\nstr_mo=MB\n");
        Programme p(dir.path());
        // The first pass applies English; the second, with Deutsch made current, lays Deutsch over
        // it.
        p.langues.init_langues();
        p.w.langue_courante = QStringLiteral("Deutsch");
        p.langues.init_langues();
        QCOMPARE(texte_action(&p.w, "Quitter1"), QStringLiteral("&Beenden"));
        // Couleurs1 is absent from Deutsch.ini, so the English text from the first pass stays.
        QCOMPARE(texte_action(p.w.visualisation, "Couleurs1"),
                 QStringLiteral("Colours / Brightness"));
        // Messages do not keep the previous language: a missing str_erreur falls back to the
        // French default.
        QCOMPARE(p.w.messages.str_erreur, QStringLiteral("Erreur"));
        QCOMPARE(menu_langue(p.w)->title(), QStringLiteral("Sprache"));
        QCOMPARE(p.infos.lb_language->text(), QStringLiteral("Sprache - Deutsch v.1.2 : Norvane"));

        // The file written back now holds every key, filled from what was shown and from the
        // French messages.
        const IniFile file(de);
        QCOMPARE(file.read_string(u"Mxz_Viewer", u"Langue1", {}), QStringLiteral("Language"));
        QCOMPARE(file.read_string(u"Visualisation", u"Couleurs1", {}),
                 QStringLiteral("Colours / Brightness"));
        QCOMPARE(file.read_string(u"str_values", u"str_erreur", {}), QStringLiteral("Erreur"));
        // The [language] section is kept.
        QCOMPARE(file.read_string(u"language", u"nom_langue", {}), QStringLiteral("Deutsch"));
        for (const SectionLangue& s : sections_langue())
            QVERIFY2(!file.section_keys(QString::fromLatin1(s.nom)).isEmpty(), s.nom);
        // The full message table has 63 keys, though the file started with only one.
        QCOMPARE(file.section_keys(u"str_values").size(), 63);
    }

    // A language switch shows every Series size again in the new unit.
    void language_switch_reformats_sizes()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        ecrire(tr + QStringLiteral("English.ini"), lire(livre("English.ini")));
        ecrire(tr + QStringLiteral("Francais.ini"), lire(livre("Francais.ini")));
        Programme p(dir.path());
        p.w.langue_courante = QStringLiteral("Francais");
        p.langues.init_langues();
        QCOMPARE(p.w.messages.str_mo, QStringLiteral("Mo"));
        // One Series whose text a French run wrote, one without a byte
        // count (left as it is).
        ListItem lu{QStringLiteral("Lune"), {"1", "0,01 Mo", "/lib/Lune"}, 0, 10486};
        // No byte count is given, so "7" must not be reformatted.
        ListItem autre{QStringLiteral("Soleil"), {"1", "7", "/lib/Soleil"}, 0};
        p.w.catalogue().series().set_items({lu, autre});
        // Expected texts are built with the same system locale, so the decimal separator of the
        // machine does not matter.
        const QLocale loc = QLocale::system();

        p.w.langue_courante = QStringLiteral("English");
        p.langues.init_langues();
        QCOMPARE(p.w.messages.str_mo, QStringLiteral("MB"));
        SortedListModel& series = p.w.catalogue().series();
        QCOMPARE(series.data(series.index(0, 2), Qt::DisplayRole).toString(),
                 texte_mo(10486, QStringLiteral("MB"), loc));
        // Left as it was, since there is no byte count to format.
        QCOMPARE(series.item(1).sub_item(1), QStringLiteral("7"));

        p.w.langue_courante = QStringLiteral("Francais");
        p.langues.init_langues();
        // Switching back rebuilds the French text from the byte count, not from the English text.
        QCOMPARE(series.item(0).sub_item(1), texte_mo(10486, QStringLiteral("Mo"), loc));
    }

    // A translation longer than the design texts still shows whole: every
    // label and button of these windows is as large as its text and lies
    // inside its window.
    void long_texts_show_whole()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        const char* const sections[] = {"Infos", "apropos", "FontDialogue", "Ligne_Commande",
                                        "mxz_alternative"};
        const IniFile francais(livre("Francais.ini"));
        // Every French value of these five sections is doubled as "fr - fr", making each text more
        // than twice as long.
        QByteArray longue = "[language]\nnom_langue=Longue\n";
        for (const char* s : sections) {
            longue += '[' + QByteArray(s) + "]\n";
            for (const QString& k : francais.section_keys(QString::fromLatin1(s))) {
                const QString fr = francais.read_string(QString::fromLatin1(s), k, {});
                longue += (k + u'=' + fr + QStringLiteral(" - ") + fr + u'\n').toUtf8();
            }
        }
        ecrire(tr + QStringLiteral("Longue.ini"), longue);
        Programme p(dir.path());
        p.w.langue_courante = QStringLiteral("Longue");
        p.langues.init_langues();
        // The label holds the whole doubled text: it still ends as the French text does and runs
        // past 60 characters.
        QVERIFY(p.police.lb_cl_fdserie_active->text().endsWith(u')'));
        QVERIFY(p.police.lb_cl_fdserie_active->text().size() > 60);

        const QList<QWidget*> windows = {&p.infos, &p.apropos, &p.police, &p.ligne_commande,
                                         &p.alternative};
        for (QWidget* window : windows) {
            // Windows must be shown and exposed for layouts to settle and for isVisible to be
            // true.
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            for (QWidget* c : window->findChildren<QWidget*>()) {
                const QString where = window->objectName() + u'/' + c->objectName();
                QString text;
                if (auto* l = qobject_cast<QLabel*>(c))
                    text = l->text();
                else if (auto* b = qobject_cast<QAbstractButton*>(c))
                    text = b->text();
                if (text.isEmpty() || !c->isVisible())
                    continue;
                const auto* l = qobject_cast<QLabel*>(c);
                // A word-wrapped label needs the height it takes at its current width; any other
                // widget needs its size hint.
                const QSize need = l && l->wordWrap()
                                       ? QSize(c->width(), c->heightForWidth(c->width()))
                                       : c->sizeHint();
                QVERIFY2(need.width() <= c->width() && need.height() <= c->height(),
                         qPrintable(where));
                // The child's rectangle, mapped to window coordinates, must fit inside the window.
                const QRect in_window(c->mapTo(window, QPoint()), c->size());
                QVERIFY2(window->rect().contains(in_window), qPrintable(where));
            }
            window->hide();
        }
    }

    // Started with a file: no series columns, no Language menu.
    void direct_launch_skips_series_columns()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        QByteArray english = lire(livre("English.ini"));
        // The shipped file leaves these headers empty; giving them texts lets the checks tell
        // whether each header was applied.
        english.replace("ListSeries_Columns_Items_0=\n", "ListSeries_Columns_Items_0=Name\n");
        english.replace("ListAlbums_Column_0=\n", "ListAlbums_Column_0=Title\n");
        ecrire(tr + QStringLiteral("English.ini"), english);
        // Started with a file that does not exist, as a direct launch.
        Programme p(dir.path(), dir.path() + QStringLiteral("/absent.cbz"));
        QVERIFY(p.w.visualisation->hote.appliquer_langue);
        // The viewer's hook is called by hand to apply the language the way a direct launch does.
        p.w.visualisation->hote.appliquer_langue();
        QCOMPARE(p.w.catalogue().series().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString());
        QCOMPARE(p.w.catalogue().albums().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Title"));
        QCOMPARE(texte_action(p.w.visualisation, "Couleurs1"),
                 QStringLiteral("Colours / Brightness"));
        // No Language menu items are built on this path.
        QVERIFY(menu_langue(p.w)->actions().isEmpty());
        // Nothing is written back on this path.
        QCOMPARE(lire(tr + QStringLiteral("English.ini")), english);
    }

    // Damaged files: the program goes on, texts fall back to what they were,
    // and no other file changes.
    void bad_input_data()
    {
        // Columns: the file content, the Quitter1 text expected afterwards, and whether the file
        // must stay byte for byte unchanged.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("quitter");
        QTest::addColumn<bool>("inchange");
        QByteArray garbage(64 * 1024, '\0');
        // A fixed seed makes the garbage the same on every run.
        QRandomGenerator rng(7);
        for (char& c : garbage)
            c = char(rng.bounded(256));
        QTest::newRow("binary garbage") << garbage << QStringLiteral("&Quitter") << false;
        QByteArray big = "[Mxz_Viewer]\nQuitter1=Big\n";
        big += QByteArray(10 * 1024 * 1024, 'x');
        // The 10 MB file is neither applied nor rewritten: Quitter1 stays French and the content
        // is unchanged.
        QTest::newRow("10 MB") << big << QStringLiteral("&Quitter") << true;
        QTest::newRow("duplicates")
            << QByteArray(
                   "[Mxz_Viewer]\nQuitter1=First\nquitter1=Second\n[mxz_viewer]\nQuitter1=Third\n")
            << QStringLiteral("First") << false;
        QTest::newRow("CRLF")
            << QByteArray("[language]\r\nnom_langue=X\r\n[Mxz_Viewer]\r\nQuitter1=Quit\r\n")
            << QStringLiteral("Quit") << false;
        QTest::newRow("lone CR") << QByteArray("[Mxz_Viewer]\rQuitter1=Quit\r")
                                 << QStringLiteral("Quit") << false;
        // The lone byte 0xE9 is read as é and, as checked in bad_input, written back as UTF-8.
        QTest::newRow("invalid UTF-8") << QByteArray("[Mxz_Viewer]\nQuitter1=Fin\xe9\n")
                                       << QStringLiteral("Fin\u00e9") << false;
        QByteArray english = lire(livre("English.ini"));
        english.replace("Couleurs1=Colours / Brightness\n", "");
        // With Couleurs1 removed, the write-back would add it, but the file is read-only, so it
        // must stay unchanged while its texts still apply.
        QTest::newRow("read-only") << english << QStringLiteral("&Quit") << true;
    }
    void bad_input()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, quitter);
        QFETCH(bool, inchange);
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        const QString path = tr + QStringLiteral("Langue.ini");
        ecrire(path, content);
        ecrire(tr + QStringLiteral("notes.txt"), "keep");
        if (QByteArray(QTest::currentDataTag()) == "read-only")
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);

        Programme p(dir.path());
        p.langues.init_langues();
        QCOMPARE(texte_action(&p.w, "Quitter1"), quitter);
        // The damaged file is still listed, as one item.
        QCOMPARE(menu_langue(p.w)->actions().size(), 1);
        if (inchange)
            QCOMPARE(lire(path), content);
        else
            QVERIFY(IniFile(path).value(u"Visualisation", u"Couleurs1").has_value());
        // Hidden files are counted too, so no temporary or backup file may be left beside the two
        // originals.
        QCOMPARE(QDir(tr).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(lire(tr + QStringLiteral("notes.txt")), QByteArray("keep"));
        if (QByteArray(QTest::currentDataTag()) == "invalid UTF-8")
            QVERIFY(lire(path).contains("Quitter1=Fin\xc3\xa9\n"));
    }
};

QTEST_MAIN(TstLangues)
#include "tst_langues.moc"
