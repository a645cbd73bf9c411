// Feeds arbitrary bytes to the name conversions: a file name must come back
// with the same bytes through its text form and through its encoded form,
// and the encoded form must be plain text holding no separator.
#include "platform/fs_path.h"
#include "platform/name_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = mxz::path_from_fs(bytes);
    if (mxz::path_to_fs(text) != bytes)
        std::abort();
    const QString encoded = mxz::encoder_nom(text);
    for (const QChar c : encoded)
        if (c == u'?' || c == u'*' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'|' ||
            c == u'<' || c == u'>' || c == u'\\')
            std::abort();
    // No lone surrogate: the encoded form survives any UTF-8 file.
    if (QString::fromUtf8(encoded.toUtf8()) != encoded)
        std::abort();
    if (!encoded.isEmpty() && (encoded.front().isSpace() || encoded.back().isSpace()))
        std::abort();
    if (mxz::path_to_fs(mxz::decoder_nom(encoded)) != bytes)
        std::abort();
    // Any text decodes without harm.
    (void)mxz::decoder_nom(QString::fromUtf8(bytes));
    (void)mxz::display_name(text);
    return 0;
}
