/*
 * Turns an album locator into something to read. ouvrir_album extracts the album through
 * AlbumAccess and orders its pages. lancer_visualisation either resumes, shows the built-in viewer
 * or starts an external program. For a CD album it first asks for the disc in a loop until the
 * file exists. The window's callbacks arrive through LancementHooks, each optional, and the
 * caller's DernierAlbum record is updated in place.
 */
#include "album/album_opening.h"

#include "album/album_access.h"
#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/page_order.h"
#include "platform/detached_process.h"
#include "platform/fs_path.h"

namespace mxz {

namespace {

// Calls a hook only when it is set, so a window can leave any callback empty.
template <typename Fn, typename... Args> void call(const Fn& fn, Args&&... args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

} // namespace

QString chemin_fichier_album(const QString& locator)
{
    return decoder_locator(locator).fichier;
}

AlbumOuvert ouvrir_album(AlbumAccess& access, const QString& locator)
{
    const AlbumLocator loc = decoder_locator(locator);
    const AlbumExtrait ex = access.extraire_album(loc.fichier, loc.dossier_pack);
    AlbumOuvert res;
    res.mode = ex.mode;
    res.album_visu = ex.album_visu;
    // PDF pages keep the order extraction gave them and get no NFO file. The check uses
    // album_visu, the path the extraction reports, rather than the locator's file.
    if (kind_from_name(ex.album_visu) == AlbumKind::Pdf) {
        res.pages = ex.fichiers;
        return res;
    }
    PageList sorted = trier_pages(ex.fichiers);
    res.pages = std::move(sorted.pages);
    res.fichier_nfo = std::move(sorted.fichier_nfo);
    return res;
}

QString racine_montage(const QString& path, const QString& user)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    auto root = [&](qsizetype depth) { return u'/' + QStringList(parts.mid(0, depth)).join(u'/'); };
    if (parts.isEmpty())
        return QStringLiteral("/");
    // With user "u": "/media/u/KEY/a.cbz" gives "/media/u/KEY", and with another user it gives
    // "/media/u". "/run/media/u/KEY/x" gives "/run/media/u/KEY", and "/home/u/a.cbz" gives
    // "/home".
    if (parts[0] == u"media" && parts.size() >= 2) {
        if (!user.isEmpty() && parts[1] == user && parts.size() >= 3)
            return root(3);
        return root(2);
    }
    if (parts[0] == u"run" && parts.size() >= 4 && parts[1] == u"media")
        return root(4);
    if (parts[0] == u"mnt" && parts.size() >= 2)
        return root(2);
    return root(1);
}

QString invite_cd(const MessagesOuverture& m, const QString& nom_cd, const QString& path,
                  const QString& user)
{
    return m.str_stock_cd + QStringLiteral(" \"") + nom_cd + QStringLiteral("\"\n\n") +
           m.str_inserer_lecteur + QStringLiteral(" \"") + racine_montage(path, user) + u'"';
}

Lancement lancer_visualisation(const QString& programme, const AlbumSelectionne& album,
                               DernierAlbum& dernier, const LancementHooks& hooks,
                               const MessagesOuverture& messages)
{
    call(hooks.entrer_occupe);
    const AlbumLocator loc = decoder_locator(album.locator);
    if (loc.sur_cd) {
        const QString prompt = invite_cd(messages, album.nom_cd, loc.fichier, hooks.utilisateur);
        // Asks again each time the file is still missing after Retry. A missing retry hook counts
        // as Cancel, and busy mode is left before returning.
        while (!fs_exists(loc.fichier)) {
            if (!hooks.reessayer || !hooks.reessayer(prompt, messages.str_stock_cd_title)) {
                call(hooks.sortir_occupe);
                return Lancement::Annule;
            }
        }
    }
    call(hooks.sortir_occupe);

    // Resume happens only for the built-in viewer, and only when both the series and the album
    // caption match the last-read record; the locator is not compared.
    if (programme.isEmpty() && album.serie == dernier.serie && album.caption == dernier.nom) {
        call(hooks.reprendre);
        return Lancement::Repris;
    }
    // The record is replaced before any program starts, so it changes even when starting fails,
    // but it reaches enregistrer_recent only on success.
    dernier = DernierAlbum{album.locator, 0, album.serie, album.caption, album.image_index};
    if (programme.isEmpty()) {
        call(hooks.montrer_visionneuse);
        return Lancement::Visionneuse;
    }
    // The program runs in the album's own folder (for a pack or a disc that
    // is the archive's folder, not a piece of the locator).
    const QString folder = partie_dossier(loc.fichier);
    const bool started = hooks.demarrer ? hooks.demarrer(programme, {loc.fichier}, folder)
                                        : start_detached(programme, {loc.fichier}, folder);
    if (!started)
        return Lancement::EchecProgramme;
    call(hooks.enregistrer_recent, dernier);
    return Lancement::Programme;
}

} // namespace mxz
