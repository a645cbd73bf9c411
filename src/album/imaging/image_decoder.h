#pragma once
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace mxz {

// Decodes the picture file at path into target (Format_RGB32), choosing the
// decoder from the lower-cased extension: JPEG through libjpeg-turbo; PNG,
// GIF (first frame), BMP, TIFF and Netpbm through Qt's readers; PSD/PDD, PSP
// and PCX/PCC through our own; WebP, AVIF, JPEG XL and HEIF/HEIC through
// libwebp, libavif, libjxl and libheif.  Transparent pictures are shown over
// white.
//
// - an extension that is not a picture: false, target left as it was;
// - a file that cannot be opened: false, target left as it was;
// - a damaged file: target holds the decoded part (true) or is empty (false);
// - a picture over the size limit: target empty, false.
// target's pixel buffer is reused when the new picture has the same size.
bool convertir_image_bmp(QImage& target, const QString& path);

// Same, returning the picture (empty on any failure).
QImage convertir_image_bmp(const QString& path);

// Decodes bytes already in memory (an archive entry, say); extension with its
// dot, any case.  A box (box_w, box_h > 0) lets JPEG, WebP and JPEG XL data
// decode reduced as decode_image_for_box does.
bool decode_image_data(QByteArrayView data, QStringView extension, QImage& target, int box_w = 0,
                       int box_h = 0);

// For a picture that will be shown reduced to fit target_w x target_h: JPEG
// files are decoded at the largest DCT reduction that still covers the box
// (see jpeg_scale_for_target), WebP and JPEG XL files reduced by the whole
// factor that keeps twice the box (reduction_for_box), so only the final,
// smaller resize remains.  Other formats decode in full.  Same results as
// convertir_image_bmp otherwise.
bool decode_image_for_box(QImage& target, const QString& path, int target_w, int target_h);

// The full width and height of a picture that decode_image_for_box may decode
// reduced (JPEG, WebP, JPEG XL), from its header; false for other formats and
// unreadable files.  Layouts are computed from this size.
bool picture_file_dimensions(const QString& path, int& width, int& height);

} // namespace mxz
