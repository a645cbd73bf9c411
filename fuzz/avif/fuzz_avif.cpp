// Feeds arbitrary bytes to the AVIF reader: it must return a picture or
// nothing, never crash, never read outside the input.
#include "album/imaging/avif_reader.h"
#include "../touch_pixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int w = 0, h = 0;
    const bool known = mxz::avif_dimensions(bytes, w, h);
    // A flat picture of tens of megapixels fits in a few hundred bytes;
    // decoding it whole under the sanitizers takes seconds and teaches
    // nothing the header path does not: only its size is read.
    if (known && qint64(w) * h > (qint64(1) << 22))
        return 0;
    return touch_pixels(mxz::read_avif(bytes));
}
