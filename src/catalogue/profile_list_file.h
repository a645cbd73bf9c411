#pragma once
#include "platform/list_model.h"

#include <QString>

namespace mxz {

// The cached Series list of one Profile: the three status texts, then one
// record per Series (caption, album count, size text, source list), fields
// separated by TAB and records ended by "*", without line breaks.
namespace profile_list {

constexpr qint64 kMaxFileBytes = 500000;   // a file this large is not loaded
constexpr qsizetype kMaxFieldBytes = 100000; // a field this long invalidates the file

struct StatusTexts
{
    QString panel0, panel1, panel2;
};

enum class LoadState
{
    Loaded = -1,   // loaded, or nothing attempted yet
    TooLarge = 0,  // 500 000 bytes or more: nothing loaded
    Missing = 1,   // missing or unreadable
};

struct LoadResult
{
    LoadState state = LoadState::Loaded;
    bool invalid = false; // a field reached 100 000 bytes: loading stopped there
    bool status_read = false;
    StatusTexts status;
    QList<ListItem> series; // in file order
};

QByteArray build(const StatusTexts& status, const QList<ListItem>& series);
// One Series record as the file stores it, without its final "*": the
// caption and the two counts encoded, the source list as it is held
// (already encoded, its pieces joined by "?").
QByteArray record(const ListItem& series);
LoadResult parse(const QByteArray& bytes);

// Writes the file in one step (beside it, then renamed over it), so a failed
// or interrupted write leaves the previous list intact.  False on failure.
bool sauver_liste_bds(const QString& path, const StatusTexts& status, const QList<ListItem>& series);
LoadResult charger_liste_fichier(const QString& path);

} // namespace profile_list
} // namespace mxz
