#pragma once
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace mxz {

// JPEG pages through libjpeg-turbo: baseline and progressive, greyscale,
// YCbCr/RGB, CMYK and YCCK (Adobe's inverted CMYK included), decoded straight
// into a Format_RGB32 picture.
//
// scale_denom 1, 2, 4 or 8 decodes at that fraction of the size with the
// reduced DCT, which is several times cheaper and close to a filtered
// reduction of the full picture: useful for covers and thumbnails.
//
// A damaged or truncated file gives the rows decoded before the fault (the rest
// black) or an empty picture.  Returns true when at least one row was decoded.
// out's buffer is reused when it already has the right shape.  A file that
// cannot be opened leaves out untouched.
bool decode_jpeg(QByteArrayView data, QImage& out, int scale_denom = 1);
bool decode_jpeg_file(const QString& path, QImage& out, int scale_denom = 1);

// A file whose coded data is too short for the size its header claims is
// refused like a damaged one: decoding it would only invent the missing rows.

// Whether decode_jpeg would accept the picture: a readable header, a size
// within the decoders' limits and enough data for it.  Reads the header only.
bool jpeg_decodable(QByteArrayView data);

// Width and height from the header without decoding; false when unreadable.
bool jpeg_dimensions(QByteArrayView data, int& width, int& height);
bool jpeg_file_dimensions(const QString& path, int& width, int& height);

// The DCT reduction (1, 2 or 4) to decode a width x height picture that will
// be shown at target_w x target_h: the largest that keeps at least twice the
// target on both axes.  On comic pages the reduced decode followed by Lanczos
// then stays within a few levels of the full decode followed by Lanczos.
int jpeg_scale_for_target(int width, int height, int target_w, int target_h);

} // namespace mxz
