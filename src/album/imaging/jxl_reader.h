#pragma once
#include <QByteArrayView>
#include <QImage>

namespace mxz {

// JPEG XL pictures through libjxl: bare codestreams and the container, JPEG
// files recompressed losslessly included; with or without alpha (shown over
// white), turned upright by their orientation; of an animation, the first
// frame.  Given a box (box_w, box_h > 0) the rows libjxl hands out are averaged
// down by reduction_for_box as they come, so the full-size picture is never
// held.  A damaged or truncated file, or one whose header claims a size over
// the limit, gives an empty picture.
QImage read_jxl(QByteArrayView data, int box_w = 0, int box_h = 0);

// The upright picture's size from the header; false when unreadable.
bool jxl_dimensions(QByteArrayView data, int& width, int& height);

} // namespace mxz
