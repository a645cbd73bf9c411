/*
 * Works out what resuming the last-read album needs when that album is on a recorded CD. A
 * selection whose locator starts with '*' keeps asking, through hooks.reessayer, until its file
 * exists, and then returns Pret with the plain locator. A last directory starting with '*' that
 * matched no selection gives NonReference. Anything else keeps PasSurCd.
 */
#include "cdarchive/cd_resume.h"

#include "album/album_locator.h"
#include "platform/fs_path.h"

namespace mxz {

RepriseCdResultat reprise_cd(const QString& dernier_dir, const AlbumSelectionne& selection,
                             const LancementHooks& hooks, const MessagesOuverture& messages)
{
    RepriseCdResultat r;
    if (selection.locator.startsWith(u'*')) {
        const AlbumLocator loc = decoder_locator(selection.locator);
        const QString prompt =
            invite_cd(messages, selection.nom_cd, loc.fichier, hooks.utilisateur);
        // The existence check runs again after each Retry. A hook that is not set counts as
        // Cancel.
        while (!fs_exists(loc.fichier)) {
            if (!hooks.reessayer || !hooks.reessayer(prompt, messages.str_stock_cd_title)) {
                r.etat = RepriseCd::Annule;
                return r;
            }
        }
        r.etat = RepriseCd::Pret;
        // The locator without the star and the cover copy's name.
        r.dernier_dir = selection.locator.mid(1 + loc.copie_couverture.size());
        return r;
    }
    // Only reached when no CD album was selected.
    if (dernier_dir.startsWith(u'*'))
        r.etat = RepriseCd::NonReference;
    return r;
}

} // namespace mxz
