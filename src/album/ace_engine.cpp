/*
 * Adapts the ACE reader to the engine interface. lister returns the entry paths in archive order,
 * or nothing when the archive does not open. extraire maps the selection to entry indexes and
 * extracts them, then turns the reader's per-entry errors into the result.
 */
#include "album/ace_engine.h"

#include "album/ace/ace_archive.h"
#include "album/entry_selection.h"
#include "platform/fs_path.h"

#include <QDir>

namespace mxz {

QStringList AceEngine::lister(const QString& path)
{
    QStringList names;
    AceArchive a;
    if (!a.open(path))
        return names;
    for (const AceEntry& e : a.entries())
        names << e.path;
    return names;
}

ResultatExtraction AceEngine::extraire(const QString& path, const QString& destination,
                                       const QStringList& selection)
{
    // Kept for the whole call, as the engine's busy marker.
    Occupation busy(*this);
    ResultatExtraction res;
    AceArchive a;
    if (!a.open(path) || !fs_mkpath(destination))
        return res;
    // The reader calls battre while it works.
    a.set_heartbeat([this] { battre(); });
    // A negative limit means no cap on entry size.
    if (limite_entree() >= 0)
        a.set_size_limit(std::uint64_t(limite_entree()));

    // Turn folder patterns ("T1/*.*") into the entry paths they cover.
    const EntrySelection chosen(selection, Qt::CaseInsensitive);
    std::vector<int> wanted;
    const auto& entries = a.entries();
    for (int i = 0; i < int(entries.size()); ++i)
        if (chosen.matches(entries[size_t(i)].path))
            wanted.push_back(i);
    // Nothing matched: no entry is written, and the result fails only when the archive is damaged.
    if (wanted.empty()) {
        res.ok = !a.is_damaged();
        return res;
    }
    res.ok = a.extract_indexes(wanted, destination);
    // Encrypted entries are listed whether or not extraction succeeded.
    for (int i : wanted)
        if (entries[size_t(i)].encrypted)
            res.chiffrees << entries[size_t(i)].path;
    res.fichiers_ecrits = a.files_written();
    for (const AceEntryError& e : a.entry_errors()) {
        // Only the first disk-full error gives its message.
        if (e.status == AceEntryStatus::DiskFull && !res.disque_plein) {
            res.disque_plein = true;
            res.erreur = e.message;
        }
    }
    res.entrees_en_echec = int(a.entry_errors().size());
    return res;
}

} // namespace mxz
