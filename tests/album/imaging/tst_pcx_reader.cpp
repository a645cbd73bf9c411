/*
 * Checks read_pcx on PCX bytes assembled in memory, and convertir_image_bmp on files written by
 * ImageMagick. Pcx::bytes builds the 128-byte header, appends the scan lines raw or run-length
 * encoded, and may append a 256-colour palette. sample and truecolour supply test pictures and
 * their three-plane 24-bit form, and row builds one-row expected pictures. The cases cover several
 * depths and plane layouts, files cut at every length, headers that must be refused, and a
 * comparison with ImageMagick's own rendering. That last case is skipped when the convert program
 * cannot be run.
 */
#include "album/imaging/image_decoder.h"
#include "album/imaging/pcx_reader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;

namespace {

// The fields describe one PCX file. bytes() turns them into the file's bytes and does not check
// that they agree with each other, so tests can build files the reader must refuse.
struct Pcx
{
    // bpp is bits per pixel in each plane. bytes_per_line is the stored length of one plane's line
    // and goes into the header as is.
    int bpp = 8, planes = 1, width = 0, height = 0, bytes_per_line = 0;
    bool rle = true;
    QByteArray header_palette; // up to 48 bytes
    QByteArray lines;          // decoded scan lines, planes after each other
    QByteArray end_palette;    // 768 bytes, or empty

    QByteArray bytes() const
    {
        // Header fields left unset stay zero; this includes xmin and ymin at offsets 4 and 6.
        QByteArray b(128, '\0');
        b[0] = 0x0A;
        b[1] = 5;
        b[2] = rle ? 1 : 0;
        b[3] = char(bpp);
        auto put16 = [&b](int at, int v) {
            b[at] = char(v);
            b[at + 1] = char(v >> 8);
        };
        // The header holds the last column and row, stored low byte first: a width of 13 is
        // written as bytes 12 and 0 at offsets 8 and 9.
        put16(8, width - 1);
        put16(10, height - 1);
        // The header palette starts at offset 16. Up to 48 bytes fit before the planes byte at
        // offset 65.
        b.replace(16, header_palette.size(), header_palette);
        b[65] = char(planes);
        put16(66, bytes_per_line);
        // Uncompressed files carry the lines exactly as given, padding included.
        if (!rle) {
            b.append(lines);
        } else {
            // Runs of up to 63; a lone byte of 0xC0 or more needs a run of one.
            for (qsizetype i = 0; i < lines.size();) {
                qsizetype run = 1;
                while (i + run < lines.size() && run < 63 && lines[i + run] == lines[i])
                    ++run;
                if (run > 1 || (uchar(lines[i]) & 0xC0) == 0xC0)
                    b.append(char(0xC0 | run));
                b.append(lines[i]);
                i += run;
            }
        }
        // The end palette is written after a 0x0C marker byte.
        if (!end_palette.isEmpty())
            b.append('\x0C').append(end_palette);
        return b;
    }
};

// The blue value switches between 3 and 0xC5 every four columns. Since 0xC5 has its two top bits
// set, the encoder must give it a count byte even when it stands alone.
QImage sample(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 13 % 256, 255 - y * 17 % 256, (x / 4) % 2 ? 0xC5 : 3));
    return img;
}

// 24-bit lines: red, green and blue planes, each padded to an even length.
Pcx truecolour(const QImage& img)
{
    // bytes_per_line is the width rounded up to even, so width 13 gives 14, and the pad byte stays
    // zero.
    Pcx p{8, 3, img.width(), img.height(), (img.width() + 1) & ~1, true, {}, {}, {}};
    for (int y = 0; y < img.height(); ++y)
        for (int c = 0; c < 3; ++c) {
            QByteArray line(p.bytes_per_line, '\0');
            for (int x = 0; x < img.width(); ++x) {
                const QRgb v = img.pixel(x, y);
                line[x] = char(c == 0 ? qRed(v) : c == 1 ? qGreen(v) : qBlue(v));
            }
            p.lines.append(line);
        }
    return p;
}

// Builds a one-row RGB32 picture from a list of colours, used as the expected result.
QImage row(std::initializer_list<QRgb> colours)
{
    QImage img(int(colours.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (QRgb c : colours)
        img.setPixel(x++, 0, c);
    return img;
}

// Returns false when the program is not on the search path, fails to finish within 60 seconds, or
// exits with a non-zero code. Callers then skip the test rather than fail it.
bool run(const QString& program, const QStringList& args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace

class TestPcxReader : public QObject
{
    Q_OBJECT
private slots:
    void depths_data();
    void depths();
    void truncated_file_keeps_whole_rows();
    void bad_headers_give_an_empty_picture_data();
    void bad_headers_give_an_empty_picture();
    void matches_imagemagick_data();
    void matches_imagemagick();
};

void TestPcxReader::depths_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    // An odd width of 13 makes every line carry one pad byte.
    const QImage s = sample(13, 5);
    Pcx tc = truecolour(s);
    QTest::newRow("24 bits, rle, odd width") << tc.bytes() << s;
    tc.rle = false;
    QTest::newRow("24 bits, raw") << tc.bytes() << s;

    // The palette has 256 entries of three bytes: entry 7 is set to red 255 and entry 200 to green
    // 128.
    QByteArray pal(768, '\0');
    pal[3 * 7] = char(255);
    pal[3 * 200 + 1] = char(128);
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 128, 0);
    // Three pixels with a line of 4 bytes: indices 7, 200 (0xC8) and 7, then a pad byte that must
    // not show.
    Pcx p8{8, 1, 3, 1, 4, true, {}, QByteArray("\x07\xC8\x07\x00", 4), pal};
    QTest::newRow("8 bits with end palette") << p8.bytes() << row({red, green, red});
    p8.end_palette.clear();
    // With no end palette, each 8-bit index is read as a grey level, so index 7 becomes (7, 7, 7).
    QTest::newRow("8 bits without palette: grey")
        << p8.bytes() << row({qRgb(7, 7, 7), qRgb(200, 200, 200), qRgb(7, 7, 7)});

    // One run of four bytes covers both lines of a 2 x 2 picture.
    QByteArray crossing(128, '\0');
    // Built as a raw file so that bytes() adds no lines. Byte 2 is then switched to RLE by hand,
    // and the single run C4 09 (four bytes of 9) fills both 2-byte lines.
    crossing = Pcx{8, 1, 2, 2, 2, false, {}, {}, {}}.bytes();
    crossing[2] = 1;
    crossing.append("\xC4\x09", 2);
    QImage grey9(2, 2, QImage::Format_RGB32);
    grey9.fill(qRgb(9, 9, 9));
    QTest::newRow("run across a line end") << crossing << grey9;

    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // A1 0 bits = 1010 0000 and 0x40 = 0100 0000 set pixels 0, 2 and 9 out of ten. With an
    // all-zero header palette, set bits must still read as white and clear bits as black.
    QTest::newRow("1 bit, blank header palette")
        << Pcx{1, 1, 10, 1, 2, true, {}, QByteArray("\xA0\x40", 2), {}}.bytes()
        << row({white, black, white, black, black, black, black, black, black, white});

    // Entry i of this 16-colour header palette has red i * 16, so index 5 is red 80 and index 8 is
    // red 128.
    QByteArray ega(48, '\0');
    for (int i = 0; i < 16; ++i)
        ega[3 * i] = char(i * 16); // colour i: red i * 16
    // Pixel 0 has bits in planes 0 and 2 (index 5), pixel 1 in plane 3 (8).
    Pcx planar{1, 4, 2, 1, 2, true, ega, QByteArray("\x80\x00\x00\x00\x80\x00\x40\x00", 8), {}};
    QTest::newRow("1 bit, 4 planes") << planar.bytes() << row({qRgb(80, 0, 0), qRgb(128, 0, 0)});
    // High nibble first: 0x5F 0x20 gives indices 5, 15 and 2, that is red 80, 240 and 32; the last
    // nibble is padding.
    QTest::newRow("4 bits packed")
        << Pcx{4, 1, 3, 1, 2, true, ega, QByteArray("\x5F\x20", 2), {}}.bytes()
        << row({qRgb(80, 0, 0), qRgb(240, 0, 0), qRgb(32, 0, 0)});
}

void TestPcxReader::depths()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    const QImage img = read_pcx(file);
    // Every depth and layout must come back as RGB32, the format the expected pictures use.
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QCOMPARE(img, expected);
}

void TestPcxReader::truncated_file_keeps_whole_rows()
{
    const QImage s = sample(30, 20);
    const QByteArray full = truecolour(s).bytes();
    for (qsizetype n = 0; n < full.size(); n += 5)
        read_pcx(full.left(n)); // never a crash or an over-read
    // Half of the file still holds several whole rows. The top three must match the source, and
    // the last row, never reached, must stay black.
    const QImage img = read_pcx(full.left(full.size() / 2));
    QCOMPARE(img.size(), s.size());
    QCOMPARE(img.copy(0, 0, 30, 3), s.copy(0, 0, 30, 3));
    QCOMPARE(img.pixel(5, 19), qRgb(0, 0, 0));
    // 129 bytes is the header plus one data byte, which is less than a row, so the result must be
    // empty.
    QVERIFY(read_pcx(full.left(129)).isNull()); // not even one row
}

void TestPcxReader::bad_headers_give_an_empty_picture_data()
{
    QTest::addColumn<QByteArray>("file");
    // A valid 2 x 1 8-bit file. Each row below breaks a single thing in it.
    const QByteArray good = Pcx{8, 1, 2, 1, 2, true, {}, "ab", {}}.bytes();
    QByteArray maker = good;
    maker[0] = 0x0B;
    QTest::newRow("maker byte") << maker;
    // Two planes of 8 bits each is a layout the reader must refuse.
    QTest::newRow("8 bits in 2 planes") << Pcx{8, 2, 2, 1, 2, true, {}, "abcd", {}}.bytes();
    // Only 4 bytes per line cannot hold 9 pixels of 8 bits.
    QTest::newRow("line shorter than the width")
        << Pcx{8, 1, 9, 1, 4, true, {}, "abcd", {}}.bytes();
    QByteArray backwards = good;
    // Byte 4 is the low byte of xmin. With 5 there and xmax 1, the width would be negative.
    backwards[4] = 5; // xmin after xmax
    QTest::newRow("xmin after xmax") << backwards;
    // The fields agree with each other, but the file holds only two data bytes for a 60000 x 4000
    // three-plane picture.
    QTest::newRow("forged size") << Pcx{8, 3, 60000, 4000, 60000, true, {}, "ab", {}}.bytes();
    // 100 bytes stops before the end of the 128-byte header.
    QTest::newRow("header cut") << good.left(100);
}

void TestPcxReader::bad_headers_give_an_empty_picture()
{
    QFETCH(QByteArray, file);
    QVERIFY(read_pcx(file).isNull());
}

void TestPcxReader::matches_imagemagick_data()
{
    // The options go between the input and output names on the convert command line.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("true colour") << QStringList{};
    QTest::newRow("palette") << QStringList{"-type", "Palette"};
    QTest::newRow("two colours") << QStringList{"-monochrome"};
}

void TestPcxReader::matches_imagemagick()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    // An odd width of 41 makes ImageMagick pad each line too.
    QVERIFY(sample(41, 17).save(dir.filePath("s.png")));
    // The reference is ImageMagick's own rendering of the same options as a PPM file.
    if (!run("convert",
             QStringList{dir.filePath("s.png")} + options + QStringList{dir.filePath("s.pcx")}) ||
        !run("convert",
             QStringList{dir.filePath("s.png")} + options + QStringList{dir.filePath("ref.ppm")}))
        QSKIP("ImageMagick convert is not available");
    QImage img;
    // convertir_image_bmp reads the file at the given path into img and returns whether it
    // succeeded.
    QVERIFY(convertir_image_bmp(img, dir.filePath("s.pcx")));
    // Qt's PPM reader loads the reference, which is converted to RGB32 so it can be compared with
    // the decoded picture.
    QCOMPARE(img, QImage(dir.filePath("ref.ppm")).convertToFormat(QImage::Format_RGB32));
}

QTEST_GUILESS_MAIN(TestPcxReader)
#include "tst_pcx_reader.moc"
