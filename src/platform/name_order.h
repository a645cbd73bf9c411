#pragma once
#include <QString>
#include <QStringView>

namespace mxz {

// The program's name order for pages, covers and listing lines: texts compare
// as signed bytes, "." sorts before "-" and "+" at the first difference (so
// "12.jpg" comes before "12-13.jpg"), "_" counts as "/", and a proper prefix
// sorts first.  An empty text sorts before nothing.
//
// Texts are compared as their UTF-8 bytes, so every non-ASCII character sorts
// before all ASCII ones, as in the single-byte order this mirrors.
bool inferieur(QStringView a, QStringView b);
bool inferieur_utf8(const QByteArray& a, const QByteArray& b);

// Last component of a folder path ending with "/": "/" for the root, else the
// text between the last "/" before the final character and the final
// character ("/bd/Orion/" gives "Orion"); a path with no inner "/" gives all
// but its final character.
QString ExtractLastRep(QStringView path);

// The text with only the letters A to Z turned to lower case: names and
// extensions are matched that way, whatever the user's locale.
QString ascii_lower(QStringView text);

} // namespace mxz
