/*
 * Decodes a PCX file into Format_RGB32. The 128-byte header picks the layout and palette. A run
 * decoder then fills scan lines, each holding every plane of one row back to back, and one of four
 * paths turns each completed line into colours. Decoding stops at the first line the data cannot
 * complete.
 */
#include "album/imaging/pcx_reader.h"

#include "album/imaging/byte_reader.h"
#include "album/imaging/image_buffer.h"

#include <vector>

namespace mxz {

QImage read_pcx(QByteArrayView data)
{
    ByteReader r(data);
    if (data.size() < 128 || r.u8() != 0x0A)
        return {};
    r.u8(); // version
    const int encoding = r.u8();
    const int bpp = r.u8();
    const int xmin = r.u16le(), ymin = r.u16le(), xmax = r.u16le(), ymax = r.u16le();
    r.skip(4); // resolution
    uint8_t header_palette[48];
    r.bytes(header_palette, 48);
    r.u8();
    const int planes = r.u8();
    const size_t bytes_per_line = r.u16le();
    // Encoding 0 is raw and 1 is run-length. Corners are inclusive, so xmin 0 and xmax 639 give
    // width 640.
    if (encoding > 1 || xmax < xmin || ymax < ymin)
        return {};
    const int width = xmax - xmin + 1;
    const int height = ymax - ymin + 1;
    const bool indexed_bits = (bpp == 1 && planes >= 1 && planes <= 4) ||
                              ((bpp == 2 || bpp == 4 || bpp == 8) && planes == 1);
    const bool truecolour = bpp == 8 && (planes == 3 || planes == 4);
    if (!indexed_bits && !truecolour)
        return {};
    // Each plane's line must hold width * bpp bits: 640 pixels at 1 bit need at least 80 bytes.
    if (bytes_per_line * 8 < size_t(width) * size_t(bpp) || bytes_per_line == 0)
        return {};

    quint32 palette[256];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
    const size_t size = size_t(data.size());
    if (bpp == 8 && planes == 1) {
        // 256 colours follow a 0x0C marker at the very end; grey without it.
        const bool has = size >= 128 + 769 && bytes[size - 769] == 0x0C;
        for (int i = 0; i < 256; ++i) {
            palette[i] = 0xFF000000u | quint32(i) * 0x010101u;
            if (has) {
                // Entry i is three bytes, red first, in the 768 bytes after the 0x0C byte; the
                // size test keeps that block clear of the header.
                const uint8_t* c = bytes + size - 768 + 3 * i;
                palette[i] = 0xFF000000u | quint32(c[0]) << 16 | quint32(c[1]) << 8 | c[2];
            }
        }
    } else {
        // Sixteen header entries cover every other accepted layout: up to four 1-bit planes, or 2
        // or 4 bits in one plane.
        for (int i = 0; i < 16; ++i) {
            const uint8_t* c = header_palette + 3 * i;
            palette[i] = 0xFF000000u | quint32(c[0]) << 16 | quint32(c[1]) << 8 | c[2];
        }
        // Two-colour files often leave the header palette blank.
        if (bpp == 1 && planes == 1 && palette[0] == palette[1]) {
            palette[0] = 0xFF000000u;
            palette[1] = 0xFFFFFFFFu;
        }
    }

    // A run byte pair gives at most 63 bytes: refuse headers that ask for far
    // more than the file could hold before allocating the canvas.
    if (quint64(bytes_per_line) * quint64(planes) * quint64(height) > quint64(size) * 32 + 4096)
        return {};
    QImage img;
    if (!prepare_rgb32(img, width, height))
        return {};
    const size_t line = bytes_per_line * size_t(planes);
    std::vector<uint8_t> buf(line);
    size_t pos = 128;
    // The end palette is not picture data.
    const size_t end = (bpp == 8 && planes == 1 && size >= 128 + 769 && bytes[size - 769] == 0x0C)
                           ? size - 769
                           : size;
    // Runs may cross line ends, so the run state outlives each line.
    int run_left = 0;
    uint8_t run_value = 0;
    int y = 0;
    for (; y < height; ++y) {
        size_t o = 0;
        while (o < line) {
            if (run_left > 0) {
                const size_t n = qMin<size_t>(size_t(run_left), line - o);
                std::memset(buf.data() + o, run_value, n);
                o += n;
                run_left -= int(n);
                continue;
            }
            if (pos >= end)
                break;
            const uint8_t b = bytes[pos++];
            // In RLE files a byte with both top bits set is a count in its low 6 bits, followed by
            // the value to repeat, so a count of 0 writes nothing. All other bytes, and every byte
            // of a raw file, are literals.
            if (encoding == 1 && (b & 0xC0) == 0xC0) {
                if (pos >= end)
                    break;
                run_left = b & 0x3F;
                run_value = bytes[pos++];
            } else {
                buf[o++] = b;
            }
        }
        // A line the data ran out on is dropped rather than drawn half-filled, so y counts whole
        // rows.
        if (o < line)
            break;
        auto* dst = reinterpret_cast<quint32*>(img.scanLine(y));
        const uint8_t* p = buf.data();
        if (truecolour) {
            const uint8_t* g = p + bytes_per_line;
            const uint8_t* b = g + bytes_per_line;
            for (int x = 0; x < width; ++x)
                dst[x] = 0xFF000000u | quint32(p[x]) << 16 | quint32(g[x]) << 8 | b[x];
        } else if (bpp == 8) {
            for (int x = 0; x < width; ++x)
                dst[x] = palette[p[x]];
        } else if (planes == 1) {
            // Pixels are packed high bits first: at 2 bits per_byte is 4, and x = 5 reads byte 1
            // shifted right by 8 - 2 * 2 = 4.
            const int per_byte = 8 / bpp;
            const int mask = (1 << bpp) - 1;
            for (int x = 0; x < width; ++x) {
                const int shift = 8 - bpp * (x % per_byte + 1);
                dst[x] = palette[p[x / per_byte] >> shift & mask];
            }
        } else {
            // Bit x of plane pl becomes bit pl of the index, so four planes address all 16 header
            // entries.
            for (int x = 0; x < width; ++x) {
                int index = 0;
                for (int pl = 0; pl < planes; ++pl)
                    index |= (p[size_t(pl) * bytes_per_line + size_t(x >> 3)] >> (7 - (x & 7)) & 1)
                             << pl;
                dst[x] = palette[index];
            }
        }
    }
    if (y == 0)
        return {};
    blank_rows(img, y);
    return img;
}

} // namespace mxz
