#pragma once
#include "i18n/message_table.h"
#include "platform/list_model.h"

#include <QString>

namespace mxz {

// "Orion - (12 Albums)": the album-list title of a Series.
QString texte_fichier(const QString& caption, qint64 albums, const MessageTable& msg);

// Finding a Series by part of its name, from the selected row (the first
// one when none is selected): downwards from the row after it, upwards from
// the row before it.  Without match_case, ASCII letters compare without case.
struct SearchResult
{
    int row = -1;    // the match, or -1
    QString message; // shown when there is no match
};
SearchResult RechercheSerie(const QList<ListItem>& series, int selected, const QString& text,
                            bool down, bool match_case);

// True when a new album name holds a character that names cannot hold
// (", *, /, :, <, >, ?, \, |).
bool nom_album_interdit(const QString& name);

// Renames an album file within its folder.  Returns the new full path, or
// an empty text when the rename failed (the item then stays as it was).
QString renommer_album(const QString& path, const QString& new_name);

// Title and text of the box telling where an album lies, from its encoded
// locator and its CD name.
struct SourceAlbum
{
    QString title;
    QString text;
};
SourceAlbum source_album(const QString& locator, const QString& cd_name);

// The rename command applies to plain album files only.
inline bool renommage_possible(const QString& locator)
{
    return !locator.startsWith(u'*') && !locator.startsWith(u'>');
}

} // namespace mxz
