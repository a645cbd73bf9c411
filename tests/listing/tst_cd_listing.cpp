/*
 * Checks the CD-archive listing that GenerateurListe builds from the .bdlst catalogues in a home's
 * sauv folder, in text and in HTML, line by line against expected output. Each test builds a
 * Library fixture in a temporary folder, sets ListingOptions and runs generer. body() drops the
 * fixed header lines, so comparisons start at the menu or the first CD block. With miniatures on,
 * thumbnails are written beside the covers as tn_ files and counted in miniatures_faites. Damaged
 * catalogues are also read with CdCatalogues into a Series list, and the listing's counts and
 * names must agree with that list.
 */
#include "listing_fixture.h"

#include "fixture_writers.h"
#include "cdarchive/cd_catalogues.h"
#include "listing/listing_generator.h"
#include "listing/miniatures.h"
#include "platform/number_format.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

using namespace mxz;
using namespace Qt::StringLiterals;
using listing_fixture::Library;

namespace {

// Text-listing rules: the slashes frame each CD's title line and the dashes frame the totals
// block.
const QString kDashes = QString(142, u'-');
const QString kSlashes = QString(96, u'/');
// Opening of a centred table 850 wide, used for the menu and, wrapped in an anchor, for each CD
// block.
const QString kTable = QStringLiteral("<div align=\"center\"><table border=\"0\" cellpadding=\"0\" "
                                      "cellspacing=\"0\" width=\"850\"><tr>");
// White footer link that closes the menu table.
const QString kPied = QStringLiteral("<a href=\"https://mxzzuvariru.example.org/fr/\"><font "
                                     "color=\"#FFFFFF\">MxzZuvariru Freeware v.3.1.2</font></a>");

// The lines after the header (7 lines in text, 14 in HTML without snow).
QStringList body(const ContexteListe& ctx)
{
    // generer fills lignes_listing. If it holds fewer lines than the header, mid returns an empty
    // list.
    GenerateurListe g(ctx);
    g.generer();
    return g.lignes_listing.mid(ctx.options.html ? 14 : 7);
}

void compare_lines(const QStringList& got, const QStringList& expected)
{
    // The lists are compared line by line, up to the shorter one, so the first differing line is
    // reported with both texts. The size check comes after and catches lines missing or added at
    // the end.
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
        if (got[i] != expected[i])
            QFAIL(qPrintable(
                u"line %1:\n got      %2\n expected %3"_s.arg(i).arg(got[i], expected[i])));
    QCOMPARE(got.size(), expected.size());
}

// Builds a one-colour PNG of the given size in memory, used to test covers that are not JPEG.
QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// A CD of n albums in one Series, with a JPEG cover copy each.
void make_big_cd(Library& l, const QString& cd, int n)
{
    // The catalogue is one record: the Series name, a tab, then each album's cover, byte size and
    // locator joined by '*'. Albums are separated by '<' and the record ends with '/'. For "Bon"
    // and n = 2 the text is
    // "Bon-Serie\t0000001.jpg*1048576*\cd\A101.cbz<0000002.jpg*1048576*\cd\A102.cbz/".
    QByteArray text = cd.toUtf8() + "-Serie\t";
    for (int i = 1; i <= n; ++i) {
        // The index is padded with zeros to seven digits, so 7 becomes 0000007.jpg.
        const QString cover = u"%1.jpg"_s.arg(i, 7, 10, QChar(u'0'));
        listing_fixture::write(l.home() + u"sauv/"_s + cd + u'/' + cover,
                               fixtures::jpeg(64, 48, Qt::red));
        text += cover.toUtf8() + "*1048576*\\cd\\A" + QByteArray::number(100 + i) + ".cbz";
        text += i < n ? "<" : "/";
    }
    listing_fixture::write(l.home() + u"sauv/"_s + cd + u".bdlst"_s, text);
}

} // namespace

class TestCdListing : public QObject
{
    Q_OBJECT

private slots:
    // MonCd holds 2097152 + 1048576 + 524288 bytes, shown as 3.50 Mo, and Lune's two albums alone
    // make 3.00 Mo. Album captions are the last part of each locator, and the pack member shows
    // "Soleil 1", the folder of its inner path. The totals block repeats the context's statut
    // lines, each after a tab.
    void cd_text()
    {
        Library l;
        l.make_cd();
        ListingOptions o;
        o.html = false;
        o.cd_only = true;
        ContexteListe ctx = l.context(o);
        QStringList expected;
        expected << QString() << kSlashes
                 << QString::fromUtf8("   MonCd (2 séries - 3 albums - 3.50 Mo)") << kSlashes
                 << u" + Lune (3.00 Mo - 2 albums)"_s << u"         |-> Lune 01"_s
                 << u"         |-> Lune 02"_s << u" + Soleil (0.50 Mo - 1 albums)"_s
                 << u"         |-> Soleil 1  (0.50 Mo)"_s << u"\n"_s << u"\n"_s;
        expected << kDashes << u"\tTaille totale : 8 Mega Octets"_s
                 << QString::fromUtf8("\t2 séries d'albums") << u"\tNombre d'albums : 5"_s
                 << kDashes;
        compare_lines(body(ctx), expected);
    }

    // With lien_img_normale, each plain album links to its full cover under sauv/MonCd. The pack
    // member, whose locator starts with '>', is listed without a link.
    void cd_html_with_links()
    {
        Library l;
        l.make_cd();
        ListingOptions o;
        o.cd_only = true;
        o.lien_img_normale = true;
        ContexteListe ctx = l.context(o);
        QStringList expected;
        expected
            << kTable
            << u"<td width=\"100%\" bgcolor=\"#CC3333\" background=\"img/red_tray.jpg\"><p align=\"center\">"_s
            << QString::fromUtf8(
                   "<font color=\"#FFFFFF\">Menu : liste des cds archivés</font></td></tr>")
            << u"<tr bgcolor=\"#FFE493\" onMouseover=\"ColorOverMenu()\" "
               u"onMouseout=\"ColorAwayMenu('#FFE493')\">"
               u"<td><div align=\"center\">"_s
            << u"<a href=\"#0\">MonCd</a></div></td></tr>"_s
            << u"<tr><td  width=\"100%\" Height=\"19\" bgcolor=\"#CC3333\"  "
               u"background=\"img/red_tray.jpg\" >"
               u"<font color=\"#FFFFFF\"><p align=\"center\">"_s +
                   kPied + u"</font></td></tr></table></div><br><br>&nbsp;<br>"_s;
        // Each CD block opens inside an anchor named after the CD's index in the menu, here 0, the
        // target of the menu's "#0" link.
        expected
            << u"<a name=\"0\">"_s + kTable + u"</a>"_s
            << u"<td colspan=\"1\" width=\"100%\" bgcolor=\"#000080\" "
               u"background=\"img/blue_tray.jpg\">"
               u"<p align=\"center\">"_s
            << u"<font color=\"#FFFFFF\">MonCd &nbsp; </font><a href=\"#menu\"><font "
               u"color=\"#FFFFFF\" "
               u"size=\"-1\">[Menu]</a></font></td></tr><tr bgcolor=\"#FFE493\"><td colspan=\"1\">"_s;
        // Series rows switch background colour in turn, #FFE493 for Lune and then #FCF1B5 for
        // Soleil.
        expected
            << u"<br><font size=\"+1\"><div align=\"center\">Lune (3.00 Mo - 2 "
               u"albums)</font></div><br>"
               u"</td></tr><tr bgcolor=\"#FFE493\"><td colspan=\"1\"><blockquote><table>"_s
            << u"</tr><tr><td width=20></td><td>"_s
            << u"<a href='sauv/MonCd/0000001.jpg'>Lune 01  (2.00 Mo)</a>"_s
            << u"</td></tr><tr><td width=20></td><td>"_s
            << u"<a href='sauv/MonCd/0000002.jpg'>Lune 02  (1.00 Mo)</a>"_s
            << u"</td></tr><tr><td>&nbsp;</td></tr></table></td></tr><tr bgcolor=\"#FCF1B5\"><td colspan=\"1\">"_s;
        expected << u"<br><font size=\"+1\"><div align=\"center\">Soleil (0.50 Mo - 1 "
                    u"albums)</font></div><br>"
                    u"</td></tr><tr bgcolor=\"#FCF1B5\"><td colspan=\"1\"><blockquote><table>"_s
                 << u"</tr><tr><td width=20></td><td>"_s << u"Soleil 1  (0.50 Mo)"_s
                 << u"</td></tr><tr><td>&nbsp;"_s;
        // The CD block's footer repeats the title counts: 2 Series, 3 albums and 3.50 Mo.
        expected
            << u"</td></tr></table></td></tr><tr>"_s
            << u"<td  colspan=\"1\" width=\"100%\" Height=\"19\" bgcolor=\"#000080\"  "
               u"background=\"img/blue_tray.jpg\" ><font color=\"#FFFFFF\"><p align=\"center\">"_s
            << QString::fromUtf8(
                   "2 séries - 3 albums - 3.50 Mo</font></td></tr></table></div><br><br>");
        // Without thumbnails, the HTML totals are again the statut lines, each ending in <br>.
        expected << u"<br><div align=\"center\">"_s << u"\tTaille totale : 8 Mega Octets<br>"_s
                 << QString::fromUtf8("\t2 séries d'albums<br>") << u"\tNombre d'albums : 5<br>"_s
                 << u"</div></body></html>"_s;
        compare_lines(body(ctx), expected);
    }

    void cd_summary_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("albums");
        QTest::addColumn<bool>("size");
        QTest::addColumn<QString>("line");
        // Each flag adds its part to the CD title, in the order Series, albums, size, joined by "
        // - " inside parentheses. With no flag set, the parentheses go as well.
        QTest::newRow("series and size")
            << true << false << true << QString::fromUtf8("   MonCd (2 séries - 3.50 Mo)");
        QTest::newRow("albums only") << false << true << false << u"   MonCd (3 albums)"_s;
        QTest::newRow("none") << false << false << false << u"   MonCd"_s;
    }

    void cd_summary()
    {
        QFETCH(bool, series);
        QFETCH(bool, albums);
        QFETCH(bool, size);
        QFETCH(QString, line);
        Library l;
        l.make_cd();
        ListingOptions o;
        o.html = false;
        o.cd_only = true;
        o.show_cd_ser_nb = series;
        o.show_cd_alb_nb = albums;
        o.show_cd_size = size;
        // value(2) is the title line, after the blank line and the slash rule. value gives an
        // empty string if the listing is shorter.
        QCOMPARE(body(l.context(o)).value(2), line);
        // The size takes the unit of the language in force.
        l.messages.str_mo = QStringLiteral("MB");
        QCOMPARE(body(l.context(o)).value(2),
                 size ? QString(line).replace(u" Mo)"_s, u" MB)"_s) : line);
    }

    // 13 albums at six per row make rows of 6, 6 and 1. That gives one row opening, two row breaks
    // and 13 - 3 = 10 cell separators.
    void thumbnails_in_rows_of_six_made_once()
    {
        Library l;
        make_big_cd(l, u"Grand"_s, 13);
        ListingOptions o;
        o.miniatures = true;
        o.cd_only = true;
        GenerateurListe g(l.context(o));
        g.generer();
        QCOMPARE(g.miniatures_faites, 13);
        const QStringList& lines = g.lignes_listing;
        QCOMPARE(lines.count(u"<tr><td width=\"130\">"_s), 1);
        QCOMPARE(lines.count(u"</td><td width=\"130\">"_s), 10);
        QCOMPARE(lines.count(u"</td></tr><tr><td width=\"130\">"_s), 2);
        // The 6th and 7th albums: the second row starts at the 7th.
        const qsizetype a7 =
            lines.indexOf(u"<div align='center'><img border='0' src='sauv/Grand/tn_0000007.jpg'>"
                          u"<br><font size='-2'>A107  (1.00 Mo)</font></div>"_s);
        QVERIFY(a7 > 0);
        QCOMPARE(lines[a7 - 1], u"</td></tr><tr><td width=\"130\">"_s);
        // The 64x48 cover is scaled to 100 wide at the same ratio: 48 * 100 / 64 = 75.
        QCOMPARE(QImage(l.home() + u"sauv/Grand/tn_0000013.jpg"_s).size(), QSize(100, 75));
        // The totals block ends the page.
        const QStringList tail = lines.mid(lines.size() - 6);
        // In this thumbnail run the totals are counted from the catalogues, not taken from statut.
        // 13 albums of 1048576 bytes give 13.00 Mega Octets, and a fifth line counts the CDs.
        const QStringList expected{
            u"<br><div align=\"center\">"_s,           u"Taille totale : 13.00 Mega Octets<br>"_s,
            QString::fromUtf8("1 série d'albums<br>"), u"Nombre d'albums : 13<br>"_s,
            QString::fromUtf8("1 Cds scannés<br>"),    u"</div></body></html>"_s};
        compare_lines(tail, expected);

        // A second generator over the same folder finds every tn_ file already present. It makes
        // none and writes identical lines.
        GenerateurListe again(l.context(o));
        again.generer();
        QCOMPARE(again.miniatures_faites, 0);
        QCOMPARE(again.lignes_listing, lines);
    }

    void thumbnail_sizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        // Thumbnails are 100 wide, with the height scaled by the cover's ratio: 480 * 100 / 640 =
        // 75, 1000 * 100 / 300 = 333, and the 17x17 GIF becomes 100x100. For the 1000x3 PNG, 3 *
        // 100 / 1000 = 0.3 is kept at one pixel.
        QTest::newRow("640x480 jpeg")
            << u"0000001.jpg"_s << fixtures::jpeg(640, 480, Qt::blue) << QSize(100, 75);
        QTest::newRow("300x1000 jpeg")
            << u"0000002.jpg"_s << fixtures::jpeg(300, 1000, Qt::blue) << QSize(100, 333);
        QFile gif(QStringLiteral(MXZ_SOURCE_DIR "/data/img/flocon.gif")); // 17 x 17
        QVERIFY(gif.open(QIODevice::ReadOnly));
        QTest::newRow("gif cover") << u"0000007.gif"_s << gif.readAll() << QSize(100, 100);
        QTest::newRow("png, very wide") << u"0000008.png"_s << png(1000, 3) << QSize(100, 1);
        QTest::newRow("webp cover")
            << u"0000009.webp"_s << fixtures::webp(1000, 750, Qt::blue) << QSize(100, 75);
    }

    void thumbnail_sizes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString cover = dir.path() + u'/' + name;
        QVERIFY(listing_fixture::write(cover, data));
        // Both values of the quality flag must give the same size, and each run overwrites the
        // same thumbnail.
        for (bool quality : {false, true}) {
            const QString thumb = dir.path() + u"/tn_"_s + name;
            QVERIFY(creer_miniature(cover, thumb, quality));
            QFile f(thumb);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(2) == QByteArray("\xFF\xD8")); // JPEG data whatever the name
            f.close();
            QImageReader r(thumb);
            // The format is read from the content because the thumbnail keeps the cover's
            // extension, for example tn_0000007.gif holding JPEG data.
            r.setDecideFormatFromContent(true);
            QCOMPARE(r.size(), size);
        }
    }

    // The four catalogues are listed in name order, and each damaged one still gets its CD block.
    // The closing line therefore counts 4 scanned CDs.
    void bad_covers_and_catalogues_do_not_stop_the_listing()
    {
        Library l;
        make_big_cd(l, u"Bon"_s, 2);
        // An undecodable cover: no thumbnail, its line still points at one.
        listing_fixture::write(l.home() + u"sauv/Casse/0000001.jpg"_s, QByteArray("not a picture"));
        listing_fixture::write(l.home() + u"sauv/Casse.bdlst"_s,
                               QByteArray("Casse\t0000001.jpg*10*\\x.cbz/"));
        // A catalogue too large to read: a CD block without Series.
        listing_fixture::write(l.home() + u"sauv/Enorme.bdlst"_s, QByteArray(500000, 'x'));
        // A record without its fields is left out, as the main lists leave
        // it out; the rest of its CD is listed.
        listing_fixture::write(
            l.home() + u"sauv/Faux.bdlst"_s,
            QByteArray(
                "Faux\t0000001.jpg*10*\\a.cbz<n'importe quoi/Autre\t0000002.jpg*10*\\b.cbz/"));
        ListingOptions o;
        o.miniatures = true;
        o.cd_only = true;
        GenerateurListe g(l.context(o));
        g.generer();
        QCOMPARE(g.noms_tries, QStringList({u"Bon.bdlst"_s, u"Casse.bdlst"_s, u"Enorme.bdlst"_s,
                                            u"Faux.bdlst"_s}));
        QVERIFY(!QFile::exists(l.home() + u"sauv/Casse/tn_0000001.jpg"_s));
        QVERIFY(QFile::exists(l.home() + u"sauv/Bon/tn_0000002.jpg"_s));
        const QString html = g.lignes_listing.join(u'\n');
        QVERIFY(html.contains(u"src='sauv/Casse/tn_0000001.jpg'>"_s));
        QVERIFY(html.contains(QString::fromUtf8("0 séries - 0 albums - 0.00 Mo</font>")));
        QVERIFY(html.contains(QString::fromUtf8("2 séries - 2 albums - 0.00 Mo</font>")));
        QVERIFY(html.contains(u">Autre (0.00 Mo - 1 albums)</font>"_s));
        QVERIFY(!html.contains(u"importe"_s));
        QVERIFY(html.endsWith(QString::fromUtf8("4 Cds scannés<br>\n</div></body></html>")));
    }

    void damaged_catalogues_list_as_the_main_lists_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("invalid");
        // A fixed seed gives every run the same 6000 noisy bytes.
        QRandomGenerator rnd(5);
        QByteArray noise(6000, '\0');
        for (char& c : noise)
            c = char(rnd.bounded(256));
        QTest::newRow("random bytes") << noise << false;
        QTest::newRow("record without its fields")
            << QByteArray("Faux\t0000001.jpg*10*\\a.cbz<n'importe quoi/Autre\t2.jpg*10*\\b.cbz/")
            << false;
        QTest::newRow("record of four fields, empty locator")
            << QByteArray("A\t1.jpg*10*\\a*b.cbz/B\t2.jpg*10*/C\t3.jpg*2097152*\\c.cbz/") << false;
        QTest::newRow("same Series twice, letter case aside")
            << QByteArray("Lune\t1.jpg*1048576*\\a.cbz/lune\t2.jpg*3145728*\\b.cbz/") << false;
        // Only this row must set the invalid flag, both in the reader and in the generator.
        QTest::newRow("field of 100 000 characters")
            << (QByteArray("Lune\t1.jpg*1048576*\\a.cbz/") + QByteArray(100000, 'x') +
                QByteArray("\tSoleil\t2.jpg*10*\\b.cbz/"))
            << true;
    }

    void damaged_catalogues_list_as_the_main_lists()
    {
        // One reader and one count for the Series list and for the listing:
        // what the list shows of a damaged catalogue, the listing shows.
        QFETCH(QByteArray, content);
        QFETCH(bool, invalid);
        Library l;
        listing_fixture::write(l.home() + u"sauv/Cd.bdlst"_s, content);
        CdCatalogues cds(ArchiveFolder(l.home() + u"sauv/"_s), l.messages.str_mo, QLocale::c());
        SortedListModel series(3);
        cds.maj_fichiers_bdlst(series);
        QCOMPARE(cds.invalide, invalid);
        // Album counts and sizes are summed from columns 0 and 1 of the Series list. The CD title
        // line must show these same numbers.
        qint64 albums = 0;
        double mo = 0;
        QStringList names;
        for (const ListItem& it : series.items()) {
            albums += it.sub_item(0).toLongLong();
            mo += suppr_Mo_int(it.sub_item(1), QLocale::c()).value_or(0);
            names << it.caption;
        }
        ListingOptions o;
        o.html = false;
        o.cd_only = true;
        GenerateurListe g(l.context(o));
        g.generer();
        QCOMPARE(g.catalogue_invalide, invalid);
        const QString summary = QString::fromUtf8("   Cd (%1 séries - %2 albums - %3 Mo)")
                                    .arg(series.count())
                                    .arg(albums)
                                    .arg(format_two_decimals(mo, QLocale::c()));
        // Index 9 is the first CD's title line: the 7 header lines, then a blank line and the
        // slash rule.
        QCOMPARE(g.lignes_listing.value(9), summary);
        // The random-bytes row is the only one that is neither invalid nor under 200 bytes, and it
        // is left out of the name check. Every other row must list exactly the list's Series
        // names, in any order.
        if (invalid || content.size() < 200) {
            QStringList listed;
            for (const QString& line : g.lignes_listing)
                if (line.startsWith(u" + "_s))
                    listed << line.mid(3, line.indexOf(u" ("_s) - 3);
            names.sort();
            listed.sort();
            QCOMPARE(listed, names);
        }
    }

    // With no catalogue, the menu has no CD rows and every total is zero, including the count of
    // scanned CDs.
    void no_catalogue_at_all()
    {
        Library l;
        ListingOptions o;
        o.miniatures = true;
        o.cd_only = true;
        const QStringList lines = body(l.context(o));
        const QStringList expected{
            kTable,
            u"<td width=\"100%\" bgcolor=\"#CC3333\" background=\"img/red_tray.jpg\"><p align=\"center\">"_s,
            QString::fromUtf8(
                "<font color=\"#FFFFFF\">Menu : liste des cds archivés</font></td></tr>"),
            u"<tr><td  width=\"100%\" Height=\"19\" bgcolor=\"#CC3333\"  "
            u"background=\"img/red_tray.jpg\" >"
            u"<font color=\"#FFFFFF\"><p align=\"center\">"_s +
                kPied + u"</font></td></tr></table></div><br><br>&nbsp;<br>"_s,
            u"<br><div align=\"center\">"_s,
            u"Taille totale : 0.00 Mega Octets<br>"_s,
            QString::fromUtf8("0 série d'albums<br>"),
            u"Nombre d'albums : 0<br>"_s,
            QString::fromUtf8("0 Cds scannés<br>"),
            u"</div></body></html>"_s};
        compare_lines(lines, expected);
    }
};

QTEST_MAIN(TestCdListing)
#include "tst_cd_listing.moc"
