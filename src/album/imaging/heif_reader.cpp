/*
 * Decodes HEIF pictures with libheif into opaque RGB32 images, and reads their size without
 * decoding. Both public functions go through parse, which loads the bytes into a libheif context,
 * finds the primary image and refuses sizes over the limit. read_heif then decodes that handle to
 * interleaved 8-bit RGBA and puts each pixel over white. Each libheif object sits in a unique_ptr
 * with its own deleter, so every early return releases it.
 */
#include "album/imaging/heif_reader.h"

#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace mxz {

namespace {

struct ContextDeleter
{
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter
{
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsDeleter
{
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

// Members are destroyed in reverse order, so the handle is released before the context it came
// from.
struct Parsed
{
    std::unique_ptr<heif_context, ContextDeleter> context;
    std::unique_ptr<heif_image_handle, HandleDeleter> handle;
};

// The file's boxes read and its primary image found; no handle when they are
// unreadable or claim a picture over the limit.
Parsed parse(QByteArrayView data)
{
    Parsed p;
    if (data.isEmpty())
        return {};
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return {};
    // Set before reading, so the limit already applies while the boxes are parsed.
    heif_context_set_maximum_image_size_limit(context.get(), int(kMaxImageSide));
    heif_context_set_max_decoding_threads(context.get(), 0);
    // Without a copy, the context points into the caller's bytes, which must stay alive as long as
    // the Parsed value is in use.
    if (heif_context_read_from_memory_without_copy(context.get(), data.data(), size_t(data.size()),
                                                   nullptr)
            .code != heif_error_Ok)
        return {};
    heif_image_handle* raw_handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw_handle).code != heif_error_Ok ||
        !raw_handle)
        return {};
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw_handle);
    // The coded size and the shown size (after turning and cropping) are both
    // checked before anything is decoded.
    const int ispe_w = heif_image_handle_get_ispe_width(handle.get());
    const int ispe_h = heif_image_handle_get_ispe_height(handle.get());
    // When both ispe sides are 0, only the shown size is checked; a single zero side fails
    // image_size_ok and refuses the file.
    if (!image_size_ok(heif_image_handle_get_width(handle.get()),
                       heif_image_handle_get_height(handle.get())) ||
        ((ispe_w != 0 || ispe_h != 0) && !image_size_ok(ispe_w, ispe_h)))
        return {};
    p.context = std::move(context);
    p.handle = std::move(handle);
    return p;
}

} // namespace

bool heif_dimensions(QByteArrayView data, int& width, int& height)
{
    const Parsed p = parse(data);
    if (!p.handle)
        return false;
    width = heif_image_handle_get_width(p.handle.get());
    height = heif_image_handle_get_height(p.handle.get());
    return true;
}

QImage read_heif(QByteArrayView data)
{
    // parse has already refused oversized files, so decoding starts only within the limit.
    const Parsed parsed = parse(data);
    if (!parsed.handle)
        return {};
    heif_image_handle* const handle = parsed.handle.get();

    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    if (!options)
        return {};
    // Samples above 8 bits come down to 8, giving the four bytes a pixel that the check below
    // requires.
    options->convert_hdr_to_8bit = 1;
    heif_image* raw_image = nullptr;
    if (heif_decode_image(handle, &raw_image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          options.get())
                .code != heif_error_Ok ||
        !raw_image)
        return {};
    std::unique_ptr<heif_image, ImageDeleter> image(raw_image);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The decoded image is checked again on its own: the row loop reads width * 4 bytes from each
    // row, stride bytes apart.
    if (!pixels || !image_size_ok(width, height) ||
        heif_image_get_bits_per_pixel(image.get(), heif_channel_interleaved) != 32 ||
        stride < width * 4)
        return {};
    QImage out;
    if (!prepare_rgb32(out, width, height))
        return {};
    const bool premultiplied = heif_image_is_premultiplied_alpha(image.get());
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + size_t(y) * stride;
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4) {
            const quint32 a = src[3];
            // Over white: c * a + 255 * (1 - a), where a premultiplied c
            // already holds c * a.
            auto mix = [&](quint32 c) {
                // Example with a = 128: straight c = 200 gives (25600 + 32385 + 127) / 255 = 227;
                // premultiplied c = 100 gives 100 + 255 - 128 = 227. The min caps premultiplied
                // values that exceed their alpha.
                return premultiplied ? std::min<quint32>(255, c + 255 - a)
                                     : (c * a + (255 - a) * 255 + 127) / 255;
            };
            // src holds R, G, B, A, so R goes to bits 16-23 and B to the low byte, under an opaque
            // alpha.
            dst[x] = 0xFF000000u | mix(src[0]) << 16 | mix(src[1]) << 8 | mix(src[2]);
        }
    }
    return out;
}

} // namespace mxz
