/*
 * Decodes a Paint Shop Pro file into an RGB32 picture. It checks the signature and version, then
 * walks the top-level blocks in file order. The attributes block sets the canvas size and depth,
 * and palette blocks fill palette_. Each layer in a layer bank has its channels unpacked and is
 * drawn at once over a white canvas. The first full-size composite found is kept and drawn only if
 * no layer drew. Format 3 and later formats differ in block headers and chunk length prefixes, and
 * next_block and chunk_end absorb that difference; palette, layer and composite blocks count only
 * once attributes have been read.
 */
#include "album/imaging/psp_reader.h"

#include "album/imaging/byte_reader.h"
#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"

#include <QByteArray>

#include <algorithm>
#include <limits>
#include <vector>

namespace mxz {

namespace {

// Compared with the first 27 bytes of the file; the literal's terminating NUL is left out of the
// comparison.
constexpr char kSignature[] = "Paint Shop Pro Image File\n\x1a";

// Block ids as read from each block header; blocks with any other id are passed over by seeking to
// their end.
enum BlockId : int
{
    ImageAttributes = 0,
    Palette = 2,
    LayerBank = 3,
    Layer = 4,
    Channel = 5,
    CompositeImage = 9,
    CompositeBank = 16,
    CompositeAttributes = 17,
};

// Values of the attributes' compression field; unpack decodes these three and read_attributes
// refuses anything larger.
enum Compression
{
    None = 0,
    Rle = 1,
    Lz77 = 2
};

// Byte offsets of one block in the file; end is also clipped to the enclosing block, so a
// sub-block never runs past its parent.
struct Block
{
    int id = -1;
    size_t data = 0;    // first byte after the header
    size_t initial = 0; // length of the leading chunk (format 3 only)
    size_t end = 0;     // one past the last byte, clipped to the file
};

struct Attributes
{
    // Filled from the image attributes block; width and height size the canvas, and bit_depth
    // chooses palette lookup (1, 4, 8) or separate red, green and blue channels (24).
    int width = 0, height = 0, compression = 0, bit_depth = 0;
    bool grey = false;
};

// A picture made of channels: a layer, or the stored composite.
struct Raster
{
    // Canvas position and size of the raster; left and top may be negative, and draw clips to the
    // canvas.
    int left = 0, top = 0, width = 0, height = 0;
    int opacity = 255;
    bool visible = true;
    std::vector<uint8_t> channel[4]; // index/grey or red, green, blue
    std::vector<uint8_t> mask;       // transparency, 8 bits a pixel
};

class PspFile
{
public:
    explicit PspFile(QByteArrayView data) : data_(data), r_(data)
    {
        // Starts as a grey ramp, so grey images and files without a palette map index i to grey i;
        // e.g. i = 128 gives 0xFF808080.
        for (int i = 0; i < 256; ++i)
            palette_[i] = 0xFF000000u | quint32(i) * 0x010101u;
    }

    QImage read();

private:
    bool next_block(size_t end, Block& b);
    bool read_attributes(const Block& b);
    void read_palette(const Block& b);
    void read_layer(const Block& b);
    void read_composite_bank(const Block& b);
    bool usable(const Raster& l) const;
    void draw(const Raster& l);
    void read_channels(size_t from, size_t end, Raster& raster);
    std::vector<uint8_t> unpack(size_t pos, size_t len, size_t want) const;
    static void expand(const std::vector<uint8_t>& packed, size_t stored, int depth,
                       const Raster& raster, std::vector<uint8_t>& dst);
    // Reads the leading chunk's length (format 4 and later) and returns where
    // the chunk ends.
    size_t chunk_end(const Block& b);

    QByteArrayView data_;
    ByteReader r_;
    // File format major version; 3 selects the older block and chunk layout everywhere it is
    // tested.
    int major_ = 0;
    Attributes attr_;
    quint32 palette_[256];
    std::vector<Raster> composite_; // the stored full-size composite, if any
    // Created on the first draw, at the attributes' size.
    QImage canvas_;
    // Set once any raster passes draw's checks; it decides the composite fallback and whether read
    // returns anything.
    bool drew_ = false;
};

// Reads a header at the current position: "~BK\0", a 16-bit id, the leading-chunk length in format
// 3 only, then the total data length. Ten bytes is the later header's size; the longer format-3
// header relies on the reader's failure flag. A short or wrong header returns false, which ends
// whichever block loop called it, and a good one leaves the reader at b.data.
bool PspFile::next_block(size_t end, Block& b)
{
    if (r_.pos() + 10 > end)
        return false;
    char magic[4] = {};
    r_.bytes(magic, 4);
    if (std::memcmp(magic, "~BK\0", 4) != 0)
        return false;
    b.id = r_.u16le();
    if (major_ <= 3)
        b.initial = r_.u32le();
    const quint32 total = r_.u32le();
    if (r_.failed())
        return false;
    b.data = r_.pos();
    // The claimed length is limited by what the file still holds and by the enclosing end; e.g. a
    // length of 0xFFFFFFFF inside a 500-byte parent stops at the parent's end.
    b.end = qMin<size_t>(end, b.data + size_t(qMin<quint64>(total, r_.remaining())));
    return true;
}

// In later formats the end is measured from before the length field, so the length counts its own
// four bytes, and the reader is left just after that field. In format 3 nothing is read.
size_t PspFile::chunk_end(const Block& b)
{
    if (major_ <= 3)
        return qMin(b.end, b.data + b.initial);
    const size_t start = r_.pos();
    const quint32 len = r_.u32le();
    return qMin<size_t>(b.end, start + size_t(qMin<quint64>(len, b.end - start)));
}

bool PspFile::read_attributes(const Block& b)
{
    r_.seek(b.data);
    // Called only to step past the chunk length in later formats; the fields follow it directly.
    chunk_end(b);
    attr_.width = r_.i32le();
    attr_.height = r_.i32le();
    r_.skip(8 + 1); // resolution and its unit
    attr_.compression = r_.u16le();
    attr_.bit_depth = r_.u16le();
    r_.u16le(); // planes
    r_.u32le(); // colours
    attr_.grey = r_.u8() != 0;
    // With the size check that follows, a 10 KB file allows at most 10,240 × 1024 = 10,485,760
    // canvas pixels.
    if (r_.failed() || !image_size_ok(attr_.width, attr_.height))
        return false;
    // LZ77 packs at most about a thousand to one: a bigger canvas than the file
    // could fill is a forged header, refused before allocating it.
    if (qint64(attr_.width) * attr_.height > qint64(data_.size()) * 1024)
        return false;
    // Only these depths are decoded; 24 means three 8-bit colour channels.
    const int d = attr_.bit_depth;
    return (d == 1 || d == 4 || d == 8 || d == 24) && attr_.compression <= Lz77;
}

// Entries are four bytes each, blue, green, red and one unused byte, and fill palette_ from index
// 0; at most 256 are read and reading stops at the block's end.
void PspFile::read_palette(const Block& b)
{
    r_.seek(b.data);
    const size_t end = chunk_end(b);
    quint32 count = r_.u32le();
    // Format 3 entries follow the count directly; later formats place them after the leading chunk
    // whose end chunk_end returned.
    r_.seek(major_ <= 3 ? b.data + 4 : end);
    count = qMin<quint32>(count, 256);
    for (quint32 i = 0; i < count; ++i) {
        const uint8_t blue = r_.u8(), green = r_.u8(), red = r_.u8();
        r_.u8();
        if (r_.failed() || r_.pos() > b.end)
            break;
        // Grey images read the entries but keep the grey ramp.
        if (!attr_.grey)
            palette_[i] = 0xFF000000u | quint32(red) << 16 | quint32(green) << 8 | blue;
    }
}

// Decodes the bytes at pos according to attr_.compression into at most want bytes; short or
// damaged input gives a shorter result and a pos beyond the file an empty one.
std::vector<uint8_t> PspFile::unpack(size_t pos, size_t len, size_t want) const
{
    std::vector<uint8_t> out;
    if (pos > size_t(data_.size()))
        return out;
    len = qMin(len, size_t(data_.size()) - pos);
    const auto* src = reinterpret_cast<const uint8_t*>(data_.data()) + pos;
    switch (attr_.compression) {
    case None:
        out.assign(src, src + qMin(len, want));
        break;
    case Rle: {
        out.reserve(want);
        size_t i = 0;
        while (i < len && out.size() < want) {
            const int n = src[i++];
            // A control byte above 128 repeats the next byte n - 128 times, and otherwise n
            // literal bytes follow. E.g. 0x83 0x41 gives three 0x41 and 0x02 0x10 0x20 gives 0x10
            // 0x20; a zero control copies nothing.
            if (n > 128) {
                if (i >= len)
                    break;
                out.insert(out.end(), qMin<size_t>(size_t(n - 128), want - out.size()), src[i++]);
            } else {
                const size_t count = qMin(qMin<size_t>(size_t(n), len - i), want - out.size());
                out.insert(out.end(), src + i, src + i + count);
                // Advances by the full literal count even when fewer bytes were copied, so a run
                // past the input ends the loop.
                i += size_t(n);
            }
        }
        break;
    }
    case Lz77: {
        // A zlib stream; qUncompress wants the expected size in front.
        if (want > size_t(std::numeric_limits<int>::max()) ||
            len > size_t(std::numeric_limits<int>::max()))
            break;
        QByteArray framed(4, Qt::Uninitialized);
        const quint32 w = quint32(want);
        // The size goes in big-endian order; qUncompress gives an empty array for a stream it
        // cannot inflate, which leaves the channel empty.
        framed[0] = char(w >> 24);
        framed[1] = char(w >> 16);
        framed[2] = char(w >> 8);
        framed[3] = char(w);
        framed.append(reinterpret_cast<const char*>(src), qsizetype(len));
        const QByteArray plain = qUncompress(framed);
        out.assign(plain.constBegin(),
                   plain.constBegin() + qMin<qsizetype>(plain.size(), qsizetype(want)));
        break;
    }
    }
    return out;
}

// Turns one unpacked channel into one byte per pixel. dst is sized width × height and zero-filled
// first, so rows and pixels missing from packed read as 0.
void PspFile::expand(const std::vector<uint8_t>& packed, size_t stored, int depth,
                     const Raster& raster, std::vector<uint8_t>& dst)
{
    // Rows of packed pixels; some writers pad them to four bytes, which the
    // stored (uncompressed) length tells apart.
    const size_t w = size_t(raster.width), h = size_t(raster.height);
    const size_t tight = (w * size_t(depth) + 7) / 8;
    size_t stride = tight;
    // Example: width 5 at depth 4 gives tight 3, and a stored length of 4 × height then selects a
    // stride of 4.
    if (h > 0 && stored % h == 0 && stored / h >= tight && stored / h <= tight + 3)
        stride = stored / h;
    dst.assign(w * h, 0);
    for (size_t y = 0; y < h; ++y) {
        const size_t row = y * stride;
        if (row >= packed.size())
            break;
        const uint8_t* p = packed.data() + row;
        const size_t avail = packed.size() - row;
        uint8_t* out = dst.data() + y * w;
        if (depth == 8) {
            std::memcpy(out, p, qMin(w, avail));
        } else {
            // Sub-byte pixels come from the high bits first: at depth 4, pixel 0 is the high
            // nibble (shift 4) and pixel 1 the low one; at depth 1, pixel x uses bit 7 - x % 8.
            const int per_byte = 8 / depth, mask = (1 << depth) - 1;
            for (size_t x = 0; x < w && x / size_t(per_byte) < avail; ++x)
                out[x] = uint8_t(p[x / size_t(per_byte)] >>
                                     (8 - depth * (int(x % size_t(per_byte)) + 1)) &
                                 mask);
        }
    }
}

// Walks the blocks in [from, end) and fills the raster's colour channels and mask from its channel
// blocks; other blocks and unwanted channels are skipped, and a later channel of the same type
// replaces an earlier one.
void PspFile::read_channels(size_t from, size_t end, Raster& raster)
{
    r_.seek(from);
    Block b;
    while (next_block(end, b)) {
        if (b.id == Channel) {
            const size_t ce = chunk_end(b);
            // Channel header after the leading chunk: compressed length, uncompressed length,
            // bitmap type and channel type; the data itself starts at ce.
            const quint32 compressed = r_.u32le();
            const quint32 stored = r_.u32le();
            const int bitmap_type = r_.u16le();
            const int channel_type = r_.u16le();
            // Masks are always 8 bits a pixel; colour channels follow the image.
            const bool mask = bitmap_type == 1;
            const int depth = mask || attr_.bit_depth == 24 ? 8 : attr_.bit_depth;
            const size_t tight = (size_t(raster.width) * size_t(depth) + 7) / 8;
            // Capping want at rows padded by up to three bytes bounds the allocation when the
            // stored length is too large.
            const size_t want = qMin<size_t>(stored, (tight + 3) * size_t(raster.height));
            const bool wanted =
                mask || (bitmap_type == 0 && channel_type >= 0 && channel_type <= 3);
            if (!r_.failed() && wanted && raster.width > 0 && raster.height > 0) {
                const std::vector<uint8_t> packed = unpack(ce, compressed, want);
                expand(packed, stored, depth, raster,
                       mask ? raster.mask : raster.channel[channel_type]);
            }
        }
        // Always resumes at the block's end, whatever the decode consumed.
        r_.seek(b.end);
    }
}

// Reads one layer header, sizes the raster from its saved rectangle, loads its channels and draws
// it at once, so layers are merged in the order the bank lists them.
void PspFile::read_layer(const Block& b)
{
    r_.seek(b.data);
    Raster raster;
    size_t after;
    int type;
    int rect[4], saved[4];
    // Format 3 has a fixed 256-byte name, and the channels start after the leading chunk given in
    // the block header.
    if (major_ <= 3) {
        r_.skip(256); // name
        type = r_.u8();
        for (int& v : rect)
            v = r_.i32le();
        for (int& v : saved)
            v = r_.i32le();
        raster.opacity = r_.u8();
        r_.u8(); // blend mode
        raster.visible = r_.u8() != 0;
        after = qMin(b.end, b.data + b.initial);
    } else {
        const size_t info_end = chunk_end(b);
        // Later formats prefix the name with its length and keep visibility in bit 0 of a flags
        // byte.
        r_.skip(r_.u16le()); // name
        type = r_.u8();
        for (int& v : rect)
            v = r_.i32le();
        for (int& v : saved)
            v = r_.i32le();
        raster.opacity = r_.u8();
        r_.u8(); // blend mode
        raster.visible = (r_.u8() & 1) != 0;
        r_.seek(info_end);
        // The bitmap chunk (bitmap and channel counts) comes next.
        after = chunk_end(b);
    }
    // Format 3: 0 normal, 1 floating selection; later: 1 raster, 2 floating.
    const bool raster_layer = major_ <= 3 ? (type == 0 || type == 1) : (type == 1 || type == 2);
    if (r_.failed() || !raster_layer)
        return;
    // Example: a saved rectangle (10, 20, 110, 70) gives a 100 × 50 raster; a layer of more than
    // four times the canvas pixel count is refused.
    const qint64 w = qint64(saved[2]) - saved[0], h = qint64(saved[3]) - saved[1];
    if (!image_size_ok(w, h) || w * h > qint64(attr_.width) * attr_.height * 4)
        return;
    // Offsets come from the file: add them without overflow, and drop a layer
    // placed so far away that no pixel of it can reach the picture.
    const qint64 left = qint64(rect[0]) + saved[0], top = qint64(rect[1]) + saved[1];
    // 2^24 = 16,777,216 pixels either way; within that range the sums fit the int fields.
    constexpr qint64 kFar = qint64(1) << 24;
    if (left < -kFar || left > kFar || top < -kFar || top > kFar)
        return;
    raster.left = int(left);
    raster.top = int(top);
    raster.width = int(w);
    raster.height = int(h);
    read_channels(after, b.end, raster);
    draw(raster);
}

// Skips the bank's own leading chunk and walks its sub-blocks. Only the first composite image that
// follows full-size attributes is read and stored.
void PspFile::read_composite_bank(const Block& bank)
{
    r_.seek(bank.data);
    r_.seek(chunk_end(bank));
    Block b;
    bool full_size = false;
    while (next_block(bank.end, b)) {
        if (b.id == CompositeAttributes) {
            chunk_end(b);
            const int w = r_.i32le(), h = r_.i32le();
            r_.skip(2 + 2 + 2 + 4);
            const int type = r_.u16le();
            // full_size holds the verdict of the latest composite attributes, which decides the
            // image blocks after them; only type 0 at the canvas's exact size qualifies.
            full_size = !r_.failed() && type == 0 && w == attr_.width && h == attr_.height;
        } else if (b.id == CompositeImage && full_size) {
            const size_t info_end = chunk_end(b);
            Raster raster;
            raster.width = attr_.width;
            raster.height = attr_.height;
            r_.seek(info_end);
            // A paletted composite carries its own palette sub-block.
            Block sub;
            // read_channels starts again from here and walks the same sub-blocks, ignoring the
            // palette ones.
            const size_t channels_from = r_.pos();
            while (next_block(b.end, sub)) {
                // Replaces palette_ for everything drawn afterwards.
                if (sub.id == Palette)
                    read_palette(sub);
                r_.seek(sub.end);
            }
            read_channels(channels_from, b.end, raster);
            composite_.push_back(std::move(raster));
            return;
        }
        r_.seek(b.end);
    }
}

// A 24-bit raster needs at least one of red, green or blue; other depths need the index or grey
// channel.
bool PspFile::usable(const Raster& l) const
{
    if (attr_.bit_depth == 24)
        return !l.channel[1].empty() || !l.channel[2].empty() || !l.channel[3].empty();
    return !l.channel[0].empty();
}

// Blends one raster onto the canvas with normal blending, clipped to the canvas; the canvas is
// created and filled white on the first raster that passes the checks.
void PspFile::draw(const Raster& l)
{
    if (!l.visible || !usable(l) || l.opacity == 0)
        return;
    if (canvas_.isNull()) {
        if (!prepare_rgb32(canvas_, attr_.width, attr_.height))
            return;
        canvas_.fill(0xFFFFFFFFu);
    }
    // Set before the pixel loop, so a raster lying wholly off the canvas still counts as drawn and
    // suppresses the composite fallback.
    drew_ = true;
    const bool colour = attr_.bit_depth == 24;
    QImage& img = canvas_;
    const size_t n = size_t(l.width) * size_t(l.height);
    // A missing channel or one of the wrong length reads as 0; e.g. a 24-bit layer without blue
    // draws with blue 0.
    auto at = [n](const std::vector<uint8_t>& c, size_t i) -> uint8_t {
        return c.size() == n ? c[i] : 0;
    };
    for (int y = 0; y < l.height; ++y) {
        const int cy = l.top + y;
        if (cy < 0 || cy >= img.height())
            continue;
        auto* dst = reinterpret_cast<quint32*>(img.scanLine(cy));
        for (int x = 0; x < l.width; ++x) {
            const int cx = l.left + x;
            if (cx < 0 || cx >= img.width())
                continue;
            const size_t i = size_t(y) * size_t(l.width) + size_t(x);
            const quint32 src = colour ? 0xFF000000u | quint32(at(l.channel[1], i)) << 16 |
                                             quint32(at(l.channel[2], i)) << 8 | at(l.channel[3], i)
                                       : palette_[at(l.channel[0], i)];
            int a = l.opacity;
            if (l.mask.size() == n)
                a = (a * l.mask[i] + 127) / 255;
            if (a == 255) {
                dst[cx] = src;
                continue;
            }
            const quint32 d = dst[cx];
            // Rounded weighted mean of each colour byte; e.g. a = 128 with source 255 over 0 gives
            // (32640 + 127) / 255 = 128. The result alpha is always 0xFF.
            auto mix = [a](quint32 s, quint32 t) {
                return (s * quint32(a) + t * quint32(255 - a) + 127) / 255;
            };
            dst[cx] = 0xFF000000u | mix(src >> 16 & 0xFF, d >> 16 & 0xFF) << 16 |
                      mix(src >> 8 & 0xFF, d >> 8 & 0xFF) << 8 | mix(src & 0xFF, d & 0xFF);
        }
    }
}

// Returns an empty picture for a bad signature, a version below 3, refused or contradictory
// attributes, or when nothing was drawn.
QImage PspFile::read()
{
    if (data_.size() < 36 || std::memcmp(data_.data(), kSignature, sizeof kSignature - 1) != 0)
        return {};
    // Offset 32 holds the major and minor version; the minor is read and ignored.
    r_.seek(32);
    major_ = r_.u16le();
    r_.u16le();
    if (major_ < 3)
        return {};
    bool have_attr = false;
    Block b;
    // Blocks before the first attributes block are skipped, except for another attributes block.
    while (next_block(size_t(data_.size()), b)) {
        if (b.id == ImageAttributes) {
            // The canvas and the layers read so far were sized by the first
            // attributes: a file that changes them afterwards is damaged.
            if (have_attr && (drew_ || !composite_.empty()))
                return {};
            if (!read_attributes(b))
                return {};
            have_attr = true;
        } else if (have_attr && b.id == Palette) {
            read_palette(b);
        } else if (have_attr && b.id == LayerBank) {
            // Layers are nested blocks inside the bank; non-layer blocks there are passed over.
            r_.seek(b.data);
            Block layer;
            while (next_block(b.end, layer)) {
                if (layer.id == Layer)
                    read_layer(layer);
                r_.seek(layer.end);
            }
        } else if (have_attr && b.id == CompositeBank && composite_.empty()) {
            read_composite_bank(b);
        }
        r_.seek(b.end);
    }
    // The stored composite is drawn only when no layer drew.
    if (!drew_)
        for (const Raster& c : composite_)
            draw(c);
    if (!drew_)
        return {};
    return std::move(canvas_);
}

} // namespace

// All decoding state lives in one PspFile for this call.
QImage read_psp(QByteArrayView data)
{
    return PspFile(data).read();
}

} // namespace mxz
