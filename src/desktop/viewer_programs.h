#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

namespace mxz {

// Any executable regular file can be a viewer.
bool est_executable(const QString& path);
// A viewer's caption: its file name without the last extension.
QString legende_viewer(const QString& path);

// The Icon value of the first desktop entry, in the "applications" folders
// of `data_dirs` (searched in order), whose Exec starts with `program`, or
// with its file name when `program` is what PATH finds under that name.
// Empty when no entry names it.
QString icone_desktop(const QString& program, const QStringList& data_dirs);
// $XDG_DATA_HOME, then $XDG_DATA_DIRS (with their defaults).
QStringList dossiers_donnees();

// The program's icon, 16 pixels on its longer side: the icon of a desktop
// entry that starts it, else the theme icon named after its file, else a
// generic executable icon; scaled with the quality resampler.
QImage extraire_icone(const QString& program, const QStringList& data_dirs);

} // namespace mxz
