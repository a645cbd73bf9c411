#include "album/packs.h"

#include "album/album_access.h"
#include "album/album_locator.h"
#include "album/page_order.h"
#include "platform/name_order.h"

namespace mxz {

QStringList Gestion_Packs(const QString& album_path, AlbumAccess& access)
{
    // Listing writes nothing, so there is no destination to empty: a scan
    // must not wipe the cover shown meanwhile.
    const PageList pages = trier_pages(access.lister_album(album_path, QString()));
    QStringList members;
    QString previous;
    for (const QString& page : pages.pages) {
        const QString name = ExtractLastRep(partie_dossier(page));
        if (!name.isEmpty() && name != previous)
            members << page;
        previous = name;
    }
    return members;
}

QList<AlbumPackItem> albums_pack(const QString& archive, const QStringList& members,
                                 double taille_archive)
{
    QList<AlbumPackItem> items;
    if (members.isEmpty())
        return items;
    const double share = taille_archive / double(members.size());
    for (const QString& m : members) {
        AlbumPackItem it;
        it.caption = ExtractLastRep(partie_dossier(m));
        it.taille = share;
        it.locator = locator_pack(archive, m);
        items << it;
    }
    return items;
}

} // namespace mxz
