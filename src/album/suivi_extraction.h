#pragma once
#include <QString>

#include <atomic>
#include <functional>

namespace mxz {

// Lets the thread that extracts an album follow it: each file put in place
// under its name is reported as it lands, and the extraction can be told to
// stop.  Installed on the extracting thread for the lifetime of the object;
// extractions on other threads are not concerned.
//
//     std::atomic<bool> stop{false};
//     SuiviExtraction suivi([](const QString& f) { ... }, &stop);
//     access.extraire_album(...);          // stops early once stop is set
class SuiviExtraction
{
public:
    using FichierEcrit = std::function<void(const QString& path)>;

    SuiviExtraction(FichierEcrit fichier_ecrit, const std::atomic<bool>* arret);
    ~SuiviExtraction();
    SuiviExtraction(const SuiviExtraction&) = delete;
    SuiviExtraction& operator=(const SuiviExtraction&) = delete;

    // Called by the entry writer once `path` (absolute) holds a whole entry.
    static void fichier_ecrit(const QString& path);
    // True once the extraction on this thread was told to stop.
    static bool arret_demande();

private:
    FichierEcrit fichier_ecrit_;
    const std::atomic<bool>* arret_;
    SuiviExtraction* precedent_;
};

} // namespace mxz
