#pragma once
#include "platform/list_model.h"

#include <QLocale>
#include <QStringList>

#include <functional>

namespace mxz {

// One album found in a Series folder.
struct ScannedAlbum
{
    QString caption;   // what the album list shows
    QString name;      // what a listing line shows (an archive keeps all but its last extension)
    double bytes = 0;  // its size; pack members share their archive's size evenly
    QString locator;   // decoded: a path, a folder path ending "/", or ">" + pack + "|" + page
    int image = 0;     // 0 album, 2 pack member
    QString pack_entry; // pack members: the inner path of the first page
};

struct AlbumScanOptions
{
    // When set, archives are split into their pack members: the function
    // returns the inner path of each member's first page (fewer than two
    // means the archive is one album).
    std::function<QStringList(const QString& archive_path)> gestion_packs;
    // The album items a recorded CD's catalogue (its file name, as a source
    // list piece names it) holds for the Series being listed.
    std::function<QList<ListItem>(const QString& catalogue_file)> albums_bdlst;
};

// The albums lying directly in one folder, in the order the file system
// lists them: album files, and sub-folders that hold pictures.  Sizes count
// every volume of a RAR set, and every file of a picture folder.
std::vector<ScannedAlbum> ScanAlbums(const QString& folder, const AlbumScanOptions& options = {});

// Album list items: caption, size in bytes with group separators, the
// encoded locator, image index.
QList<ListItem> albums_to_items(const std::vector<ScannedAlbum>& albums,
                                const QLocale& loc = QLocale::system());

// The albums of a whole "?"-joined source list, as the album list shows them.
// Sources naming a CD catalogue file go to options.albums_bdlst (skipped
// when it is unset).
QList<ListItem> Maj_Albums(QStringView sources, const AlbumScanOptions& options = {},
                           const QLocale& loc = QLocale::system());

// The encoded locator of an album, as sub-item 1 of its item holds it; a
// pack member's keeps its ">" and "|" markers, with archive path and inner
// path encoded apart (either may hold a "|").
QString encoder_locator(const ScannedAlbum& album);

} // namespace mxz
