/*
 * Helpers the decoders share for filling Format_RGB32 pictures: preparing a buffer (reused when it
 * can be), blanking rows left undecoded, putting straight alpha over white, and choosing a whole
 * reduction factor for a display box.
 */
#include "album/imaging/image_buffer.h"

#include "album/imaging/image_limits.h"

#include <algorithm>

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
    // A negative from counts as 0; a from at or past the height fills nothing.
    for (int y = qMax(from, 0); y < img.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
        std::fill(row, row + img.width(), 0xFF000000u);
    }
}

void compose_over_white(QImage& img)
{
    const int w = img.width();
    const int h = img.height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 p = row[x];
            const quint32 a = p >> 24;
            if (a == 255) {
                continue;
            }
            // Example: a = 0 gives back = 65025, so each channel becomes (0 + 65025 + 127) / 255 =
            // 255, white. The +127 rounds to the nearest value.
            const quint32 back = (255 - a) * 255;
            auto mix = [&](int shift) {
                return ((((p >> shift) & 0xFF) * a + back + 127) / 255) << shift;
            };
            row[x] = 0xFF000000u | mix(16) | mix(8) | mix(0);
        }
    }
}

int reduction_for_box(int w, int h, int box_w, int box_h)
{
    if (w <= 0 || h <= 0 || box_w <= 0 || box_h <= 0)
        return 1;
    // Example: 4000 x 3000 in a 500 x 500 box gives min(4, 3) = 3. The qint64 keeps 2 * box from
    // overflowing int.
    return int(std::max<qint64>(1, std::min(w / (2 * qint64(box_w)), h / (2 * qint64(box_h)))));
}

} // namespace mxz
