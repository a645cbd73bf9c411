#pragma once
#include "album/libarchive_engine.h"
#include "album/unarr_engine.h"

namespace mxz {

// Zip and rar albums: libarchive reads them (it alone reads RAR 5 and
// follows volume sets whole); when it meets a feature it lacks or data it
// cannot decode in a RAR 1.5-4 or zip archive, the album is read again,
// whole, with libunarr (solid RAR, RAR 3 block sequences, Deflate64).  The
// second reading costs nothing on the albums libarchive reads.
class FallbackEngine final : public ArchiveEngine
{
public:
    explicit FallbackEngine(LibarchiveEngine::Famille famille);

    QStringList lister(const QString& archive) override;
    ResultatExtraction extraire(const QString& archive, const QString& destination,
                                const QStringList& selection) override;
    void set_limite_entree(std::int64_t octets) override;

private:
    LibarchiveEngine premier_;
    UnarrEngine second_;
};

} // namespace mxz
