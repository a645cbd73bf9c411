// Reading order of pages and the split of pack archives into albums.
#include "album/album_access.h"
#include "album/packs.h"
#include "album/page_order.h"
#include "fixture_writers.h"
#include "platform/name_order.h"

#include <QRandomGenerator>

#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;

namespace {

// The reading order as it is defined: a selection sort that takes the first
// remaining name and lets every later name that sorts before it (A to Z
// folded to lower case) take its place.  Quadratic; the reference the fast
// sort must match name for name, cycles of the name order included.
QStringList selection_sort_reference(QStringList left)
{
    // Lower-cases only the ASCII bytes A to Z of the UTF-8 form, so "w/A.JPG" keys as "w/a.jpg"
    // while the two bytes of "é" are left as they are.
    auto key = [](const QString& s) {
        QByteArray b = s.toUtf8();
        for (char& c : b)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        return b;
    };
    QStringList out;
    while (!left.isEmpty()) {
        // A later name replaces the current best only when it sorts strictly before it, so among
        // names with equal keys the earliest one stays first; the "equal names keep their order"
        // row depends on this.
        qsizetype best = 0;
        for (qsizetype i = 1; i < left.size(); ++i)
            if (inferieur_utf8(key(left[i]), key(left[best])))
                best = i;
        // takeAt removes the winner, so each round scans what is left and the whole sort is
        // quadratic.
        out << left.takeAt(best);
    }
    return out;
}

} // namespace

class TestPagesAndPacks : public QObject
{
    Q_OBJECT

private slots:
    void trier_pages_order_data();
    void trier_pages_order();
    void trier_pages_matches_the_selection_sort();
    void packs_data();
    void packs();
};

void TestPagesAndPacks::trier_pages_order_data()
{
    QTest::addColumn<QStringList>("raw");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("nfo");
    // The expected order puts "12.jpg" ahead of both "12+13.jpg" and "12-13.jpg", and "+" ahead of
    // "-".
    QTest::newRow("dot before dash and plus")
        << QStringList{"w/12-13.jpg", "w/12+13.jpg", "w/12.jpg", "w/11.jpg"}
        << QStringList{"w/11.jpg", "w/12.jpg", "w/12+13.jpg", "w/12-13.jpg"} << "";
    QTest::newRow("case folded, folders take part")
        << QStringList{"w/B/01.jpg", "w/a/02.JPG", "w/a/10.png", "w/A.jpg"}
        << QStringList{"w/A.jpg", "w/a/02.JPG", "w/a/10.png", "w/B/01.jpg"} << "";
    // Only "p.gif" stays a page; of the two info files, "b.NFO" comes first in the input and is
    // kept even though "a.nfo" sorts before it, and the upper-case extension still counts.
    QTest::newRow("non-pictures dropped, first nfo kept")
        << QStringList{"w/readme.txt", "w/b.NFO", "w/a.nfo", "w/p.gif", "w/Thumbs.db"}
        << QStringList{"w/p.gif"} << "w/b.NFO";
    // "page1.jpg" sorts before "page1.jpg.jpg" and "page10.jpg", and the name starting with "é"
    // comes ahead of every ASCII name.
    QTest::newRow("prefix first, high characters before ASCII")
        << QStringList{"w/page10.jpg", "w/page1.jpg.jpg", "w/\u00e9t\u00e9.jpg", "w/page1.jpg"}
        << QStringList{"w/\u00e9t\u00e9.jpg", "w/page1.jpg", "w/page1.jpg.jpg", "w/page10.jpg"}
        << "";
    // "06.jpegxl" and "07.hif" are dropped as non-pictures, while the upper-case "HEIC" extension
    // is accepted.
    QTest::newRow("WebP, AVIF, JPEG XL and HEIF pages among the rest")
        << QStringList{"w/04.HEIC", "w/03.jxl", "w/02.avif",   "w/05.heif",
                       "w/01.webp", "w/00.jpg", "w/06.jpegxl", "w/07.hif"}
        << QStringList{"w/00.jpg", "w/01.webp", "w/02.avif", "w/03.jxl", "w/04.HEIC", "w/05.heif"}
        << "";
    // "X" and "x" fold to the same key, so the input order decides.
    QTest::newRow("equal names keep their order")
        << QStringList{"w/X.jpg", "w/x.jpg"} << QStringList{"w/X.jpg", "w/x.jpg"} << "";
    QTest::newRow("empty") << QStringList{} << QStringList{} << "";
}

void TestPagesAndPacks::trier_pages_order()
{
    QFETCH(QStringList, raw);
    QFETCH(QStringList, pages);
    QFETCH(QString, nfo);
    const PageList result = trier_pages(raw);
    QCOMPARE(result.pages, pages);
    QCOMPARE(result.fichier_nfo, nfo);
}

// "." beats "+" and "-", "+" beats ",", "," beats ".": the name order has
// cycles, and "_" against "/" decides nothing.  Every order of a set that
// holds all of these, and many random lists made of such names (with
// repeats), come out exactly as the selection sort gives them.
void TestPagesAndPacks::trier_pages_matches_the_selection_sort()
{
    QStringList set{"w/a.jpg",   "w/a,b.jpg", "w/a+c.jpg", "w/a_x.jpg",
                    "w/a/x.jpg", "w/a-b.jpg", "w/A.JPG"};
    // next_permutation stops after the lexicographically last order, so starting from the sorted
    // list makes it visit all 7! = 5040 orders that the count below checks.
    std::sort(set.begin(), set.end());
    int permutations = 0;
    do {
        QCOMPARE(trier_pages(set).pages, selection_sort_reference(set));
        ++permutations;
    } while (std::next_permutation(set.begin(), set.end()));
    QCOMPARE(permutations, 5040);

    const QStringList bits{",", ".", "+", "-", "_", "/", "a", "B", "\u00e9", "1"};
    const QStringList exts{".jpg", ".JPG", ".png"};
    // A fixed seed makes every run draw the same lists, and the failure message prints the
    // offending list.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 4000; ++round) {
        QStringList raw;
        // Each list holds 1 to 40 names of 0 to 5 pieces, so bare names like "w/.jpg" and repeated
        // names are frequent.
        const int n = 1 + int(rng.bounded(40));
        for (int i = 0; i < n; ++i) {
            QString name = QStringLiteral("w/");
            const int len = int(rng.bounded(6));
            for (int k = 0; k < len; ++k)
                name += bits[rng.bounded(int(bits.size()))];
            raw << name + exts[rng.bounded(int(exts.size()))];
        }
        const QStringList expected = selection_sort_reference(raw);
        QVERIFY2(trier_pages(raw).pages == expected, qPrintable(raw.join(u' ')));
    }
}

void TestPagesAndPacks::packs_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("members");
    // Each member is the first page of a folder in reading order: "T1/01.jpg" for T1 and
    // "T2/00.jpg" for T2.
    QTest::newRow("two folders") << QStringList{"T2/01.jpg", "T1/02.jpg", "T1/01.jpg", "T2/00.jpg"}
                                 << QStringList{"T1/01.jpg", "T2/00.jpg"};
    // Pages at the root make no member, while pages in the nested folders "Cycle/T1" and
    // "Cycle/T2" give one member each.
    QTest::newRow("root pages make no member")
        << QStringList{"cover.jpg", "Cycle/T1/01.jpg", "Cycle/T2/01.jpg", "z.jpg"}
        << QStringList{"Cycle/T1/01.jpg", "Cycle/T2/01.jpg"};
    QTest::newRow("one folder is one album")
        << QStringList{"T1/01.jpg", "T1/02.jpg"} << QStringList{"T1/01.jpg"};
    QTest::newRow("pages at the root") << QStringList{"01.jpg", "02.jpg"} << QStringList{};
    QTest::newRow("no pictures") << QStringList{"a/readme.txt"} << QStringList{};
    // The text file in T2 is ignored; T2 still counts through its AVIF page.
    QTest::newRow("albums of WebP and AVIF pages")
        << QStringList{"T2/01.avif", "T1/02.webp", "T1/01.webp", "T2/readme.txt"}
        << QStringList{"T1/01.webp", "T2/01.avif"};
}

void TestPagesAndPacks::packs()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, members);
    QTemporaryDir tmp;
    QList<fixtures::Entry> list;
    // Every entry holds just "x", so the split is decided by the entry names alone.
    for (const QString& e : entries)
        list << fixtures::Entry{e, "x"};
    const QString zip = tmp.filePath("pack.cbz");
    QVERIFY(fixtures::write_zip(zip, list, fixtures::ZipMethod::Store));
    // The same entries go into a stored RAR, and both archives must give the same member list;
    // rar[0] is the first file of the returned list.
    const QStringList rar =
        fixtures::write_stored_rar(tmp.filePath("pack"), list, fixtures::RarNaming::Single);
    AlbumAccess access(tmp.filePath("tmp/"));
    QCOMPARE(Gestion_Packs(zip, access), members);
    QCOMPARE(Gestion_Packs(rar[0], access), members);
}

QTEST_GUILESS_MAIN(TestPagesAndPacks)
#include "tst_pages_and_packs.moc"
