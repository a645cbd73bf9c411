#pragma once
#include <QByteArray>
#include <QString>

namespace mxz {

// Replaces a file's content as one step: the bytes go to a temporary file in
// the same folder (named after the target plus "." and six letters or
// digits, as "mxzzuvariru.ini.a1B2c3"), every write is checked, the file is
// flushed to disk and its size compared with the content's, then it is
// renamed over the target and the folder is flushed too.  Either the old or
// the new content survives a crash or a full disk, never a mix or an empty
// file.  Returns false (target untouched, temporary file removed) on any
// failure.  A target that is a link has the file it points to replaced.
bool write_file_atomically(const QString& path, const QByteArray& content);

} // namespace mxz
