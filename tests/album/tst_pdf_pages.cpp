// PDF albums: page names, pictures dumped one page at a time, pages without
// pictures rendered, and files that are no PDF.
#include "album/album_access.h"
#include "album/cover.h"
#include "album/pdf_document.h"
#include "album/pdf_pages.h"
#include "fixture_writers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

using namespace mxz;

namespace {

// Returns an empty array when the file cannot be opened, so a byte comparison against it fails
// rather than crashing.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList files_in(const QString& folder)
{
    // Lists only files, sorted by name, so comparisons do not depend on the order the folder
    // returns them in.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A PDF written object by object, small enough to hold hostile values.
struct PdfWriter
{
    // add returns the list size after appending, so object numbers start at 1 and match the order
    // of the calls.
    QList<QByteArray> objects; // object n is objects[n - 1]

    int add(const QByteArray& body)
    {
        objects << body;
        return int(objects.size());
    }
    // /Length counts only the data; the newline placed before "endstream" is not part of it.
    int stream(const QByteArray& dict, const QByteArray& data)
    {
        return add("<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
                   data + "\nendstream");
    }
    // An image XObject; `filter` empty for raw samples.
    int image(int w, int h, const QByteArray& data, const QByteArray& filter = {},
              const QByteArray& space = "/DeviceRGB")
    {
        // Every image declares 8 bits per component; raw samples must therefore be 3 bytes per
        // pixel for "/DeviceRGB".
        QByteArray dict = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(w) +
                          " /Height " + QByteArray::number(h) + " /ColorSpace " + space +
                          " /BitsPerComponent 8";
        if (!filter.isEmpty())
            dict += " /Filter " + filter;
        return stream(dict, data);
    }
    // One page per list of images, each drawn in that order (an image may
    // appear several times); `box` is the page's size in points.
    QByteArray file(const QList<QList<int>>& pages, QSize box = QSize(200, 300))
    {
        // Each page adds two objects, a content stream and then the page, so the Pages node takes
        // the next number; with 3 images and 2 pages: content 4, page 5, content 6, page 7, tree 3
        // + 1 + 4 = 8.
        const int count = int(pages.size());
        // Pages are numbered after every object added so far.
        const int tree = int(objects.size()) + 1 + 2 * count;
        QByteArray kids;
        for (const QList<int>& images : pages) {
            QByteArray resources, content;
            for (int i = 0; i < images.size(); ++i) {
                const QByteArray name = "/Im" + QByteArray::number(images[i]);
                // An image is declared once in the page's resources but drawn once per occurrence;
                // the trailing space keeps "/Im1" from matching "/Im12".
                if (!resources.contains(name + ' '))
                    resources += name + ' ' + QByteArray::number(images[i]) + " 0 R ";
                // Each draw scales the unit image to 100 x 100 points and raises it by its index
                // in points, so repeated draws differ in position.
                content += "q 100 0 0 100 0 " + QByteArray::number(i) + " cm " + name + " Do Q\n";
            }
            const int c = stream("", content);
            const int page =
                add("<< /Type /Page /Parent " + QByteArray::number(tree) + " 0 R /MediaBox [0 0 " +
                    QByteArray::number(box.width()) + ' ' + QByteArray::number(box.height()) +
                    "] /Resources << /XObject << " + resources + ">> >> /Contents " +
                    QByteArray::number(c) + " 0 R >>");
            kids += QByteArray::number(page) + " 0 R ";
        }
        // This node must receive the number computed as `tree`, so nothing may be added between
        // the page loop and this call.
        add("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>");
        const int root = add("<< /Type /Catalog /Pages " + QByteArray::number(tree) + " 0 R >>");
        QByteArray out = "%PDF-1.4\n";
        QList<qsizetype> offsets;
        for (int i = 0; i < objects.size(); ++i) {
            // The offset is taken before the object is appended, so it points at the "n 0 obj"
            // line that the xref table needs.
            offsets << out.size();
            out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        // The table starts with the free entry for object 0, hence a count of objects plus one.
        out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype o : offsets)
            out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
        // startxref gives the byte offset of the "xref" keyword recorded before the table was
        // written.
        out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root " +
               QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) +
               "\n%%EOF\n";
        return out;
    }
};

bool write_all(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // True only when the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray rgb_samples(int w, int h, QRgb colour)
{
    QByteArray px;
    // Three bytes per pixel, one each for red, green and blue, to match the 8-bit RGB images
    // declared above.
    px.reserve(w * h * 3);
    for (int i = 0; i < w * h; ++i)
        px.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    return px;
}

// A real JPEG whose frame header claims 16384 x 16384 pixels.
QByteArray forged_jpeg()
{
    QByteArray j = fixtures::jpeg(16, 16, Qt::red);
    // After the 0xFF 0xC0 marker come a 2-byte length and a 1-byte precision, then the height and
    // the width as 2-byte big-endian numbers; both are set to 0x4000 = 16384 while the coded data
    // still covers only 16 x 16.
    const qsizetype sof = j.indexOf("\xFF\xC0");
    j[sof + 5] = char(0x40);
    j[sof + 6] = char(0);
    j[sof + 7] = char(0x40);
    j[sof + 8] = char(0);
    return j;
}

} // namespace

class TestPdfPages : public QObject
{
    Q_OBJECT

private slots:
    void jpeg_pages_are_copied_unchanged();
    void pages_without_pictures_are_rendered();
    void unreadable_files();
    void cover_is_the_first_picture_drawn();
    void pictures_that_cannot_show_are_not_written_data();
    void pictures_that_cannot_show_are_not_written();
    void a_failed_write_leaves_no_picture();
    void every_page_through_one_document();
    void large_pages_render_to_fit_data();
    void large_pages_render_to_fit();
};

void TestPdfPages::jpeg_pages_are_copied_unchanged()
{
    QTemporaryDir tmp;
    QStringList jpegs;
    QList<QByteArray> bytes;
    for (int i = 0; i < 3; ++i) {
        // Widths 60, 70 and 80 with different hues make each page's bytes distinct, so a copy of
        // the wrong page would show.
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
    // For a PDF, the album reports mode "pdf" and names its pages "Page 1" onwards instead of
    // listing files.
    const AlbumExtrait ex = access.extraire_album(pdf, QString());
    QCOMPARE(ex.mode, QStringLiteral("pdf"));
    QCOMPARE(ex.fichiers, (QStringList{"Page 1", "Page 2", "Page 3"}));

    // Extracting out of order shows that each page replaces the last one: the work folder never
    // holds more than the single "-000.jpg".
    for (int i : {1, 0, 2}) {
        const QString first = access.extraire_page_pdf(i, pdf);
        QCOMPARE(first, work + "-000.jpg");
        QCOMPARE(files_in(work), QStringList{"-000.jpg"});
        // The bytes match the source JPEG exactly, so the picture was copied and not decoded and
        // re-encoded.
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
    // The invalid colour gives the middle page, which holds no picture and so must be rendered
    // rather than dumped.
    QVERIFY(fixtures::qt_pdf(pdf, {QColor(Qt::green), QColor(), QColor(Qt::blue)}));
    QCOMPARE(pages_pdf(pdf).size(), 3);

    const QString work = tmp.filePath("tmp/");
    AlbumAccess access(work);
    const QString green = access.extraire_page_pdf(0, pdf);
    // "0" is the value extraire_page_pdf gives back when it has no page to show.
    QVERIFY(green != QStringLiteral("0"));
    const QImage g(green);
    QCOMPARE(g.size(), QSize(64, 48));
    QCOMPARE(QColor(g.pixel(10, 10)).green() > 200 && QColor(g.pixel(10, 10)).red() < 50, true);

    // The text page shows itself, not the green picture of the page before.
    const QString text = access.extraire_page_pdf(1, pdf);
    // A rendered page is written as "-000.ppm", and the earlier "-000.jpg" is gone from the
    // folder.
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
    // A file with a PDF header but no readable body lists no pages, and both it and a missing file
    // give "0".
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
    // Cutting the file to half its size removes its tail, where the cross-reference table and the
    // trailer were written.
    QVERIFY(QFile::resize(pdf, QFileInfo(pdf).size() / 2));
    const QString page = access.extraire_page_pdf(0, pdf);
    QVERIFY(page == QStringLiteral("0") || QFileInfo(page).isFile());
}

void TestPdfPages::cover_is_the_first_picture_drawn()
{
    // A raw picture drawn first, then JPEGs: the cover is the raw one,
    // whatever order the folder lists the files in.
    QTemporaryDir tmp;
    PdfWriter w;
    // A raw 3 x 2 green picture followed by six JPEGs gives seven pictures, which matches the
    // seven files checked below.
    QList<int> page{w.image(3, 2, rgb_samples(3, 2, qRgb(0, 200, 0)))};
    for (int i = 0; i < 6; ++i)
        page << w.image(16, 16, fixtures::jpeg(16, 16, Qt::blue), "/DCTDecode");
    const QString pdf = tmp.filePath("album.pdf");
    QVERIFY(write_all(pdf, w.file({page})));
    AlbumAccess access(tmp.filePath("tmp/"));
    const QString cover = couv_Pdf(access, pdf);
    // The raw picture is written as PPM and takes the first number, "-000", because it is drawn
    // first.
    QCOMPARE(cover, tmp.filePath("tmp/-000.ppm"));
    QCOMPARE(files_in(tmp.filePath("tmp/")).size(), 7);
    QCOMPARE(QImage(cover).pixel(1, 1), qRgb(0, 200, 0));
}

void TestPdfPages::pictures_that_cannot_show_are_not_written_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QStringList>("files");
    // Each page draws the hostile picture, then a small good one: only the
    // good one is written, and it is the page's first picture.
    const QByteArray small = rgb_samples(2, 2, qRgb(1, 2, 3));
    {
        PdfWriter w;
        // The declared size agrees with the forged header, so only the short coded data shows the
        // picture cannot be real.
        const int bad = w.image(16384, 16384, forged_jpeg(), "/DCTDecode");
        QTest::newRow("jpeg whose data cannot hold its size")
            << w.file({{bad, w.image(2, 2, small)}}) << QStringList{"-000.ppm"};
    }
    {
        PdfWriter w;
        // A width of 70000 with three bytes of data.
        const int bad = w.image(70000, 2, "\0\0\0", {});
        QTest::newRow("side over 65535")
            << w.file({{bad, w.image(2, 2, small)}}) << QStringList{"-000.ppm"};
    }
    {
        PdfWriter w;
        // 20000 x 20000 = 400 000 000 pixels, more than 2^28 = 268 435 456.
        const int bad = w.image(20000, 20000, "\0\0\0", {});
        QTest::newRow("over 2^28 pixels")
            << w.file({{bad, w.image(2, 2, small)}}) << QStringList{"-000.ppm"};
    }
    {
        PdfWriter w;
        const int once = w.image(40, 30, rgb_samples(40, 30, qRgb(9, 9, 9)));
        // Eight draws of the same object on one page still write a single file.
        QTest::newRow("one picture drawn eight times")
            << w.file({QList<int>(8, once)}) << QStringList{"-000.ppm"};
    }
    {
        PdfWriter w;
        // A page with no pictures is rendered, but at 70000 points square nothing is written.
        QTest::newRow("empty page too large to render")
            << w.file({{}}, QSize(70000, 70000)) << QStringList{};
    }
    // A picture's data that stops early: the missing rows of a short loss
    // are written blank, but a few rows never become a file of the
    // picture's full size (48 MB here).
    const auto rows = [](int w, int h) {
        // qCompress puts a 4-byte length in front of its zlib stream; mid(4) keeps the bare zlib
        // stream that /FlateDecode reads, holding only h rows.
        return qCompress(rgb_samples(w, h, qRgb(200, 10, 10)), 9).mid(4);
    };
    {
        PdfWriter w;
        // 4000 x 4000 x 3 bytes is the 48 MB mentioned above, yet only 10 rows are supplied, so
        // only the small picture is written.
        const int cut = w.image(4000, 4000, rows(4000, 10), "/FlateDecode");
        QTest::newRow("data stops after 10 of 4000 rows")
            << w.file({{cut, w.image(2, 2, small)}}) << QStringList{"-000.ppm"};
    }
    {
        PdfWriter w;
        const int cut = w.image(40, 40, rows(40, 30), "/FlateDecode");
        // Ten missing rows out of forty count as a short loss, so the picture is written with
        // those rows blank.
        QTest::newRow("data stops after 30 of 40 rows")
            << w.file({{cut}}) << QStringList{"-000.ppm"};
    }
    // Drawing the page instead would decode the pictures left out whole.
    {
        PdfWriter w;
        const int bad = w.image(70000, 2, "\0\0\0", {});
        const int forged = w.image(16384, 16384, forged_jpeg(), "/DCTDecode");
        const int cut = w.image(4000, 4000, rows(4000, 10), "/FlateDecode");
        QTest::newRow("every picture left out: the page is not drawn")
            << w.file({{bad, forged, cut}}) << QStringList{};
    }
}

void TestPdfPages::pictures_that_cannot_show_are_not_written()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QStringList, files);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("hostile.pdf");
    QVERIFY(write_all(path, pdf));
    const QString work = tmp.filePath("tmp/");
    QVERIFY(QDir().mkpath(work));
    PdfDocument doc(path);
    QVERIFY(doc.ok());
    // Pages are numbered from 1 here, while extraire_page_pdf counts them from 0.
    const PdfDump dump = doc.dump_page(1, work);
    QVERIFY(!dump.echec_ecriture);
    QCOMPARE(files_in(work), files);
    QCOMPARE(dump.fichiers.size(), files.size());
}

void TestPdfPages::a_failed_write_leaves_no_picture()
{
    // A file-size limit makes the write fail as a full disk would.
    QTemporaryDir tmp;
    PdfWriter w;
    const QByteArray pdf = w.file({{w.image(200, 200, rgb_samples(200, 200, qRgb(5, 6, 7)))}});
    const QString path = tmp.filePath("big.pdf");
    QVERIFY(write_all(path, pdf));
    const QString work = tmp.filePath("tmp/");
    QVERIFY(QDir().mkpath(work));
    PdfDocument doc(path);

    rlimit old{};
    // The old limit is saved so it can be restored after the dump.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64 * 1024; // the picture takes 120 000 bytes
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const PdfDump dump = doc.dump_page(1, work);
    // The viewer's page step says why the page stays empty.
    AlbumAccess access(work);
    QStringList said;
    access.set_avertir([&](const QString& text, const QString&) { said << text; });
    const QString page = access.extraire_page_pdf(0, path);
    // The limit and the handler are restored before any QCOMPARE, because a failing check returns
    // at once and would leave them in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    QCOMPARE(page, QStringLiteral("0"));
    // The full-disk message must be given exactly once.
    QCOMPARE(said, QStringList{access.messages().disque_plein});

    QVERIFY(dump.echec_ecriture);
    QVERIFY(dump.fichiers.isEmpty());
    QVERIFY(files_in(work).isEmpty());
    // With room again, the same page dumps whole.
    const PdfDump again = doc.dump_page(1, work);
    QVERIFY(!again.echec_ecriture);
    // 200 x 200 x 3 = 120 000 bytes of samples plus the 15-byte PPM header "P6\n200 200\n255\n"
    // gives 120 015.
    QCOMPARE(QFileInfo(again.fichiers.value(0)).size(), qint64(200 * 200 * 3 + 15));
}

void TestPdfPages::every_page_through_one_document()
{
    QTemporaryDir tmp;
    PdfWriter w;
    QList<QList<int>> pages;
    // Page i holds a single 1 x 1 picture whose red value is i, so page p must show red p - 1.
    for (int i = 0; i < 40; ++i)
        pages << QList<int>{w.image(1, 1, rgb_samples(1, 1, qRgb(i, 0, 0)))};
    const QString path = tmp.filePath("many.pdf");
    QVERIFY(write_all(path, w.file(pages)));
    PdfDocument doc(path);
    QCOMPARE(doc.pages(), 40);
    // Pages are taken out of order from the same open document, each into its own target.
    for (int p : {40, 1, 17}) {
        const PdfDump dump = doc.dump_page(p, tmp.filePath("p%1").arg(p));
        QCOMPARE(dump.fichiers.size(), 1);
        QCOMPARE(QImage(dump.fichiers[0]).pixel(0, 0), qRgb(p - 1, 0, 0));
    }
    QCOMPARE(pages_pdf(path).size(), 40);
}

void TestPdfPages::large_pages_render_to_fit_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("rendered");
    // A page of a few hundred bytes that would take a gigabyte at 72 dpi.
    QTest::newRow("16384 x 16384 in 100 x 100")
        << QSize(16384, 16384) << QSize(100, 100) << QSize(100, 100);
    // Scaling to fit the box keeps the aspect ratio: 100 / 4000 = 0.025 turns 4000 x 1000 into 100
    // x 25.
    QTest::newRow("4000 x 1000 in 100 x 100")
        << QSize(4000, 1000) << QSize(100, 100) << QSize(100, 25);
    // A page that already fits is not enlarged; it stays at 72 dpi, one pixel per point.
    QTest::newRow("A4 stays at 72 dpi") << QSize(595, 842) << QSize(2048, 2048) << QSize(595, 842);
    // An empty box sets no limit, so the page renders at 72 dpi.
    QTest::newRow("no box: 72 dpi") << QSize(300, 200) << QSize() << QSize(300, 200);
}

void TestPdfPages::large_pages_render_to_fit()
{
    QFETCH(QSize, page);
    QFETCH(QSize, box);
    QFETCH(QSize, rendered);
    QTemporaryDir tmp;
    PdfWriter w;
    const QString path = tmp.filePath("big.pdf");
    // An empty page holds no picture, so the dump has to render it.
    QVERIFY(write_all(path, w.file({{}}, page)));
    PdfDocument doc(path);
    const PdfDump dump = doc.dump_page(1, tmp.filePath("r"), box);
    QCOMPARE(dump.fichiers.size(), 1);
    const QImage img(dump.fichiers[0]);
    QCOMPARE(img.size(), rendered);
    // The middle pixel is white because the page draws nothing.
    QCOMPARE(img.pixel(rendered.width() / 2, rendered.height() / 2), qRgb(255, 255, 255));

    // The viewer and the cover render for the screen.
    AlbumAccess access(tmp.filePath("tmp/"));
    const QSize screen = boite_rendu_ecran();
    // The screen box is at least 2048 in each direction, so every page size in the rows above fits
    // within it when rendered for the viewer.
    QVERIFY(screen.width() >= 2048 && screen.height() >= 2048);
    const QSize shown = QImage(access.extraire_page_pdf(0, path)).size();
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.width() <= screen.width() && shown.height() <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
}

QTEST_MAIN(TestPdfPages)
#include "tst_pdf_pages.moc"
