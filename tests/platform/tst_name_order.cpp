/*
 * Checks the ordering used for names: inferieur is a strict less-than in which "." sorts before
 * "-" and "+", "_" before letters, and a prefix before longer names. It also checks
 * ExtractLastRep, which takes the last folder of a path, and the reserved-name encoding round
 * trip.
 */
#include "platform/name_codec.h"
#include "platform/name_order.h"

#include <QTest>

using namespace mxz;

class TstNameOrder : public QObject
{
    Q_OBJECT
private slots:
    void inferieur_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("before");
        // Because "." comes first, a single page sorts before a double page with the same start.
        QTest::newRow("dot before dash") << "01.jpg" << "01-02.jpg" << true;
        QTest::newRow("dot before plus") << "12.jpg" << "12+13.jpg" << true;
        QTest::newRow("dash after dot") << "12-13.jpg" << "12.jpg" << false;
        // Neither "a_b" nor "a/c" is before the other, in either order.
        QTest::newRow("underscore is slash") << "a_b" << "a/c" << false;
        QTest::newRow("slash is underscore") << "a/c" << "a_b" << false;
        QTest::newRow("underscore vs letter") << "a_b" << "aab" << true;
        QTest::newRow("prefix first") << "abc" << "abcd" << true;
        QTest::newRow("longer after") << "abcd" << "abc" << false;
        // The empty name is never before anything, not even a longer name.
        QTest::newRow("empty never before") << "" << "x" << false;
        // Equal names give false, as a strict order requires.
        QTest::newRow("equal") << "page" << "page" << false;
        // Upper case sorts before lower case, as byte values do.
        QTest::newRow("case is byte order") << "B.jpg" << "a.jpg" << true;
        // A non-ASCII letter must come before "a", although its code point is higher.
        QTest::newRow("non-ascii before ascii") << QString::fromUtf8("é") << "a" << true;
        // With zero padding, digit by digit comparison gives numeric order.
        QTest::newRow("digits") << "p009.jpg" << "p010.jpg" << true;
    }
    void inferieur()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, before);
        QCOMPARE(mxz::inferieur(a, b), before);
    }

    void extract_last_rep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("last");
        // The root path is returned whole; any other path gives its last folder without the
        // trailing slash.
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("nested") << "/bd/Orion/" << "Orion";
        QTest::newRow("one level") << "/media/" << "media";
        QTest::newRow("relative") << "T1/" << "T1";
    }
    void extract_last_rep()
    {
        QFETCH(QString, path);
        QFETCH(QString, last);
        QCOMPARE(ExtractLastRep(path), last);
    }

    void reserved_names_round_trip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain stays") << "/bd/Orion tome 1.cbz" << "/bd/Orion tome 1.cbz";
        // Every separator character and the backslash are escaped as "%XX".
        QTest::newRow("separators") << "a?b*c<d>e|f\\g" << "a%3Fb%2Ac%3Cd%3Ee%7Cf%5Cg";
        QTest::newRow("percent") << "100%" << "100%25";
        QTest::newRow("controls") << "a\tb\nc\rd" << "a%09b%0Ac%0Dd";
        // Non-ASCII letters are not escaped.
        QTest::newRow("non-ascii") << QString::fromUtf8("Léa ün") << QString::fromUtf8("Léa ün");
    }
    void reserved_names_round_trip()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoded);
        QCOMPARE(encoder_nom(name), encoded);
        QCOMPARE(decoder_nom(encoded), name);
    }

    // "%x" and "%4" are no valid escapes, so they stay.
    void stray_percent_is_kept() { QCOMPARE(decoder_nom(u"50%x%4"), QStringLiteral("50%x%4")); }
};

QTEST_GUILESS_MAIN(TstNameOrder)
#include "tst_name_order.moc"
