#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// The album named on the command line: exactly one argument is the album
// file (a desktop entry passes it so); no argument, or several, give a
// single blank, which means a start without a file.  A relative path is
// taken from `current_folder`, so the history keeps a path that still
// leads to the file from anywhere.
QString command_line(const QStringList& arguments, const QString& current_folder);

} // namespace mxz
