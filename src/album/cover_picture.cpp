// The cover as a picture: its layout in the panel, its decoding and its
// resizing (the finding and extraction of the cover file is in cover.cpp,
// which needs no picture library).
#include "album/cover.h"

#include "album/imaging/image_decoder.h"
#include "album/imaging/resampler.h"

#include <algorithm>

namespace mxz {

CoverLayout DimensionsPreview(QSize cover, QSize panel, int window_width, bool keep_proportions,
                              int previous_height)
{
    CoverLayout l;
    l.panel_width = panel.width();
    if (!keep_proportions || cover.isEmpty()) {
        l.image = panel;
        l.position = QPoint(0, 0);
        return l;
    }
    if (cover.width() < cover.height()) {
        const int h = panel.height();
        const int w = int(qint64(h) * cover.width() / cover.height());
        l.image = QSize(w, h);
        l.panel_width = w;
        l.position = QPoint(1, previous_height < panel.height() ? 0 : 1);
    } else {
        const int w = window_width / 2;
        const int h = int(qint64(w) * cover.height() / cover.width());
        l.image = QSize(w, h);
        l.panel_width = w;
        l.position = QPoint(0, h < panel.height() ? (panel.height() - h) / 2 : 0);
    }
    return l;
}

QSize taille_image(const QString& path, const QImage& decoded)
{
    int w = 0, h = 0;
    // Pictures decoded reduced for their box tell their size in the header.
    if (picture_file_dimensions(path, w, h))
        return QSize(w, h);
    return decoded.size();
}

bool decoder_couverture(const QString& path, QSize box, QImage& decoded)
{
    decoded = QImage();
    if (path.isEmpty() || path == u"0")
        return false;
    return decode_image_for_box(decoded, path, std::max(box.width(), 1),
                                std::max(box.height(), 1)) &&
           !decoded.isNull();
}

bool montrer_couverture(const QImage& decoded, const CoverLayout& layout, bool quality,
                        QImage& shown)
{
    if (decoded.isNull() || layout.image.isEmpty())
        return false;
    return Resampler(2).resize(decoded, shown, layout.image.width(), layout.image.height(),
                               quality);
}

} // namespace mxz
