#pragma once
#include <QByteArrayView>
#include <QImage>

namespace mxz {

// WebP pictures through libwebp: lossy, lossless, with or without alpha (shown
// over white); of an animation, the first frame.  Given a box (box_w, box_h >
// 0), a still picture decodes already reduced by reduction_for_box, through
// libwebp's own scaler.  A damaged or truncated file, or one whose header
// claims a size over the limit, gives an empty picture.
QImage read_webp(QByteArrayView data, int box_w = 0, int box_h = 0);

// The picture's (or animation canvas's) size from its header; false when
// unreadable.
bool webp_dimensions(QByteArrayView data, int& width, int& height);

} // namespace mxz
