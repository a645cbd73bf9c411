#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace mxz {

// Replaces a file's content as one step: the bytes go to a temporary file in
// the same folder, every write is checked, the file is flushed to disk and
// its size compared with what was written, then it is renamed over the
// target and the folder is flushed too.  Either the old or the new content
// survives a crash or a full disk, never a mix or an empty file.  Returns
// false (target untouched, temporary file removed) on any failure.
//
// The temporary file has no name while it is written (O_TMPFILE) where the
// file system allows it: it gets one just before the rename, so a run killed
// while writing leaves nothing in the folder.  Elsewhere it is named after
// the target plus "." and six letters or digits, never all letters of one
// case (as "mxzzuvariru.ini.a1B2c3"); temporary_name_pattern() matches
// exactly these names, for the cleaning of what a killed run left.
//
// A target that is a link has the file it points to replaced.  A target
// that is not a regular file (a FIFO, a device, a folder, or a link to one)
// is never replaced: the write fails and note_special_file() reports it.
bool write_file_atomically(const QString& path, const QByteArray& content);

// The same with the content written by `fill` into the descriptor it is
// given; fill returns false when it could not produce the whole content.
// It may be called twice (a file system that refuses to name an anonymous
// file makes the writer start again with a named one).
bool write_file_atomically(const QString& path, const std::function<bool(int fd)>& fill);

// Writes all n bytes from p to the descriptor, again after an interruption;
// false on any error or a write that makes no progress.
bool write_all(int fd, const char* p, qint64 n);

// Copies the regular file `from` to `to` through the writer above, so that
// `to` holds either its old content or the whole copy.  False when `from`
// cannot be read or `to` cannot be written.
bool copy_file_atomically(const QString& from, const QString& to);

// A regular expression (for QRegularExpression) matching the suffix the
// writer adds to a target's name for its named temporary file, anchored at
// the end: "\.XXXXXX$".
QString temporary_name_pattern();

} // namespace mxz
