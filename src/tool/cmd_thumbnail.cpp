// mxz-tool thumbnail IN OUT.png SIZE: the album's cover as a file manager's
// thumbnail; mxz-tool thumbnailer-entry: the freedesktop thumbnailer entry
// that has file managers call it, for every album type the program reads.
#include "album/album_access.h"
#include "album/cover.h"
#include "album/imaging/resampler.h"
#include "desktop/file_associations.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

#include <QFile>
#include <QImage>

#include <array>

namespace {

using namespace mxz;

// The CRC of PNG chunks (ISO 3309, reflected polynomial 0xEDB88320).
quint32 crc32(const char* data, qsizetype n)
{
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
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i)
        crc = table[(crc ^ uchar(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void append_be32(QByteArray& b, quint32 v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(bytes, 4);
}

void append_chunk(QByteArray& png, const char* type, const QByteArray& data)
{
    append_be32(png, quint32(data.size()));
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    append_be32(png, crc32(png.constData() + start, png.size() - start));
}

// The picture (RGB32) as an 8-bit RGB PNG.  Written here rather than through
// QImage::save, whose writer looks through (and loads) Qt's picture format
// plugins before it settles on its own PNG writer: for a thumbnail, that
// search took about as long as decoding the cover.  Rows use the "up"
// filter, which suits scanned pages, and a fast zlib level: a thumbnail is
// small.
bool write_png(const QImage& img, const QString& path)
{
    const int w = img.width();
    const int h = img.height();
    const qsizetype row_bytes = qsizetype(w) * 3;
    QByteArray rows(h * (row_bytes + 1), Qt::Uninitialized);
    QByteArray previous(row_bytes, '\0');
    QByteArray current(row_bytes, Qt::Uninitialized);
    char* out = rows.data();
    for (int y = 0; y < h; ++y) {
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
    if (f.write(png) != png.size() || !f.flush()) {
        f.close();
        f.remove();
        return false;
    }
    return true;
}

// The size whose longer side is `longest`, with the proportions of `size`.
QSize taille_vignette(QSize size, int longest)
{
    if (size.width() >= size.height())
        return QSize(longest, std::max(1, int(qint64(longest) * size.height() / size.width())));
    return QSize(std::max(1, int(qint64(longest) * size.width() / size.height())), longest);
}

int thumbnail(const QStringList& args)
{
    bool ok = false;
    const int size = args.size() == 3 ? args[2].toInt(&ok) : 0;
    // A thumbnail larger than this is no thumbnail.
    constexpr int taille_max = 4096;
    if (!ok || size < 1 || size > taille_max) {
        tool::err(QStringLiteral("usage: mxz-tool thumbnail ALBUM OUT.png SIZE (1 to 4096)\n"));
        return 2;
    }
    tool::TempWork work;
    AlbumAccess access(work.path() + u'/');
    access.set_avertir([](const QString& text, const QString& title) {
        tool::err(title + QStringLiteral(": ") + text + u'\n');
    });
    // File managers pass a plain path: it becomes a locator as the list
    // stores it, so that no character of it is read as a separator.
    const QString file = Jaquette_fichier(access, encoder_nom(args[0]));
    if (file.isEmpty() || file == u"0") {
        tool::err(QStringLiteral("no cover in %1\n").arg(args[0]));
        return 1;
    }
    // The size the header tells, when it does, so that the page is decoded
    // reduced just enough for the thumbnail itself (a portrait page needs
    // only its height), not for a SIZE x SIZE square.
    QSize real = taille_image(file, QImage());
    const QSize box = real.isEmpty() ? QSize(size, size) : taille_vignette(real, size);
    QImage decoded;
    if (!decoder_couverture(file, box, decoded)) {
        tool::err(QStringLiteral("cannot decode %1\n").arg(file));
        return 1;
    }
    if (real.isEmpty())
        real = decoded.size();
    const QSize target = taille_vignette(real, size);
    QImage out;
    if (!Resampler(2).resize(decoded, out, target.width(), target.height(), true))
        return 1;
    if (!write_png(out.convertToFormat(QImage::Format_RGB32), args[1])) {
        tool::err(QStringLiteral("cannot write %1\n").arg(args[1]));
        return 1;
    }
    return 0;
}

// Prints the entry, or writes it to OUT when given.
int thumbnailer_entry(const QStringList& args)
{
    if (args.size() > 1) {
        tool::err(QStringLiteral("usage: mxz-tool thumbnailer-entry [OUT]\n"));
        return 2;
    }
    QStringList types;
    for (const QString& ext : extensions_associables()) {
        const QString t = type_mime(ext);
        if (!types.contains(t))
            types << t;
    }
    const QString entry = QStringLiteral("[Thumbnailer Entry]\n"
                                         "TryExec=mxz-tool\n"
                                         "Exec=mxz-tool thumbnail %i %o %s\n"
                                         "MimeType=") +
                          types.join(u';') + QStringLiteral(";\n");
    if (args.isEmpty()) {
        tool::out(entry);
        return 0;
    }
    QFile f(args[0]);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(entry.toUtf8()) < 0 ||
        !f.flush()) {
        tool::err(QStringLiteral("cannot write %1\n").arg(args[0]));
        return 1;
    }
    return 0;
}

tool::ToolCommand reg("thumbnail", "ALBUM OUT.png SIZE", thumbnail);
tool::ToolCommand reg_entry("thumbnailer-entry", "[OUT]", thumbnailer_entry);

} // namespace
