#include "listing/apercu_pages.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace mxz;
using namespace Qt::StringLiterals;

namespace {

const QString kHead = u"<html><head><style>p { color: red }</style></head>\n"
                      "<body bgcolor='#FFFFFF' text='#000066'>"_s;

// A listing-like document: a menu table of n rows, a script that writes a
// table, then one table block per Series.
QString document(int rows, int series)
{
    QStringList l{kHead};
    l << u"<script>document.write(\"<table><tr><td>x\");</script>"_s;
    l << u"<!-- <table> in a comment -->"_s;
    l << u"<div align=\"center\"><TABLE border=\"0\" width=\"850\"><tr>"_s;
    for (int k = 0; k < rows; ++k) {
        l << (k == 0 ? u"<tr bgcolor=\"#FFE493\"><td>"_s
                     : u"</td></tr><tr bgcolor=\"#FFE493\"><td>"_s);
        l << u"<a href=\"#%1\">Menu %1</a>"_s.arg(k);
    }
    l << u"</td></tr></table></div>"_s;
    for (int i = 0; i < series; ++i) {
        l << u"<a name=\"%1\"><div align=\"center\"><table width=\"850\"><tr></a>"_s.arg(i);
        l << u"<td>Serie %1</td></tr>"_s.arg(i);
        l << u"<tr><td><table><tr><td>Album %1</td></tr></table>"_s.arg(i);
        l << u"</td></tr></table></div><br>"_s;
    }
    l << u"</body></html>"_s;
    return l.join(u'\n');
}

} // namespace

class TestApercuPages : public QObject
{
    Q_OBJECT

private slots:
    void a_short_listing_is_one_page()
    {
        const QString html = document(3, 2);
        const ApercuPages p(html, 100000);
        QCOMPARE(p.nombre(), 1);
        QCOMPARE(p.page(0), html);
        QCOMPARE(p.page_de_ancre(u"1"_s), 0);
        QCOMPARE(p.page_de_ancre(u"none"_s), -1);
    }

    void pages_cover_the_text_once_in_order()
    {
        const QString html = document(400, 300);
        const ApercuPages p(html, 2000);
        QVERIFY(p.nombre() > 10);
        QCOMPARE(p.debut(0), 0);
        QCOMPARE(p.fin(p.nombre() - 1), html.size());
        for (int k = 0; k < p.nombre(); ++k) {
            const QString page = p.page(k);
            if (k > 0)
                QCOMPARE(p.debut(k), p.fin(k - 1));
            QVERIFY(p.fin(k) > p.debut(k));
            // Bounded, ending with its own part of the text, and carrying
            // the head (style, body colours).
            QVERIFY2(p.fin(k) - p.debut(k) < 2 * 2000 + 200, qPrintable(QString::number(k)));
            QVERIFY(page.endsWith(html.mid(p.debut(k), p.fin(k) - p.debut(k))));
            QVERIFY(page.startsWith(kHead));
            // Cut at line breaks only.
            QVERIFY(k == 0 || html[p.debut(k) - 1] == u'\n');
        }
    }

    void a_long_table_goes_on_in_a_table_on_the_next_page()
    {
        const QString html = document(400, 0);
        const ApercuPages p(html, 2000);
        QVERIFY(p.nombre() > 3);
        for (int k = 1; k < p.nombre() - 1; ++k) {
            const QString page = p.page(k);
            const QString after_head = page.mid(kHead.size());
            // The menu's table is opened again (not the script's or the
            // comment's), and the page starts at a row.
            QVERIFY2(after_head.startsWith(u"<TABLE border=\"0\" width=\"850\"></td></tr><tr"_s),
                     qPrintable(after_head.left(80)));
            // Rendered, its menu entries lie in a table.
            QTextDocument doc;
            doc.setHtml(page);
            const QTextCursor found = doc.find(u"Menu "_s);
            QVERIFY(!found.isNull());
            QVERIFY(found.currentTable());
        }
    }

    void anchors_lead_to_their_page()
    {
        const QString html = document(10, 300);
        const ApercuPages p(html, 2000);
        for (const QString& a : {u"0"_s, u"150"_s, u"299"_s}) {
            const int k = p.page_de_ancre(a);
            QVERIFY(k >= 0);
            QVERIFY(p.page(k).contains(u"<a name=\"%1\">"_s.arg(a)));
        }
        QCOMPARE(p.page_de_ancre(u"299"_s), p.nombre() - 1);
    }

    void text_without_body_or_line_breaks()
    {
        // No body tag: nothing is repeated; no line break: one page.
        const QString lines = u"<p>a</p>\n<p>b</p>\n<p>c</p>\n<p>d</p>"_s;
        const ApercuPages p(lines, 5);
        QCOMPARE(p.nombre(), 4);
        QCOMPARE(p.page(1), u"<p>b</p>\n"_s);
        const ApercuPages one(u"<p>a</p><p>b</p>"_s, 5);
        QCOMPARE(one.nombre(), 1);
        QCOMPARE(ApercuPages(QString(), 5).nombre(), 1);
    }
};

QTEST_MAIN(TestApercuPages)
#include "tst_apercu_pages.moc"
