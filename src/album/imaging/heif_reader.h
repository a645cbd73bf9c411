#pragma once
#include <QByteArrayView>
#include <QImage>

namespace mxz {

// HEIF pictures (.heic, .heif) through libheif: the primary image, HEVC or
// AV1 coded, 8 bits or more, turned and cropped as the file says, with or
// without alpha (shown over white).  A damaged or truncated file, or one whose
// header claims a size over the limit, gives an empty picture.
QImage read_heif(QByteArrayView data);

// The primary image's shown size from the file's boxes, without decoding;
// false when unreadable or over the limit.
bool heif_dimensions(QByteArrayView data, int& width, int& height);

} // namespace mxz
