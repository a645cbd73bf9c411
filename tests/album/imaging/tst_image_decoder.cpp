/*
 * Checks the program's picture decoding on JPEG and on the formats Qt reads, using files written
 * here by Qt, by ImageMagick convert, or forged byte by byte. JPEG decodes are compared exactly
 * with djpeg output and reduced DCT decodes with full ones, and the choice of reduction is checked
 * against picture and target sizes. The failure tests pin two behaviours: a file that is not ours,
 * or is missing, leaves the target untouched, while a damaged or oversized file leaves it null.
 * initTestCase writes src.png, page.jpg and progressive.jpg, which later tests and data functions
 * read, and rows whose external tools are missing are skipped.
 */
#include "album/imaging/image_decoder.h"
#include "album/imaging/jpeg_decoder.h"
#include "album/imaging/resampler.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace mxz;

namespace {

// A page-like picture: smooth gradients, flat blocks and a few hard edges.
QImage sample(int w = 96, int h = 64)
{
    // The gradients stretch with the size, but the blocks sit at fixed coordinates. A 33 x 21
    // picture keeps only part of the red block, and the blue block at x 40 falls outside it.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) % 64 < 32 ? 40 : 220));
    QPainter p(&img);
    p.fillRect(8, 8, 24, 16, QColor(200, 30, 30));
    p.fillRect(40, 30, 30, 20, QColor(20, 40, 200));
    return img;
}

bool run(const QString& program, const QStringList& args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess p;
    p.start(program, args);
    // Waits up to one minute; a timeout, a crash or a nonzero exit code all count as failure.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write_all(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// rows limits the comparison to the first rows, and -1 compares them all. b must be at least as
// large as the area compared.
int max_difference(const QImage& a, const QImage& b, int rows = -1)
{
    int worst = 0;
    for (int y = 0; y < (rows < 0 ? a.height() : rows); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Writes the low bytes of v little-endian at position at; the array must already hold those bytes.
void put_le(QByteArray& b, int at, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char(v >> (8 * i));
}

// The length field counts the body only, while the CRC covers the type and the body, as PNG
// requires.
QByteArray png_chunk(const char* type, const QByteArray& body)
{
    QByteArray c(4, '\0');
    qToBigEndian(quint32(body.size()), c.data());
    const QByteArray typed = QByteArray(type) + body;
    quint32 crc = 0xFFFFFFFFu;
    // This is a bitwise CRC-32 with the reflected polynomial 0xEDB88320, starting from all ones
    // and inverted at the end.
    for (char ch : typed) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    QByteArray tail(4, '\0');
    qToBigEndian(~crc, tail.data());
    return c + typed + tail;
}

// Files of a few hundred bytes (a BMP of 182) whose headers claim a w x h
// picture, one per format Qt reads; tagged "<extension> <what>".
QList<std::pair<QByteArray, QByteArray>> forged_headers(int w, int h)
{
    QList<std::pair<QByteArray, QByteArray>> out;
    for (const int bits : {24, 8}) {
        // 24 bits a pixel uncompressed, or 8 bits RLE-coded with its palette.
        const int palette = bits == 8 ? 1024 : 0;
        // A 14-byte file header and a 40-byte info header come first, then the palette, then 128
        // bytes of 0x11 as pixel data. The 24-bit file is 54 + 128 = 182 bytes, and the 8-bit file
        // is 1206.
        QByteArray bmp = QByteArray(54 + palette, '\0') + QByteArray(128, '\x11');
        bmp[0] = 'B';
        bmp[1] = 'M';
        // The fields at offsets 2 to 30 are: file size, pixel data offset, info header size,
        // width, height, planes, bits per pixel and compression.
        put_le(bmp, 2, quint32(bmp.size()), 4);
        put_le(bmp, 10, quint32(54 + palette), 4);
        put_le(bmp, 14, 40, 4);
        put_le(bmp, 18, quint32(w), 4);
        put_le(bmp, 22, quint32(h), 4);
        put_le(bmp, 26, 1, 2);
        put_le(bmp, 28, quint32(bits), 2);
        put_le(bmp, 30, bits == 8 ? 1 : 0, 4); // BI_RLE8 or BI_RGB
        if (bits == 8)
            for (int i = 0; i + 1 < 128; i += 2) {
                bmp[54 + palette + i] = char(0xFF); // runs of 255 pixels
                bmp[54 + palette + i + 1] = char(i / 2);
            }
        out.append({bits == 8 ? "bmp RLE8" : "bmp", bmp});
    }

    QByteArray ihdr(13, '\0');
    qToBigEndian(quint32(w), ihdr.data());
    qToBigEndian(quint32(h), ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    // This is four scanlines, each a filter byte plus 3 * w zero bytes, far fewer than the h rows
    // claimed. qCompress puts a 4-byte length before its zlib stream, which mid(4) drops.
    const QByteArray rows(4 * (3 * w + 1), '\0');
    out.append({"png", QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) +
                           png_chunk("IDAT", qCompress(rows, 9).mid(4)) + png_chunk("IEND", {})});

    QByteArray gif("GIF89a");
    gif += QByteArray(7, '\0');
    put_le(gif, 6, quint32(w), 2);
    put_le(gif, 8, quint32(h), 2);
    // The flags say a global colour table is present, and its size field of 0 means 2 entries.
    gif[10] = char(0x80); // a global table of two colours
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    QByteArray descriptor(10, '\0');
    // This is the image separator. Left and top stay 0, and the width and height sit at offsets 5
    // and 7.
    descriptor[0] = 0x2C;
    put_le(descriptor, 5, quint32(w), 2);
    put_le(descriptor, 7, quint32(h), 2);
    // Code size 2; one sub-block holding a clear code and the end code.
    gif += descriptor + QByteArray("\x02\x01\x2c\x00\x3b", 5);
    out.append({"gif", gif});

    // 100 bytes of samples follow the header, whatever size it claims.
    out.append({"ppm", QByteArray("P6\n") + QByteArray::number(w) + ' ' + QByteArray::number(h) +
                           "\n255\n" + QByteArray(100, '\x40')});
    out.append({"pbm", QByteArray("P4\n") + QByteArray::number(w) + ' ' + QByteArray::number(h) +
                           '\n' + QByteArray(100, '\x40')});
    return out;
}

} // namespace

class TestImageDecoder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void jpeg_matches_the_reference_decoder_data();
    void jpeg_matches_the_reference_decoder();
    void adobe_cmyk_jpeg_colours();
    void truncated_jpeg_data();
    void truncated_jpeg();
    void reduced_dct_scale_stays_close_to_full_decode();
    void scale_choice_data();
    void scale_choice();
    void decoding_reuses_the_target_buffer();
    void qt_formats_data();
    void qt_formats();
    void transparency_is_shown_over_white();
    void gif_gives_its_first_frame();
    void non_pictures_and_missing_files_leave_the_target_data();
    void non_pictures_and_missing_files_leave_the_target();
    void damaged_and_oversized_files_give_an_empty_picture_data();
    void damaged_and_oversized_files_give_an_empty_picture();
    void flat_jpeg_pages_decode_data();
    void flat_jpeg_pages_decode();
    void large_pages_within_the_limit_data();
    void large_pages_within_the_limit();

private:
    QTemporaryDir dir_;
    // Resolves a name inside the temporary directory, which every test writes to.
    QString path(const QString& name) const { return dir_.filePath(name); }
};

void TestImageDecoder::initTestCase()
{
    QVERIFY(dir_.isValid());
    QVERIFY(sample().save(path("src.png")));
    QVERIFY(sample().save(path("page.jpg"), "JPEG", 90));
    // This progressive JPEG, written by Qt, is read by the truncation and forgery rows.
    QImageWriter progressive(path("progressive.jpg"), "jpeg");
    progressive.setProgressiveScanWrite(true);
    QVERIFY(progressive.write(sample()));
}

void TestImageDecoder::jpeg_matches_the_reference_decoder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("convert_args"); // empty: written by Qt
    // Rows with convert_args make their file from src.png with convert, while this row uses the
    // page.jpg from initTestCase.
    QTest::newRow("baseline 4:2:0") << "page.jpg" << QStringList{};
    QTest::newRow("progressive") << "prog.jpg"
                                 << QStringList{"-interlace", "Plane", "-quality", "85"};
    QTest::newRow("4:4:4") << "full.jpg"
                           << QStringList{"-sampling-factor", "1x1", "-quality", "92"};
    QTest::newRow("greyscale") << "grey.jpg" << QStringList{"-colorspace", "Gray"};
    // The 61 x 37 crop gives a size that is not a multiple of the block size, and restart markers
    // come every two block rows.
    QTest::newRow("odd size, restart markers")
        << "odd.jpg"
        << QStringList{"-crop", "61x37+3+5", "+repage", "-define", "jpeg:restart-interval=2"};
}

void TestImageDecoder::jpeg_matches_the_reference_decoder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, convert_args);
    if (!convert_args.isEmpty() &&
        !run("convert", QStringList{path("src.png")} + convert_args + QStringList{path(name)}))
        QSKIP("ImageMagick convert is not available");
    // djpeg decodes with the library's defaults, as we do: results must match.
    if (!run("djpeg", {"-outfile", path(name + ".ppm"), path(name)}))
        QSKIP("djpeg is not available");
    // djpeg writes PPM, which Qt reads here.
    const QImage expected = QImage(path(name + ".ppm")).convertToFormat(QImage::Format_RGB32);
    QImage img;
    QVERIFY(convertir_image_bmp(img, path(name)));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QCOMPARE(img.size(), expected.size());
    // No channel may differ by even one level.
    QCOMPARE(max_difference(img, expected), 0);
}

void TestImageDecoder::adobe_cmyk_jpeg_colours()
{
    QImage flat(32, 16, QImage::Format_RGB32);
    flat.fill(qRgb(200, 60, 30));
    QPainter(&flat).fillRect(16, 0, 16, 16, QColor(30, 90, 210));
    QVERIFY(flat.save(path("flat.png")));
    if (!run("convert",
             {path("flat.png"), "-colorspace", "CMYK", "-quality", "95", path("cmyk.jpg")}))
        QSKIP("ImageMagick convert is not available");
    // Confirms that the file convert wrote contains the text "Adobe", so the row exercises that
    // kind of file.
    QVERIFY(read_all(path("cmyk.jpg")).contains("Adobe"));
    QImage img;
    QVERIFY(convertir_image_bmp(img, path("cmyk.jpg")));
    // The colours go through CMYK and back, so up to 8 levels of drift are accepted.
    QVERIFY(max_difference(img, flat) <= 8);
}

void TestImageDecoder::truncated_jpeg_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("baseline, 80 % of the scan") << "page.jpg" << 80 << true;
    QTest::newRow("inside the headers") << "page.jpg" << 5 << false;
    QTest::newRow("nothing but the start marker") << "page.jpg" << 0 << false;
}

void TestImageDecoder::truncated_jpeg()
{
    QFETCH(QString, source);
    QFETCH(int, percent);
    QFETCH(bool, decoded);
    const QByteArray full = read_all(path(source));
    const qsizetype scan = full.indexOf("\xFF\xDA");
    QVERIFY(scan > 0);
    // A percent of 0 keeps only the first two bytes. Up to 10, the cut falls within the headers at
    // tenths of the scan offset, so 5 with the scan at 600 keeps 300 bytes. Above 10, that percent
    // of the scan data is kept, so 80 with the scan at 600 of 5600 bytes keeps 600 + 4000 = 4600.
    const QByteArray cut =
        percent == 0 ? full.left(2)
                     : full.left(percent > 10 ? scan + (full.size() - scan) * percent / 100
                                              : scan * percent / 10);
    QVERIFY(write_all(path("cut.jpg"), cut));
    // img starts as 7 x 7, so a null result shows that the target was emptied.
    QImage whole, img(7, 7, QImage::Format_RGB32);
    QVERIFY(convertir_image_bmp(whole, path(source)));
    QCOMPARE(convertir_image_bmp(img, path("cut.jpg")), decoded);
    if (!decoded) {
        QVERIFY(img.isNull());
        return;
    }
    // The rows before the cut are the full decode's rows.
    QCOMPARE(img.size(), whole.size());
    // Only the first 16 rows must match exactly; rows past the cut are not checked.
    QCOMPARE(max_difference(img, whole, 16), 0);
}

void TestImageDecoder::reduced_dct_scale_stays_close_to_full_decode()
{
    const QImage big = sample(480, 320);
    QVERIFY(big.save(path("big.jpg"), "JPEG", 92));
    QImage full;
    QVERIFY(decode_jpeg_file(path("big.jpg"), full));
    for (int d : {2, 4, 8}) {
        QImage small;
        QVERIFY(decode_jpeg_file(path("big.jpg"), small, d));
        // Sizes round up: d = 8 gives 60 x 40, and a width of 481 at d = 2 would give 241.
        QCOMPARE(small.size(), QSize((480 + d - 1) / d, (320 + d - 1) / d));
    }
    for (int d : {2, 4}) {
        QImage small;
        QVERIFY(decode_jpeg_file(path("big.jpg"), small, d));
        // Both roads to a 48 x 32 thumbnail agree within a few levels.
        QImage a = full, b = small;
        // Both paths are brought to 48 x 32 with the same resampler before they are compared.
        QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(a, 48, 32, true));
        QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(b, 48, 32, true));
        QVERIFY2(max_difference(a, b) <= 12, qPrintable(QString::number(max_difference(a, b))));
    }
    QImage boxed;
    // The 100 x 60 box gets the half-scale decode, 240 x 160, because a quarter, 120 x 80, would
    // be under twice the box.
    QVERIFY(decode_image_for_box(boxed, path("big.jpg"), 100, 60));
    QCOMPARE(boxed.size(), QSize(240, 160));
    QFile f(path("big.jpg"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // From bytes, an upper-case extension still chooses JPEG. The 60 x 40 box gets a quarter, 120
    // x 80, which is exactly twice the box.
    QVERIFY(decode_image_data(f.readAll(), u".JPG", boxed, 60, 40));
    QCOMPARE(boxed.size(), QSize(120, 80));
}

void TestImageDecoder::scale_choice_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<int>("scale");
    // The rows follow the largest of 1, 2 and 4 whose rounded-up size is still at least twice the
    // target on both sides. 1988 x 3056 halved is 994 x 1528, at least 780 x 1200, while a
    // quarter, 497 x 764, is not.
    QTest::newRow("cover panel") << QSize(1988, 3056) << QSize(390, 600) << 2;
    // A quarter already satisfies this target, and an eighth would too, yet 4 is expected.
    QTest::newRow("thumbnail: never 1/8") << QSize(1988, 3056) << QSize(100, 154) << 4;
    QTest::newRow("screen") << QSize(1988, 3056) << QSize(703, 1080) << 1;
    QTest::newRow("exactly a quarter") << QSize(1000, 1000) << QSize(250, 250) << 2;
    // 1000 halved is 500, which is under twice 251, so there is no reduction.
    QTest::newRow("just over a quarter") << QSize(1000, 1000) << QSize(251, 100) << 1;
    // 1005 / 4 rounds up to 252, exactly twice 126. Rounded down, 251 would fail and give 2.
    QTest::newRow("rounded up counts") << QSize(1005, 1005) << QSize(126, 126) << 4;
    QTest::newRow("enlarging") << QSize(100, 100) << QSize(200, 200) << 1;
    // A zero target gives no reduction.
    QTest::newRow("no target") << QSize(100, 100) << QSize(0, 0) << 1;
}

void TestImageDecoder::scale_choice()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, target);
    QFETCH(int, scale);
    QCOMPARE(
        jpeg_scale_for_target(picture.width(), picture.height(), target.width(), target.height()),
        scale);
}

void TestImageDecoder::decoding_reuses_the_target_buffer()
{
    QImage img;
    QVERIFY(convertir_image_bmp(img, path("page.jpg")));
    // Decoding the same picture size again must land in the same pixel buffer.
    const uchar* bits = img.constBits();
    QVERIFY(convertir_image_bmp(img, path("page.jpg")));
    QCOMPARE(img.constBits(), bits);
    // A picture shared elsewhere is never written over.
    const QImage kept = img, copy = img.copy();
    // Decoding into img while kept shares its data must leave kept unchanged.
    QVERIFY(convertir_image_bmp(img, path("src.png")));
    QVERIFY(convertir_image_bmp(img, path("page.jpg")));
    QCOMPARE(kept, copy);
}

void TestImageDecoder::qt_formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QImage>("picture");
    // 33 x 21 gives an odd size. The grey and one-bit versions feed the formats that store only
    // those.
    const QImage colour = sample(33, 21);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    const QImage mono = colour.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    QTest::newRow("png") << "a.png" << QByteArray("png") << colour;
    QTest::newRow("PNG upper case") << "B.PNG" << QByteArray("png") << colour;
    QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp") << colour;
    QTest::newRow("tif") << "a.tif" << QByteArray("tiff") << colour;
    QTest::newRow("tiff") << "a.tiff" << QByteArray("tiff") << colour;
    QTest::newRow("ppm") << "a.ppm" << QByteArray("ppm") << colour;
    QTest::newRow("pgm") << "a.pgm" << QByteArray("pgm") << grey;
    QTest::newRow("pbm") << "a.pbm" << QByteArray("pbm") << mono;
}

void TestImageDecoder::qt_formats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QImage, picture);
    QVERIFY(picture.save(path(name), format.constData()));
    QImage img;
    QVERIFY(convertir_image_bmp(img, path(name)));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    // These formats are lossless, so the decode must equal the source converted to RGB32 exactly.
    QCOMPARE(img, picture.convertToFormat(QImage::Format_RGB32));
}

void TestImageDecoder::transparency_is_shown_over_white()
{
    QImage alpha(4, 2, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    alpha.setPixel(0, 0, qRgba(255, 0, 0, 255));
    alpha.setPixel(1, 0, qRgba(0, 0, 0, 128));
    QVERIFY(alpha.save(path("alpha.png")));
    // Black at alpha 128 over white gives 127, with one level allowed either way. Untouched pixels
    // are transparent and come out white.
    const QImage img = convertir_image_bmp(path("alpha.png"));
    QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0));
    QVERIFY(std::abs(qRed(img.pixel(1, 0)) - 127) <= 1);
    QCOMPARE(img.pixel(3, 1), qRgb(255, 255, 255));
}

void TestImageDecoder::gif_gives_its_first_frame()
{
    // Two 5 x 3 frames are made, red then blue.
    if (!run("convert", {"-size", "5x3", "xc:red", "xc:blue", path("anim.gif")}))
        QSKIP("ImageMagick convert is not available");
    const QImage img = convertir_image_bmp(path("anim.gif"));
    QCOMPARE(img.size(), QSize(5, 3));
    QCOMPARE(img.pixel(2, 1), qRgb(255, 0, 0));
}

void TestImageDecoder::non_pictures_and_missing_files_leave_the_target_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("text file") << "notes.txt";
    QTest::newRow("jpe is not ours") << "page.jpe";
    QTest::newRow("missing jpeg") << "missing.jpg";
    QTest::newRow("missing png") << "missing.png";
    QTest::newRow("missing psd") << "missing.psd";
}

void TestImageDecoder::non_pictures_and_missing_files_leave_the_target()
{
    QFETCH(QString, name);
    // notes.txt and page.jpe are copies of page.jpg under names the decoder does not take. The
    // existence check keeps a rerun from failing the copy, and the missing rows stay absent.
    if (!QFile::exists(path(name)) && !name.startsWith("missing"))
        QVERIFY(QFile::copy(path("page.jpg"), path(name)));
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QImage before = img.copy();
    QVERIFY(!convertir_image_bmp(img, path(name)));
    // The target must come back exactly as before, unlike with damaged files, which empty it.
    QCOMPARE(img, before);
}

void TestImageDecoder::damaged_and_oversized_files_give_an_empty_picture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // A PNG under a JPEG name: the name picks the decoder.
    QTest::newRow("png named jpg") << "wrong.jpg" << read_all(path("src.png"));
    // The PNG signature is followed by ten bytes of text.
    QTest::newRow("garbage png") << "bad.png" << QByteArray("\x89PNG\r\n\x1a\nnot really", 18);
    QTest::newRow("empty bmp") << "empty.bmp" << QByteArray();

    // Frame header rewritten to 60000 x 60000: over the pixel limit.
    QByteArray huge = read_all(path("page.jpg"));
    // After the SOF0 marker come a 2-byte length and a precision byte, so the height is at offset
    // 5 and the width at offset 7, both big-endian.
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    huge[sof + 5] = char(0xEA);
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xEA);
    huge[sof + 8] = char(0x60);
    QTest::newRow("jpeg over the limit") << "huge.jpg" << huge;
    // 16384 x 16384 is within the limit, but a few hundred bytes of scan
    // cannot code its four million blocks.
    for (const char* source : {"page.jpg", "progressive.jpg"}) {
        QByteArray forged = read_all(path(source));
        // Baseline files hold SOF0 and progressive ones SOF2. The absent marker gives -1, so max
        // picks the one found.
        const qsizetype frame = std::max(forged.indexOf("\xFF\xC0"), forged.indexOf("\xFF\xC2"));
        forged[frame + 5] = char(0x40);
        forged[frame + 6] = char(0x00);
        forged[frame + 7] = char(0x40);
        forged[frame + 8] = char(0x00);
        // Each row is named by its source file, and both rows write forged.jpg.
        QTest::newRow(source) << "forged.jpg" << forged;
    }

    // The last scan of a progressive file repeated 600 times: each repeat is
    // another pass over the picture, so such files are cut short.
    const QByteArray prog = read_all(path("progressive.jpg"));
    const qsizetype last = prog.lastIndexOf("\xFF\xDA"), end = prog.lastIndexOf("\xFF\xD9");
    // Keeps everything before the end marker, appends the last scan 600 more times, then adds the
    // end marker.
    QTest::newRow("endless progressive scans")
        << "scans.jpg" << prog.left(end) + prog.mid(last, end - last).repeated(600) + prog.mid(end);

    // A bitmap header of 70 000 x 1 pixels.
    QByteArray bmp(54, '\0');
    auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The size field claims 280000 bytes of pixels, but only the 54-byte header is written.
    put32(2, 54 + 70000 * 4);
    put32(10, 54);
    put32(14, 40);
    put32(18, 70000);
    put32(22, 1);
    // One plane, 32 bits a pixel, and the compression field left at zero.
    bmp[26] = 1;
    bmp[28] = 32;
    QTest::newRow("bmp wider than 65535") << "wide.bmp" << bmp;

    // Headers within the pixel limit whose files are far too small for the
    // picture they claim (16384 x 16384, a gigabyte once decoded): refused
    // before any reader allocates the picture.
    for (const auto& [tag, forged] : forged_headers(16384, 16384))
        QTest::newRow(tag.constData())
            << QString::fromLatin1("forged." + tag.split(' ').front()) << forged;
}

void TestImageDecoder::damaged_and_oversized_files_give_an_empty_picture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(write_all(path(name), bytes));
    QImage img(3, 3, QImage::Format_RGB32);
    QVERIFY(!convertir_image_bmp(img, path(name)));
    QVERIFY(img.isNull());
    // The JPEG rows also go through the byte decoder and the decodability check, and both must
    // refuse them.
    if (name == u"forged.jpg" || name == u"huge.jpg") {
        QVERIFY(!decode_jpeg(bytes, img));
        QVERIFY(!jpeg_decodable(bytes));
    }
}

// A flat page written with optimal tables is the least data a JPEG can hold
// per pixel; it must still decode.
void TestImageDecoder::flat_jpeg_pages_decode_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("progressive");
    QTest::newRow("grey A4 at 600 dpi") << QSize(4960, 7016) << true << false;
    QTest::newRow("grey A4 at 600 dpi, progressive") << QSize(4960, 7016) << true << true;
    QTest::newRow("colour A4 at 300 dpi") << QSize(2480, 3508) << false << false;
    QTest::newRow("colour A4 at 300 dpi, progressive") << QSize(2480, 3508) << false << true;
}

void TestImageDecoder::flat_jpeg_pages_decode()
{
    QFETCH(QSize, size);
    QFETCH(bool, grey);
    QFETCH(bool, progressive);
    QImage page(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    page.fill(grey ? QColor(Qt::white) : QColor(250, 240, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QImageWriter writer(&buffer, "jpeg");
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(progressive);
    QVERIFY(writer.write(page));
    // One or two bits a block: the data is as short as it can be.
    const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    QVERIFY2(bytes.size() < blocks / 2, QByteArray::number(bytes.size()));
    QVERIFY(jpeg_decodable(bytes));
    QImage img;
    QVERIFY(decode_jpeg(bytes, img));
    QCOMPARE(img.size(), size);
    // The middle of the last row must match the fill colour, taken from the source's corner.
    const QImage corner = img.copy(size.width() / 2, size.height() - 1, 1, 1);
    QVERIFY(max_difference(corner, page.copy(0, 0, 1, 1).convertToFormat(QImage::Format_RGB32)) <=
            2);
}

void TestImageDecoder::large_pages_within_the_limit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::newRow("5800 x 5800 png") << "big.png" << QSize(5800, 5800) << int(QImage::Format_RGB32);
    QTest::newRow("grey A4 at 600 dpi, png")
        << "a4.png" << QSize(4960, 7016) << int(QImage::Format_Grayscale8);
    QTest::newRow("grey A4 at 600 dpi, tiff")
        << "a4.tif" << QSize(4960, 7016) << int(QImage::Format_Grayscale8);
    // The most pixels a byte of these formats can hold: a blank one-bit
    // page must not be taken for a forged header.
    QTest::newRow("blank one-bit png")
        << "blank.png" << QSize(16384, 2048) << int(QImage::Format_Mono);
    QTest::newRow("blank pbm") << "blank.pbm" << QSize(16384, 2048) << int(QImage::Format_Mono);
}

void TestImageDecoder::large_pages_within_the_limit()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, format);
    QImage page(size, QImage::Format(format));
    QRgb colour = qRgb(10, 120, 230);
    if (format == QImage::Format_Grayscale8)
        colour = qRgb(90, 90, 90);
    // A one-bit page is filled with index 0, and its colour is read back from the picture, since
    // the colour table decides it.
    if (format == QImage::Format_Mono) {
        page.fill(0);
        colour = page.pixel(0, 0);
    } else {
        page.fill(QColor(colour));
    }
    QVERIFY(page.save(path(name)));
    // Frees the source before decoding, so both large pictures are never held at once.
    page = QImage();
    QImage img;
    QVERIFY(convertir_image_bmp(img, path(name)));
    QCOMPARE(img.size(), size);
    // The bottom-right pixel shows that the whole picture was decoded.
    QCOMPARE(img.pixel(size.width() - 1, size.height() - 1), colour);
    // The large file is removed at once rather than left for the directory's cleanup.
    QFile::remove(path(name));
}

QTEST_MAIN(TestImageDecoder)
#include "tst_image_decoder.moc"
