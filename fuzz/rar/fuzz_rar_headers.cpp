// Feeds arbitrary bytes to the rar header walker, which decides how volume
// sets are opened and reads names from RAR 5 headers.
#include "album/rar_headers.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    mxz::lire_entetes_rar(buffer);
    return 0;
}
