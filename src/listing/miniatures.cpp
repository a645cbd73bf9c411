/*
 * Turns a cover picture into a JPEG thumbnail 100 pixels wide and writes it over the target file
 * in one step. creer_miniature drives the chain: decode, resample, encode at quality 90, write.
 * decoder_couverture decodes the cover as small as its format allows while keeping enough pixels.
 * It also reports the cover's full size, so both functions derive the same thumbnail size from
 * taille_miniature.
 */
#include "listing/miniatures.h"

#include "album/imaging/image_decoder.h"
#include "album/imaging/image_ext.h"
#include "album/imaging/jpeg_decoder.h"
#include "album/imaging/jpeg_encoder.h"
#include "album/imaging/resampler.h"
#include "platform/atomic_file.h"
#include "platform/fs_path.h"
#include "platform/name_order.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace mxz {

QSize taille_miniature(QSize cover)
{
    // A zero or negative side gives an empty size, which both callers treat as failure.
    if (cover.width() <= 0 || cover.height() <= 0)
        return {};
    // The product is 64-bit so a very tall cover cannot overflow. A 1200x1800 cover gives
    // 1800*100/1200 = 150; a 5000x20 strip gives 0, which is raised to 1.
    const qint64 h = qint64(cover.height()) * kLargeurMiniature / cover.width();
    return {kLargeurMiniature, int(std::max<qint64>(h, 1))};
}

namespace {

// The largest DCT reduction (1, 2, 4 or 8) whose picture still holds
// factor times the thumbnail on both axes.
int jpeg_reduction(QSize cover, QSize thumb, int factor)
{
    // Each side is rounded up as a scaled JPEG decode does. Example, factor 2: a 1600x2400 cover
    // with a 100x150 thumbnail needs 200x300, and 8 still gives 200x300, so 8. A 300x450 cover
    // already fails at 2 (150 < 200), so 1.
    int scale = 1;
    while (scale < 8) {
        const int next = scale * 2;
        const int w = (cover.width() + next - 1) / next;
        const int h = (cover.height() + next - 1) / next;
        if (w < thumb.width() * factor || h < thumb.height() * factor)
            break;
        scale = next;
    }
    return scale;
}

bool decoder_couverture(const QString& cover, QImage& img, QSize& size, bool quality)
{
    // JPEG is recognised by extension, in any case; its header gives the full size before
    // decoding, so the reduction can be chosen.
    const QString ext = ascii_lower(file_extension(cover));
    if (ext == u".jpg"_s || ext == u".jpeg"_s) {
        QFile f;
        if (!fs_open_read(f, cover))
            return false;
        const QByteArray data = f.readAll();
        int w = 0, h = 0;
        if (!jpeg_dimensions(data, w, h))
            return false;
        size = QSize(w, h);
        const QSize thumb = taille_miniature(size);
        if (thumb.isEmpty())
            return false;
        return decode_jpeg(data, img, jpeg_reduction(size, thumb, quality ? 2 : 1)) &&
               !img.isNull();
    }
    // WebP and JPEG XL covers decode already reduced for the thumbnail.
    int w = 0, h = 0;
    // When the dimensions can be read from the file, the decoder is asked for a picture that fits
    // the thumbnail box.
    if (picture_file_dimensions(cover, w, h)) {
        size = QSize(w, h);
        const QSize thumb = taille_miniature(size);
        return !thumb.isEmpty() &&
               decode_image_for_box(img, cover, thumb.width(), thumb.height()) && !img.isNull();
    }
    // Otherwise the whole picture is decoded, and its own size is taken as the cover size.
    if (!convertir_image_bmp(img, cover) || img.isNull())
        return false;
    size = img.size();
    return true;
}

} // namespace

bool creer_miniature(const QString& cover, const QString& thumbnail, bool quality)
{
    QImage img;
    QSize size;
    if (!decoder_couverture(cover, img, size, quality))
        return false;
    // Computed from the full cover size, not from the decoded picture, which may already be
    // reduced.
    const QSize thumb = taille_miniature(size);
    if (thumb.isEmpty() ||
        !REDIMENSIONNEMENT_PAR_INTERPOLATION(img, thumb.width(), thumb.height(), quality))
        return false;
    QByteArray jpeg;
    if (!encode_jpeg(img, 90, jpeg))
        return false;
    // Nothing is written unless decoding, resampling and encoding all succeeded.
    return write_file_atomically(thumbnail, jpeg);
}

} // namespace mxz
