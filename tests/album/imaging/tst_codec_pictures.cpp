// WebP, AVIF, JPEG XL and HEIF pages: made by each format's own encoder from
// pictures drawn here, read back through the program's one decoder.
#include "album/imaging/image_decoder.h"
#include "album/imaging/jpeg_decoder.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace mxz;

namespace {

// A page-like picture: gradients, flat blocks and hard edges in red and blue,
// so that swapped channels or a turned picture show at once.
QImage sample(int w = 96, int h = 64)
{
    // Each pixel carries x in red, y in green, and a blue that flips between 40 and 220 on
    // diagonal bands 32 pixels wide. At (48, 32) of the default 96 x 64 picture, red and green are
    // both 48 * 255 / 96 = 127, and blue is 40 because (48 + 32) % 64 = 16.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) % 64 < 32 ? 40 : 220));
    QPainter p(&img);
    // The blocks scale with the picture: on 96 x 64 the red one covers 24 x 16 pixels from (8, 8),
    // and the blue one covers 32 x 21 from (40, 32).
    p.fillRect(w / 12, h / 8, w / 4, h / 4, QColor(200, 30, 30));
    p.fillRect(w * 5 / 12, h / 2, w / 3, h / 3, QColor(20, 40, 200));
    return img;
}

// Four flat quarters: red, green, blue and white.
QImage quarters(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    // The right and bottom quarters take w - w / 2 so that odd sizes leave no unpainted column;
    // for w = 5 the left part is 2 wide and the right part 3.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return img;
}

// Transparent, opaque red and half-covered black pixels.
QImage with_alpha()
{
    // Columns 0 and 1 are opaque red, columns 4 and 5 are black at alpha 128, and the rest, column
    // 7 among them, stay fully transparent.
    QImage img(8, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) {
        img.setPixel(0, y, qRgba(255, 0, 0, 255));
        img.setPixel(1, y, qRgba(255, 0, 0, 255));
        img.setPixel(4, y, qRgba(0, 0, 0, 128));
        img.setPixel(5, y, qRgba(0, 0, 0, 128));
    }
    return img;
}

bool run(const QString& program, const QStringList& args)
{
    // A missing program gives false rather than an error, so callers can skip the row.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess p;
    p.start(program, args);
    // Waits up to two minutes; a timeout, a crash or a nonzero exit code all count as failure.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which callers treat as failure or as an empty
    // input.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write_all(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // Succeeds only when every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Mean and largest channel difference.
std::pair<double, int> difference(const QImage& a, const QImage& b)
{
    // Both pictures must have the same size, which callers check first; b is read at a's
    // coordinates.
    qint64 sum = 0;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                sum += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    // The mean divides by every channel value compared, so a 96 x 64 page gives 3 * 96 * 64 =
    // 18432 values.
    return {double(sum) / (3.0 * a.width() * a.height()), worst};
}

bool near(QRgb a, QRgb b, int tolerance)
{
    // Alpha is ignored, and each colour channel must be within tolerance on its own.
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// An encoder run: the program and its arguments, where %in and %out stand
// for the source picture and the file made.
struct Encoding
{
    QString program;
    QStringList args;
};

// In each argument, %in is replaced and then %out, so one argument may hold both; other
// placeholders such as %next and %gif are left for the caller to replace.
QStringList fill(const QStringList& args, const QString& in, const QString& out)
{
    QStringList r;
    for (QString a : args)
        r << a.replace("%in", in).replace("%out", out);
    return r;
}

// A JPEG XL codestream header claiming a side x side picture: SizeHeader with
// a 30-bit height and a 1:1 ratio, then all-default metadata.
QByteArray forged_jxl(quint32 side)
{
    // Bits are packed from the least significant end of one 64-bit word and written out low byte
    // first.
    QByteArray out("\xff\x0a", 2);
    quint64 bits = 0;
    int n = 0;
    // put places count bits of value above the n bits already placed.
    auto put = [&](quint64 value, int count) {
        bits |= value << n;
        n += count;
    };
    put(0, 1); // not small
    put(3, 2); // height: 30 bits + 1
    // The 30-bit field holds side - 1, so side must be at least 1; a side of 100000 is stored as
    // 99999.
    put(side - 1, 30);
    put(1, 3); // width ratio 1:1
    put(1, 1); // metadata all default
    put(1, 1); // transform data all default
    // The fields take 1 + 2 + 30 + 3 + 1 + 1 = 38 bits, so (38 + 7) / 8 = 5 bytes follow the two
    // signature bytes.
    for (int i = 0; i < (n + 7) / 8; ++i)
        out += char(bits >> (8 * i));
    // The zero bytes give a reader something to parse after the header, with no picture data in
    // them.
    return out + QByteArray(64, '\0');
}

// Rewrites the first 'ispe' box of an ISO media file (AVIF, HEIF) to claim
// w x h pixels.
QByteArray forged_ispe(QByteArray file, quint32 w, quint32 h)
{
    // Only the first match is rewritten. When no ispe box is found, or its box is too short, the
    // result is empty and the row then holds an empty file.
    const qsizetype at = file.indexOf("ispe");
    if (at < 0 || at + 16 > file.size())
        return {};
    // After the four-character type come 4 bytes of version and flags, then the 32-bit width and
    // height, both big-endian.
    qToBigEndian(w, file.data() + at + 8); // after the type, version and flags
    qToBigEndian(h, file.data() + at + 12);
    return file;
}

// A WebP file whose extended header announces an animation on a w x h canvas.
QByteArray forged_webp_canvas(quint32 w, quint32 h)
{
    // The VP8X payload is 10 bytes: a flags byte, three reserved bytes, then canvas width - 1 and
    // height - 1 as 24-bit little-endian numbers.
    QByteArray vp8x(10, '\0');
    vp8x[0] = 0x02; // animation
    for (int i = 0; i < 3; ++i) {
        // A width of 70000 is stored as 69999, which fits the 24-bit field.
        vp8x[4 + i] = char((w - 1) >> (8 * i));
        vp8x[7 + i] = char((h - 1) >> (8 * i));
    }
    QByteArray anim("ANIM", 4);
    // The ANIM payload is 6 bytes, all left at zero, and no frame chunks follow it.
    anim += QByteArray("\x06\0\0\0", 4) + QByteArray(6, '\0');
    QByteArray body = QByteArray("WEBPVP8X") + QByteArray("\x0a\0\0\0", 4) + vp8x + anim;
    QByteArray size(4, '\0');
    // The RIFF size counts everything after itself: 4 + 4 + 4 + 10 + 4 + 4 + 6 = 36 bytes, so the
    // whole file is 44 bytes.
    qToLittleEndian(quint32(body.size()), size.data());
    return QByteArray("RIFF") + size + body;
}

} // namespace

// Lets Encoding be used as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Encoding)

class TestCodecPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pages_decode_data();
    void pages_decode();
    void transparency_is_shown_over_white_data();
    void transparency_is_shown_over_white();
    void animations_give_their_first_frame_data();
    void animations_give_their_first_frame();
    void damaged_and_oversized_files_give_an_empty_picture_data();
    void damaged_and_oversized_files_give_an_empty_picture();
    void large_pages_decode_reduced_for_a_box_data();
    void large_pages_decode_reduced_for_a_box();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Runs the encoder; QSKIP-worthy false when the tool is missing.
    bool encode(const Encoding& e, const QString& in, const QString& out)
    {
        return run(e.program, fill(e.args, path(in), path(out)));
    }
    // Every file of the run lives here, and the files are removed with the directory when the test
    // object is destroyed.
    QTemporaryDir dir_;
};

// Writes the sources that the tests encode from. Data functions run after this, so they too may
// encode page.png.
void TestCodecPictures::initTestCase()
{
    QVERIFY(dir_.isValid());
    QVERIFY(sample().save(path("page.png")));
    // This is the JPEG source for the row that recompresses a JPEG.
    QVERIFY(sample().save(path("page.jpg"), "JPEG", 90));
    QVERIFY(with_alpha().save(path("alpha.png")));
}

void TestCodecPictures::pages_decode_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Encoding>("encoding");
    // Largest mean difference allowed: lossy coding blurs the hard edges of
    // this small page; swapped channels or a shifted picture differ by tens.
    QTest::addColumn<double>("mean");
    // These cwebp arguments are shared; each row puts its quality or lossless switch in front of
    // them.
    const QStringList cwebp{"-quiet", "%in", "-o", "%out"};
    QTest::newRow("webp lossy") << "page.png"
                                << "lossy.webp"
                                << Encoding{"cwebp", QStringList{"-q", "90"} + cwebp} << 8.0;
    QTest::newRow("webp lossless")
        << "page.png"
        << "lossless.WEBP" << Encoding{"cwebp", QStringList{"-lossless"} + cwebp} << 0.0;
    // Three rows encode the same page at 8, 10 and 12 bits per channel, and all are held to the
    // same mean.
    for (const char* depth : {"8", "10", "12"})
        QTest::newRow(qPrintable(QStringLiteral("avif %1-bit").arg(depth)))
            << "page.png" << QStringLiteral("d%1.avif").arg(depth)
            << Encoding{"avifenc",
                        {"-s", "8", "-d", depth, "--min", "0", "--max", "10", "%in", "%out"}}
            << 4.0;
    QTest::newRow("avif lossless 4:4:4")
        << "page.png"
        << "lossless.avif" << Encoding{"avifenc", {"-s", "8", "-l", "%in", "%out"}} << 0.0;
    QTest::newRow("jxl codestream")
        << "page.png"
        << "bare.jxl" << Encoding{"cjxl", {"%in", "%out", "-d", "1", "--container=0", "--quiet"}}
        << 8.0;
    QTest::newRow("jxl container, lossless")
        << "page.png"
        << "boxed.jxl" << Encoding{"cjxl", {"%in", "%out", "-d", "0", "--container=1", "--quiet"}}
        << 0.0;
    // Recompressed JPEG: the pixels of the JPEG it came from.
    QTest::newRow("jxl from a jpeg")
        << "page.jpg"
        << "fromjpeg.jxl" << Encoding{"cjxl", {"%in", "%out", "--lossless_jpeg=1", "--quiet"}}
        << 1.5;
    QTest::newRow("heic") << "page.png"
                          << "page.heic" << Encoding{"heif-enc", {"-q", "90", "%in", "-o", "%out"}}
                          << 5.0;
    QTest::newRow("heif holding AV1")
        << "page.png"
        << "av1.heif" << Encoding{"heif-enc", {"-A", "-q", "90", "%in", "-o", "%out"}} << 5.0;
}

void TestCodecPictures::pages_decode()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(Encoding, encoding);
    QFETCH(double, mean);
    // A missing or failing encoder skips the row instead of failing it.
    if (!encode(encoding, source, name))
        QSKIP(qPrintable(encoding.program + " is not available or failed"));
    // A JPEG source is compared with the program's own decode of it, since a recompressed JPEG
    // must give those pixels; other sources are read by Qt.
    const QImage expected =
        source.endsWith(".jpg") ? convertir_image_bmp(path(source)) : QImage(path(source));
    QImage img;
    QVERIFY(convertir_image_bmp(img, path(name)));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QCOMPARE(img.size(), expected.size());
    // The expected picture is converted so that both sides are compared as RGB32.
    const auto [m, worst] = difference(img, expected.convertToFormat(QImage::Format_RGB32));
    QVERIFY2(m <= mean, qPrintable(QStringLiteral("mean %1, worst %2").arg(m).arg(worst)));

    // Bytes from an archive entry decode alike.
    QImage from_memory;
    // The extension is passed with its dot and in the case it was written, so the "lossless.WEBP"
    // row hands ".WEBP" to the decoder.
    const int dot = int(name.lastIndexOf('.'));
    QVERIFY(decode_image_data(read_all(path(name)), QStringView(name).mid(dot), from_memory));
    // Decoding from bytes must give the same pixels as decoding from the file.
    QCOMPARE(from_memory, img);
}

void TestCodecPictures::transparency_is_shown_over_white_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("webp") << "alpha.webp"
                          << Encoding{"cwebp", {"-quiet", "-lossless", "%in", "-o", "%out"}};
    QTest::newRow("avif") << "alpha.avif" << Encoding{"avifenc", {"-s", "8", "-l", "%in", "%out"}};
    QTest::newRow("jxl") << "alpha.jxl" << Encoding{"cjxl", {"%in", "%out", "-d", "0", "--quiet"}};
    QTest::newRow("heif") << "alpha.heif" << Encoding{"heif-enc", {"-L", "%in", "-o", "%out"}};
}

void TestCodecPictures::transparency_is_shown_over_white()
{
    QFETCH(QString, name);
    QFETCH(Encoding, encoding);
    if (!encode(encoding, "alpha.png", name))
        QSKIP(qPrintable(encoding.program + " is not available or failed"));
    const QImage img = convertir_image_bmp(path(name));
    QCOMPARE(img.size(), QSize(8, 4));
    // HEVC codes colour at reduced precision even when lossless is asked.
    const int tolerance = name.endsWith(".heif") ? 12 : 2;
    for (int y = 0; y < 4; ++y) {
        // Column 0 is opaque red. Column 4, black at alpha 128 over white, comes out at about 127.
        // Column 7 is transparent and shows white.
        QVERIFY2(near(img.pixel(0, y), qRgb(255, 0, 0), tolerance), qPrintable(QString::number(y)));
        QVERIFY(near(img.pixel(4, y), qRgb(127, 127, 127), tolerance));
        QVERIFY(near(img.pixel(7, y), qRgb(255, 255, 255), tolerance));
    }
}

void TestCodecPictures::animations_give_their_first_frame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("webp") << "anim.webp"
                          << Encoding{"img2webp",
                                      {"-lossless", "%in", "-d", "200", "%next", "-o", "%out"}};
    QTest::newRow("jxl") << "anim.jxl" << Encoding{"cjxl", {"%gif", "%out", "-d", "0", "--quiet"}};
}

void TestCodecPictures::animations_give_their_first_frame()
{
    QFETCH(QString, name);
    QFETCH(Encoding, encoding);
    QImage red(5, 3, QImage::Format_RGB32), blue(5, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    QVERIFY(red.save(path("f1.png")) && blue.save(path("f2.png")));
    // fill replaces only %in and %out here. %next then becomes the second frame, and %gif, used by
    // the cjxl row, is replaced only once a GIF has been made from both frames.
    QStringList args = fill(encoding.args, path("f1.png"), path(name));
    args.replaceInStrings("%next", path("f2.png"));
    if (args.contains("%gif")) {
        if (!run("convert", {"-delay", "20", path("f1.png"), path("f2.png"), path("anim.gif")}))
            QSKIP("ImageMagick convert is not available");
        args.replaceInStrings("%gif", path("anim.gif"));
    }
    if (!run(encoding.program, args))
        QSKIP(qPrintable(encoding.program + " is not available or failed"));
    const QImage img = convertir_image_bmp(path(name));
    QCOMPARE(img.size(), QSize(5, 3));
    // The first frame is red and the second blue, so red at the centre shows that the first frame
    // was taken.
    QVERIFY(near(img.pixel(2, 1), qRgb(255, 0, 0), 2));
}

void TestCodecPictures::damaged_and_oversized_files_give_an_empty_picture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("made_from"); // a good file cut short; empty: bytes below
    QTest::addColumn<int>("keep");          // bytes of it kept, or percent when negative
    QTest::addColumn<QByteArray>("bytes");
    struct Good
    {
        const char* name;
        Encoding encoding;
    };
    // Each tool encodes page.png once; its rows then cut that file to 50 % and 90 % of its size,
    // and to 40 and 12 bytes.
    const Good good[] = {
        {"cut.webp", {"cwebp", {"-quiet", "-q", "80", "%in", "-o", "%out"}}},
        {"cutl.webp", {"cwebp", {"-quiet", "-lossless", "%in", "-o", "%out"}}},
        {"cut.avif", {"avifenc", {"-s", "8", "%in", "%out"}}},
        {"cut.jxl", {"cjxl", {"%in", "%out", "--quiet"}}},
        {"cutc.jxl", {"cjxl", {"%in", "%out", "--container=1", "--quiet"}}},
        {"cut.heic", {"heif-enc", {"%in", "-o", "%out"}}},
    };
    for (const Good& g : good) {
        // The encoded file is named good-<row file> so that the cut copy can be written under the
        // row's own name.
        const QString made = QStringLiteral("good-%1").arg(QLatin1String(g.name));
        if (!encode(g.encoding, "page.png", made))
            continue; // the tool is missing: its rows are left out
        for (const int keep : {-50, -90, 40, 12})
            QTest::newRow(qPrintable(QStringLiteral("%1 cut to %2%3")
                                         .arg(QLatin1String(g.name))
                                         .arg(std::abs(keep))
                                         .arg(keep < 0 ? "%" : " bytes")))
                << QString::fromLatin1(g.name) << made << keep << QByteArray();
    }
    // For each extension there is one empty file and one plain-text file. Neither has a made_from,
    // so its bytes column is written as it stands.
    for (const char* ext : {"webp", "avif", "jxl", "heic", "heif"}) {
        QTest::newRow(qPrintable(QStringLiteral("empty %1").arg(ext)))
            << QStringLiteral("empty.%1").arg(ext) << QString() << 0 << QByteArray();
        QTest::newRow(qPrintable(QStringLiteral("text named %1").arg(ext)))
            << QStringLiteral("text.%1").arg(ext) << QString() << 0
            << QByteArray("not a picture at all, just some words\n");
    }
    // Headers claiming pictures over the limit, with almost nothing after them.
    QTest::newRow("webp canvas of 70000 x 70000")
        << "huge.webp" << QString() << 0 << forged_webp_canvas(70000, 70000);
    QTest::newRow("webp canvas of 20000 x 20000 (too many pixels)")
        << "many.webp" << QString() << 0 << forged_webp_canvas(20000, 20000);
    QTest::newRow("jxl of 100000 x 100000") << "huge.jxl" << QString() << 0 << forged_jxl(100000);
    QTest::newRow("jxl of 20000 x 20000") << "many.jxl" << QString() << 0 << forged_jxl(20000);
    // The AVIF and HEIC rows need a real file to rewrite, so they exist only when the encoder ran.
    if (encode({"avifenc", {"-s", "8", "%in", "%out"}}, "page.png", "small.avif"))
        QTest::newRow("avif claiming 20000 x 20000")
            << "many.avif" << QString() << 0
            << forged_ispe(read_all(path("small.avif")), 20000, 20000);
    if (encode({"heif-enc", {"%in", "-o", "%out"}}, "page.png", "small.heic"))
        QTest::newRow("heic claiming 70000 x 100")
            << "huge.heic" << QString() << 0
            << forged_ispe(read_all(path("small.heic")), 70000, 100);
}

void TestCodecPictures::damaged_and_oversized_files_give_an_empty_picture()
{
    QFETCH(QString, name);
    QFETCH(QString, made_from);
    QFETCH(int, keep);
    QFETCH(QByteArray, bytes);
    if (!made_from.isEmpty()) {
        const QByteArray whole = read_all(path(made_from));
        QVERIFY(!whole.isEmpty());
        // A negative keep is a percent: a 1000-byte file with keep -90 keeps 900 bytes. Otherwise
        // keep is a byte count.
        bytes = whole.left(keep < 0 ? whole.size() * -keep / 100 : keep);
    }
    QVERIFY(write_all(path(name), bytes));
    // A non-empty green target shows that failure empties the picture, rather than leaving it as
    // it was.
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(Qt::green);
    QVERIFY(!convertir_image_bmp(img, path(name)));
    QVERIFY(img.isNull());
    // The box decode, with a 10 x 10 box, must fail in the same way.
    QVERIFY(!decode_image_for_box(img, path(name), 10, 10));
    QVERIFY(img.isNull());
}

void TestCodecPictures::large_pages_decode_reduced_for_a_box_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("webp") << "large.webp"
                          << Encoding{"cwebp",
                                      {"-quiet", "-q", "70", "-m", "0", "%in", "-o", "%out"}};
    QTest::newRow("jxl") << "large.jxl" << Encoding{"cjxl", {"%in", "%out", "-e", "1", "--quiet"}};
}

void TestCodecPictures::large_pages_decode_reduced_for_a_box()
{
    QFETCH(QString, name);
    QFETCH(Encoding, encoding);
    // The page has four flat quarters, so a reduced picture can be checked at each quarter's
    // centre.
    const QImage page = quarters(4000, 3000);
    QVERIFY(page.save(path("large.png")));
    if (!encode(encoding, "large.png", name))
        QSKIP(qPrintable(encoding.program + " is not available or failed"));

    // A 100-pixel cover: reduced 15 times, still twice the box.
    QImage img;
    QVERIFY(decode_image_for_box(img, path(name), 100, 100));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    // 4000 / 15 rounds up to 267 and 3000 / 15 is 200, which is twice the 100-pixel box in height.
    QCOMPARE(img.size(), QSize(267, 200));
    // These are the quarter centres of the 267 x 200 picture, at about a quarter and three
    // quarters of each side.
    const QPoint centres[] = {{66, 50}, {200, 50}, {66, 150}, {200, 150}};
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(near(img.pixel(centres[i]), colours[i], 12), qPrintable(QString::number(i)));
    // The header gives the full size for the cover's layout.
    int w = 0, h = 0;
    QVERIFY(picture_file_dimensions(path(name), w, h));
    QCOMPARE(QSize(w, h), QSize(4000, 3000));

    // A box as large as the page, or none: the full picture.
    QVERIFY(decode_image_for_box(img, path(name), 4000, 3000));
    QCOMPARE(img.size(), QSize(4000, 3000));
    // Without a box, the full-size picture comes back.
    QVERIFY(convertir_image_bmp(img, path(name)));
    QCOMPARE(img.size(), QSize(4000, 3000));
}

QTEST_GUILESS_MAIN(TestCodecPictures)
#include "tst_codec_pictures.moc"
