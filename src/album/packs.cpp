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

} // namespace mxz
