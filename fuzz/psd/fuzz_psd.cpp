// Feeds arbitrary bytes to the PSD reader: it must return a picture or
// nothing, never crash, never read outside the input.
#include "album/imaging/psd_reader.h"
#include "../touch_pixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage img =
        mxz::read_psd(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return touch_pixels(img);
}
