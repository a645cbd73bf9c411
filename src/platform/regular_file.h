#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

namespace mxz {

// Albums, pictures, list files and settings files are regular files.  A FIFO
// or a device under such a name would block a reader forever (or feed it
// endless data), so these open nothing else: the type is checked before the
// open, the open itself never waits (it is done non-blocking, then the file
// is set back to blocking reads), and the opened file is checked again.
// Links are followed.

// True when `path` names a regular file.
bool is_regular_file(const QString& path);

// A read-only descriptor (closed on exec) of the regular file `path`, or -1.
int open_regular_file(const QString& path);

// Opens `file` (whose name is set) read-only when it is a regular file.
bool open_regular_file(QFile& file);

// True when `path` names something that is not a regular file, itself or
// through links: a FIFO, a device, a socket, a folder.  A missing name, or
// a link to nothing, is not.
bool is_special_file(const QString& path);

// The program's own files (the settings file, the list and catalogue files,
// the language files) are neither read nor replaced when they are not
// regular files, and the user is told once per file and run: the first time
// note_special_file() finds a given path special it hands it to the notice
// set here (none by default: nothing is shown).  Returns is_special_file().
bool note_special_file(const QString& path);
void set_special_file_notice(std::function<void(const QString& path)> notice);

// Reads a whole regular file refused at `max_bytes` or more (the list and
// catalogue files): Missing when it cannot be opened or read (a file that
// is not a regular one is noted, see above).
enum class BoundedRead
{
    Read,
    Missing,
    TooLarge
};
BoundedRead read_bounded_file(QFile& file, qint64 max_bytes, QByteArray& bytes);

} // namespace mxz
