/*
 * Writes an album's pages into a destination folder without emptying it. A folder album is copied
 * file by file, and an archive is extracted by the engine creer_moteur picks for its kind. A pack
 * locator narrows the work to the member's folder, and the first-page option narrows it to the
 * single file trier_pages puts first. The engine's result is folded into a ResultatExport, with
 * notes on encrypted entries, unreadable volumes and lost solid data.
 */
#include "album/archive_export.h"

#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/archive_engines.h"
#include "album/page_order.h"
#include "album/work_folder.h"
#include "platform/fs_path.h"

namespace mxz {

namespace {

ResultatExport copy_folder(const QString& folder, const QString& dest, bool premiere_page)
{
    ResultatExport res;
    QStringList files;
    vis_rep(folder, files);
    if (premiere_page)
        files = trier_pages(files).pages.mid(0, 1);
    res.complet = true;
    for (const QString& f : files) {
        const QString target = dest + f.mid(f.lastIndexOf(u'/') + 1);
        // An existing file of that name is removed first so the copy replaces it; a failed copy
        // only clears complet.
        fs_remove(target);
        if (fs_copy(f, target))
            ++res.fichiers;
        else
            res.complet = false;
    }
    return res;
}

} // namespace

ResultatExport exporter_archive(const QString& locator, const QString& destination,
                                bool premiere_page)
{
    ResultatExport res;
    const AlbumLocator loc = decoder_locator(locator);
    QString dest = destination;
    if (!dest.endsWith(u'/'))
        dest += u'/';
    if (!fs_mkpath(dest)) {
        res.erreur = QStringLiteral("cannot create ") + dest;
        return res;
    }
    const AlbumKind kind = album_kind(loc.fichier);
    if (kind == AlbumKind::Dossier)
        return copy_folder(loc.fichier, dest, premiere_page);
    const std::unique_ptr<ArchiveEngine> engine = creer_moteur(kind);
    if (!engine) {
        res.erreur = QStringLiteral("no engine reads ") + loc.fichier;
        return res;
    }
    QStringList selection;
    if (premiere_page) {
        QStringList pages = trier_pages(engine->lister(loc.fichier)).pages;
        // For a pack only pages inside the member's folder count. At the archive root dossier_pack
        // is empty, so every page matches.
        pages.removeIf([&](const QString& p) { return !p.startsWith(loc.dossier_pack); });
        if (pages.isEmpty()) {
            res.erreur = QStringLiteral("no page in ") + loc.fichier;
            return res;
        }
        selection << pages.front();
    } else if (!loc.dossier_pack.isEmpty()) {
        selection << loc.dossier_pack + QStringLiteral("*.*");
    }
    const ResultatExtraction r = engine->extraire(loc.fichier, dest, selection);
    res.fichiers = r.fichiers_ecrits;
    res.complet = r.ok;
    // A full disk reports the engine's own reason. A failure that still wrote files leaves erreur
    // empty and shows only as complet being false.
    if (r.disque_plein)
        res.erreur = r.erreur;
    else if (!r.ok && r.fichiers_ecrits == 0)
        res.erreur = QStringLiteral("cannot read ") + loc.fichier;
    if (!r.chiffrees.isEmpty())
        res.details << QStringLiteral("password-protected: ") + r.chiffrees.join(u", ");
    if (!r.volumes_illisibles.isEmpty())
        res.details << QStringLiteral("volumes that could not be read: ") +
                           r.volumes_illisibles.join(u", ");
    if (r.suite_perdue)
        res.details << QStringLiteral(
            "solid archive: the entries after a damaged one cannot be read");
    return res;
}

} // namespace mxz
