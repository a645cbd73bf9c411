/*
 * Unit tests for the language-file helpers, with no window involved. They cover the order of names
 * in the Language menu, the flag index for a name, how a translate folder is listed and its
 * current language chosen, messages written to a file and read back, and how shipped files are
 * copied into a home folder. Every test writes into its own QTemporaryDir, which is removed at the
 * end.
 */
#include "i18n/language_file.h"
#include "i18n/language_files.h"
#include "i18n/message_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// Creates the parent folders first, so a test can write into a translate folder that does not
// exist yet. A failing QVERIFY here returns only from this helper.
void ecrire(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TstLanguageFiles : public QObject
{
    Q_OBJECT
private slots:
    void menu_order_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("ascii case folded") << QStringList{"polski", "English", "Deutsch"}
                                           << QStringList{"Deutsch", "English", "polski"};
        QTest::newRow("accents before ascii") << QStringList{"Français", "Francais", "Espanol"}
                                              << QStringList{"Espanol", "Français", "Francais"};
        // "a" and "A" compare equal and keep their input order, as do "B" and "b", so a stable
        // sort on case-folded names gives a, A, B, b.
        QTest::newRow("equal names keep their order")
            << QStringList{"B", "a", "A", "b"} << QStringList{"a", "A", "B", "b"};
        QTest::newRow("prefix first")
            << QStringList{"Deutsch2", "Deutsch"} << QStringList{"Deutsch", "Deutsch2"};
    }
    void menu_order()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QCOMPARE(trier_langues(names), sorted);
    }

    void pictures()
    {
        // Folding covers ASCII letters only. "FRANCAIS" and "Français" both give 5, but "FRANÇAIS"
        // gives -1 because Ç is not folded to ç. Both spellings of Español give 7, and an unknown
        // or empty name gives -1.
        const std::pair<const char*, int> table[] = {
            {"English", 4},   {"FRANCAIS", 5}, {"Français", 5},    {"FRANÇAIS", -1},
            {"deutsch", 6},   {"Español", 7},  {"espanol", 7},     {"Italiano", 8},
            {"Portugues", 9}, {"Polski", 10},  {"Nederlands", -1}, {"", -1},
        };
        for (const auto& [name, index] : table)
            QCOMPARE(icone_langue(QString::fromUtf8(name)), index);
    }

    // Only A to Z are folded when the current language is looked for.
    void choice_folds_ascii_only()
    {
        QTemporaryDir dir;
        const QString tr = dir.path() + QStringLiteral("/translate/");
        ecrire(tr + QStringLiteral("English.ini"), "[language]\nnom_langue=English\n");
        ecrire(tr + QStringLiteral("Francais.ini"), "[language]\nnom_langue=Français\n");
        // Sans.ini has no [language] section, so it is listed under the default name "Français".
        // That is why this name appears twice below.
        ecrire(tr + QStringLiteral("Sans.ini"), "[Mxz_Viewer]\nQuitter1=x\n");
        // A name that matches no file leaves the choice at index 0.
        const ListeLangues none = lister_langues(tr, QStringLiteral("Klingon"));
        QCOMPARE(none.choisi, 0);
        QCOMPARE(none.noms.size(), 3);
        QCOMPARE(none.noms.count(QStringLiteral("Français")), 2); // no nom_langue
        const ListeLangues upper = lister_langues(tr, QStringLiteral("FRANÇAIS"));
        QCOMPARE(upper.choisi, 0);
        // "ENGLISH" folds to "English", so the choice lands on that entry wherever the listing put
        // it.
        const ListeLangues mixed = lister_langues(tr, QStringLiteral("ENGLISH"));
        QCOMPARE(mixed.noms[mixed.choisi], QStringLiteral("English"));

        QTemporaryDir empty;
        // With an empty home, the translate folder is created and a single "Français" entry is
        // still listed, pointing at Francais.ini inside that folder.
        const ListeLangues l = lister_langues(empty.path() + QStringLiteral("/translate"), {});
        QVERIFY(QDir(empty.path() + QStringLiteral("/translate")).exists());
        QCOMPARE(l.noms, QStringList{QStringLiteral("Français")});
        QVERIFY(l.chemins[0].endsWith(QStringLiteral("/translate/Francais.ini")));
    }

    // Messages keep their trailing blanks through a file.
    void messages_round_trip()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/x.ini");
        MessageTable m;
        m.str_stock_cd = QStringLiteral("Stored on CD ");
        {
            FichierLangue f(path);
            f.ecrire_messages(m);
            QVERIFY(f.enregistrer());
        }
        MessageTable back;
        FichierLangue(path).lire_messages(back);
        QCOMPARE(back.str_stock_cd, QStringLiteral("Stored on CD "));
        // str_alb was never set. Its default, trailing blank included, went through the file as
        // well, because ecrire_messages writes the whole table.
        QCOMPARE(back.str_alb, QStringLiteral("Album : "));
    }

    // Shipped files are copied when missing; a user's own copy is kept.
    void shipped_files_copied_when_missing()
    {
        QTemporaryDir dir;
        const QString shipped = dir.path() + QStringLiteral("/share/translate/");
        ecrire(shipped + QStringLiteral("English.ini"), "shipped");
        ecrire(shipped + QStringLiteral("Francais.ini"), "shipped");
        const QString home = dir.path() + QStringLiteral("/home/translate/");
        ecrire(home + QStringLiteral("Francais.ini"), "mine, edited");
        // The first shipped folder does not exist and is passed over. Only English.ini is missing
        // from home, so exactly one file is copied.
        QCOMPARE(completer_langues(home, {dir.path() + QStringLiteral("/none"), shipped}), 1);
        QFile en(home + QStringLiteral("English.ini")), fr(home + QStringLiteral("Francais.ini"));
        QVERIFY(en.open(QIODevice::ReadOnly) && fr.open(QIODevice::ReadOnly));
        QCOMPARE(en.readAll(), QByteArray("shipped"));
        QCOMPARE(fr.readAll(), QByteArray("mine, edited"));
    }

    // An English.ini left empty by a full disk would be listed under the
    // default name "Français" and the English user would get French: the
    // next start copies it again.
    void an_empty_shipped_copy_is_made_again()
    {
        QTemporaryDir dir;
        const QString shipped = dir.path() + QStringLiteral("/share/translate/");
        ecrire(shipped + QStringLiteral("English.ini"),
               "[language]\nnom_langue=English\n[str_values]\nstr_erreur=Error\n");
        const QString home = dir.path() + QStringLiteral("/home/translate/");
        ecrire(home + QStringLiteral("English.ini"), "");
        // The empty copy counts as missing and is replaced, so the count is again 1.
        QCOMPARE(completer_langues(home, {shipped}), 1);
        const ListeLangues l = lister_langues(home, QStringLiteral("English"));
        QCOMPARE(l.noms, QStringList{QStringLiteral("English")});
        MessageTable m;
        FichierLangue(l.chemins[0]).lire_messages(m);
        QCOMPARE(m.str_erreur, QStringLiteral("Error"));
    }
};

// Generates main() to run every private slot. The moc include is needed because the Q_OBJECT class
// lives in this .cpp file.
QTEST_MAIN(TstLanguageFiles)
#include "tst_language_files.moc"
