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
    if (first.ok || !first.secours || !UnarrEngine::sait_lire(archive))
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
