#pragma once
#include "album/album_kind.h"
#include "album/archive_engine.h"

#include <memory>

namespace mxz {

// The engine that reads archives of a kind: zip and rar through libarchive
// with libunarr behind it, 7-Zip and tar through libarchive alone, ACE
// through our own reader; nullptr for the kinds that are no archives.
std::unique_ptr<ArchiveEngine> creer_moteur(AlbumKind kind);

} // namespace mxz
