/*
 * Keeps a per-thread stack of SuiviExtraction objects: each constructor pushes itself as courant,
 * the destructor restores the one before, and the static calls reach only the innermost object of
 * the calling thread. Objects must therefore be destroyed in reverse order of creation.
 */
#include "album/suivi_extraction.h"

namespace mxz {

namespace {
thread_local SuiviExtraction* courant = nullptr;
}

SuiviExtraction::SuiviExtraction(FichierEcrit fichier_ecrit, const std::atomic<bool>* arret)
    : fichier_ecrit_(std::move(fichier_ecrit)), arret_(arret), precedent_(courant)
{
    courant = this;
}

SuiviExtraction::~SuiviExtraction()
{
    courant = precedent_;
}

void SuiviExtraction::fichier_ecrit(const QString& path)
{
    if (courant && courant->fichier_ecrit_)
        courant->fichier_ecrit_(path);
}

bool SuiviExtraction::arret_demande()
{
    return courant && courant->arret_ && courant->arret_->load(std::memory_order_relaxed);
}

} // namespace mxz
