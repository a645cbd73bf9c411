/*
 * Copies the pictures a saved HTML listing needs beside it and turns listing lines into file
 * bytes; copier_images_liste makes the target folders and calls copier_dossier once per CD, then
 * once for img/.
 */
#include "listing/listing_save.h"

#include "catalogue/dir_cache.h"
#include "catalogue/library_scan.h"
#include "platform/atomic_file.h"
#include "platform/fs_path.h"

namespace mxz {

namespace {

// Names are appended directly to the result, so the slash must be there exactly once.
QString with_slash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void copier_dossier(const QString& from, const QString& to, bool tn_only,
                    const std::function<void(int, int)>& step)
{
    DirCache cache;
    std::vector<QByteArray> names;
    // Subfolders and links to folders are skipped; with tn_only, only names starting with "tn_"
    // (the thumbnails) are kept.
    for (const DirCache::Entry& e : cache.list(folder_bytes(from)))
        if (!e.folder && !e.link_to_dir && (!tn_only || e.name.startsWith("tn_")))
            names.push_back(e.name);
    const int m = int(names.size());
    for (int j = 0; j < m; ++j) {
        const QString name = path_from_fs(names[size_t(j)]);
        copy_file_atomically(from + name, to + name);
        if (step)
            step(j, m);
    }
}

} // namespace

void copier_images_liste(const QString& home_folder, const QString& folder,
                         const ListingOptions& options, const QStringList& cds,
                         const std::function<void(int)>& progress)
{
    if (!options.html)
        return;
    const QString home = with_slash(home_folder);
    const QString dossier = with_slash(folder);
    if (options.miniatures) {
        fs_mkpath(dossier + QStringLiteral("sauv"));
        const int k = int(cds.size());
        for (int i = 0; i < k; ++i) {
            // A name with the .bdlst suffix gives its image folder name: "MonCd.bdlst" becomes
            // "MonCd".
            const QString cd =
                cds[i].endsWith(QStringLiteral(".bdlst")) ? cds[i].chopped(6) : cds[i];
            const QString to = dossier + QStringLiteral("sauv/") + cd + u'/';
            fs_mkpath(to);
            copier_dossier(home + QStringLiteral("sauv/") + cd + u'/', to,
                           !options.lien_img_normale, [&progress, i, k](int j, int m) {
                               if (progress)
                                   progress(j * 100 / k / m + i * (100 / k));
                           });
        }
    }
    fs_mkpath(dossier + QStringLiteral("img"));
    copier_dossier(home + QStringLiteral("img/"), dossier + QStringLiteral("img/"), false, {});
}

QByteArray contenu_liste(const QStringList& lines)
{
    return path_to_fs(lines.join(u'\n'));
}

} // namespace mxz
