// Feeds arbitrary bytes to the PSP reader: it must return a picture or
// nothing, never crash, never read outside the input.
#include "album/imaging/psp_reader.h"
#include "../touch_pixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage img =
        mxz::read_psp(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return touch_pixels(img);
}
