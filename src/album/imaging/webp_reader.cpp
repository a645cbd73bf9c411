/*
 * Turns WebP data into RGB32 pictures through libwebp. read_webp reads the header features first
 * and refuses sizes that image_size_ok rejects. An animation goes to first_frame, where libwebp's
 * animation decoder composes the first frame and the result is copied row by row. A still picture
 * is instead decoded straight into a buffer prepared by prepare_rgb32, through libwebp's scaler
 * when k is above one. Pictures with alpha are composed over white with compose_over_white;
 * webp_dimensions reads only the header.
 */
#include "album/imaging/webp_reader.h"

#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

namespace mxz {

namespace {

const uint8_t* bytes_of(QByteArrayView data)
{
    return reinterpret_cast<const uint8_t*>(data.data());
}

// The first frame of an animation, composed on its canvas by libwebp.
QImage first_frame(QByteArrayView data, int width, int height)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return {};
    options.color_mode = MODE_BGRA; // QImage's ARGB32 byte order on little-endian machines
    options.use_threads = 0;
    const WebPData input{bytes_of(data), size_t(data.size())};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&input, &options);
    if (!decoder)
        return {};
    QImage out;
    WebPAnimInfo info;
    uint8_t* pixels = nullptr;
    int timestamp = 0;
    // The copy below assumes a frame of exactly width x height pixels at four bytes each, so a
    // canvas whose size differs from the header's is refused.
    if (WebPAnimDecoderGetInfo(decoder, &info) && int(info.canvas_width) == width &&
        int(info.canvas_height) == height && WebPAnimDecoderGetNext(decoder, &pixels, &timestamp) &&
        pixels && prepare_rgb32(out, width, height)) {
        for (int y = 0; y < height; ++y)
            std::memcpy(out.scanLine(y), pixels + size_t(y) * width * 4, size_t(width) * 4);
        compose_over_white(out);
    } else {
        // Without this reset, a failure after prepare_rgb32 succeeded would return an allocated
        // but blank picture.
        out = QImage();
    }
    WebPAnimDecoderDelete(decoder);
    return out;
}

} // namespace

bool webp_dimensions(QByteArrayView data, int& width, int& height)
{
    WebPBitstreamFeatures features;
    if (data.isEmpty() ||
        WebPGetFeatures(bytes_of(data), size_t(data.size()), &features) != VP8_STATUS_OK)
        return false;
    width = features.width;
    height = features.height;
    return true;
}

QImage read_webp(QByteArrayView data, int box_w, int box_h)
{
    WebPDecoderConfig config;
    if (data.isEmpty() || !WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(bytes_of(data), size_t(data.size()), &config.input) != VP8_STATUS_OK)
        return {};
    const int width = config.input.width;
    const int height = config.input.height;
    if (!image_size_ok(width, height))
        return {};
    if (config.input.has_animation)
        return first_frame(data, width, height);

    // Rounded up so that no source pixel is left out: a width of 1001 with k = 2 gives 501
    // columns.
    const int k = reduction_for_box(width, height, box_w, box_h);
    const int out_w = (width + k - 1) / k;
    const int out_h = (height + k - 1) / k;
    QImage out;
    if (!prepare_rgb32(out, out_w, out_h))
        return {};
    if (k > 1) {
        config.options.use_scaling = 1;
        config.options.scaled_width = out_w;
        config.options.scaled_height = out_h;
    }
    // Decoded straight into the picture's rows.
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.bits();
    config.output.u.RGBA.stride = int(out.bytesPerLine());
    config.output.u.RGBA.size = size_t(out.sizeInBytes());
    const VP8StatusCode status = WebPDecode(bytes_of(data), size_t(data.size()), &config);
    // This frees only what libwebp allocated itself; the external rows stay with out.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return {};
    // libwebp writes opaque alpha for pictures without any.
    if (config.input.has_alpha)
        compose_over_white(out);
    return out;
}

} // namespace mxz
