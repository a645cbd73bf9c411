#include "album/imaging/jpeg_encoder.h"

#include "album/imaging/jpeg_session.h"

#include <csetjmp>
#include <cstdlib>
#include <vector>

namespace mxz {

namespace {

using namespace jpeg_detail;

// Owns the compressor and the memory destination's buffer, which libjpeg
// allocates (and may replace while growing it) with malloc.  Declared before
// setjmp so a longjmp never skips the destructor.
struct Compressor
{
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
    ~Compressor()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

// 32-bit pixels are stored as one native word 0xAARRGGBB.
constexpr J_COLOR_SPACE kOpaqueInput =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
constexpr J_COLOR_SPACE kAlphaInput = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// The whole encode in one frame: nothing with a destructor is created after
// setjmp.
bool run(Compressor& c, const QImage& img, J_COLOR_SPACE space, int quality,
         std::vector<JSAMPROW>& rows)
{
    c.cinfo.err = jpeg_std_error(&c.err.pub);
    c.err.pub.error_exit = on_error;
    c.err.pub.emit_message = on_message;
    c.err.pub.output_message = on_output;
    if (setjmp(c.err.jump))
        return false;
    jpeg_create_compress(&c.cinfo);
    c.created = true;
    jpeg_mem_dest(&c.cinfo, &c.buffer, &c.size);
    c.cinfo.image_width = JDIMENSION(img.width());
    c.cinfo.image_height = JDIMENSION(img.height());
    c.cinfo.input_components = 4;
    c.cinfo.in_color_space = space;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, quality, TRUE);
    jpeg_start_compress(&c.cinfo, TRUE);
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
        const JDIMENSION left = c.cinfo.image_height - c.cinfo.next_scanline;
        jpeg_write_scanlines(&c.cinfo, rows.data() + c.cinfo.next_scanline, left);
    }
    jpeg_finish_compress(&c.cinfo);
    return true;
}

} // namespace

bool encode_jpeg(const QImage& img, int quality, QByteArray& out)
{
    out.clear();
    if (img.isNull() || img.width() > JPEG_MAX_DIMENSION || img.height() > JPEG_MAX_DIMENSION)
        return false;
    QImage converted;
    const QImage* src = &img;
    J_COLOR_SPACE space = kOpaqueInput;
    switch (img.format()) {
    case QImage::Format_RGB32:
        break;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        space = kAlphaInput;
        break;
    default:
        converted = img.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull())
            return false;
        src = &converted;
        break;
    }
    // libjpeg only reads the rows it is given.
    std::vector<JSAMPROW> rows(size_t(src->height()));
    for (int y = 0; y < src->height(); ++y)
        rows[size_t(y)] = const_cast<JSAMPROW>(src->constScanLine(y));

    Compressor c;
    if (!run(c, *src, space, qBound(1, quality, 100), rows) || !c.buffer)
        return false;
    out = QByteArray(reinterpret_cast<const char*>(c.buffer), qsizetype(c.size));
    return true;
}

} // namespace mxz
