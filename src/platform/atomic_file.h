#pragma once
#include <QByteArray>
#include <QString>

namespace mxz {

// Replaces a file's content as one step: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary file is renamed over
// the target.  Either the old or the new content survives a crash or a full
// disk, never a mix or an empty file.  Returns false (target untouched) on
// any failure.
bool write_file_atomically(const QString& path, const QByteArray& content);

} // namespace mxz
