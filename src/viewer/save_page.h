#pragma once
// Saving the page on screen, as drawn, to a picture file.
#include <QImage>
#include <QString>

namespace mxz {

// The name proposed for a saved page: "Nuit - Tome 1 - p07" for page 7 of a
// 48-page album: the page number is left-padded with "0" to the width of
// the page count, so every page of the album gets the same width.
QString nom_planche_defaut(const QString& serie, const QString& nom, int page_affichee,
                           int nb_pages);

enum class FormatPlanche
{
    Bmp,
    Jpeg,
    Refuse
};

// The format a file name asks for, from its extension without ASCII case:
// ".bmp", ".jpg" or ".jpeg"; any other is refused.
FormatPlanche format_planche(const QString& path);

// Writes the drawn page as a BMP (through Qt) or a JPEG at quality 90
// (through libjpeg-turbo).  The file is replaced in one step: a failure
// (refused format, empty picture, encoder or disk error) returns false and
// leaves no partial file and any earlier file of that name untouched.
bool sauver_planche(const QImage& dessin, const QString& path);

} // namespace mxz
