// Feeds arbitrary bytes to the PSP reader: it must return a picture or
// nothing, never crash, never read outside the input.
#include "album/imaging/psp_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage img =
        mxz::read_psp(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Read every pixel so a half-initialised picture shows up under the sanitizers.
    quint32 sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            sum += row[x];
    }
    return sum == 0x12345678u ? 0 : 0;
}
