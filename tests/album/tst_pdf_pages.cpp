// PDF albums: page names, pictures dumped one page at a time, pages without
// pictures rendered, and files that are no PDF.
#include "album/album_access.h"
#include "album/pdf_pages.h"
#include "fixture_writers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;

namespace {

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestPdfPages : public QObject
{
    Q_OBJECT

private slots:
    void jpeg_pages_are_copied_unchanged();
    void pages_without_pictures_are_rendered();
    void unreadable_files();
};

void TestPdfPages::jpeg_pages_are_copied_unchanged()
{
    QTemporaryDir tmp;
    QStringList jpegs;
    QList<QByteArray> bytes;
    for (int i = 0; i < 3; ++i) {
        bytes << fixtures::jpeg(60 + i * 10, 80, QColor::fromHsv(i * 100, 255, 200));
        jpegs << tmp.filePath(QStringLiteral("src%1.jpg").arg(i));
        QFile f(jpegs.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.last());
    }
    const QString pdf = tmp.filePath("album.cbp");
    if (!fixtures::img2pdf(pdf, jpegs))
        QSKIP("img2pdf is not installed");

    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    const AlbumExtrait ex = access.extraire_album(pdf, QString());
    QCOMPARE(ex.mode, QStringLiteral("pdf"));
    QCOMPARE(ex.fichiers, (QStringList{"Page 1", "Page 2", "Page 3"}));

    for (int i : {1, 0, 2}) {
        const QString first = access.extraire_page_pdf(i, pdf);
        QCOMPARE(first, work + "-000.jpg");
        QCOMPARE(files_in(work), QStringList{"-000.jpg"});
        QCOMPARE(read_all(first), bytes[i]);
    }
    // Indexes beyond the document are clamped to it.
    QCOMPARE(read_all(access.extraire_page_pdf(7, pdf)), bytes[2]);
    QCOMPARE(read_all(access.extraire_page_pdf(-3, pdf)), bytes[0]);
}

void TestPdfPages::pages_without_pictures_are_rendered()
{
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("mixed.pdf");
    QVERIFY(fixtures::qt_pdf(pdf, {QColor(Qt::green), QColor(), QColor(Qt::blue)}));
    QCOMPARE(pages_pdf(pdf).size(), 3);

    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    const QString green = access.extraire_page_pdf(0, pdf);
    QVERIFY(green != QStringLiteral("0"));
    const QImage g(green);
    QCOMPARE(g.size(), QSize(64, 48));
    QCOMPARE(QColor(g.pixel(10, 10)).green() > 200 && QColor(g.pixel(10, 10)).red() < 50, true);

    // The text page shows itself, not the green picture of the page before.
    const QString text = access.extraire_page_pdf(1, pdf);
    QCOMPARE(text, work + "-000.ppm");
    QCOMPARE(files_in(work), QStringList{"-000.ppm"});
    const QImage t(text);
    QCOMPARE(t.size(), QSize(595, 842)); // A4 at 72 dpi
    QCOMPARE(QColor(t.pixel(5, 5)), QColor(Qt::white));
    QCOMPARE(QColor(t.pixel(100, 150)), QColor(Qt::black));

    const QImage b(access.extraire_page_pdf(2, pdf));
    QVERIFY(QColor(b.pixel(10, 10)).blue() > 200 && QColor(b.pixel(10, 10)).green() < 50);
}

void TestPdfPages::unreadable_files()
{
    QTemporaryDir tmp;
    const QString junk = tmp.filePath("junk.pdf");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\nthis is not really a PDF\n");
    f.close();
    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    QVERIFY(pages_pdf(junk).isEmpty());
    QCOMPARE(access.extraire_page_pdf(0, junk), QStringLiteral("0"));
    QCOMPARE(access.extraire_page_pdf(0, tmp.filePath("missing.pdf")), QStringLiteral("0"));

    // A real PDF cut in half still opens as far as it goes, or not at all;
    // either way nothing crashes and any page given back is a file.
    QStringList jpegs{tmp.filePath("a.jpg")};
    QFile j(jpegs[0]);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write(fixtures::jpeg(300, 300, Qt::red));
    j.close();
    const QString pdf = tmp.filePath("cut.pdf");
    if (!fixtures::img2pdf(pdf, jpegs))
        QSKIP("img2pdf is not installed");
    QVERIFY(QFile::resize(pdf, QFileInfo(pdf).size() / 2));
    const QString page = access.extraire_page_pdf(0, pdf);
    QVERIFY(page == QStringLiteral("0") || QFileInfo(page).isFile());
}

QTEST_MAIN(TestPdfPages)
#include "tst_pdf_pages.moc"
