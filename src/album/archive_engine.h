#pragma once
#include "album/suivi_extraction.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

namespace mxz {

// What an extraction achieved.  `ok` is false when the archive could not be
// opened or an entry could not be read or written; the entries that could be
// are on disk all the same.
struct ResultatExtraction
{
    bool ok = false;
    int fichiers_ecrits = 0;
    // An entry failed in a way another engine may read (a compression method
    // or archive feature this one lacks, data it could not decode).
    bool secours = false;
    // A solid archive had a damaged entry: the entries after it, whose data
    // depends on it, could not be read.
    bool suite_perdue = false;
    // Volumes of a set that could not be read (file names).
    QStringList volumes_illisibles;
    // Entries left out because they are password-protected.
    QStringList chiffrees;
    int entrees_en_echec = 0; // entries that were wanted but left no file
    // Wanted entries named as pictures, and how many of them were written.
    int pages_trouvees = 0;
    int pages_ecrites = 0;
    bool disque_plein = false; // stopped: no room left for the next entry
    QString erreur;            // why it stopped, when it stopped early
};

// One archive family as the album code uses it: the entry list in archive
// order, extraction of everything or of a selection into a folder, and a
// busy flag that page turns and list clicks consult while an extraction is
// under way (the heartbeat lets the caller repaint and take input meanwhile).
//
// A selection lists entry paths; an item ending in "*.*" selects every entry
// whose path begins with what precedes it (a folder inside the archive).
// An empty selection means every entry.
class ArchiveEngine
{
public:
    virtual ~ArchiveEngine() = default;

    // Entry paths ("/" separated) in archive order; partial for a damaged
    // archive, empty when it cannot be opened.
    virtual QStringList lister(const QString& archive) = 0;

    virtual ResultatExtraction extraire(const QString& archive, const QString& destination,
                                        const QStringList& selection) = 0;

    bool occupe() const { return occupe_; }
    void set_battement(std::function<void()> fn) { battement_ = std::move(fn); }

    // Largest entry the next extractions write, in bytes: a longer entry is
    // stopped there and leaves no file.  < 0: no limit (the default).
    virtual void set_limite_entree(std::int64_t octets) { limite_entree_ = octets; }
    std::int64_t limite_entree() const { return limite_entree_; }

protected:
    // Marks the engine busy for the lifetime of the guard.
    class Occupation
    {
    public:
        explicit Occupation(ArchiveEngine& e) : e_(e) { e_.occupe_ = true; }
        ~Occupation() { e_.occupe_ = false; }
        Occupation(const Occupation&) = delete;
        Occupation& operator=(const Occupation&) = delete;

    private:
        ArchiveEngine& e_;
    };

    // False once the extraction was told to stop: the engine stops at the
    // next entry.
    bool battre()
    {
        if (battement_)
            battement_();
        return !SuiviExtraction::arret_demande();
    }

private:
    // Read by the window's thread while an extraction runs on another.
    std::atomic<bool> occupe_{false};
    std::function<void()> battement_;
    std::int64_t limite_entree_ = -1;
};

// Sets an engine's entry limit for the lifetime of the guard.
class LimiteEntree
{
public:
    LimiteEntree(ArchiveEngine& e, std::int64_t octets) : e_(e), avant_(e.limite_entree())
    {
        e_.set_limite_entree(octets);
    }
    ~LimiteEntree() { e_.set_limite_entree(avant_); }
    LimiteEntree(const LimiteEntree&) = delete;
    LimiteEntree& operator=(const LimiteEntree&) = delete;

private:
    ArchiveEngine& e_;
    std::int64_t avant_;
};

} // namespace mxz
