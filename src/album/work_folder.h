#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// Folder services of the album code.  Folder paths end with "/".  A folder
// is a real directory: a symbolic link is never entered nor followed (it
// counts as a file), so emptying the work folder cannot reach outside it.

// Empties a folder recursively; the folder itself stays.  Failures are
// ignored: whatever can be removed is.
void effacer_dir(const QString& folder);

// Clears `found`, then adds the full path of every file directly in the
// folder, in the order the file system gives.
void vis_rep(const QString& folder, QStringList& found);

// Adds (without clearing) the full path of every file in the folder and,
// depth first, in all its sub-folders.
void vis_rep_tmp(const QString& folder, QStringList& found);

// Full path of the first picture file in the folder, "0" when there is none.
// The first sub-folder met (in file-system order) decides alone: its own
// result is returned, whatever the later entries hold.
QString premiere_image(const QString& folder);

} // namespace mxz
