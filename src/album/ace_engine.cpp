#include "album/ace_engine.h"

#include "album/ace/ace_archive.h"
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
    Occupation busy(*this);
    ResultatExtraction res;
    AceArchive a;
    if (!a.open(path) || !fs_mkpath(destination))
        return res;
    a.set_heartbeat([this] { battre(); });

    // Turn folder patterns ("T1/*.*") into the entry paths they cover.
    std::vector<int> wanted;
    const auto& entries = a.entries();
    for (int i = 0; i < int(entries.size()); ++i) {
        const QString& p = entries[size_t(i)].path;
        bool take = selection.isEmpty();
        for (const QString& s : selection) {
            if (s.endsWith(QLatin1String("*.*")) ? p.startsWith(s.chopped(3), Qt::CaseInsensitive)
                                                 : p.compare(s, Qt::CaseInsensitive) == 0) {
                take = true;
                break;
            }
        }
        if (take)
            wanted.push_back(i);
    }
    if (wanted.empty()) {
        res.ok = !a.is_damaged();
        return res;
    }
    res.ok = a.extract_indexes(wanted, destination);
    int files = 0;
    for (int i : wanted)
        if (!entries[size_t(i)].is_folder)
            ++files;
    int failed = 0;
    for (const AceEntryError& e : a.entry_errors())
        if (e.index < 0 || e.index >= int(entries.size()) || !entries[size_t(e.index)].is_folder)
            ++failed;
    res.fichiers_ecrits = qMax(0, files - failed);
    return res;
}

} // namespace mxz
