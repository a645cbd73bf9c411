#pragma once
#include <QByteArray>
#include <QString>

namespace mxz {

// Archives made on a Mac carry metadata beside the pages: a "__MACOSX/"
// folder of AppleDouble files, and AppleDouble files named "._<page>".  They
// are no pictures and must never become pages, covers or pack members.

// True when a folder component of an entry path is "__MACOSX".
bool sous_macosx(QStringView path);

// True when the file name (last component) begins with "._".
bool nom_appledouble(QStringView path);

// True when the data begins with the AppleDouble magic number.
bool magie_appledouble(const QByteArray& head);

// An entry to leave out: under "__MACOSX/", or an AppleDouble name whose
// first bytes (`head`) hold the magic.
bool metadonnee_mac(QStringView path, const QByteArray& head);

// The same test for a file on disk: an AppleDouble name whose content holds
// the magic (only the file name is looked at, not the folders above it).
bool fichier_metadonnee_mac(const QString& path);

} // namespace mxz
