#pragma once
#include "listing/options_liste.h"

#include <QStringList>

#include <functional>

namespace mxz {

// What a saved HTML listing needs beside it so that it shows as it did in
// the home folder: a copy of home/img/ in folder/img/ and, for a listing
// with thumbnails, for each CD of cds ("MonCd.bdlst"), its thumbnails (or,
// with links to the covers, every file of its image folder) in
// folder/sauv/<cd>/.  Files already there are replaced; a file or folder
// that cannot be copied or made is skipped.  progress gets 0 to 100 while
// the CD pictures are copied.  Nothing is copied for a text listing.
void copier_images_liste(const QString& home, const QString& folder, const ListingOptions& options,
                         const QStringList& cds, const std::function<void(int)>& progress = {});

// The listing's lines as its file holds them: one line per entry, UTF-8.
QByteArray contenu_liste(const QStringList& lines);

} // namespace mxz
