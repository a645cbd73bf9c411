// Reading order of pages and the split of pack archives into albums.
#include "album/album_access.h"
#include "album/packs.h"
#include "album/page_order.h"
#include "fixture_writers.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;

class TestPagesAndPacks : public QObject
{
    Q_OBJECT

private slots:
    void trier_pages_order_data();
    void trier_pages_order();
    void packs_data();
    void packs();
};

void TestPagesAndPacks::trier_pages_order_data()
{
    QTest::addColumn<QStringList>("raw");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("nfo");
    QTest::newRow("dot before dash and plus")
        << QStringList{"w/12-13.jpg", "w/12+13.jpg", "w/12.jpg", "w/11.jpg"}
        << QStringList{"w/11.jpg", "w/12.jpg", "w/12+13.jpg", "w/12-13.jpg"} << "";
    QTest::newRow("case folded, folders take part")
        << QStringList{"w/B/01.jpg", "w/a/02.JPG", "w/a/10.png", "w/A.jpg"}
        << QStringList{"w/A.jpg", "w/a/02.JPG", "w/a/10.png", "w/B/01.jpg"} << "";
    QTest::newRow("non-pictures dropped, first nfo kept")
        << QStringList{"w/readme.txt", "w/b.NFO", "w/a.nfo", "w/p.gif", "w/Thumbs.db"}
        << QStringList{"w/p.gif"} << "w/b.NFO";
    QTest::newRow("prefix first, high characters before ASCII")
        << QStringList{"w/page10.jpg", "w/page1.jpg.jpg", "w/\u00e9t\u00e9.jpg", "w/page1.jpg"}
        << QStringList{"w/\u00e9t\u00e9.jpg", "w/page1.jpg", "w/page1.jpg.jpg", "w/page10.jpg"}
        << "";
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

void TestPagesAndPacks::packs_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("members");
    QTest::newRow("two folders") << QStringList{"T2/01.jpg", "T1/02.jpg", "T1/01.jpg", "T2/00.jpg"}
                                 << QStringList{"T1/01.jpg", "T2/00.jpg"};
    QTest::newRow("root pages make no member")
        << QStringList{"cover.jpg", "Cycle/T1/01.jpg", "Cycle/T2/01.jpg", "z.jpg"}
        << QStringList{"Cycle/T1/01.jpg", "Cycle/T2/01.jpg"};
    QTest::newRow("one folder is one album")
        << QStringList{"T1/01.jpg", "T1/02.jpg"} << QStringList{"T1/01.jpg"};
    QTest::newRow("pages at the root") << QStringList{"01.jpg", "02.jpg"} << QStringList{};
    QTest::newRow("no pictures") << QStringList{"a/readme.txt"} << QStringList{};
}

void TestPagesAndPacks::packs()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, members);
    QTemporaryDir tmp;
    QList<fixtures::Entry> list;
    for (const QString& e : entries)
        list << fixtures::Entry{e, "x"};
    const QString zip = tmp.filePath("pack.cbz");
    QVERIFY(fixtures::write_zip(zip, list, fixtures::ZipMethod::Store));
    const QStringList rar =
        fixtures::write_stored_rar(tmp.filePath("pack"), list, fixtures::RarNaming::Single);
    AlbumAccess access(tmp.filePath("tmp/"));
    QCOMPARE(Gestion_Packs(zip, access), members);
    QCOMPARE(Gestion_Packs(rar[0], access), members);
}

QTEST_GUILESS_MAIN(TestPagesAndPacks)
#include "tst_pages_and_packs.moc"
