// Feeds arbitrary bytes to the decoders Qt's readers stand behind (BMP, PNG,
// GIF, TIFF, Netpbm), the first byte choosing the extension: a picture or
// nothing, never a crash, and never a picture its bytes could not hold.
#include "album/imaging/image_decoder.h"
#include "../touch_pixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char16_t* const kExtensions[] = {u".bmp", u".png", u".gif", u".tif",
                                                  u".ppm", u".pgm", u".pbm"};
    constexpr size_t kCount = sizeof kExtensions / sizeof kExtensions[0];
    if (size < 1)
        return 0;
    const QStringView ext(kExtensions[data[0] % kCount]);
    QImage img;
    mxz::decode_image_data(
        QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), ext, img);
    return touch_pixels(img);
}
