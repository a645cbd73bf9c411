/*
 * Checks the listing generator end to end: each test builds a fixture library, runs
 * GenerateurListe over a ContexteListe and compares the produced lines with expected text or HTML
 * built from the helpers below. The helpers hold the fixed header, footer, menu and Series-block
 * lines, so one change in the generator's markup shows up as a line mismatch with its index. Other
 * tests check FormatMo against format_two_decimals across locales, and check the two line sorts,
 * trier_lignes and trier_lignes_selection, against each other and against a plainly written
 * ordering rule.
 */
#include "listing_fixture.h"

#include "fixture_writers.h"
#include "listing/format_mo.h"
#include "listing/html_escape.h"
#include "platform/number_format.h"
#include "listing/listing_generator.h"
#include "listing/listing_sort.h"
#include "platform/name_order.h"

#include <QRandomGenerator>
#include <QTest>

using namespace mxz;
using namespace Qt::StringLiterals;
using listing_fixture::kMiB;
using listing_fixture::Library;

namespace {

// Rule lines of the text listing: 142 dashes frame the header and footer, 96 slashes frame each
// Series title; lengths must match exactly since lines are compared whole.
const QString kDashes = QString(142, u'-');
const QString kSlashes = QString(96, u'/');
// Opening of every 850-wide table, used both for the menu and for each Series block.
const QString kTable = QStringLiteral("<div align=\"center\"><table border=\"0\" cellpadding=\"0\" "
                                      "cellspacing=\"0\" width=\"850\"><tr>");
// Footer link shared by the menu's closing line and the series-only table's closing line.
const QString kPied = QStringLiteral("<a href=\"https://mxzzuvariru.example.org/fr/\"><font "
                                     "color=\"#FFFFFF\">MxzZuvariru Freeware v.3.1.2</font></a>");

// Seven header lines of a text listing, the last one empty; the timestamp and profile lines are
// what the generator writes for the fixture's context.
QStringList text_header()
{
    return {kDashes,
            QString::fromUtf8("\tGénéré par MxzZuvariru Freeware v.3.1.2"),
            QString::fromUtf8("\tGestion de Bds scannées - https://mxzzuvariru.example.org/fr/"),
            QStringLiteral("\t15/12/2026 - 13:40"),
            QStringLiteral("\tProfils : Maison"),
            kDashes,
            QString()};
}

// The totals are the same in every text test, even the empty-library one, so they do not come from
// ctx.series.
QStringList text_footer()
{
    return {kDashes, QStringLiteral("\tTaille totale : 8 Mega Octets"),
            QString::fromUtf8("\t2 séries d'albums"), QStringLiteral("\tNombre d'albums : 5"),
            kDashes};
}

// The same totals as text_footer, each ended by "<br>", then the closing of the body and document.
QStringList html_footer()
{
    return {QStringLiteral("<br><div align=\"center\">"),
            QStringLiteral("\tTaille totale : 8 Mega Octets<br>"),
            QString::fromUtf8("\t2 séries d'albums<br>"),
            QStringLiteral("\tNombre d'albums : 5<br>"), QStringLiteral("</div></body></html>")};
}

// The head of an HTML listing without the snow; the style sheet and the
// row script are checked apart and stand here as "STYLE" and "SCRIPT".
QStringList html_head()
{
    // Index 5 is the style line and index 8 the row script when snow is off;
    // head_style_and_scripts reads those positions directly.
    return {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"),
        QStringLiteral("<meta name='GENERATOR' content='MxzZuvariru Freeware v.3.1.2'>"),
        QStringLiteral("<title>Norvane... List Generation !</title>"),
        QStringLiteral("STYLE"),
        QStringLiteral("</head>"),
        QStringLiteral(
            "<body background='img/fond.jpg' bgcolor='#FFFFFF' text='#000066' link='#3333CC' "
            "vlink='#3333CC' alink='#3333CC9'>"),
        QStringLiteral("SCRIPT"),
        QStringLiteral("<a name=\"menu\"><br><div align=\"center\"><img border=\"0\" "
                       "src=\"img/Banniere.jpg\"></a><br>"),
        QStringLiteral("<br>"),
        QString::fromUtf8("Généré par MxzZuvariru Freeware v.3.1.2<br>"),
        QString::fromUtf8("\tGestion de Bds scannées - https://mxzzuvariru.example.org/fr/<br>"),
        QStringLiteral("\t15/12/2026 - 13:40<br><br>")};
}

// Any replaced or discarded previous generator is destroyed here, so a pointer handed out through
// keep stays valid only until the next call.
QStringList generate(const ContexteListe& ctx, GenerateurListe** keep = nullptr)
{
    // Static so the generator outlives the call and *keep does not dangle once this function
    // returns.
    static std::unique_ptr<GenerateurListe> last;
    last = std::make_unique<GenerateurListe>(ctx);
    last->generer();
    if (keep)
        *keep = last.get();
    // Works on a copy, so the generator's own lines keep the full style and script.
    QStringList lines = last->lignes_listing;
    for (QString& l : lines) {
        // Only the row-highlight script is replaced, recognised by "ColorOverMenu"; the snow
        // script, when present, is left as is and would then break the comparison with html_head.
        if (l.startsWith(QStringLiteral("<STYLE")))
            l = QStringLiteral("STYLE");
        else if (l.startsWith(QStringLiteral("<script")) &&
                 l.contains(QStringLiteral("ColorOverMenu")))
            l = QStringLiteral("SCRIPT");
    }
    return lines;
}

// Reports the first differing line with its index and both texts; sizes are compared only after
// all shared lines match, so a missing or extra tail shows as a size mismatch.
void compare_lines(const QStringList& got, const QStringList& expected)
{
    // QFAIL returns from this function, so only the first mismatch is reported.
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
        if (got[i] != expected[i])
            QFAIL(qPrintable(QStringLiteral("line %1:\n got      %2\n expected %3")
                                 .arg(i)
                                 .arg(got[i], expected[i])));
    QCOMPARE(got.size(), expected.size());
}

// One Series block of the library HTML listing.
QStringList html_series(int i, const QString& bar, const QStringList& albums)
{
    // Expected lines of one Series block: i is the anchor number the menu links to, bar the title
    // text and albums the album cell texts in order.
    QStringList l;
    l << u"<a name=\""_s + QString::number(i) + u"\">"_s + kTable + u"</a>"_s;
    l << QStringLiteral(
        "<td colspan=\"1\" width=\"100%\" bgcolor=\"#000080\" background=\"img/blue_tray.jpg\">"
        "<p align=\"center\">");
    l << u"<font color=\"#FFFFFF\">"_s + bar +
             u" &nbsp; </font><a href=\"#menu\"><font color=\"#FFFFFF\" size=\"-1\">[Menu]</a></font></td></tr>"_s
             u"<tr bgcolor=\"#FFE493\"><div align=\"center\"><td colspan=\"1\">"_s;
    // Row colours alternate starting from #FFE493, which the third line already uses for the first
    // album; for four albums the separators get #FCF1B5, #FFE493, #FCF1B5.
    QString colour = QStringLiteral("#FFE493");
    for (qsizetype j = 0; j < albums.size(); ++j) {
        l << u"<table border=\"0\"  cellpadding=\"0\" cellspacing=\"0\" ><tr><td width=20></td><td>"_s +
                 albums[j] + u"</td></tr></table>"_s;
        colour = colour == u"#FFE493"_s ? QStringLiteral("#FCF1B5") : QStringLiteral("#FFE493");
        // No separator after the last album: the block's closing lines follow directly.
        if (j + 1 < albums.size())
            l << u"</td></tr><tr bgcolor=\""_s + colour +
                     u"\"><div align=\"center\"><td colspan=\"1\">"_s;
    }
    l << QStringLiteral("</td></tr><tr>");
    l << QStringLiteral(
        "<td  colspan=\"1\" width=\"100%\" Height=\"19\" bgcolor=\"#000080\"  "
        "background=\"img/blue_tray.jpg\" ><font color=\"#FFFFFF\"><p align=\"center\"></p>"
        "</td></tr></table></div><br>");
    return l;
}

QStringList menu_head(const QString& profile)
{
    // The profile is shown between &quot; entities; the tests pass it in lower case, as the
    // generator writes it.
    return {
        kTable,
        QStringLiteral(
            "<td width=\"100%\" colspan=\"4\" bgcolor=\"#CC3333\" background=\"img/red_tray.jpg\">"
            "<p align=\"center\">"),
        QString::fromUtf8(
            "<font color=\"#FFFFFF\">Menu : Liste des séries référencées dans le profil &quot;") +
            profile + u"&quot;</font></td></tr>"_s};
}

// kFirstCell opens the first menu row, kNewRow closes a row and opens the next, kNextCell
// separates cells within a row.
const QString kFirstCell =
    QStringLiteral("<tr  bgcolor=\"#FFE493\" onMouseover=\"ColorOverMenu()\" "
                   "onMouseout=\"ColorAwayMenu('#FFE493')\">"
                   "<td align=\"center\" width=\"4\" >");
const QString kNewRow =
    QStringLiteral("</td></tr><tr bgcolor=\"#FFE493\" onMouseover=\"ColorOverMenu()\" "
                   "onMouseout=\"ColorAwayMenu('#FFE493')\">"
                   "<td align=\"center\" width=\"4\" >");
const QString kNextCell = QStringLiteral("</td><td align=\"center\" width=\"4\" >");
// Closes the menu table with the footer link; series_menu_in_rows_of_four uses it as the end
// marker of the menu cells.
const QString kMenuEnd =
    QStringLiteral("</td></tr><tr><td colspan=\"4\" width=\"100%\" Height=\"19\" "
                   "bgcolor=\"#CC3333\"  background=\"img/red_tray.jpg\" >"
                   "<font color=\"#FFFFFF\"><p align=\"center\">") +
    kPied + QStringLiteral("</p></font></td></tr></table></div><br><br>&nbsp;<br>");

} // namespace

class TestListingGenerator : public QObject
{
    Q_OBJECT

private slots:
    // Full text listing of the fixture library: each Series gets an empty line, a slash rule, its
    // title with size and album count, another rule, then one "|->" line per album with its size.
    void library_text()
    {
        Library l;
        l.make_library();
        ListingOptions o;
        o.html = false;
        ContexteListe ctx = l.context(o);
        ctx.series = l.library_series();
        QStringList expected = text_header();
        expected << QString() << kSlashes << QStringLiteral("   Lune  (7.50 Mo - 4 Albums )")
                 << kSlashes << QStringLiteral("        |-> Lune 01  (2.00 Mo)")
                 << QStringLiteral("        |-> Lune 02  (1.00 Mo)")
                 << QStringLiteral("        |-> Lune 03  (3.00 Mo)")
                 << QStringLiteral("        |-> Lune.part1  (1.50 Mo)") << QString() << kSlashes
                 << QStringLiteral("   Soleil  (0.25 Mo - 1 Album )") << kSlashes
                 << QStringLiteral("        |-> Soleil  (0.25 Mo)");
        expected << text_footer();
        compare_lines(generate(ctx), expected);
    }

    // "Album" is singular for a count of one; the HTML form writes "album" in lower case and drops
    // the three leading spaces; without a size the space before "(" is single, and with neither
    // part the parentheses vanish.
    void series_line_parts_data()
    {
        QTest::addColumn<bool>("size");
        QTest::addColumn<bool>("nb");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("both") << true << true << "12"
                              << "   Lune  (123.45 Mo - 12 Albums )"
                              << "Lune  (123.45 Mo - 12 albums )";
        QTest::newRow("count of one") << false << true << "1"
                                      << "   Lune (1 Album )"
                                      << "Lune (1 album )";
        QTest::newRow("size only") << true << false << "12"
                                   << "   Lune  (123.45 Mo )"
                                   << "Lune  (123.45 Mo )";
        QTest::newRow("neither") << false << false << "12"
                                 << "   Lune"
                                 << "Lune";
    }

    // Runs the same Series once as text and once as HTML, checking the title line in each form.
    void series_line_parts()
    {
        QFETCH(bool, size);
        QFETCH(bool, nb);
        QFETCH(QString, count);
        QFETCH(QString, text);
        QFETCH(QString, html);
        Library l;
        ListingOptions o;
        o.series_only = true;
        o.show_size = size;
        o.show_nb = nb;
        o.html = false;
        ContexteListe ctx = l.context(o);
        ctx.series = {Library::series(QStringLiteral("Lune"), count, QStringLiteral("123.45 Mo"),
                                      l.lib() + "none")};
        // series_only in text: one line per Series, no "/" lines.
        QStringList expected = text_header();
        expected << text << text_footer();
        compare_lines(generate(ctx), expected);

        // The options are set again on ctx so the second run produces HTML.
        o.html = true;
        ctx.options = o;
        const QStringList lines = generate(ctx);
        QVERIFY(lines.contains(u"<a name=\"0\">"_s + html + u" &nbsp; </a></td></tr>"_s));
    }

    // A Series holding its byte count is listed in the unit and number
    // format in force, whatever its size text was written with.
    void series_sizes_from_byte_counts()
    {
        Library l;
        ListingOptions o;
        o.series_only = true;
        o.show_size = true;
        o.show_nb = false;
        o.html = false;
        ContexteListe ctx = l.context(o);
        ctx.locale = QLocale(QLocale::French, QLocale::France);
        ListItem stale = Library::series(QString::fromUtf8("Café"), "1", QStringLiteral("0.01 MB"),
                                         l.lib() + "none");
        stale.octets = 10486;
        ctx.series = {stale};
        QStringList expected = text_header();
        expected << QString::fromUtf8("   Café  (0,01 Mo )") << text_footer();
        compare_lines(generate(ctx), expected);
    }

    // Default options give HTML; two Series fill two menu cells and three "<td><td>" fillers
    // follow, then one block per Series with anchors 0 and 1 matching the menu links.
    void library_html()
    {
        Library l;
        l.make_library();
        ContexteListe ctx = l.context(ListingOptions{});
        ctx.series = l.library_series();
        QStringList expected = html_head();
        expected << menu_head(QStringLiteral("maison")) << kFirstCell
                 << QStringLiteral("<a href=\"#0\">Lune</a>") << kNextCell
                 << QStringLiteral("<a href=\"#1\">Soleil</a>") << QStringLiteral("<td><td>")
                 << QStringLiteral("<td><td>") << QStringLiteral("<td><td>") << kMenuEnd;
        expected << html_series(
            0, QStringLiteral("Lune  (7.50 Mo - 4 albums )"),
            {QStringLiteral("Lune 01  (2.00 Mo)"), QStringLiteral("Lune 02  (1.00 Mo)"),
             QStringLiteral("Lune 03  (3.00 Mo)"), QStringLiteral("Lune.part1  (1.50 Mo)")});
        expected << html_series(1, QStringLiteral("Soleil  (0.25 Mo - 1 album )"),
                                {QStringLiteral("Soleil  (0.25 Mo)")});
        expected << html_footer();
        compare_lines(generate(ctx), expected);
    }

    // In series-only HTML the Series are rows of one two-column table, each with its anchor and
    // title, instead of a block with albums.
    void series_only_html()
    {
        Library l;
        ListingOptions o;
        o.series_only = true;
        ContexteListe ctx = l.context(o);
        ctx.series = l.library_series();
        QStringList expected = html_head();
        expected << menu_head(QStringLiteral("maison")) << kFirstCell
                 << QStringLiteral("<a href=\"#0\">Lune</a>") << kNextCell
                 << QStringLiteral("<a href=\"#1\">Soleil</a>") << QStringLiteral("<td><td>")
                 << QStringLiteral("<td><td>") << QStringLiteral("<td><td>") << kMenuEnd;
        expected
            << kTable
            << QStringLiteral("<td colspan=\"2\" width=\"100%\" bgcolor=\"#000080\" "
                              "background=\"img/blue_tray.jpg\"><p align=\"center\">")
            << QString::fromUtf8(
                   "<font color=\"#FFFFFF\"> Liste des séries référencées dans le profil "
                   "&quot;maison&quot; </font> &nbsp; <a href=\"#menu\"><font color=\"#FFFFFF\" "
                   "size=\"-1\">[Menu]</a></font></td></tr>")
            << QStringLiteral("<tr bgcolor=\"#FFE493\"><td width=20></td><td>")
            << QStringLiteral("<a name=\"0\">Lune  (7.50 Mo - 4 albums ) &nbsp; </a></td></tr>")
            << QStringLiteral("<tr bgcolor=\"#FFE493\"><td width=20></td><td>")
            << QStringLiteral("<a name=\"1\">Soleil  (0.25 Mo - 1 album ) &nbsp; </a></td></tr>")
            << QStringLiteral(
                   "<tr><td  colspan=\"2\" width=\"100%\" Height=\"19\" bgcolor=\"#000080\"  "
                   "background=\"img/blue_tray.jpg\" ><font color=\"#FFFFFF\"><p "
                   "align=\"center\">") +
                   kPied + QStringLiteral("</p></td></tr></table></div><br>");
        expected << html_footer();
        compare_lines(generate(ctx), expected);
    }

    // count is the number of Series, fillers the "<td><td>" cells expected after them, rows the
    // number of menu rows; a new row starts at every fourth Series, so nine Series start rows at
    // 0, 4 and 8.
    void series_menu_in_rows_of_four_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fillers");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 5 << 0;
        QTest::newRow("four") << 4 << 1 << 1;
        QTest::newRow("five") << 5 << 4 << 2;
        QTest::newRow("nine") << 9 << 4 << 3;
    }

    // Checks only the menu cells between the menu head and kMenuEnd, ignoring the rest of the
    // listing.
    void series_menu_in_rows_of_four()
    {
        QFETCH(int, count);
        QFETCH(int, fillers);
        QFETCH(int, rows);
        Library l;
        ListingOptions o;
        o.series_only = true;
        ContexteListe ctx = l.context(o);
        for (int i = 0; i < count; ++i)
            ctx.series << Library::series(u"S"_s + QString::number(i), "1", "1.00 Mo",
                                          l.lib() + "none");
        const QStringList lines = generate(ctx);
        // indexOf gives -1 for a missing line, so start would be 0; the QVERIFY below catches that
        // and a missing or misplaced end.
        const qsizetype start = lines.indexOf(menu_head(QStringLiteral("maison")).back()) + 1;
        const qsizetype end = lines.indexOf(kMenuEnd);
        QVERIFY(start > 0 && end > start);
        QStringList expected;
        for (int k = 0; k < count; ++k) {
            // Cell 0 opens with kFirstCell, each later multiple of four with kNewRow, every other
            // cell with kNextCell.
            expected << (k == 0 ? kFirstCell : k % 4 == 0 ? kNewRow : kNextCell);
            expected << u"<a href=\"#"_s + QString::number(k) + u"\">S"_s + QString::number(k) +
                            u"</a>"_s;
        }
        for (int f = 0; f < fillers; ++f)
            expected << QStringLiteral("<td><td>");
        compare_lines(lines.mid(start, end - start), expected);
        // The row count is read back from the expected cells, tying the data's rows column to the
        // every-fourth rule.
        QCOMPARE(int(expected.count(kFirstCell) + expected.count(kNewRow)), rows);
    }

    // With no Series only the header, whose last line is empty, and the footer remain.
    void empty_library_text_is_header_and_footer()
    {
        Library l;
        ListingOptions o;
        o.html = false;
        compare_lines(generate(l.context(o)), text_header() + text_footer());
    }

    // The path joins a folder and a catalogue with "?", so one Series lists six albums from both:
    // catalogue albums appear without a size in text, sorted next to the folder albums of the same
    // name.
    void folder_and_catalogue_albums_in_one_run()
    {
        Library l;
        l.make_library();
        l.make_cd();
        ListingOptions o;
        o.html = false;
        ContexteListe ctx = l.context(o);
        ctx.series = {Library::series(QStringLiteral("Lune"), "6", "10.50 Mo",
                                      l.lib() + QStringLiteral("Lune?MonCd.bdlst"))};
        QStringList expected = text_header();
        expected << QString() << kSlashes << QStringLiteral("   Lune  (10.50 Mo - 6 Albums )")
                 << kSlashes << QStringLiteral("        |-> Lune 01")
                 << QStringLiteral("        |-> Lune 01  (2.00 Mo)")
                 << QStringLiteral("        |-> Lune 02")
                 << QStringLiteral("        |-> Lune 02  (1.00 Mo)")
                 << QStringLiteral("        |-> Lune 03  (3.00 Mo)")
                 << QStringLiteral("        |-> Lune.part1  (1.50 Mo)");
        expected << text_footer();
        compare_lines(generate(ctx), expected);

        // HTML: the catalogue albums show their size (show_size), and link to
        // their cover copy when asked, even with the box greyed.
        o.html = true;
        // With lien_img_normale set, a catalogue album in HTML links to its cover copy under
        // sauv/MonCd and shows its size.
        o.lien_img_normale = true;
        ctx.options = o;
        const QStringList lines = generate(ctx);
        QVERIFY(lines.contains(QStringLiteral(
            "<table border=\"0\"  cellpadding=\"0\" cellspacing=\"0\" ><tr><td width=20></td><td>"
            "<a href='sauv/MonCd/0000002.jpg'>Lune 02  (1.00 Mo)</a></td></tr></table>")));
    }

    // Series, album and profile names must come out HTML-escaped, with no raw tag or script end
    // from them.
    void names_are_text_in_html()
    {
        Library l;
        // A file name cannot hold "/", a Profile name can.
        const QString evil = QStringLiteral("A<b>&\"'<script>");
        // Creates a 1 MiB album file named like its folder, so the album line also carries the
        // hostile name.
        listing_fixture::file(l.lib() + evil + u'/' + evil + u".cbz"_s, kMiB);
        ContexteListe ctx = l.context(ListingOptions{});
        ctx.nom_profil = QStringLiteral("P</script><script>alert(1)");
        ctx.series = {Library::series(evil, "1", "1.00 Mo", l.lib() + evil)};
        GenerateurListe g(ctx);
        g.generer();
        const QString html = g.lignes_listing.join(u'\n');
        // Each of < > & " ' is replaced by its entity, the apostrophe by "&#39;".
        const QString escaped = QStringLiteral("A&lt;b&gt;&amp;&quot;&#39;&lt;script&gt;");
        QVERIFY(!html.contains(evil));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(!html.contains(QStringLiteral("alert(1)<")));
        // Exactly one "</script>" remains, the row script's own, so the profile's "</script>" was
        // escaped.
        QCOMPARE(html.count(QStringLiteral("</script>")), 1); // the row script's own end
        QVERIFY(html.contains(u"<a href=\"#0\">"_s + escaped + u"</a>"_s));
        QVERIFY(html.contains(escaped + u"  (1.00 Mo)"_s));
        // The profile appears lower-cased and escaped, which the "p" of "p&lt;" shows.
        QVERIFY(
            html.contains(QStringLiteral("&quot;p&lt;/script&gt;&lt;script&gt;alert(1)&quot;")));
    }

    // Checks the head with snow on: the style sheet at index 5 holds the expected colours and
    // font, the snow script at 8 comes before the row script at 9; with snow off no "flocon"
    // appears anywhere.
    void head_style_and_scripts()
    {
        Library l;
        ListingOptions o;
        o.effet_neige = true;
        GenerateurListe g(l.context(o));
        g.generer();
        const QStringList& lines = g.lignes_listing;
        const QString style = lines[5];
        QVERIFY(style.startsWith(QStringLiteral("<STYLE body type='text/css'>")));
        QVERIFY(style.endsWith(QStringLiteral("</style>")));
        for (const char* c :
             {"#272d99", "#ccd7e0", "#e6ecf1", "#336699", "#98AAB1", "#0066CC", "Verdana"})
            QVERIFY2(style.contains(QLatin1StringView(c)), c);
        // Snow first, then the row highlight.
        QVERIFY(lines[8].contains(QStringLiteral("img/flocon.gif")));
        QVERIFY(lines[9].contains(QStringLiteral("function ColorAwayMenu(originalcolor)")));
        QVERIFY(lines[9].contains(QStringLiteral("function ColorOver_td_Menu()")));
        o.effet_neige = false;
        GenerateurListe g2(l.context(o));
        g2.generer();
        QVERIFY(!g2.lignes_listing.join(u'\n').contains(QStringLiteral("flocon")));
    }

    // FormatMo must give the same text as format_two_decimals of bytes / 1048576 in every locale,
    // including the integer road for whole byte counts.
    void sizes_written_as_the_locale_writes_them()
    {
        // Whole byte counts take an integer road; it must give the locale's text.
        QRandomGenerator rnd(11);
        // 5242 and 5243 bytes sit on either side of 0.005 Mo (5242.88 bytes), 1048575 just under 1
        // Mo; 1.5 is not a whole count; the seeded random values grow up to 2^43.
        QList<double> values{0,       1,       131072, 131072 * 3, 5242, 5243,
                             1048575, 1048576, 1e12,   9.5e13,     1.5};
        for (int i = 0; i < 3000; ++i)
            values << double(rnd.bounded(qint64(1) << (8 + i % 36)));
        // The C, French, German and Indian English locales differ in decimal separator and in
        // digit grouping.
        for (const QLocale& loc : {QLocale::c(), QLocale(QLocale::French), QLocale(QLocale::German),
                                   QLocale(QLocale::English, QLocale::India)}) {
            const FormatMo f(loc);
            for (double v : values)
                QCOMPARE(f(v), format_two_decimals(v / 1048576.0, loc));
        }
    }

    // On random short lines the fast sort must give the same order as the selection sort; a
    // failure prints the input joined by "|".
    void lines_sort_like_the_selection_sort()
    {
        // Characters the name order treats apart, in every mix.
        const QString alphabet = QStringLiteral("ab._-+,/ (9A");
        QRandomGenerator rnd(7);
        for (int round = 0; round < 400; ++round) {
            QStringList lines;
            // One to twelve lines of one to four characters, so equal lines and shared prefixes
            // come up often.
            const int n = 1 + int(rnd.bounded(12));
            QString pool = alphabet;
            // Leave out some characters so that the fast path runs too.
            if (round % 3 == 0)
                pool.remove(u',');
            if (round % 3 == 1)
                pool.remove(u'/');
            for (int i = 0; i < n; ++i) {
                QString s;
                const int len = 1 + int(rnd.bounded(4));
                for (int k = 0; k < len; ++k)
                    s += pool[int(rnd.bounded(pool.size()))];
                lines << s;
            }
            // Both sorts work in place on their own copy of the same input.
            QStringList fast = lines, slow = lines;
            trier_lignes(fast);
            trier_lignes_selection(slow);
            QVERIFY2(fast == slow, qPrintable(lines.join(u'|')));
        }
    }

    // Each row gives an input and the order both sorts must produce, including inputs where the
    // precedence has no smallest line.
    void lines_sort_by_the_first_line_no_later_line_precedes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("sorted");
        // "a.1" < "a+1" < "a,1" < "a.1": no smallest line; each round takes
        // the first line that no later line precedes.
        QTest::newRow("dot, plus, comma") << QStringList{u"A,1.cbz"_s, u"A.1.cbz"_s, u"A+1.cbz"_s}
                                          << QStringList{u"A.1.cbz"_s, u"A+1.cbz"_s, u"A,1.cbz"_s};
        QTest::newRow("same three, other order")
            << QStringList{u"A+1.cbz"_s, u"A,1.cbz"_s, u"A.1.cbz"_s}
            << QStringList{u"A,1.cbz"_s, u"A.1.cbz"_s, u"A+1.cbz"_s};
        // "_" and "/" decide nothing between themselves: the earlier stays first.
        QTest::newRow("underscore and slash") << QStringList{u"x/b"_s, u"x_a"_s, u"x_c"_s}
                                              << QStringList{u"x/b"_s, u"x_a"_s, u"x_c"_s};
        // An empty line precedes nothing and nothing precedes it.
        QTest::newRow("empty line")
            << QStringList{u"b"_s, u""_s, u"a"_s} << QStringList{u""_s, u"a"_s, u"b"_s};
        QTest::newRow("plain names, case ignored")
            << QStringList{u"Lune 10"_s, u"lune 02"_s, u"Lune 01"_s}
            << QStringList{u"Lune 01"_s, u"lune 02"_s, u"Lune 10"_s};
    }

    // Both sorts must give exactly the expected order, not only agree with each other.
    void lines_sort_by_the_first_line_no_later_line_precedes()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, sorted);
        QStringList fast = lines, slow = lines;
        trier_lignes(fast);
        trier_lignes_selection(slow);
        QCOMPARE(fast, sorted);
        QCOMPARE(slow, sorted);
    }

    // Compares both sorts with the rule written directly: repeatedly take the first remaining line
    // that no later line precedes, by inferieur on lower-cased text.
    void lines_sort_as_the_rule_reads()
    {
        // The rule written out as plainly as it reads, against both sorts,
        // on mixes of the characters the name order treats apart.
        const auto rule = [](QStringList left) {
            const auto before = [](const QString& a, const QString& b) {
                return inferieur(a.toLower(), b.toLower());
            };
            QStringList out;
            while (!left.isEmpty()) {
                qsizetype i = 0;
                // The last remaining line has no later line, so the search always stops at or
                // before it.
                for (;; ++i) {
                    bool preceded = false;
                    for (qsizetype j = i + 1; j < left.size() && !preceded; ++j)
                        preceded = before(left[j], left[i]);
                    if (!preceded)
                        break;
                }
                out << left.takeAt(i);
            }
            return out;
        };
        const QString alphabet = QStringLiteral("a._-+,/9");
        QRandomGenerator rnd(19);
        for (int round = 0; round < 600; ++round) {
            QStringList lines;
            // The first 500 rounds use up to eight lines, the last 100 up to 59, to reach longer
            // chains with the cubic rule still quick.
            const int n = 1 + int(rnd.bounded(round < 500 ? 9 : 60));
            for (int i = 0; i < n; ++i) {
                QString s;
                const int len = 1 + int(rnd.bounded(3));
                for (int k = 0; k < len; ++k)
                    s += alphabet[int(rnd.bounded(alphabet.size()))];
                lines << s;
            }
            const QStringList expected = rule(lines);
            QStringList fast = lines, slow = lines;
            trier_lignes(fast);
            trier_lignes_selection(slow);
            QVERIFY2(slow == expected, qPrintable(lines.join(u'|')));
            QVERIFY2(fast == expected, qPrintable(lines.join(u'|')));
        }
    }

    // 2000 album lines in descending order with many shared prefixes ("Album 5_...") check that
    // the two sorts still agree on a long input.
    void a_long_series_sorts_like_the_selection_sort()
    {
        QStringList lines;
        for (int i = 2000; i > 0; --i)
            lines << QStringLiteral("        |-> Album %1_%2  (1,234.56 Mo)").arg(i % 97).arg(i);
        QStringList fast = lines, slow = lines;
        trier_lignes(fast);
        trier_lignes_selection(slow);
        QCOMPARE(fast, slow);
    }
};

// Provides main(), which runs every private slot above as a test.
QTEST_MAIN(TestListingGenerator)
#include "tst_listing_generator.moc"
