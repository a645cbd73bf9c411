#pragma once
#include <QSize>
#include <QString>

namespace mxz {

// Thumbnails of the archived covers: 100 pixels wide, the height in
// proportion (cover height x 100 / cover width, rounded down, at least one
// row), JPEG at quality 90.
constexpr int kLargeurMiniature = 100;
QSize taille_miniature(QSize cover);

// Makes the thumbnail of the picture file cover into the file thumbnail
// (replaced as one step).  quality picks the Lanczos resampling over the
// fast one.  A JPEG cover is decoded at a reduced DCT scale that still
// leaves the resampler more pixels than the thumbnail needs (twice as many
// for the quality resampling).  False, nothing written, when the cover
// cannot be decoded or the file cannot be written.
bool creer_miniature(const QString& cover, const QString& thumbnail, bool quality);

} // namespace mxz
