#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// The entries an extraction asks for (see ArchiveEngine): an item ending in
// "*.*" selects every entry whose path begins with what precedes it (a
// folder inside the archive), any other item the entry of that path; an
// empty selection selects every entry.
class EntrySelection
{
public:
    EntrySelection(const QStringList& items, Qt::CaseSensitivity cs) : cs_(cs)
    {
        for (const QString& s : items) {
            if (s.endsWith(QLatin1String("*.*")))
                prefixes_ << s.chopped(3);
            else
                exact_ << s;
        }
    }
    bool all() const { return exact_.isEmpty() && prefixes_.isEmpty(); }
    bool only_exact() const { return prefixes_.isEmpty() && !exact_.isEmpty(); }
    qsizetype exact_count() const { return exact_.size(); }
    bool matches(const QString& name) const
    {
        if (all())
            return true;
        for (const QString& p : prefixes_)
            if (name.startsWith(p, cs_))
                return true;
        return exact_.contains(name, cs_);
    }

private:
    Qt::CaseSensitivity cs_;
    QStringList exact_;
    QStringList prefixes_;
};

} // namespace mxz
