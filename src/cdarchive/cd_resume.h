#pragma once
#include "album/album_opening.h"

namespace mxz {

enum class RepriseCd
{
    PasSurCd,     // nothing to do with a recorded CD: resume as usual
    Pret,         // the disc is in: resume from `dernier_dir`
    Annule,       // the user cancelled the prompt for the disc
    NonReference, // the last-read album is on a recorded CD the lists do not show
};

struct RepriseCdResultat
{
    RepriseCd etat = RepriseCd::PasSurCd;
    QString dernier_dir; // Pret: the album's locator on the disc (plain or pack)
};

// The part of resuming the last-read album that concerns recorded CDs.
// `selection` is the album item the lists show for it (empty locator when
// none was found).  An album of a recorded CD asks for its disc (Retry /
// Cancel through hooks.reessayer) until its path is there.  A last-read
// album still marked as on a CD that was not found in the lists is one the
// active Profile does not show (its CDs are not referenced).
RepriseCdResultat reprise_cd(const QString& dernier_dir, const AlbumSelectionne& selection,
                             const LancementHooks& hooks, const MessagesOuverture& messages = {});

} // namespace mxz
