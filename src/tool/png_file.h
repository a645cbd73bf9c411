#pragma once
#include <QImage>
#include <QString>

namespace mxz::tool {

// The picture (RGB32) as an 8-bit RGB PNG.  Written here rather than through
// QImage::save, whose writer looks through (and loads) Qt's picture format
// plugins before it settles on its own PNG writer: for a thumbnail, that
// search took about as long as decoding the cover.  Rows use the "up"
// filter, which suits scanned pages, and a fast zlib level: a thumbnail is
// small, and a cover is for looking at, not for keeping.
bool write_png(const QImage& img, const QString& path);

} // namespace mxz::tool
