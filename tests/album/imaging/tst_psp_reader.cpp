/*
 * Checks read_psp on files built by PspWriter, which writes both block layouts the tests use:
 * format 5 when major is above 3, and format 3 otherwise. Channels are stored raw, run-length
 * encoded or as a zlib stream. The writer's calls nest: file() adds the file header to a series of
 * blocks. attributes, palette and layer_bank each return a block, a layer_bank block holds layer
 * blocks, and each layer block holds channel blocks. The cases cover each format and compression,
 * palettes and grey, layers composited over white, a stored composite, damaged and truncated
 * files, and canvas sizes that change after drawing. Two of the cases read seed files from the
 * fuzz corpus under MXZ_SOURCE_DIR.
 */
#include "album/imaging/psp_reader.h"

#include <QtTest>

#include <cstring>

using namespace mxz;

namespace {

// Little-endian field writers.
struct Bytes
{
    QByteArray b;
    // Every writer appends to b and returns *this by way of the comma operator, so calls chain.
    Bytes& u8(int v) { return b.append(char(v)), *this; }
    // Little-endian: the low byte comes first.
    Bytes& u16(int v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
    Bytes& u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Bytes& f64(double v)
    {
        char raw[8];
        // This copies the double's bytes as they lie in memory, so the output is little-endian
        // only on a little-endian host.
        std::memcpy(raw, &v, 8);
        return b.append(raw, 8), *this;
    }
    Bytes& raw(const QByteArray& d) { return b.append(d), *this; }
    // Four 32-bit values in the order left, top, right, bottom.
    Bytes& rect(int l, int t, int r, int bt)
    {
        return u32(quint32(l)).u32(quint32(t)).u32(quint32(r)).u32(quint32(bt));
    }
};

enum Compression
{
    None = 0,
    Rle = 1,
    Lz77 = 2
};

// Files of format 5 (blocks with a 10-byte header, chunks led by their size)
// unless major is 3 (14-byte headers, no chunk sizes).
struct PspWriter
{
    int major = 5;
    int compression = None;

    // The block header is "~BK", a zero byte, the 16-bit id, in format 3 the initial length, and
    // then the payload length.
    QByteArray block(int id, const QByteArray& payload, int initial = 0) const
    {
        Bytes h;
        h.raw("~BK").u8(0).u16(id);
        if (major <= 3)
            h.u32(quint32(initial));
        h.u32(quint32(payload.size()));
        return h.b + payload;
    }
    // In format 5 the 32-bit size counts itself, so 10 bytes of fields get a size of 14.
    QByteArray chunk(const QByteArray& fields) const
    {
        if (major <= 3)
            return fields;
        return Bytes().u32(quint32(fields.size() + 4)).b + fields;
    }
    QByteArray file(const QByteArray& blocks) const
    {
        // The signature is padded with zeros to 32 bytes, and major and minor follow, so the
        // header is 36 bytes.
        QByteArray h("Paint Shop Pro Image File\n\x1a");
        h.append(QByteArray(32 - h.size(), '\0'));
        return h + Bytes().u16(major).u16(0).b + blocks;
    }
    QByteArray attributes(int w, int h, int depth, bool grey = false) const
    {
        Bytes f;
        // The compression and depth written here are the ones the reader must apply to every
        // channel in the file.
        f.u32(quint32(w)).u32(quint32(h)).f64(72.0).u8(1).u16(compression).u16(depth).u16(1);
        // The colour count is 1 << depth below 24 bits (256 for 8 bits, 16 for 4) and 0 otherwise,
        // followed by the grey flag.
        f.u32(depth >= 24 ? 0 : 1u << depth).u8(grey ? 1 : 0).u32(0).u32(0).u16(1);
        if (major > 3)
            f.u32(0);
        return block(0, chunk(f.b));
    }
    QByteArray palette(const std::vector<QRgb>& colours) const
    {
        // Only the colour count goes inside the chunk. The four-byte entries, stored blue, green,
        // red, zero, follow outside it in block 2.
        Bytes f;
        f.u32(quint32(colours.size()));
        QByteArray fields = chunk(f.b);
        for (QRgb c : colours)
            fields.append(Bytes().u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)).u8(0).b);
        return block(2, fields);
    }
    QByteArray pack(const QByteArray& plain) const
    {
        // qCompress puts a 4-byte length before the zlib data, and dropping it leaves a plain zlib
        // stream.
        if (compression == Lz77)
            return qCompress(plain).mid(4); // a zlib stream without Qt's size prefix
        if (compression == None)
            return plain;
        // For example, 00 01 01 02 encodes as 01 00 82 01 01 02. A run of n equal bytes becomes
        // 128 + n and the byte, and a literal stretch becomes its count and the bytes. A stretch
        // ends just before any two equal bytes.
        QByteArray out;
        for (qsizetype i = 0; i < plain.size();) {
            qsizetype run = 1;
            while (i + run < plain.size() && run < 127 && plain[i + run] == plain[i])
                ++run;
            if (run >= 2) {
                out.append(char(128 + run)).append(plain[i]);
                i += run;
            } else {
                const qsizetype n = std::min<qsizetype>(128, plain.size() - i);
                qsizetype lit = 1;
                while (lit < n &&
                       !(i + lit + 1 < plain.size() && plain[i + lit] == plain[i + lit + 1]))
                    ++lit;
                out.append(char(lit)).append(plain.mid(i, lit));
                i += lit;
            }
        }
        return out;
    }
    QByteArray channel(const QByteArray& plain, int bitmap_type, int channel_type) const
    {
        const QByteArray packed = pack(plain);
        Bytes f;
        // The chunk holds the packed length, the plain length, the bitmap type and the channel
        // type.
        f.u32(quint32(packed.size())).u32(quint32(plain.size())).u16(bitmap_type).u16(channel_type);
        // In format 3 the chunk is its bare 12 bytes of fields, and that is the initial length the
        // header records.
        return block(5, chunk(f.b) + packed, major <= 3 ? 12 : 0);
    }
    struct Layer
    {
        // The rectangle is where the layer lies on the canvas, in canvas pixels.
        QRect rect;
        int opacity = 255;
        bool visible = true;
        std::vector<QByteArray> channels; // colour planes (one, or red/green/blue)
        QByteArray mask;                  // optional transparency
    };
    QByteArray layer(const Layer& l) const
    {
        Bytes info;
        // The layer name: in format 3 a 256-byte zero field, in format 5 a 2-byte length and "L1".
        // One more byte follows either way.
        if (major <= 3)
            info.raw(QByteArray(256, '\0')).u8(0);
        else
            info.u16(2).raw("L1").u8(1);
        // QRect's right() and bottom() are inclusive, so 1 is added: QRect(3, 1, 2, 1) is written
        // as 3, 1, 5, 2.
        info.rect(l.rect.left(), l.rect.top(), l.rect.right() + 1, l.rect.bottom() + 1);
        info.rect(0, 0, l.rect.width(), l.rect.height());
        // The opacity comes first, and the visible flag is the third byte.
        info.u8(l.opacity).u8(0).u8(l.visible ? 1 : 0).u8(0).u8(0);
        info.rect(0, 0, 0, 0).rect(0, 0, 0, 0).u8(0).u8(0).u8(0).u16(0);
        // The count of channel blocks that follow, the mask included.
        const int count = int(l.channels.size()) + (l.mask.isEmpty() ? 0 : 1);
        QByteArray body;
        if (major <= 3) {
            info.u16(1).u16(count);
            body = info.b;
        } else {
            body = chunk(info.b) + chunk(Bytes().u16(1).u16(count).b);
        }
        // The size of the layer's own fields, before its channel blocks, which a format 3 block
        // header records.
        const int initial = int(body.size());
        // The mask goes first, with bitmap type 1. Colour channels use type 0, with channel type 0
        // for a single plane (index or grey) or 1 to 3 for red, green and blue.
        if (!l.mask.isEmpty())
            body += channel(l.mask, 1, 0);
        for (size_t c = 0; c < l.channels.size(); ++c)
            body += channel(l.channels[c], 0, l.channels.size() == 1 ? 0 : int(c) + 1);
        return block(4, body, initial);
    }
    QByteArray layer_bank(const std::vector<Layer>& layers) const
    {
        QByteArray body;
        for (const Layer& l : layers)
            body += layer(l);
        // Block 3 holds all the layers, in the order given.
        return block(3, body);
    }
};

// Red, green and blue planes of a picture.
std::vector<QByteArray> planes(const QImage& img)
{
    std::vector<QByteArray> p(3);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb v = img.pixel(x, y);
            p[0].append(char(qRed(v)));
            p[1].append(char(qGreen(v)));
            p[2].append(char(qBlue(v)));
        }
    return p;
}

// Green jumps at x = 3, giving runs for RLE. Red and blue change with every column and row.
QImage sample(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 20 % 256, x < 3 ? 10 : 250, y * 40 % 256));
    return img;
}

QByteArray one_layer_file(int major, int compression, const QImage& img)
{
    PspWriter w{major, compression};
    // One 24-bit layer that covers the whole canvas, fully opaque and visible, with no mask.
    return w.file(w.attributes(img.width(), img.height(), 24) +
                  w.layer_bank({{img.rect(), 255, true, planes(img), {}}}));
}

} // namespace

class TestPspReader : public QObject
{
    Q_OBJECT
private slots:
    void single_layer_data();
    void single_layer();
    void paletted_and_grey();
    void layers_are_merged_over_white();
    void stored_composite_when_there_are_no_layers();
    void damaged_files_data();
    void damaged_files();
    // Found by the fuzzer: layer offsets whose sum overflows.
    void far_layer_offsets()
    {
        // MXZ_SOURCE_DIR must expand to a string literal for this concatenation to compile.
        QFile f(QStringLiteral(MXZ_SOURCE_DIR "/fuzz/psp/corpus/layer-offset-overflow"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QImage img = mxz::read_psp(f.readAll());
        Q_UNUSED(img); // any result will do, as long as reading it is sound
    }
    void canvas_changed_after_drawing();
};

void TestPspReader::single_layer_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("compression");
    QTest::newRow("raw") << 5 << int(None);
    QTest::newRow("rle") << 5 << int(Rle);
    QTest::newRow("lz77") << 5 << int(Lz77);
    QTest::newRow("format 3, rle") << 3 << int(Rle);
    QTest::newRow("format 3, lz77") << 3 << int(Lz77);
}

void TestPspReader::single_layer()
{
    QFETCH(int, major);
    QFETCH(int, compression);
    // An odd 11 x 7 picture, so no row ends on a convenient boundary.
    const QImage s = sample(11, 7);
    const QImage img = read_psp(one_layer_file(major, compression, s));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QCOMPARE(img, s);
}

void TestPspReader::paletted_and_grey()
{
    PspWriter w{5, Rle};
    // Indices 0, 1, 1, 2 with the palette red, blue, (1, 2, 3): pixel 0 is red, pixels 1 and 2 are
    // blue, and pixel 3 is (1, 2, 3).
    const QByteArray indices("\x00\x01\x01\x02", 4);
    const QByteArray pal = w.palette({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(1, 2, 3)});
    QImage img = read_psp(w.file(w.attributes(4, 1, 8) + pal +
                                 w.layer_bank({{QRect(0, 0, 4, 1), 255, true, {indices}, {}}})));
    QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(2, 0), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(3, 0), qRgb(1, 2, 3));

    // With the grey flag and no palette, each 8-bit value is taken as a grey level.
    img = read_psp(w.file(
        w.attributes(4, 1, 8, true) +
        w.layer_bank({{QRect(0, 0, 4, 1), 255, true, {QByteArray("\x00\x40\x80\xFF", 4)}, {}}})));
    QCOMPARE(img.pixel(1, 0), qRgb(0x40, 0x40, 0x40));
    QCOMPARE(img.pixel(3, 0), qRgb(255, 255, 255));

    // Four bits a pixel, rows padded to four bytes: 3 pixels = 2 bytes + 2.
    w.compression = None;
    // Nibbles run high first: row 0 is 0, 1, 2 (red, blue, (1, 2, 3)) and row 1 is 2, 2, 1, each
    // followed by padding.
    img = read_psp(w.file(w.attributes(3, 2, 4) + pal +
                          w.layer_bank({{QRect(0, 0, 3, 2),
                                         255,
                                         true,
                                         {QByteArray("\x01\x20\x00\x00\x22\x10\x00\x00", 8)},
                                         {}}})));
    QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(1, 0), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(2, 0), qRgb(1, 2, 3));
    QCOMPARE(img.pixel(0, 1), qRgb(1, 2, 3));
    QCOMPARE(img.pixel(2, 1), qRgb(0, 0, 255));
}

void TestPspReader::layers_are_merged_over_white()
{
    PspWriter w{5, None};
    QImage black(4, 3, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage red(2, 1, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The canvas is 6 x 3, but the layers cover only its left part, so column 5 shows the white
    // background.
    const QByteArray file =
        w.file(w.attributes(6, 3, 24) +
               w.layer_bank({
                   {QRect(0, 0, 4, 3), 255, true, planes(black), {}},
                   // Half opacity over black at (3, 1): the right pixel lands on white.
                   {QRect(3, 1, 2, 1), 128, true, planes(red), {}},
                   // Hidden layers are not drawn.
                   {QRect(0, 0, 2, 2), 255, false, planes(blue), {}},
                   // Transparency mask: only the first pixel shows.
                   {QRect(0, 2, 2, 1), 255, true, planes(blue.copy(0, 0, 2, 1)),
                    QByteArray("\xFF\x00", 2)},
               }));
    const QImage img = read_psp(file);
    QCOMPARE(img.size(), QSize(6, 3));
    QCOMPARE(img.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(5, 0), qRgb(255, 255, 255));
    // Red 255 at opacity 128 over black gives 255 * 128 / 255 = 128.
    QCOMPARE(img.pixel(3, 1), qRgb(128, 0, 0));
    // Over white, red stays 255 while green and blue fall to 255 * 127 / 255 = 127.
    QCOMPARE(img.pixel(4, 1), qRgb(255, 127, 127));
    QCOMPARE(img.pixel(0, 2), qRgb(0, 0, 255));
    // Mask byte 0 hides the second blue pixel, so the black layer below shows through.
    QCOMPARE(img.pixel(1, 2), qRgb(0, 0, 0));
}

void TestPspReader::stored_composite_when_there_are_no_layers()
{
    PspWriter w{5, Lz77};
    const QImage s = sample(5, 4);
    // The two attribute chunks differ in size and in their last field. Only the 5 x 4 one matches
    // the picture the test expects back.
    Bytes attr;
    attr.u32(quint32(s.width())).u32(quint32(s.height())).u16(24).u16(Lz77).u16(1).u32(0).u16(0);
    Bytes thumb;
    thumb.u32(2).u32(2).u16(24).u16(Lz77).u16(1).u32(0).u16(1);
    QByteArray image = w.chunk(Bytes().u16(1).u16(3).b);
    const auto p = planes(s);
    for (int c = 0; c < 3; ++c)
        image += w.channel(p[size_t(c)], 0, c + 1);
    // Block 16 holds a count of 2 and then the attribute and image blocks. There is no layer bank,
    // so the picture can only come from these channels.
    const QByteArray bank = w.block(16, w.chunk(Bytes().u32(2).b) + w.block(17, w.chunk(thumb.b)) +
                                            w.block(17, w.chunk(attr.b)) + w.block(9, image));
    QCOMPARE(read_psp(w.file(w.attributes(5, 4, 24) + bank)), s);
}

void TestPspReader::damaged_files_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("empty");
    // A valid 30 x 20 RLE file. Each row below damages it in one way.
    const QByteArray good = one_layer_file(5, Rle, sample(30, 20));
    QTest::newRow("bad signature")
        << QByteArray("Paint Shop Pro Image Fil!\n\x1a") + good.mid(27) << true;
    // Exactly the 36-byte header, with no blocks.
    QTest::newRow("header only") << good.left(36) << true;
    // Byte 32 is the low byte of major.
    QTest::newRow("format 2") << QByteArray(good).replace(32, 1, "\x02") << true;
    PspWriter w;
    QTest::newRow("over the size limit") << w.file(w.attributes(70000, 2, 24)) << true;
    // A plausible size, but the file has no channel data at all.
    QTest::newRow("forged size") << w.file(w.attributes(20000, 13000, 24)) << true;
    // 48 bits per pixel must be refused.
    QTest::newRow("unsupported depth") << w.file(w.attributes(2, 2, 48)) << true;
    // Cut in the last channel: red and green are whole, blue partly.
    QTest::newRow("cut in the blue channel") << good.left(good.size() - 10) << false;
    // A layer whose rectangle lies outside the canvas draws nothing.
    QTest::newRow("layer off the canvas")
        << w.file(w.attributes(2, 2, 24) +
                  w.layer_bank({{QRect(5, 5, 1, 1), 255, true, {"a", "b", "c"}, {}}}))
        << false;
}

void TestPspReader::damaged_files()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, empty);
    // Every third prefix length is read, and the results are not checked.
    for (qsizetype n = 0; n < file.size(); n += 3)
        read_psp(file.left(n)); // never a crash or an over-read
    // empty tells whether the whole file must give a null picture.
    QCOMPARE(read_psp(file).isNull(), empty);
}

// A second attributes block once drawing has started would size the drawing
// differently from the canvas it lands on: the file is damaged.
void TestPspReader::canvas_changed_after_drawing()
{
    PspWriter w{5, None};
    const QImage small = sample(2, 2), big = sample(64, 64);
    const QByteArray bank_small = w.layer_bank({{small.rect(), 255, true, planes(small), {}}});
    const QByteArray bank_big = w.layer_bank({{big.rect(), 255, true, planes(big), {}}});
    // 2 x 2 attributes, a drawn layer, then 64 x 64 attributes and a 64 x 64 layer: the whole file
    // must give a null picture.
    QVERIFY(
        read_psp(w.file(w.attributes(2, 2, 24) + bank_small + w.attributes(64, 64, 24) + bank_big))
            .isNull());

    // The same with a stored composite read before the change.
    Bytes attr;
    // Full-size 2 x 2 attributes for the stored composite, raw like the rest of the file.
    attr.u32(2).u32(2).u16(24).u16(None).u16(1).u32(0).u16(0);
    QByteArray image = w.chunk(Bytes().u16(1).u16(3).b);
    const auto p = planes(small);
    for (int c = 0; c < 3; ++c)
        image += w.channel(p[size_t(c)], 0, c + 1);
    const QByteArray composite =
        w.block(16, w.chunk(Bytes().u32(1).b) + w.block(17, w.chunk(attr.b)) + w.block(9, image));
    // After a composite has been read, a change of canvas size with nothing drawn after it must
    // still give a null picture.
    QVERIFY(
        read_psp(w.file(w.attributes(2, 2, 24) + composite + w.attributes(64, 64, 24))).isNull());

    // The seed kept for the fuzzer: it overran the canvas under the sanitizers.
    QFile f(QStringLiteral(MXZ_SOURCE_DIR "/fuzz/psp/corpus/canvas-changed-after-drawing"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(read_psp(f.readAll()).isNull());

    // Repeating the same attributes before anything is drawn is harmless.
    QCOMPARE(read_psp(w.file(w.attributes(2, 2, 24) + w.attributes(2, 2, 24) + bank_small)), small);
}

QTEST_GUILESS_MAIN(TestPspReader)
#include "tst_psp_reader.moc"
