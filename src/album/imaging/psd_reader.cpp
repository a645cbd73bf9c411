/*
 * Decodes the merged picture of a Photoshop PSD or PSB file into Format_RGB32. The header,
 * colour-mode data, resources and layer section are walked in order to reach the image data,
 * keeping an indexed palette and whether the layer count flags a merged transparency channel. Each
 * channel's rows, raw or PackBits, are written into one byte of every pixel word or into a
 * separate alpha plane. A last pass turns those bytes into colours for the mode and mixes
 * transparency over white.
 */
#include "album/imaging/psd_reader.h"

#include "album/imaging/byte_reader.h"
#include "album/imaging/image_buffer.h"

#include <vector>

namespace mxz {

namespace {

enum Mode
{
    Bitmap = 0,
    Grey = 1,
    Indexed = 2,
    Rgb = 3,
    Cmyk = 4,
    Multi = 7,
    Duotone = 8,
    Lab = 9
};

// PackBits, one row.  Returns the number of output bytes produced.
size_t unpack_bits(const uint8_t* src, size_t len, uint8_t* dst, size_t want)
{
    size_t i = 0, o = 0;
    while (i < len && o < want) {
        // A header byte of 0 to 127 copies the next n + 1 bytes, and one of -1 to -127 repeats the
        // next byte 1 - n times (0xFE gives three copies); -128 is skipped. Literals are clipped
        // to the input and the room left, so a short or overlong row stops early.
        const int n = int8_t(src[i++]);
        if (n >= 0) {
            const size_t count = qMin<size_t>(size_t(n) + 1, qMin(len - i, want - o));
            std::memcpy(dst + o, src + i, count);
            i += size_t(n) + 1;
            o += count;
        } else if (n != -128) {
            if (i >= len)
                break;
            const size_t count = qMin<size_t>(size_t(1 - n), want - o);
            std::memset(dst + o, src[i++], count);
            o += count;
        }
    }
    return o;
}

} // namespace

QImage read_psd(QByteArrayView data)
{
    ByteReader r(data);
    char sig[4];
    if (!r.bytes(sig, 4) || std::memcmp(sig, "8BPS", 4) != 0)
        return {};
    // Version 2 is PSB, whose layer section length and row byte counts are twice as wide.
    const int version = r.u16be();
    if (version != 1 && version != 2)
        return {};
    r.skip(6);
    const int channels = r.u16be();
    // Height is stored before width; depth 32 is refused.
    const quint32 height = r.u32be();
    const quint32 width = r.u32be();
    const int depth = r.u16be();
    const int mode = r.u16be();
    if (r.failed() || channels < 1 || channels > 56 || (depth != 1 && depth != 8 && depth != 16))
        return {};
    int used = 1; // channels that make up the picture
    switch (mode) {
    case Bitmap:
        if (depth != 1)
            return {};
        break;
    case Grey:
    case Indexed:
    case Duotone:
    case Multi:
    case Lab:
        break;
    case Rgb:
        used = 3;
        break;
    case Cmyk:
        used = 4;
        break;
    default:
        return {};
    }
    if (channels < used || (depth == 1 && mode != Bitmap))
        return {};

    uint8_t palette[768] = {};
    const quint32 mode_len = r.u32be();
    const size_t mode_start = r.pos();
    // The palette is 256 reds, then 256 greens, then 256 blues. Seeking back and skipping the
    // declared length lands after the section, however much of it was read.
    if (mode == Indexed && mode_len >= 768)
        r.bytes(palette, 768);
    r.seek(mode_start);
    r.skip(mode_len);
    r.skip(r.u32be()); // image resources
    // Layers and masks.  A negative layer count says that the first channel
    // beyond the colour ones is the transparency of the merged image.
    auto length = [&r, version]() -> quint64 {
        if (version == 1)
            return r.u32be();
        const quint64 hi = r.u32be();
        return hi << 32 | r.u32be();
    };
    bool merged_alpha = false;
    const quint64 layers_len = length();
    const size_t layers_start = r.pos();
    // The 6 or 10 bytes are the inner length plus the signed layer count read after it. The reader
    // then skips the whole section from its start.
    if (layers_len >= (version == 1 ? 6u : 10u) && length() >= 2)
        merged_alpha = int16_t(r.u16be()) < 0;
    r.seek(layers_start);
    r.skip(layers_len);
    const int compression = r.u16be();
    if (r.failed() || (compression != 0 && compression != 1))
        return {};

    const bool colour_mode = mode == Grey || mode == Rgb || mode == Cmyk || mode == Duotone ||
                             mode == Lab || mode == Multi;
    const bool with_alpha = merged_alpha && colour_mode && channels > used;
    // Rows are byte-aligned: width 10 takes 2 bytes at depth 1 and 20 at depth 16.
    const size_t row_bytes = (size_t(width) * size_t(depth) + 7) / 8;
    // PackBits expands at most 64 times; a header asking for far more than the
    // file could hold is forged, and refused before the canvas is allocated.
    if (quint64(row_bytes) * height * quint64(used) > quint64(data.size()) * 64 + 4096)
        return {};
    QImage img;
    if (!prepare_rgb32(img, int(width), int(height)))
        return {};
    // Channels that never arrive leave zeros, and alpha defaults to opaque.
    img.fill(0u);
    std::vector<uint8_t> alpha;
    if (with_alpha)
        alpha.assign(size_t(width) * height, 255);

    const size_t count_size = version == 2 ? 4 : 2;
    size_t table = r.pos();
    size_t data_pos = r.pos();
    if (compression == 1) {
        // One byte count per row of every channel precedes the rows.
        const quint64 entries = quint64(channels) * height;
        if (entries * count_size > r.remaining())
            return {};
        // The table has an entry for each row of every channel, even channels never read, in the
        // same channel-then-row order as the data.
        data_pos = table + size_t(entries * count_size);
    }
    std::vector<uint8_t> row(row_bytes);
    // Pixels are assembled in place: channel c lands in byte slot[c] of each
    // little-endian 0xAARRGGBB word, and a last pass turns them into colours.
    static constexpr int kRgbSlot[4] = {2, 1, 0, 3};
    bool any = false;
    const int planes = used + (with_alpha ? 1 : 0);
    for (int c = 0; c < planes; ++c) {
        for (quint32 y = 0; y < height; ++y) {
            size_t got = 0;
            if (compression == 0) {
                got = qMin(row_bytes, r.remaining());
                r.bytes(row.data(), got);
            } else {
                ByteReader t(data);
                t.seek(table);
                // Each row's count comes from the next table entry, and data_pos moves by that
                // declared length whatever unpack_bits consumed.
                const size_t len = count_size == 2 ? t.u16be() : t.u32be();
                table = t.pos();
                if (data_pos >= r.size())
                    break;
                const size_t avail = qMin(len, r.size() - data_pos);
                got = unpack_bits(reinterpret_cast<const uint8_t*>(data.data()) + data_pos, avail,
                                  row.data(), row_bytes);
                data_pos += len;
            }
            // A raw read that yields nothing ends this channel; an empty RLE row only skips that
            // row.
            if (got == 0) {
                if (compression == 0)
                    break;
                continue; // an empty RLE row; the next one has its own offset
            }
            any = true;
            // Zeroing the tail keeps a short row from reusing the previous row's bytes.
            std::fill(row.begin() + qsizetype(got), row.end(), uint8_t(0));
            const bool is_alpha = c == used;
            uchar* dst =
                is_alpha ? alpha.data() + size_t(y) * width : img.scanLine(int(y)) + kRgbSlot[c];
            const size_t step = is_alpha ? 1 : 4;
            // At depth 1 a set bit is black. 16-bit samples are big-endian and rounded down to 8
            // bits, so 32768 gives 128.
            if (depth == 1) {
                for (quint32 x = 0; x < width; ++x)
                    dst[step * x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0 : 255;
            } else if (depth == 8) {
                for (quint32 x = 0; x < width; ++x)
                    dst[step * x] = row[x];
            } else {
                for (quint32 x = 0; x < width; ++x) {
                    const unsigned v = unsigned(row[2 * x]) << 8 | row[2 * x + 1];
                    dst[step * x] = uchar((v * 255 + 32767) / 65535);
                }
            }
            if (compression == 0 && got < row_bytes)
                break;
        }
        // Once the data is used up, the remaining channels are not read.
        if (compression == 0 ? r.remaining() == 0 : data_pos >= r.size())
            break;
    }
    if (!any)
        return {};

    for (quint32 y = 0; y < height; ++y) {
        auto* p = reinterpret_cast<quint32*>(img.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            const quint32 v = p[x];
            const quint32 first = v >> 16 & 0xFF;
            switch (mode) {
            case Rgb:
                p[x] = v | 0xFF000000u;
                break;
            case Cmyk: {
                // Stored inverted: 255 is no ink.
                const quint32 k = v >> 24;
                // Cyan, magenta and yellow, already inverted, are scaled by the inverted black.
                // mul rounds a * k / 255: a = 255 and k = 128 give t = 32768 and (32768 + 128) >>
                // 8 = 128.
                auto mul = [k](quint32 a) {
                    const quint32 t = a * k + 128;
                    return (t + (t >> 8)) >> 8;
                };
                p[x] = 0xFF000000u | mul(first) << 16 | mul(v >> 8 & 0xFF) << 8 | mul(v & 0xFF);
                break;
            }
            case Indexed:
                // Looks each entry up in the three planes of the palette. A colour-mode section
                // shorter than 768 bytes leaves every entry black.
                p[x] = 0xFF000000u | quint32(palette[first]) << 16 |
                       quint32(palette[256 + first]) << 8 | palette[512 + first];
                break;
            // Grey, bitmap, duotone, multichannel and Lab all show their first channel as grey.
            default:
                p[x] = 0xFF000000u | first * 0x010101u;
                break;
            }
            if (with_alpha) {
                // Transparent parts show white, as for other formats.
                const quint32 a = alpha[size_t(y) * width + x];
                // Fully opaque pixels are left as they are; a = 0 gives white.
                if (a != 255) {
                    auto over_white = [a](quint32 ch) {
                        return (ch * a + 255 * (255 - a) + 127) / 255;
                    };
                    const quint32 c = p[x];
                    p[x] = 0xFF000000u | over_white(c >> 16 & 0xFF) << 16 |
                           over_white(c >> 8 & 0xFF) << 8 | over_white(c & 0xFF);
                }
            }
        }
    }
    return img;
}

} // namespace mxz
