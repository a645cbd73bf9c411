#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// Starts a program on its own (it outlives this process and is never
// waited for), with an argument list and a working folder, never through a
// shell.  Unlike QProcess, the program, its arguments and the folder reach
// the system with the bytes of their names (fs_path.h), so an album whose
// name is not UTF-8 is handed over as it is on disk.  A program without a
// "/" is looked up in PATH.  False when the folder cannot be entered or the
// program cannot be run.
bool start_detached(const QString& program, const QStringList& arguments, const QString& folder);

} // namespace mxz
