#include "album/imaging/image_buffer.h"

#include "album/imaging/image_limits.h"

namespace mxz {

bool prepare_rgb32(QImage& img, int w, int h)
{
    if (!image_size_ok(w, h)) {
        img = QImage();
        return false;
    }
    if (img.width() == w && img.height() == h && img.format() == QImage::Format_RGB32 &&
        img.isDetached())
        return true;
    img = QImage(); // release the old buffer before asking for the new one
    img = QImage(w, h, QImage::Format_RGB32);
    return !img.isNull();
}

void blank_rows(QImage& img, int from)
{
    for (int y = qMax(from, 0); y < img.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
        std::fill(row, row + img.width(), 0xFF000000u);
    }
}

} // namespace mxz
