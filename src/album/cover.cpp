/*
 * Finds an album's cover page and extracts it. Jaquette_fichier decodes the locator and picks a
 * route by album kind: pack members go to uncompress_file, archives go through couv_archive, PDFs
 * draw their first page, and folders are searched in place. couv_archive lists the entries, picks
 * the cover with choisir_couverture, and extracts it into the work folder, together with the
 * ComicInfo.xml that choisir_comic_info picks. The work folder is cleared before each search, and
 * a folder album's cover is returned where it lies. "0" means no cover, while an unknown kind
 * gives an empty string.
 */
#include "album/cover.h"

#include "album/album_access.h"
#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/comic_info.h"
#include "album/imaging/image_ext.h"
#include "album/mac_metadata.h"
#include "album/pdf_pages.h"
#include "album/work_folder.h"
#include "platform/fs_path.h"
#include "platform/name_order.h"

namespace mxz {

namespace {

// Lists an archive, extracts its first page alone and returns the file.
QString couv_archive(AlbumAccess& access, ArchiveEngine* engine, const QString& archive)
{
    const QString work = access.rep_travail();
    // Cleared before anything else, so that the "0" returns below also leave no page of an earlier
    // album behind.
    effacer_dir(work);
    if (!engine)
        return QStringLiteral("0");
    const QStringList entries = engine->lister(archive);
    const int chosen = choisir_couverture(entries);
    if (chosen < 0)
        return QStringLiteral("0");
    // Cleared again just before extracting, so that premiere_image sees only the files this
    // extraction writes.
    effacer_dir(work);
    // One page is wanted: an entry longer than any page could be is not
    // written out whole.
    const LimiteEntree page(*engine, access.taille_max_page());
    // The album's ComicInfo.xml comes with its cover, to be read beside it.
    QStringList wanted{entries[chosen]};
    // The index may point anywhere in the archive; it is added only when one was found (-1
    // otherwise).
    const int info = choisir_comic_info(entries, chosen);
    if (info >= 0)
        wanted.append(entries[info]);
    // The extraction's result is not checked; premiere_image looks at what was actually written.
    engine->extraire(archive, work, wanted);
    return premiere_image(work);
}

} // namespace

// Keeps the smallest key by a strict comparison, so ties keep the earlier index: for "01.JPG"
// followed by "01.jpg", both keys are "01.jpg" and index 0 stays. Names that are not pictures, and
// those sous_macosx flags, never count.
int choisir_couverture(const QStringList& entries)
{
    int chosen = -1;
    QByteArray best;
    for (int i = 0; i < entries.size(); ++i) {
        if (!is_image_name(entries[i]) || sous_macosx(entries[i]))
            continue;
        const QByteArray key = path_to_fs(ascii_lower(entries[i]));
        if (chosen < 0 || inferieur_utf8(key, best)) {
            chosen = i;
            best = key;
        }
    }
    return chosen;
}

QString couv_Zip(AlbumAccess& access, const QString& archive)
{
    return couv_archive(access, &access.moteur_zip(), archive);
}

QString couv_Rar(AlbumAccess& access, const QString& archive)
{
    return couv_archive(access, &access.moteur_rar(), archive);
}

QString couv_Ace(AlbumAccess& access, const QString& archive)
{
    // When an ace engine exists, a missing or irregular file is reported through signaler and
    // never reaches the engine. With no engine, couv_archive returns "0" without a message.
    if (access.moteur_ace() && !fs_is_file(archive)) {
        effacer_dir(access.rep_travail());
        access.signaler(archive, access.messages().erreur_ouverture);
        return QStringLiteral("0");
    }
    return couv_archive(access, access.moteur_ace(), archive);
}

QString couv_Pdf(AlbumAccess& access, const QString& pdf)
{
    effacer_dir(access.rep_travail());
    // The first picture the page draws ("-000" before "-001"), whatever order
    // the directory lists them in.
    return extraire_page_pdf(0, pdf, access.rep_travail());
}

QString couv_decomp(const QString& folder)
{
    QStringList found;
    vis_rep(folder.endsWith(u'/') ? folder : folder + u'/', found);
    // Metadata files are removed first, so they can become neither the cover nor the fallback
    // below.
    found.removeIf(fichier_metadonnee_mac);
    if (found.isEmpty())
        return QStringLiteral("0");
    const int chosen = choisir_couverture(found);
    // When none of the files is a picture, the last file found is returned rather than "0".
    return chosen < 0 ? found.back() : found[chosen];
}

QString Jaquette_fichier(AlbumAccess& access, const QString& locator)
{
    effacer_dir(access.rep_travail());
    // Split at the separators first: a decoded name may hold "|" itself.
    const AlbumLocator loc = decoder_locator(locator);
    // A pack member without an inner entry has no cover.
    if (loc.pack) {
        if (loc.entree_pack.isEmpty())
            return QStringLiteral("0");
        return access.uncompress_file(loc.fichier, loc.entree_pack);
    }
    const QString& path = loc.fichier;
    switch (album_kind(path)) {
    case AlbumKind::Zip:
        return couv_Zip(access, path);
    case AlbumKind::Rar:
        return couv_Rar(access, path);
    case AlbumKind::Ace:
        return couv_Ace(access, path);
    case AlbumKind::SevenZip:
        return couv_archive(access, &access.moteur_7z(), path);
    case AlbumKind::Tar:
        return couv_archive(access, &access.moteur_tar(), path);
    case AlbumKind::Pdf:
        return couv_Pdf(access, path);
    case AlbumKind::Dossier:
        return couv_decomp(path);
    case AlbumKind::Inconnu:
        break;
    }
    // An unknown kind gives an empty string, not "0".
    return QString();
}

} // namespace mxz
