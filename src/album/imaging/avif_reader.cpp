/*
 * Decodes AVIF pictures held in memory with libavif. parse builds a decoder that has read the
 * file's boxes, with size limits set before any allocation, and both avif_dimensions and read_avif
 * start from it. read_avif then decodes the first frame and converts it straight into a 32-bit
 * QImage. The unique_ptr deleter destroys the decoder on every return.
 */
#include "album/imaging/avif_reader.h"

#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"

#include <avif/avif.h>

#include <memory>

namespace mxz {

namespace {

// Lets unique_ptr destroy the decoder with libavif's own function.
struct DecoderDeleter
{
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

using Decoder = std::unique_ptr<avifDecoder, DecoderDeleter>;

// A decoder that has read the file's boxes; null when they are unreadable or
// claim a picture over the limit.
Decoder parse(QByteArrayView data)
{
    if (data.isEmpty())
        return {};
    Decoder decoder(avifDecoderCreate());
    if (!decoder)
        return {};
    // dav1d is chosen only when this libavif can decode with it; otherwise libavif's default codec
    // stays.
    if (avifCodecName(AVIF_CODEC_CHOICE_DAV1D, AVIF_CODEC_FLAG_CAN_DECODE))
        decoder->codecChoice = AVIF_CODEC_CHOICE_DAV1D;
    // One decoding thread only.
    decoder->maxThreads = 1;
    // libavif refuses larger pictures before it allocates anything.
    decoder->imageSizeLimit = uint32_t(kMaxImagePixels);
    decoder->imageDimensionLimit = uint32_t(kMaxImageSide);
    // EXIF and XMP are not needed to draw the picture, so they are skipped.
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    // The decoder reads the caller's bytes in place, so `data` must stay valid while the decoder
    // lives; both callers keep it only within their own call.
    if (avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(data.data()),
                               size_t(data.size())) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
        return {};
    // After parsing, the image header already holds the size; no pixels have been decoded yet.
    const avifImage* header = decoder->image;
    if (!header || !image_size_ok(header->width, header->height))
        return {};
    return decoder;
}

} // namespace

bool avif_dimensions(QByteArrayView data, int& width, int& height)
{
    const Decoder decoder = parse(data);
    if (!decoder)
        return false;
    // Only the boxes are read; no frame is decoded to get the size.
    width = int(decoder->image->width);
    height = int(decoder->image->height);
    return true;
}

QImage read_avif(QByteArrayView data)
{
    const Decoder decoder = parse(data);
    // Only the first frame is decoded.
    if (!decoder || avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK)
        return {};
    const avifImage* image = decoder->image;
    // The size is checked again on the decoded frame before a buffer of that size is prepared.
    if (!image_size_ok(image->width, image->height))
        return {};
    QImage out;
    if (!prepare_rgb32(out, int(image->width), int(image->height)))
        return {};
    // The conversion writes directly into out's pixels; rowBytes follows QImage's line stride,
    // padding included.
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_BGRA; // QImage's ARGB32 byte order on little-endian machines
    rgb.depth = 8;
    // Straight alpha is asked for, and pictures with an alpha plane go through compose_over_white.
    rgb.alphaPremultiplied = AVIF_FALSE;
    rgb.pixels = out.bits();
    rgb.rowBytes = uint32_t(out.bytesPerLine());
    if (avifImageYUVToRGB(image, &rgb) != AVIF_RESULT_OK)
        return {};
    // Opaque pictures come out with full alpha.
    if (image->alphaPlane)
        compose_over_white(out);
    return out;
}

} // namespace mxz
