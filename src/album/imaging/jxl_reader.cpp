/*
 * Decodes JPEG XL data through libjxl's event loop into an opaque Format_RGB32 picture.
 * open_decoder hands over the whole input at once. read_jxl answers the basic-info event by sizing
 * the canvas and a RowSink, then registers receive_rows so libjxl pushes each run of decoded
 * pixels into that sink, which either writes them in place or adds them into reduced cells. finish
 * turns the cell sums into averages once the first frame is complete, and jxl_dimensions stops the
 * same decoder at the header.
 */
#include "album/imaging/jxl_reader.h"

#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"

#include <jxl/decode.h>

#include <memory>
#include <vector>

namespace mxz {

namespace {

struct DecoderDeleter
{
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
using Decoder = std::unique_ptr<JxlDecoder, DecoderDeleter>;

Decoder open_decoder(QByteArrayView data, int events)
{
    Decoder dec(JxlDecoderCreate(nullptr));
    if (!dec || JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(data.data()),
                           size_t(data.size())) != JXL_DEC_SUCCESS)
        return {};
    JxlDecoderCloseInput(dec.get()); // a truncated file ends in an error, not a wait
    return dec;
}

// Width and height once the orientation is applied.
bool upright_size(const JxlBasicInfo& info, int& width, int& height)
{
    // Orientations from JXL_ORIENT_TRANSPOSE on swap the axes: a picture stored 600 x 800 is then
    // treated as 800 x 600.
    const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
    const qint64 w = turned ? info.ysize : info.xsize;
    const qint64 h = turned ? info.xsize : info.ysize;
    if (!image_size_ok(w, h))
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// An opaque RGB pixel as RGB32.
quint32 opaque(const uint8_t* rgb)
{
    return 0xFF000000u | quint32(rgb[0]) << 16 | quint32(rgb[1]) << 8 | rgb[2];
}

// Mixes a straight-alpha RGBA pixel over white, per channel (c*a + 255*(255-a) + 127) / 255. For c
// = 0 at a = 128 that gives 32512 / 255 = 127; a = 255 keeps c, and a = 0 gives 255.
quint32 over_white(const uint8_t* rgba)
{
    const quint32 a = rgba[3];
    auto mix = [&](quint32 c) { return (c * a + (255 - a) * 255 + 127) / 255; };
    return 0xFF000000u | mix(rgba[0]) << 16 | mix(rgba[1]) << 8 | mix(rgba[2]);
}

// Receives the decoded rows (RGB, or RGBA for a picture with alpha): written
// straight into the picture at full size, or summed into k x k cells for a
// reduced one.
struct RowSink
{
    QImage* out = nullptr;
    int full_w = 0; // the picture's size, upright
    int full_h = 0;
    int k = 1;
    int out_w = 0;
    bool alpha = false;
    std::vector<quint32> sums; // red, green, blue per reduced pixel

    quint32 pixel(const uint8_t* p) const { return alpha ? over_white(p) : opaque(p); }

    // At k = 1 a run that falls outside the canvas is dropped whole. Otherwise each pixel lands in
    // cell (y / k) * out_w + x / k: with k = 4 and out_w = 250, x = 9 and y = 5 reach cell 252,
    // which is sums 756 to 758. A pixel past the end of sums ends the run.
    void take(size_t x, size_t y, size_t n, const uint8_t* pixels)
    {
        const size_t step = alpha ? 4 : 3;
        if (k == 1) {
            if (y >= size_t(full_h) || x + n > size_t(full_w))
                return;
            auto* row = reinterpret_cast<quint32*>(out->scanLine(int(y))) + x;
            if (alpha) {
                for (size_t i = 0; i < n; ++i)
                    row[i] = over_white(pixels + 4 * i);
            } else {
                for (size_t i = 0; i < n; ++i)
                    row[i] = opaque(pixels + 3 * i);
            }
            return;
        }
        const size_t cell_row = (y / k) * size_t(out_w);
        for (size_t i = 0; i < n; ++i) {
            const size_t cell = (cell_row + (x + i) / k) * 3;
            if (cell + 2 >= sums.size())
                return;
            const quint32 p = pixel(pixels + step * i);
            sums[cell] += (p >> 16) & 0xFF;
            sums[cell + 1] += (p >> 8) & 0xFF;
            sums[cell + 2] += p & 0xFF;
        }
    }

    // Divides each cell's sums by the source pixels it covered.
    void finish(int width, int height)
    {
        if (k == 1)
            return;
        // Edge cells cover fewer source pixels: with width 10 and k = 4 the last column averages
        // min(4, 10 - 8) = 2 columns, and the + n/2 rounds the quotient. Cells that no row reached
        // keep zero sums and come out black.
        for (int oy = 0; oy < out->height(); ++oy) {
            const int rows = std::min(k, height - oy * k);
            auto* line = reinterpret_cast<quint32*>(out->scanLine(oy));
            for (int ox = 0; ox < out_w; ++ox) {
                const quint32 n = quint32(rows * std::min(k, width - ox * k));
                const quint32* s = &sums[(size_t(oy) * out_w + ox) * 3];
                line[ox] = 0xFF000000u | ((s[0] + n / 2) / n) << 16 | ((s[1] + n / 2) / n) << 8 |
                           ((s[2] + n / 2) / n);
            }
        }
    }
};

void receive_rows(void* opaque, size_t x, size_t y, size_t n, const void* pixels)
{
    static_cast<RowSink*>(opaque)->take(x, y, n, static_cast<const uint8_t*>(pixels));
}

} // namespace

bool jxl_dimensions(QByteArrayView data, int& width, int& height)
{
    if (data.isEmpty())
        return false;
    Decoder dec = open_decoder(data, JXL_DEC_BASIC_INFO);
    JxlBasicInfo info;
    if (!dec || JxlDecoderProcessInput(dec.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS)
        return false;
    // Same axis swap as upright_size, but here the size is only clamped to INT_MAX, not checked by
    // image_size_ok.
    const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
    width = int(std::min<quint32>(turned ? info.ysize : info.xsize, INT_MAX));
    height = int(std::min<quint32>(turned ? info.xsize : info.ysize, INT_MAX));
    return true;
}

QImage read_jxl(QByteArrayView data, int box_w, int box_h)
{
    if (data.isEmpty())
        return {};
    Decoder dec = open_decoder(data, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    // Straight alpha is what over_white's mix expects.
    if (!dec || JxlDecoderSetUnpremultiplyAlpha(dec.get(), JXL_TRUE) != JXL_DEC_SUCCESS)
        return {};
    // Starts as four 8-bit channels in native order. The basic-info event drops this to three for
    // opaque pictures, before the callback is registered with it.
    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage out;
    RowSink sink;
    int width = 0, height = 0;
    for (;;) {
        switch (JxlDecoderProcessInput(dec.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS ||
                !upright_size(info, width, height))
                return {};
            // Opaque pictures come as RGB: no alpha to ask for and mix.
            sink.alpha = info.alpha_bits > 0;
            format.num_channels = sink.alpha ? 4 : 3;
            sink.full_w = width;
            sink.full_h = height;
            // A 1000 x 1001 picture at k = 4 gives a 250 x 251 canvas, whose last row of cells
            // covers one source row.
            sink.k = reduction_for_box(width, height, box_w, box_h);
            sink.out_w = (width + sink.k - 1) / sink.k;
            const int out_h = (height + sink.k - 1) / sink.k;
            if (!prepare_rgb32(out, sink.out_w, out_h))
                return {};
            if (sink.k > 1) {
                sink.sums.assign(size_t(sink.out_w) * out_h * 3, 0);
            } else {
                blank_rows(out, 0); // rows a damaged frame never delivers stay black
            }
            sink.out = &out;
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            // The callback needs the canvas made at the basic-info event; a request that comes
            // before it refuses the file.
            if (!sink.out || JxlDecoderSetImageOutCallback(dec.get(), &format, receive_rows,
                                                           &sink) != JXL_DEC_SUCCESS)
                return {};
            break;
        case JXL_DEC_FULL_IMAGE:
            // The first frame is all we show.
            if (!sink.out)
                return {};
            sink.finish(width, height);
            return out;
        // The input is closed, so NEED_MORE_INPUT means truncated data, and SUCCESS before a full
        // image means there was no frame. Both give an empty picture.
        case JXL_DEC_SUCCESS:
        case JXL_DEC_ERROR:
        case JXL_DEC_NEED_MORE_INPUT:
        default:
            return {};
        }
    }
}

} // namespace mxz
