#pragma once
#include <QString>

namespace mxz {

// An album locator as the album list stores it (names encoded with
// encoder_nom), taken apart into file-system paths:
//   plain      /bd/Orion/Tome1.cbz   or a folder /bd/Orion/Tome2/
//   pack       ">" + archive + "|" + inner path of the member's first page
//   on a CD    "*" + 11-character cover copy name + the locator it had on
//              the disc (itself plain or pack)
struct AlbumLocator
{
    QString fichier;          // archive, PDF or folder to open (decoded)
    QString entree_pack;      // pack: inner path of the first page (decoded)
    QString dossier_pack;     // pack: folder part of entree_pack, "" at the root
    QString copie_couverture; // CD: name of the cover copy
    bool pack = false;
    bool sur_cd = false;
};

AlbumLocator decoder_locator(const QString& locator);

// The locator of a pack member, encoded for the album list.
QString locator_pack(const QString& archive, const QString& inner_path);

// Folder part of a path: everything up to and including its last "/", ""
// when it has none.
QString partie_dossier(const QString& path);

} // namespace mxz
