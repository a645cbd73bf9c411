#pragma once
#include <QtGlobal>

namespace mxz {

// Largest picture any decoder accepts: a side of 65 535 pixels and 2^28 pixels
// in all (1 GiB at four bytes a pixel).  Anything larger is treated as an
// undecodable file, so a forged header cannot make us allocate without bound.
inline constexpr qint64 kMaxImageSide = 65535;
inline constexpr qint64 kMaxImagePixels = qint64(1) << 28;

inline bool image_size_ok(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// Largest file a page can be and still decode: the largest picture stored
// without compression at six bytes a pixel (16-bit RGB, the widest pixel the
// Netpbm and TIFF readers bring down to a picture under the limit), with
// 64 MiB more for headers, palettes and metadata.  An archive entry meant to
// become one page (a cover) is not written beyond it.
inline constexpr qint64 kMaxPageFileBytes = kMaxImagePixels * 6 + (qint64(64) << 20);

} // namespace mxz
