#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace mxz {

class AlbumAccess;

// The cover of an album is its first page: among the picture entries (in
// archive or file-system order), the one that sorts first in the page order,
// names compared in lower case; ties keep the earlier entry.  -1 when no
// entry is a picture.
int choisir_couverture(const QStringList& entries);

// Extracts the cover of an album (its locator as the album list stores it,
// names encoded: a path, a folder path, or ">" + archive + "|" + inner page
// for a pack member) alone into the work folder and returns its file, "0"
// when there is none.  A folder album's
// cover is not copied: the file inside the folder is returned.
QString Jaquette_fichier(AlbumAccess& access, const QString& locator);

QString couv_Zip(AlbumAccess& access, const QString& archive);
QString couv_Rar(AlbumAccess& access, const QString& archive);
QString couv_Ace(AlbumAccess& access, const QString& archive);
QString couv_Pdf(AlbumAccess& access, const QString& pdf);
QString couv_decomp(const QString& folder);

// How the cover panel lays a cover out.
struct CoverLayout
{
    QSize image;     // size the cover is resized to
    QPoint position; // of the picture inside the panel
    int panel_width; // width the panel takes
};

// Without kept proportions the cover fills the panel.  With them, a portrait
// cover takes the panel's height and the panel takes the cover's width; a
// landscape one is half the window wide and centred vertically when shorter
// than the panel.  previous_height is the height of the picture shown before
// (a portrait cover sits at top 0 when that one was shorter than the panel).
CoverLayout DimensionsPreview(QSize cover, QSize panel, int window_width, bool keep_proportions,
                              int previous_height);

// The picture size a cover file holds (read from the header of the JPEG,
// WebP and JPEG XL covers that decode reduced); empty when it cannot be read.
QSize taille_image(const QString& path, const QImage& decoded);

// Decodes a cover file for a box of the given size (a JPEG may be decoded at
// a reduced scale that still covers the box) into `decoded`.  False when the
// file cannot be decoded.
bool decoder_couverture(const QString& path, QSize box, QImage& decoded);

// Resizes the decoded cover to the layout's size into `shown`.
bool montrer_couverture(const QImage& decoded, const CoverLayout& layout, bool quality,
                        QImage& shown);

} // namespace mxz
