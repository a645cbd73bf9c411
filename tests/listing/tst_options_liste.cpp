/*
 * Checks the listing options model and its window: the checked and greyed state of each option
 * control after a sequence of clicks, and the ListingOptions they produce. A test flattens all
 * controls numbered below C::Ghtml into one letter each, so a whole state compares as one string.
 * The window test clicks real buttons found by object name, so the window is expected to apply the
 * same rules as the model.
 */
#include "listing/option_liste_form.h"
#include "listing/options_liste.h"

#include <QAbstractButton>
#include <QTest>

using namespace mxz;
using C = OptionsListe::Control;

class TestOptionsListe : public QObject
{
    Q_OBJECT

    static QString states(const OptionsListe& o)
    {
        // One letter per control: C checked and enabled, c checked and greyed,
        // U unchecked and enabled, u unchecked and greyed.
        QString s;
        // Only controls numbered below Ghtml get a letter; Ghtml itself is read separately through
        // enabled().
        for (int i = 0; i < C::Ghtml; ++i) {
            const bool on = o.checked(C(i)), en = o.enabled(C(i));
            s += on ? (en ? u'C' : u'c') : (en ? u'U' : u'u');
        }
        return s;
    }

private slots:
    void defaults()
    {
        const OptionsListe o;
        //                    so sz nb ss ht tx ne mi la li cd cs cn ca
        QCOMPARE(states(o), QStringLiteral("UCCCCUUUuuUccc"));
        QVERIFY(o.enabled(C::Ghtml));
        const ListingOptions l = o.options();
        // By default html is on, so the default listing does not list CDs (liste_cds() is false).
        QVERIFY(l.html && !l.cd_only && !l.miniatures && l.show_size && !l.liste_cds());
    }

    void chained_rules_data()
    {
        // A click holds the control number, with its sign telling check (positive) from uncheck
        // (negative); a zero would address control 0 and always uncheck it.
        QTest::addColumn<QList<int>>("clicks"); // control, negative to uncheck
        QTest::addColumn<QString>("expected");
        //                                                      so sz nb ss ht tx ne mi la li cd cs
        //                                                      cn ca
        QTest::newRow("miniatures on") << QList<int>{C::miniatures} << "uCCCCUUCUUcCCC";
        // Unticking miniatures must bring back exactly the default string, so every rule it
        // applied is undone.
        QTest::newRow("miniatures off again")
            << QList<int>{C::miniatures, -C::miniatures} << "UCCCCUUUuuUccc";
        QTest::newRow("series_only then miniatures unticks it")
            << QList<int>{C::series_only, C::miniatures} << "uCCCCUUCUUcCCC";
        QTest::newRow("text while miniatures on")
            << QList<int>{C::miniatures, C::text} << "UCCCUCuuuuUccc";
        QTest::newRow("html again leaves cd_only off and enabled")
            << QList<int>{C::miniatures, C::text, C::html} << "UCCCCUUUuuUccc";
        QTest::newRow("cd_only greys series_only")
            << QList<int>{C::series_only, C::cd_only} << "uCCCCUUUuuCCCC";
        QTest::newRow("cd_only off") << QList<int>{C::cd_only, -C::cd_only} << "UCCCCUUUuuUccc";
        // html clicked again while miniatures is on greys show_size and
        // show_nb; text keeps them greyed (and checked).
        QTest::newRow("html with miniatures then text")
            << QList<int>{C::miniatures, C::html, C::text} << "UccCUCuuuuUccc";
        QTest::newRow("link stays checked when greyed")
            << QList<int>{C::miniatures, C::lien_img_normale, -C::miniatures} << "UCCCCUUUucUccc";
        QTest::newRow("cd_only in text") << QList<int>{C::text, C::cd_only} << "uCCCUCuuuuCCCC";
    }

    void chained_rules()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, expected);
        OptionsListe o;
        // Clicks are replayed in order on one object, so each row tests how later rules act on the
        // state the earlier clicks left.
        for (int c : clicks)
            o.clic(C(c < 0 ? -c : c), c > 0);
        QCOMPARE(states(o), expected);
    }

    // Choosing text greys the whole html group and turns html off in the options; clicking html
    // enables the group again.
    void text_greys_the_html_group()
    {
        OptionsListe o;
        o.clic(C::text, true);
        QVERIFY(!o.enabled(C::Ghtml));
        QVERIFY(!o.options().html);
        o.clic(C::html, true);
        QVERIFY(o.enabled(C::Ghtml));
    }

    void which_listing()
    {
        // liste_cds() is true with miniatures while html is on, false once html is off, and true
        // again when cd_only is set.
        ListingOptions l;
        l.miniatures = true;
        QVERIFY(l.liste_cds());
        l.html = false;
        QVERIFY(!l.liste_cds());
        l.cd_only = true;
        QVERIFY(l.liste_cds());
    }

    void window_follows_the_rules()
    {
        Toption_liste w;
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Options de listage"));
        QAbstractButton* mini = w.findChild<QAbstractButton*>(QStringLiteral("miniatures"));
        QAbstractButton* cd = w.findChild<QAbstractButton*>(QStringLiteral("cd_only"));
        QAbstractButton* text = w.findChild<QAbstractButton*>(QStringLiteral("text"));
        // Fails early if the buttons lost the object names the model's controls use.
        QVERIFY(mini && cd && text);
        mini->click();
        QVERIFY(cd->isChecked());
        QVERIFY(!cd->isEnabled());
        QVERIFY(w.options().liste_cds());
        text->click();
        QVERIFY(!mini->isChecked());
        QVERIFY(!cd->isChecked());
        QVERIFY(!mini->isEnabled());
        QVERIFY(!w.options().html);
    }
};

QTEST_MAIN(TestOptionsListe)
#include "tst_options_liste.moc"
