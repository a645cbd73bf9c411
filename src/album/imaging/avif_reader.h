#pragma once
#include <QByteArrayView>
#include <QImage>

namespace mxz {

// AVIF pictures through libavif with the dav1d decoder: 8, 10 and 12 bits,
// any chroma subsampling, with or without alpha (shown over white); of an
// image sequence, the first image.  A damaged or truncated file, or one whose
// header claims a size over the limit, gives an empty picture.
QImage read_avif(QByteArrayView data);

// The picture's size from the file's boxes, without decoding; false when
// unreadable or over the limit.
bool avif_dimensions(QByteArrayView data, int& width, int& height);

} // namespace mxz
