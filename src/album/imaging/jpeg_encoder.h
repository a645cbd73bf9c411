#pragma once
#include <QByteArray>
#include <QImage>

namespace mxz {

// Encodes a picture as a baseline JPEG file (4:2:0, quality 1 to 100) through
// libjpeg-turbo.  Format_RGB32 and the ARGB32 formats are read in place
// (their alpha byte is skipped, so transparent parts keep their colour);
// other formats are converted to RGB32 first.  Returns false, out emptied,
// for an empty picture, one wider or taller than JPEG allows (65 500) or any
// encoder failure.
bool encode_jpeg(const QImage& img, int quality, QByteArray& out);

} // namespace mxz
