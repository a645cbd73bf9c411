#pragma once
#include <QString>
#include <QStringList>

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
    int entrees_en_echec = 0;  // entries that were wanted but left no file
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

    void battre()
    {
        if (battement_)
            battement_();
    }

private:
    bool occupe_ = false;
    std::function<void()> battement_;
};

} // namespace mxz
