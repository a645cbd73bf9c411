// PNG files of the tool's pictures (thumbnails, covers).
#include "tool/png_file.h"

#include <QFile>

#include <array>

namespace mxz::tool {

namespace {

// The CRC of PNG chunks (ISO 3309, reflected polynomial 0xEDB88320).
quint32 crc32(const char* data, qsizetype n)
{
    // The 256 entries are built once, on the first call, by running each byte value through eight
    // shift steps of the reflected polynomial.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The register starts at all ones and the result is inverted at the end, as PNG chunk CRCs
    // need.
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i)
        crc = table[(crc ^ uchar(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void append_be32(QByteArray& b, quint32 v)
{
    // PNG stores its integers most significant byte first, so 0x00000010 is written as bytes 00 00
    // 00 10.
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(bytes, 4);
}

void append_chunk(QByteArray& png, const char* type, const QByteArray& data)
{
    // The length counts only the data; the CRC covers the four type letters and the data but not
    // the length.
    append_be32(png, quint32(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    append_be32(png, crc32(png.constData() + start, png.size() - start));
}

} // namespace

bool write_png(const QImage& img, const QString& path)
{
    const int w = img.width();
    const int h = img.height();
    // Three bytes a pixel, and each row in `rows` is led by one filter-type byte; a 2-pixel, 3-row
    // picture needs 3 * 7 = 21 bytes.
    const qsizetype row_bytes = qsizetype(w) * 3;
    QByteArray rows(h * (row_bytes + 1), Qt::Uninitialized);
    // Starts as zeros because PNG takes the row above the first as zeros, so the first row is
    // stored as its raw bytes.
    QByteArray previous(row_bytes, '\0');
    QByteArray current(row_bytes, Qt::Uninitialized);
    char* out = rows.data();
    for (int y = 0; y < h; ++y) {
        // Reads each pixel as a 32-bit QRgb, so the picture must be in a 32-bit format such as
        // RGB32; alpha is dropped.
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        char* c = current.data();
        for (int x = 0; x < w; ++x) {
            c[3 * x] = char(qRed(px[x]));
            c[3 * x + 1] = char(qGreen(px[x]));
            c[3 * x + 2] = char(qBlue(px[x]));
        }
        *out++ = 2; // up: each byte less the one above it
        const char* above = previous.constData();
        for (qsizetype i = 0; i < row_bytes; ++i)
            *out++ = char(uchar(c[i]) - uchar(above[i]));
        // The row just converted becomes the one above the next row; the old buffer is overwritten
        // then.
        std::swap(previous, current);
    }
    QByteArray header;
    append_be32(header, quint32(w));
    append_be32(header, quint32(h));
    // 8 bits a sample, RGB, deflate, adaptive filtering, no interlacing.
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    append_chunk(png, "IHDR", header);
    // qCompress gives a zlib stream behind the input's length in 4 bytes.
    append_chunk(png, "IDAT", qCompress(rows, 3).mid(4));
    append_chunk(png, "IEND", QByteArray());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short or failed write removes the partial file, so no truncated PNG is left at `path`.
    if (f.write(png) != png.size() || !f.flush()) {
        f.close();
        f.remove();
        return false;
    }
    return true;
}

} // namespace mxz::tool
