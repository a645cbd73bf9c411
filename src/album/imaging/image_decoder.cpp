#include "album/imaging/image_decoder.h"

#include "album/imaging/avif_reader.h"
#include "album/imaging/heif_reader.h"
#include "album/imaging/image_ext.h"
#include "album/imaging/image_limits.h"
#include "album/imaging/jpeg_decoder.h"
#include "album/imaging/jxl_reader.h"
#include "album/imaging/pcx_reader.h"
#include "album/imaging/psd_reader.h"
#include "album/imaging/psp_reader.h"
#include "album/imaging/webp_reader.h"
#include "platform/fs_path.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace mxz {

namespace {

enum class Kind
{
    None,
    Jpeg,
    Qt,
    Psd,
    Psp,
    Pcx,
    Webp,
    Avif,
    Jxl,
    Heif
};

Kind kind_of(QStringView ext, QByteArray* qt_format)
{
    if (!is_ext_img(ext))
        return Kind::None;
    const QString e = ext.mid(1).toString().toLower();
    if (e == u"jpg" || e == u"jpeg")
        return Kind::Jpeg;
    if (e == u"psd" || e == u"pdd")
        return Kind::Psd;
    if (e == u"psp")
        return Kind::Psp;
    if (e == u"pcx" || e == u"pcc")
        return Kind::Pcx;
    if (e == u"webp")
        return Kind::Webp;
    if (e == u"avif")
        return Kind::Avif;
    if (e == u"jxl")
        return Kind::Jxl;
    if (e == u"heic" || e == u"heif")
        return Kind::Heif;
    if (qt_format)
        *qt_format = e == u"tif" ? QByteArray("tiff") : e.toLatin1();
    return Kind::Qt;
}

// Whatever a reader produced, as opaque RGB32; transparent parts over white.
QImage to_rgb32(QImage img)
{
    if (img.isNull())
        return img;
    if (img.format() == QImage::Format_RGB32)
        return img;
    if (!img.hasAlphaChannel())
        return img.convertToFormat(QImage::Format_RGB32);
    QImage out(img.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    p.end();
    return out;
}

// Qt's readers refuse pictures above 128 MB by default, far below the size
// the program accepts: an A4 page scanned at 600 dpi would not show.  Their
// limit follows ours instead (2^28 pixels at four bytes a pixel); the
// pixel count is still checked before reading.
void raise_qt_allocation_limit()
{
    static const bool done = [] {
        constexpr qint64 mib = kMaxImagePixels * 4 / (1024 * 1024);
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < mib)
            QImageReader::setAllocationLimit(int(mib));
        return true;
    }();
    (void)done;
}

// The most pixels one byte of a file can stand for in a picture Qt reads,
// rounded up: a header claiming more than its file could hold is forged (or
// the picture all but missing), and is refused before the reader allocates
// the picture and paints it whole.  0 where the format sets no bound.
qint64 max_pixels_per_byte(const QByteArray& format)
{
    if (format == "bmp")
        return 256; // an RLE run of two bytes paints 255 pixels; rows hold 8 a byte
    if (format == "png")
        return qint64(1) << 14; // deflate expands 1032 times, one-bit pixels 8 a byte
    if (format == "gif")
        return qint64(1) << 12; // LZW codes of at least 12 bits stand for 4096 pixels
    if (format == "pbm" || format == "pgm" || format == "ppm")
        return 8; // a byte holds at most 8 one-bit pixels
    return 0;     // TIFF: fax coding writes a blank row in one bit
}

// Small pictures cost little whatever their file claims.
constexpr qint64 kAlwaysPlausiblePixels = qint64(1) << 20;

bool size_plausible(QSize size, qsizetype bytes, const QByteArray& format)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 ratio = max_pixels_per_byte(format);
    return ratio == 0 || pixels <= kAlwaysPlausiblePixels || pixels / ratio <= qint64(bytes);
}

QImage read_with_qt(QByteArrayView data, const QByteArray& format)
{
    raise_qt_allocation_limit();
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() &&
        (!image_size_ok(size.width(), size.height()) || !size_plausible(size, data.size(), format)))
        return {};
    QImage img;
    if (!reader.read(&img))
        return {};
    if (!image_size_ok(img.width(), img.height()))
        return {};
    return to_rgb32(std::move(img));
}

bool decode_bytes(QByteArrayView data, Kind kind, const QByteArray& qt_format, QImage& target,
                  int box_w = 0, int box_h = 0)
{
    switch (kind) {
    case Kind::Jpeg: {
        int scale = 1, w = 0, h = 0;
        if (box_w > 0 && box_h > 0 && jpeg_dimensions(data, w, h))
            scale = jpeg_scale_for_target(w, h, box_w, box_h);
        return decode_jpeg(data, target, scale);
    }
    case Kind::Psd:
        target = read_psd(data);
        break;
    case Kind::Psp:
        target = read_psp(data);
        break;
    case Kind::Pcx:
        target = read_pcx(data);
        break;
    case Kind::Webp:
        target = read_webp(data, box_w, box_h);
        break;
    case Kind::Avif:
        target = read_avif(data);
        break;
    case Kind::Jxl:
        target = read_jxl(data, box_w, box_h);
        break;
    case Kind::Heif:
        target = read_heif(data);
        break;
    case Kind::Qt:
        target = read_with_qt(data, qt_format);
        break;
    case Kind::None:
        return false;
    }
    return !target.isNull();
}

bool decode_file(QImage& target, const QString& path, int box_w, int box_h)
{
    QByteArray qt_format;
    const Kind kind = kind_of(file_extension(path), &qt_format);
    if (kind == Kind::None)
        return false;
    if (kind == Kind::Jpeg) {
        // Streamed from the file: no copy of the whole file is needed.
        int scale = 1;
        int w = 0, h = 0;
        if (box_w > 0 && box_h > 0 && jpeg_file_dimensions(path, w, h))
            scale = jpeg_scale_for_target(w, h, box_w, box_h);
        return decode_jpeg_file(path, target, scale);
    }
    QFile f;
    if (!fs_open_read(f, path))
        return false;
    const QByteArray data = f.readAll();
    return decode_bytes(data, kind, qt_format, target, box_w, box_h);
}

} // namespace

bool convertir_image_bmp(QImage& target, const QString& path)
{
    return decode_file(target, path, 0, 0);
}

QImage convertir_image_bmp(const QString& path)
{
    QImage img;
    convertir_image_bmp(img, path);
    return img;
}

bool decode_image_data(QByteArrayView data, QStringView extension, QImage& target, int box_w,
                       int box_h)
{
    QByteArray qt_format;
    return decode_bytes(data, kind_of(extension, &qt_format), qt_format, target, box_w, box_h);
}

bool decode_image_for_box(QImage& target, const QString& path, int target_w, int target_h)
{
    return decode_file(target, path, target_w, target_h);
}

bool picture_file_dimensions(const QString& path, int& width, int& height)
{
    const Kind kind = kind_of(file_extension(path), nullptr);
    if (kind == Kind::Jpeg)
        return jpeg_file_dimensions(path, width, height);
    if (kind != Kind::Webp && kind != Kind::Jxl)
        return false;
    QFile f;
    if (!fs_open_read(f, path))
        return false;
    // The size sits in the first bytes of a WebP file and of a JPEG XL
    // codestream; a JPEG XL container may put metadata boxes first.
    QByteArray head = f.read(kind == Kind::Webp ? 64 : 64 * 1024);
    if (kind == Kind::Webp)
        return webp_dimensions(head, width, height);
    if (jxl_dimensions(head, width, height))
        return true;
    head += f.readAll();
    return jxl_dimensions(head, width, height);
}

} // namespace mxz
