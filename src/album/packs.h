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

// One album-list item per pack member.
struct AlbumPackItem
{
    QString caption;   // the member's folder name
    double taille = 0; // bytes: the archive's size split evenly
    QString locator;   // ">" + archive + "|" + first page, encoded
    int image_index = 2;
};

// Items of the members found by Gestion_Packs; `taille_archive` is the size
// of the whole archive (all its volumes).
QList<AlbumPackItem> albums_pack(const QString& archive, const QStringList& members,
                                 double taille_archive);

} // namespace mxz
