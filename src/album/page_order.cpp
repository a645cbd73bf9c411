#include "album/page_order.h"

#include "album/imaging/image_ext.h"
#include "platform/fs_path.h"
#include "platform/name_order.h"

#include <vector>

namespace mxz {

namespace {

QByteArray sort_key(const QString& path)
{
    QByteArray b = path_to_fs(path);
    for (char& c : b)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return b;
}

} // namespace

PageList trier_pages(const QStringList& raw)
{
    PageList result;
    struct Item
    {
        QByteArray key;
        const QString* path;
    };
    std::vector<Item> items;
    for (const QString& f : raw) {
        const QStringView ext = file_extension(f);
        if (result.fichier_nfo.isEmpty() && ext.compare(u".nfo", Qt::CaseInsensitive) == 0)
            result.fichier_nfo = f;
        if (is_ext_img(ext))
            items.push_back({sort_key(f), &f});
    }
    // The name order is not transitive ("." jumps ahead of "-" and "+" only),
    // so a library sort could disagree with it; pick the earliest smallest
    // remaining entry each time, which is what the order means.
    std::vector<bool> taken(items.size(), false);
    std::vector<Item> ordered;
    ordered.reserve(items.size());
    for (size_t round = 0; round < items.size(); ++round) {
        size_t best = items.size();
        for (size_t i = 0; i < items.size(); ++i) {
            if (taken[i])
                continue;
            if (best == items.size() || inferieur_utf8(items[i].key, items[best].key))
                best = i;
        }
        taken[best] = true;
        ordered.push_back(items[best]);
    }
    items.swap(ordered);
    result.pages.reserve(qsizetype(items.size()));
    for (const Item& it : items)
        result.pages << *it.path;
    return result;
}

} // namespace mxz
