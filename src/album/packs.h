#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace mxz {

class AlbumAccess;

// The member albums of an archive whose pages lie in several inner folders:
// its pages in reading order, keeping each page whose folder name (last
// component of its folder part) is not empty and differs from the previous
// page's.  Returns those pages' inner paths; fewer than two means the
// archive is one album.  Nothing is extracted and the work folder is left
// alone.
QStringList Gestion_Packs(const QString& album_path, AlbumAccess& access);

} // namespace mxz
