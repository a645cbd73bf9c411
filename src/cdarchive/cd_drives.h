#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mxz {

// One line of the mount table.
struct MountEntry
{
    QString device;
    QString mount_point;
    QString fs_type;
};

// Parses a mount table in the /proc/self/mounts form (fields separated by
// blanks, blanks and backslashes inside a field written as octal "\040").
QList<MountEntry> parse_mounts(const QByteArray& table);

// The drives a CD can be recorded from, as mount points: mounted optical
// discs first (file system iso9660 or udf, or a /dev/sr* device), then the
// other media mounted under /media, /run/media or /mnt; each in table order,
// each once.
QStringList lecteurs_cd(const QList<MountEntry>& mounts);

// Where the drive list comes from: the text of the mount table.  Tests
// hand the scan window a table of their own; the program hands it
// lire_table_montage (catalogue/profiles_editor.h).
using MountTableProvider = std::function<QByteArray()>;

} // namespace mxz
