#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mxz {

// Stored lists are joined with "?" (Profiles with "*"), with no separator at
// either end.  Splitting: each separator ends an entry; the last character
// ends the final entry too unless it is a separator.  So "" gives no entry,
// "a?" gives "a", a lone "?" one empty entry, "a??b" gives "a", "" and "b".
// A list edited by hand with a separator left at its end thus gains no
// empty entry.
QStringList separer_liste(QStringView text, QChar separator = u'?');
QString joindre_liste(const QStringList& entries, QChar separator = u'?');

} // namespace mxz
