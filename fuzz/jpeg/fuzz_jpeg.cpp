// Feeds arbitrary bytes to the JPEG path: header, full decode and the
// reduced decode used for covers.  A picture or nothing, never a crash.
#include "album/imaging/jpeg_decoder.h"
#include "../touch_pixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int w = 0, h = 0;
    mxz::jpeg_dimensions(bytes, w, h);
    // Arithmetic-coded data can claim a page of the largest accepted size in
    // a few hundred bytes; decoding that whole under the sanitizers takes
    // seconds and teaches nothing more than the same path at 1/8.
    const bool huge = qint64(w) * h > (qint64(1) << 22);
    QImage img;
    if (!huge && mxz::decode_jpeg(bytes, img, 1))
        touch_pixels(img);
    if (mxz::decode_jpeg(bytes, img, huge ? 8 : 4))
        touch_pixels(img);
    return 0;
}
