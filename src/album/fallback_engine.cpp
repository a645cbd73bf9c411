#include "album/fallback_engine.h"

namespace mxz {

FallbackEngine::FallbackEngine(LibarchiveEngine::Famille famille)
    : premier_(famille),
      second_(famille == LibarchiveEngine::Famille::Rar ? UnarrEngine::Famille::Rar
                                                        : UnarrEngine::Famille::Zip)
{
    premier_.set_battement([this] { battre(); });
    second_.set_battement([this] { battre(); });
}

void FallbackEngine::set_limite_entree(std::int64_t octets)
{
    ArchiveEngine::set_limite_entree(octets);
    premier_.set_limite_entree(octets);
    second_.set_limite_entree(octets);
}

QStringList FallbackEngine::lister(const QString& archive)
{
    LibarchiveEngine::Liste first = premier_.lister_detail(archive);
    if (first.complete || !UnarrEngine::sait_lire(archive))
        return first.noms;
    QStringList second = second_.lister(archive);
    return second.size() > first.noms.size() ? second : first.noms;
}

ResultatExtraction FallbackEngine::extraire(const QString& archive, const QString& destination,
                                            const QStringList& selection)
{
    Occupation busy(*this);
    ResultatExtraction first = premier_.extraire(archive, destination, selection);
    // Also read again when libarchive wrote none of the pages it listed
    // (zip pages whose mode bits say link, say: libunarr reads zip entries
    // whatever their mode).
    const bool no_page =
        first.pages_trouvees > 0 && first.pages_ecrites == 0 && !first.disque_plein;
    if ((first.ok || !first.secours) && !no_page)
        return first;
    if (!UnarrEngine::sait_lire(archive))
        return first;
    ResultatExtraction second = second_.extraire(archive, destination, selection);
    if (!second.ok && second.fichiers_ecrits == 0)
        return first; // libunarr could not read it either
    // Pages the first reading wrote stay when the second fails on them.
    second.fichiers_ecrits = std::max(first.fichiers_ecrits, second.fichiers_ecrits);
    second.chiffrees = first.chiffrees;
    return second;
}

} // namespace mxz
