/*
 * Checks that megabyte size texts and plain byte counts read back to the same numbers whatever
 * unit word, group mark or decimal mark they carry, and whatever locale is in force when they are
 * read. Data rows feed suppr_Mo_octets (bytes) and suppr_Mo_int (megabytes as a double), first
 * with readable texts and then with texts both must turn down. A round trip writes sizes with
 * texte_mo under five locales and reads each one back under all of them. The last test has
 * SortedListModel rewrite one sub item from each item's stored byte count.
 */
#include "platform/list_model.h"
#include "platform/number_format.h"

#include <QSignalSpy>
#include <QTest>

using namespace mxz;

// Size texts are read back whatever language wrote their unit and whatever
// locale wrote their separators: the text alone decides its decimal mark.
class TstSizeTexts : public QObject
{
    Q_OBJECT
private slots:
    void megabyte_texts_data()
    {
        QTest::addColumn<QString>("text");
        // Kept as whole hundredths so that expected bytes and megabytes come from one exact
        // integer and no row carries a rounded double.
        QTest::addColumn<qint64>("hundredths"); // megabytes x 100
        const auto row = [](const char* name, const QString& text, qint64 hundredths) {
            QTest::newRow(name) << text << hundredths;
        };
        row("fr comma", "12,34 Mo", 1234);
        row("en dot", "12.34 MB", 1234);
        row("fr blank group", "1 234,56 Mo", 123456);
        // U+00A0 and U+202F are the no-break and narrow no-break spaces some locales group with;
        // they must read like the plain blank above.
        row("fr nbsp group", QString::fromUtf8("1\u00a0234,56 Mo"), 123456);
        row("fr narrow nbsp group", QString::fromUtf8("1\u202f234,56 Mo"), 123456);
        row("en comma group", "1,234.56 MB", 123456);
        // A dot group with comma decimals under the French unit, as in the rows below: the unit
        // word never picks the decimal mark.
        row("de dot group", "1.234,56 Mo", 123456);
        row("ch apostrophe group", "1'234.56 MB", 123456);
        row("two groups", "1,234,567.89 MB", 123456789);
        row("dot under french unit", "0.01 Mo", 1);
        row("comma under english unit", "0,01 MB", 1);
        row("zero", "0,00 Mo", 0);
        // Ambiguous: three digits after the only mark make it a group mark.
        row("three digits after comma", "1,234 MB", 123400);
        row("three digits after dot", "1.234 Mo", 123400);
        // Two equal marks can only be groups, so this reads as 1234567 whole megabytes.
        row("grouped without decimals", "1.234.567 Mo", 123456700);
        // One digit after the mark, as a plain number writes it: decimals.
        row("one decimal", "12.5 Mo", 1250);
        row("trailing blanks", "12,34 Mo  ", 1234);
        // Without a unit, the readers still give a value, zero, rather than nothing: value() must
        // not throw here.
        row("no unit counts as nothing", "12", 0);
    }
    void megabyte_texts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, hundredths);
        // Bytes are hundredths x 1048576 / 100, rounded to nearest by adding 50 before the integer
        // division; "0,01 Mo" gives (1048576 + 50) / 100 = 10486, "12,34 Mo" gives (1293942784 +
        // 50) / 100 = 12939428.
        const qint64 expected = (hundredths * 1048576 + 50) / 100;
        // The megabyte reader is compared exactly with hundredths / 100.0 under four locales, so
        // its result must not shift with the locale passed.
        QCOMPARE(suppr_Mo_octets(text).value(), expected);
        // The reading does not depend on the locale in force.
        for (const QLocale& loc : {QLocale::c(), QLocale(QLocale::French, QLocale::France),
                                   QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::German, QLocale::Germany)})
            QCOMPARE(suppr_Mo_int(text, loc).value(), double(hundredths) / 100.0);
    }

    void unreadable_megabyte_texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "abc Mo";
        QTest::newRow("no digits") << ", Mo";
        QTest::newRow("letter after decimal mark") << "12,3x Mo";
        // A sign is refused, not read as a negative size.
        QTest::newRow("sign") << "-12,00 Mo";
        QTest::newRow("too large") << "99999999999999999999,00 Mo";
        // The largest megabytes that hold in bytes, with a fraction rounding up.
        QTest::newRow("just too large") << "8796093022207,99 Mo";
    }
    void unreadable_megabyte_texts()
    {
        QFETCH(QString, text);
        QVERIFY(!suppr_Mo_octets(text));
        // suppr_Mo_int is called without a locale here, so that argument has a default; both
        // readers must turn down the same texts.
        QVERIFY(!suppr_Mo_int(text));
    }

    // Every locale's own writing reads back to the same bytes, within the
    // two decimals it keeps, under any other locale.
    void written_sizes_read_back()
    {
        const QList<QLocale> locales = {QLocale::c(), QLocale(QLocale::French, QLocale::France),
                                        QLocale(QLocale::English, QLocale::UnitedStates),
                                        QLocale(QLocale::German, QLocale::Germany),
                                        QLocale(QLocale::German, QLocale::Switzerland)};
        // 10486 and 12939428 are exactly the byte values of 0.01 and 12.34 MB under the rounding
        // above; 0 and 5 both write as zero megabytes.
        for (const qint64 octets : {qint64(0), qint64(5), qint64(10486), qint64(12939428),
                                    qint64(1294529004), qint64(1234567890123)}) {
            for (const QLocale& writer : locales) {
                const QString text = texte_mo(octets, QStringLiteral("MB"), writer);
                const std::optional<qint64> read = suppr_Mo_octets(text);
                QVERIFY2(read, qPrintable(text));
                // Two decimals lose at most half a hundredth of a megabyte, 1048576 / 200 = 5242
                // bytes after integer division, plus one for rounding.
                QVERIFY2(qAbs(*read - octets) <= 1048576 / 200 + 1,
                         qPrintable(text + u' ' + QString::number(*read)));
                // Writing the read value again, under any locale and another unit word, must give
                // the text the exact size gives, so the lost bytes never show.
                for (const QLocale& reader : locales)
                    QCOMPARE(texte_mo(*read, QStringLiteral("Mo"), reader),
                             texte_mo(octets, QStringLiteral("Mo"), reader));
            }
        }
    }

    // suppr_space_int must take groups of any of six marks, or none, under each of three locales.
    void byte_counts_of_any_locale()
    {
        for (const QString& text :
             {QStringLiteral("1,234,567"), QStringLiteral("1.234.567"), QStringLiteral("1 234 567"),
              QString::fromUtf8("1\u00a0234\u00a0567"), QString::fromUtf8("1\u202f234\u202f567"),
              QStringLiteral("1'234'567"), QStringLiteral("1234567")})
            for (const QLocale& loc : {QLocale::c(), QLocale(QLocale::French, QLocale::France),
                                       QLocale(QLocale::English, QLocale::UnitedStates)})
                QCOMPARE(suppr_space_int(text, loc).value(), qint64(1234567));
        // A unit after the digits, an empty text and twenty digits, past what qint64 holds, all
        // give no value.
        QVERIFY(!suppr_space_int(u"12 Mo"));
        QVERIFY(!suppr_space_int(u""));
        QVERIFY(!suppr_space_int(u"99999999999999999999"));
    }

    // Items holding a byte count get their size text again; others are left.
    void list_sizes_reformatted()
    {
        // The fourth member of sized is its byte count, 10486, so it is 0.01 MB; plain has none.
        SortedListModel model(3);
        ListItem sized{QStringLiteral("A"), {"1", "0.01 MB", "/a"}, 0, 10486};
        ListItem plain{QStringLiteral("B"), {"1", "12", "/b"}, 0};
        model.set_items({sized, plain});
        QSignalSpy changed(&model, &SortedListModel::dataChanged);
        const QLocale fr(QLocale::French, QLocale::France);
        // Sub item 1 of each item with a byte count is rewritten by the function given; the French
        // locale turns 10486 into "0,01 Mo".
        model.reformater_tailles(1, [&](qint64 o) { return texte_mo(o, QStringLiteral("Mo"), fr); });
        QCOMPARE(model.item(0).sub_item(1), QStringLiteral("0,01 Mo"));
        // The model shows sub item 1 in its column 2, so the rewritten text must reach what views
        // read too.
        QCOMPARE(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("0,01 Mo"));
        QCOMPARE(model.item(1).sub_item(1), QStringLiteral("12"));
        // The whole pass emits exactly one dataChanged, however many rows it rewrote.
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstSizeTexts)
#include "tst_size_texts.moc"
