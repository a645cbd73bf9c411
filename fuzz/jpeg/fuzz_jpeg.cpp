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
    QImage img;
    if (mxz::decode_jpeg(bytes, img, 1))
        touch_pixels(img);
    if (mxz::decode_jpeg(bytes, img, 4))
        touch_pixels(img);
    return 0;
}
