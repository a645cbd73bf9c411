#include "album/album_access.h"
#include "album/packs.h"
#include "catalogue/album_scan.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

namespace {

using namespace mxz;

// Prints the albums of a Series source list ("?"-joined, as a Series item
// stores it) in list order: caption, size, locator, CD name, image index.
int albums(const QStringList& args)
{
    bool packs = false;
    QString sources;
    for (const QString& a : args) {
        if (a == u"--packs")
            packs = true;
        else
            sources = a;
    }
    AlbumScanOptions options;
    mxz::tool::TempWork work;
    AlbumAccess access(work.path() + u'/');
    if (packs)
        options.gestion_packs = [&](const QString& path) { return Gestion_Packs(path, access); };
    const QLocale loc = QLocale::system();
    QList<ListItem> items = Maj_Albums(sources, options, loc);
    sort_list_items(items, list_collator(loc));
    QString text;
    for (const ListItem& it : items)
        text += encoder_nom(it.caption) + u'\t' + it.sub_item(0) + u'\t' + it.sub_item(1) + u'\t' +
                encoder_nom(it.sub_item(2)) + u'\t' + QString::number(it.image) + u'\n';
    tool::out(text);
    return 0;
}

tool::ToolCommand reg("albums", "[--packs] SOURCES", albums);

} // namespace
