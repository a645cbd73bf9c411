// Names of any content survive encoding: decode(encode(x)) == x, the
// encoded form holds no separator, and decoding any text never crashes.
#include "platform/name_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString& name)
{
    const QString encoded = mxz::encoder_nom(name);
    if (mxz::decoder_nom(encoded) != name)
        std::abort();
    for (QChar c : encoded)
        if (c != u'%' && !mxz::nom_sans_reserve(QStringView(&c, 1)))
            std::abort();
    mxz::decoder_nom(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    // As UTF-8 text (what names read from disk and files mostly are) and as
    // raw UTF-16 units, lone surrogates included.
    check(QString::fromUtf8(bytes, qsizetype(size)));
    check(QString(reinterpret_cast<const QChar*>(bytes), qsizetype(size / 2)));
    return 0;
}
