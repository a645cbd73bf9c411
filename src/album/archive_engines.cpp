/*
 * Chooses the archive engine for an album kind. Zip and rar get a FallbackEngine built with their
 * libarchive family, ACE gets its own engine, and 7-Zip and tar get a plain LibarchiveEngine. Any
 * other kind, such as PDF or a folder, gets nullptr.
 */
#include "album/archive_engines.h"

#include "album/ace_engine.h"
#include "album/fallback_engine.h"
#include "album/libarchive_engine.h"

namespace mxz {

std::unique_ptr<ArchiveEngine> creer_moteur(AlbumKind kind)
{
    switch (kind) {
    case AlbumKind::Zip:
        return std::make_unique<FallbackEngine>(LibarchiveEngine::Famille::Zip);
    case AlbumKind::Rar:
        return std::make_unique<FallbackEngine>(LibarchiveEngine::Famille::Rar);
    case AlbumKind::Ace:
        return std::make_unique<AceEngine>();
    case AlbumKind::SevenZip:
        return std::make_unique<LibarchiveEngine>(LibarchiveEngine::Famille::SevenZip);
    case AlbumKind::Tar:
        return std::make_unique<LibarchiveEngine>(LibarchiveEngine::Famille::Tar);
    default:
        return nullptr;
    }
}

} // namespace mxz
