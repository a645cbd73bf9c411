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

} // namespace mxz
