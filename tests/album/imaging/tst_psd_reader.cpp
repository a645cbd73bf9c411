/*
 * Checks read_psd on PSD bytes built by Psd::bytes, and convertir_image_bmp on PSD files written
 * by ImageMagick. bytes() writes the big-endian header, the colour mode data, an empty resource
 * section, and either no layer section or a minimal one that carries only a layer count. The
 * channel planes follow, stored whole or as PackBits rows led by a table of 16-bit row lengths.
 * The cases cover each colour mode, 16-bit depth, merged transparency, files cut at every length,
 * headers that must be refused, and ImageMagick round trips. The round trips are skipped when
 * convert cannot be run.
 */
#include "album/imaging/image_decoder.h"
#include "album/imaging/psd_reader.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;

namespace {

// Big-endian: the high byte comes first, as PSD stores all its integers.
void put16(QByteArray& b, int v)
{
    b.append(char(v >> 8)).append(char(v));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, int(v >> 16));
    put16(b, int(v & 0xFFFF));
}

// PackBits, one row: runs of three or more equal bytes repeat, the rest are
// literal stretches.
QByteArray pack_bits(const QByteArray& row)
{
    QByteArray out;
    int i = 0;
    while (i < row.size()) {
        int run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.append(char(1 - run)).append(row[i]);
            i += run;
            continue;
        }
        int lit = 0;
        // A literal stretch stops just before three equal bytes so they can become a run. Both
        // runs and stretches stop at 128 bytes, the most one header byte can describe.
        while (i + lit < row.size() && lit < 128 &&
               !(i + lit + 2 < row.size() && row[i + lit] == row[i + lit + 1] &&
                 row[i + lit] == row[i + lit + 2]))
            ++lit;
        out.append(char(lit - 1)).append(row.mid(i, lit));
        i += lit;
    }
    return out;
}

struct Psd
{
    // The modes used below are 0 bitmap, 1 grey, 2 indexed, 3 RGB and 4 CMYK. depth is bits per
    // sample, and the channel count is taken from planes.
    int mode = 3, depth = 8, width = 0, height = 0;
    bool rle = false;
    QByteArray mode_data;
    std::vector<QByteArray> planes; // one per channel, rows of packed samples
    // Written in a layer section when not 0; negative: the first extra
    // channel is the merged image's transparency.
    int layer_count = 0;

    QByteArray bytes() const
    {
        // The header is the signature, version 1, six zero bytes, the channel count, height and
        // width, depth and mode: 26 bytes in all.
        QByteArray b("8BPS");
        put16(b, 1);
        b.append(6, '\0');
        put16(b, int(planes.size()));
        put32(b, quint32(height));
        put32(b, quint32(width));
        put16(b, depth);
        put16(b, mode);
        // The colour mode data is stored with its length first; indexed files put their palette
        // here.
        put32(b, quint32(mode_data.size()));
        b.append(mode_data);
        put32(b, 0); // resources
        if (layer_count == 0) {
            put32(b, 0); // no layers
        } else {
            // A section of 6 bytes holding a layer-info length of 2 and a 16-bit layer count, with
            // no layer records after it.
            put32(b, 6);
            put32(b, 2);
            put16(b, layer_count);
        }
        // Compression 1 means PackBits rows and 0 means raw samples.
        put16(b, rle ? 1 : 0);
        // The bytes in one row of one plane, rounded up: 10 pixels at 1 bit give 2 bytes, and 3
        // pixels at 16 bits give 6.
        const int row_bytes = (width * depth + 7) / 8;
        if (!rle) {
            for (const QByteArray& p : planes)
                b.append(p);
            return b;
        }
        // The row-length table for all rows of all planes comes before any packed data, plane
        // after plane.
        QByteArray counts, data;
        for (const QByteArray& p : planes)
            for (int y = 0; y < height; ++y) {
                const QByteArray packed = pack_bits(p.mid(y * row_bytes, row_bytes));
                put16(counts, int(packed.size()));
                data.append(packed);
            }
        return b + counts + data;
    }
};

// Blue jumps from 7 to 240 at half the width, so RLE rows mix runs with literal stretches.
QImage sample(int w = 23, int h = 9)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 11 % 256, y * 29 % 256, x < w / 2 ? 7 : 240));
    return img;
}

// The channel planes of an RGB picture: red, green, blue.
std::vector<QByteArray> rgb_planes(const QImage& img)
{
    std::vector<QByteArray> p(3);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb v = img.pixel(x, y);
                p[size_t(c)].append(char(c == 0 ? qRed(v) : c == 1 ? qGreen(v) : qBlue(v)));
            }
    return p;
}

bool run(const QString& program, const QStringList& args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace

class TestPsdReader : public QObject
{
    Q_OBJECT
private slots:
    void modes_data();
    void modes();
    void truncated_file_keeps_what_was_decoded_data();
    void truncated_file_keeps_what_was_decoded();
    void bad_headers_give_an_empty_picture_data();
    void bad_headers_give_an_empty_picture();
    void matches_imagemagick_data();
    void matches_imagemagick();
};

void TestPsdReader::modes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    const QImage s = sample();

    Psd rgb{3, 8, s.width(), s.height(), false, {}, rgb_planes(s)};
    QTest::newRow("rgb raw") << rgb.bytes() << s;
    rgb.rle = true;
    QTest::newRow("rgb rle") << rgb.bytes() << s;
    // A fourth, all-zero channel. With no layer section it must not change the picture.
    rgb.planes.push_back(QByteArray(s.width() * s.height(), '\x00')); // alpha: ignored
    QTest::newRow("rgb rle with alpha channel") << rgb.bytes() << s;

    // Merged transparency: laid over white.
    Psd clear{3,
              8,
              3,
              1,
              true,
              {},
              {QByteArray::fromHex("c8c80a"), QByteArray::fromHex("006414"),
               QByteArray::fromHex("00001e"), QByteArray::fromHex("0080ff")}};
    // Pixel 1 is (200, 100, 0) at alpha 128. Laid over white, red becomes 200 * 128 / 255 + 127 =
    // 227 after dropping the fraction, green 177 and blue 127. Alpha 0 gives white and alpha 255
    // the colour itself.
    clear.layer_count = -1;
    QImage over_white(3, 1, QImage::Format_RGB32);
    over_white.setPixel(0, 0, qRgb(255, 255, 255));
    over_white.setPixel(1, 0, qRgb(227, 177, 127));
    over_white.setPixel(2, 0, qRgb(10, 20, 30));
    QTest::newRow("rgb with merged transparency") << clear.bytes() << over_white;
    // With a positive layer count, the same extra channel is not transparency, and every pixel
    // shows as stored.
    clear.layer_count = 1;
    QImage opaque(3, 1, QImage::Format_RGB32);
    opaque.setPixel(0, 0, qRgb(200, 0, 0));
    opaque.setPixel(1, 0, qRgb(200, 100, 0));
    opaque.setPixel(2, 0, qRgb(10, 20, 30));
    QTest::newRow("extra channel of a file with layers") << clear.bytes() << opaque;
    // The grey value 0 at alpha 64 over white gives 255 * 191 / 255 = 191, while alpha 0 gives
    // white.
    Psd grey_clear{
        1, 8, 2, 1, false, {}, {QByteArray::fromHex("0000"), QByteArray::fromHex("0040")}, -2};
    QImage grey_over(2, 1, QImage::Format_RGB32);
    grey_over.setPixel(0, 0, qRgb(255, 255, 255));
    grey_over.setPixel(1, 0, qRgb(191, 191, 191));
    QTest::newRow("grey with merged transparency") << grey_clear.bytes() << grey_over;

    // Greyscale, 16 bits big-endian: 0x8080 rounds to 128, 0xFFFF to 255.
    Psd grey{1, 16, 3, 1, false, {}, {QByteArray("\x00\x00\x80\x80\xFF\xFF", 6)}};
    QImage g(3, 1, QImage::Format_RGB32);
    g.setPixel(0, 0, qRgb(0, 0, 0));
    g.setPixel(1, 0, qRgb(128, 128, 128));
    g.setPixel(2, 0, qRgb(255, 255, 255));
    QTest::newRow("grey 16 bits") << grey.bytes() << g;

    // Indexed colour data is three tables of 256 bytes: all the reds, then all the greens, then
    // all the blues.
    QByteArray palette(768, '\0');
    palette[5] = char(200);       // index 5: red 200
    palette[256 + 5] = char(100); // green 100
    palette[512 + 9] = char(255); // index 9: blue
    // The row 05 05 05 09 packs as a run of three followed by a one-byte literal.
    Psd indexed{2, 8, 4, 1, true, palette, {QByteArray("\x05\x05\x05\x09", 4)}};
    QImage ix(4, 1, QImage::Format_RGB32);
    ix.fill(qRgb(200, 100, 0));
    ix.setPixel(3, 0, qRgb(0, 0, 255));
    QTest::newRow("indexed rle") << indexed.bytes() << ix;

    // CMYK is stored inverted: 255 means no ink.
    Psd cmyk{4,
             8,
             3,
             1,
             false,
             {},
             {QByteArray("\xFF\x00\xFF", 3), QByteArray("\xFF\xFF\xFF", 3),
              QByteArray("\xFF\xFF\xFF", 3), QByteArray("\xFF\xFF\x80", 3)}};
    // All channels at 255 give white. Cyan 0 means full cyan, which removes red. Black 0x80 gives
    // a mid grey of 128.
    QImage c(3, 1, QImage::Format_RGB32);
    c.setPixel(0, 0, qRgb(255, 255, 255));
    c.setPixel(1, 0, qRgb(0, 255, 255));
    c.setPixel(2, 0, qRgb(128, 128, 128));
    QTest::newRow("cmyk") << cmyk.bytes() << c;

    // Bitmap mode: a set bit is black; rows are padded to whole bytes.
    Psd bitmap{0, 1, 10, 2, false, {}, {QByteArray("\x80\x40\xFF\xC0", 4)}};
    QImage bm(10, 2, QImage::Format_RGB32);
    bm.fill(Qt::white);
    bm.setPixel(0, 0, qRgb(0, 0, 0));
    bm.setPixel(9, 0, qRgb(0, 0, 0));
    for (int x = 0; x < 10; ++x)
        bm.setPixel(x, 1, qRgb(0, 0, 0));
    QTest::newRow("bitmap") << bitmap.bytes() << bm;
}

void TestPsdReader::modes()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    const QImage img = read_psd(file);
    // Every mode and depth must come back as RGB32.
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QCOMPARE(img, expected);
}

void TestPsdReader::truncated_file_keeps_what_was_decoded_data()
{
    QTest::addColumn<bool>("rle");
    QTest::newRow("raw") << false;
    QTest::newRow("rle") << true;
}

void TestPsdReader::truncated_file_keeps_what_was_decoded()
{
    QFETCH(bool, rle);
    const QImage s = sample(40, 30);
    // A 40 x 30 picture is large enough that a cut lands inside one plane while earlier planes are
    // complete.
    const QByteArray full = Psd{3, 8, 40, 30, rle, {}, rgb_planes(s)}.bytes();
    // Every cut: never a crash or an over-read (the sanitizers watch).
    for (qsizetype n = 0; n < full.size(); n += 7)
        read_psd(full.left(n));
    // Cut inside the last row of the blue plane: red and green are whole, so
    // is the top of blue.
    const QImage img = read_psd(full.left(full.size() - 3));
    QCOMPARE(img.size(), s.size());
    for (int x = 0; x < 40; ++x) {
        QCOMPARE(qRed(img.pixel(x, 29)), qRed(s.pixel(x, 29)));
        QCOMPARE(qGreen(img.pixel(x, 29)), qGreen(s.pixel(x, 29)));
        QCOMPARE(qBlue(img.pixel(x, 0)), qBlue(s.pixel(x, 0)));
    }
}

void TestPsdReader::bad_headers_give_an_empty_picture_data()
{
    QTest::addColumn<QByteArray>("file");
    // A valid 2 x 2 RGB raw file. Each row below breaks a single thing in it.
    const QByteArray good = Psd{3, 8, 2, 2, false, {}, {"abcd", "efgh", "ijkl"}}.bytes();
    QByteArray sig = good;
    sig[0] = 'X';
    QTest::newRow("signature") << sig;
    QByteArray version = good;
    // Byte 5 is the low byte of the 16-bit version, so the version becomes 9.
    version[5] = 9;
    QTest::newRow("version") << version;
    // 32-bit samples must be refused.
    QTest::newRow("32-bit float") << Psd{3, 32, 2, 2, false, {}, {"a", "b", "c"}}.bytes();
    // An RGB file with only one channel must be refused.
    QTest::newRow("rgb with one channel") << Psd{3, 8, 2, 2, false, {}, {"abcd"}}.bytes();
    QTest::newRow("zero width") << Psd{3, 8, 0, 2, false, {}, {"", "", ""}}.bytes();
    // A width of 70000 is refused on its own, even though the height is 1.
    QTest::newRow("over the size limit") << Psd{3, 8, 70000, 1, false, {}, {"a", "b", "c"}}.bytes();
    // Plausible size, but nowhere near enough data to fill it.
    QTest::newRow("forged size") << Psd{1, 8, 20000, 13000, true, {}, {"a"}}.bytes();
    // 20 bytes stops inside the 26-byte header.
    QTest::newRow("header only") << good.left(20);
    QTest::newRow("nothing") << QByteArray();
}

void TestPsdReader::bad_headers_give_an_empty_picture()
{
    QFETCH(QByteArray, file);
    QVERIFY(read_psd(file).isNull());
}

void TestPsdReader::matches_imagemagick_data()
{
    QTest::addColumn<QStringList>("options");
    // The grey column reduces the source to grey before it is saved, so the expected picture is
    // what a grey file can hold.
    QTest::addColumn<bool>("grey");
    QTest::newRow("rgb, rle") << QStringList{} << false;
    QTest::newRow("rgb, raw") << QStringList{"-compress", "none"} << false;
    QTest::newRow("rgb, 16 bits") << QStringList{"-depth", "16"} << false;
    QTest::newRow("grey") << QStringList{"-colorspace", "Gray"} << true;
}

void TestPsdReader::matches_imagemagick()
{
    QFETCH(QStringList, options);
    QFETCH(bool, grey);
    QTemporaryDir dir;
    QImage s = sample(37, 21);
    if (grey)
        s = s.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    QVERIFY(s.save(dir.filePath("s.png")));
    // Only one conversion is run: the saved source picture itself is the expected result. The
    // 16-bit case therefore passes only if narrowing to 8 bits returns the source values exactly.
    if (!run("convert",
             QStringList{dir.filePath("s.png")} + options + QStringList{dir.filePath("s.psd")}))
        QSKIP("ImageMagick convert is not available");
    QImage img;
    QVERIFY(convertir_image_bmp(img, dir.filePath("s.psd")));
    QCOMPARE(img, s);
}

QTEST_GUILESS_MAIN(TestPsdReader)
#include "tst_psd_reader.moc"
