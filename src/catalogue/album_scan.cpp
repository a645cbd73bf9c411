/*
 * Lists the albums lying in one Series folder and turns them into album-list items. ScanAlbums
 * reads the folder once through a DirCache and classifies each entry by its name. It splits
 * archives into pack members when options.gestion_packs is set, and sizes each album.
 * albums_to_items then formats sizes and encodes locators, and Maj_Albums runs both over each
 * piece of a source list, handing CD catalogue sources to options.albums_bdlst instead.
 */
#include "catalogue/album_scan.h"

#include "catalogue/album_names.h"
#include "catalogue/dir_cache.h"
#include "catalogue/library_scan.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"
#include "platform/name_order.h"
#include "platform/number_format.h"

namespace mxz {

std::vector<ScannedAlbum> ScanAlbums(const QString& folder, const AlbumScanOptions& options)
{
    std::vector<ScannedAlbum> out;
    DirCache cache;
    const QByteArray dir = folder_bytes(folder);
    const QString dir_text = path_from_fs(dir);
    const DirCache::Listing& entries = cache.list(dir);
    out.reserve(entries.size());
    for (const DirCache::Entry& e : entries) {
        const QString name = path_from_fs(e.name);
        const AlbumFileName kind = reconnaitre_album(name);
        if (kind.is_album) {
            const QString path = dir_text + name;
            const QStringList members =
                options.gestion_packs ? options.gestion_packs(path) : QStringList();
            // A RAR's size comes from CalcTaille_rar, told whether the name opens a volume set;
            // any other file takes its own size from the cache.
            double size = kind.is_rar
                              ? double(CalcTaille_rar(cache, dir, e.name, kind.multipart_rar))
                              : double(cache.size_of(dir, e));
            // Two or more members share the archive's size evenly: a 30 MB archive of 3 members
            // gives 10 MB each. Each member is named after the last folder of its first page's
            // inner path, taken from the part up to the last "/" (empty when there is none).
            if (members.size() >= 2) {
                size /= double(members.size());
                for (const QString& m : members) {
                    const qsizetype slash = m.lastIndexOf(u'/');
                    const QString member_name =
                        ExtractLastRep(slash >= 0 ? QStringView(m).left(slash + 1) : QStringView());
                    out.push_back(
                        ScannedAlbum{member_name, member_name, size, u'>' + path + u'|' + m, 2, m});
                }
            } else {
                // A listing names an archive without its last extension
                // only, so a volume set shows as "x.part1" (its caption
                // drops that too).
                const QString listed = name.left(name.lastIndexOf(u'.'));
                // chopped(6) removes ".part1": "x.part1.rar" is listed as "x.part1" and captioned
                // "x".
                const QString caption = kind.multipart_rar ? listed.chopped(6) : listed;
                out.push_back(ScannedAlbum{caption, listed, size, path, 0, {}});
            }
        } else if (e.folder && cache.holds_image(dir, e)) {
            const double size = double(CalcTaille_fichiers(cache, dir + e.name + '/', true));
            out.push_back(ScannedAlbum{name, name, size, dir_text + name + u'/', 0, {}});
        }
    }
    return out;
}

QString encoder_locator(const ScannedAlbum& album)
{
    if (album.pack_entry.isEmpty())
        return encoder_nom(album.locator);
    // The locator is ">" + archive + "|" + entry, so the archive lies between the first character
    // and the "|" before the entry: for ">a.zip|p/1.jpg" (14 chars, entry 7) mid(1, 14 - 2 - 7)
    // gives "a.zip". The slice is cut by length rather than at a "|", since either part may hold
    // one.
    const QStringView archive =
        QStringView(album.locator).mid(1, album.locator.size() - 2 - album.pack_entry.size());
    return u'>' + encoder_nom(archive) + u'|' + encoder_nom(album.pack_entry);
}

QList<ListItem> albums_to_items(const std::vector<ScannedAlbum>& albums, const QLocale& loc)
{
    QList<ListItem> items;
    items.reserve(qsizetype(albums.size()));
    const ThousandsFormatter thousands(loc);
    for (const ScannedAlbum& a : albums) {
        ListItem it;
        it.caption = a.caption;
        it.sub.reserve(3);
        it.sub.append(thousands(qRound64(a.bytes)));
        // A locator that nom_sans_reserve accepts is stored as it stands; any other goes through
        // encoder_locator.
        it.sub.append(nom_sans_reserve(a.locator) ? a.locator : encoder_locator(a));
        it.image = a.image;
        items.append(std::move(it));
    }
    return items;
}

QList<ListItem> Maj_Albums(QStringView sources, const AlbumScanOptions& options, const QLocale& loc)
{
    QList<ListItem> items;
    for (const QString& src : separer_sources(sources)) {
        // A CD catalogue source yields nothing when no albums_bdlst handler is set.
        if (src.endsWith(QStringLiteral(".bdlst"))) {
            if (options.albums_bdlst)
                items.append(options.albums_bdlst(src));
            continue;
        }
        items.append(albums_to_items(ScanAlbums(src, options), loc));
    }
    return items;
}

} // namespace mxz
