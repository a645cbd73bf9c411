/*
 * Checks the character-set table the font preferences use: its nineteen entries in order with
 * caption, value and writing system, the lookups between index and value, and the fallbacks for
 * anything outside the table. It also checks the value that set_jeu stores on a QObject and jeu_de
 * reads back.
 */
#include "prefs/charsets.h"

#include <QTest>

using namespace mxz;
using WS = QFontDatabase::WritingSystem;

class TstCharsets : public QObject
{
    Q_OBJECT
private slots:
    void table_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("writing");
        const auto row = [](int i, const char* caption, int value, WS ws) {
            // Each row is named by its index, so a failure names the entry at fault.
            QTest::addRow("%d", i) << i << QString::fromUtf8(caption) << value << int(ws);
        };
        row(0, "Arabe", 178, WS::Arabic);
        row(1, "ANSI", 0, WS::Any);
        row(2, "Baltique", 186, WS::Latin);
        row(3, "Chinois traditionnel (taïwan)", 136, WS::TraditionalChinese);
        row(4, "DEFAULT - La fonte est choisie en se basant seulement sur le nom et la taille", 1,
            WS::Any);
        row(5, "Comprend les marques diacritiques pour les pays de l'Europe de l'Est", 238,
            WS::Any);
        row(6, "Chinois simplifié (mainland china)", 134, WS::SimplifiedChinese);
        row(7, "Grec", 161, WS::Greek);
        row(8, "Coréen (Wansung)", 129, WS::Korean);
        row(9, "Hébreux", 177, WS::Hebrew);
        row(10, "Coréen (Johab)", 130, WS::Korean);
        row(11, "Macintosh", 77, WS::Any);
        row(12, "OEM - Dépend de la page de code du système d'exploitation", 255, WS::Any);
        row(13, "Cyrillique", 204, WS::Cyrillic);
        row(14, "Japonais shift-JIS", 128, WS::Japanese);
        row(15, "Jeu symbole standard", 2, WS::Symbol);
        row(16, "Thaï", 222, WS::Thai);
        row(17, "Turc", 162, WS::Latin);
        row(18, "Vietnamien", 163, WS::Vietnamese);
    }

    // Each entry in its place, its value and writing system, and the
    // lookups both ways.
    void table()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(int, value);
        QFETCH(int, writing);
        QCOMPARE(int(jeux_caracteres().size()), 19);
        QCOMPARE(QString::fromUtf8(jeux_caracteres()[size_t(index)].libelle), caption);
        QCOMPARE(valeur_jeu(index), value);
        // index_jeu must undo valeur_jeu for all nineteen rows, so no two entries share a value.
        QCOMPARE(index_jeu(value), index);
        QCOMPARE(int(ecriture_jeu(value)), writing);
    }

    void values_outside_the_table()
    {
        // An index outside 0..18, either side, gives 1, the value of entry 4.
        QCOMPARE(valeur_jeu(-1), 1);
        QCOMPARE(valeur_jeu(19), 1);
        // A value no entry holds gives index -1 and the writing system Any.
        QCOMPARE(index_jeu(3), -1);
        QCOMPARE(ecriture_jeu(999), WS::Any);
        QObject o;
        // An object never given a set reads as 1, or as the default passed; once set_jeu stores 0,
        // that 0 wins over the default 204, so 0 counts as a real set.
        QCOMPARE(jeu_de(&o), 1);
        QCOMPARE(jeu_de(&o, 204), 204);
        set_jeu(&o, 0);
        QCOMPARE(jeu_de(&o, 204), 0);
    }
};

QTEST_MAIN(TstCharsets)
#include "tst_charsets.moc"
