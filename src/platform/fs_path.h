#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mxz {

// A Linux file name is any bytes but "/" and NUL; it need not be UTF-8
// (Latin-1 names from old disks are common).  Qt's own conversions
// (QFile::encodeName, QDir, QFileInfo) replace such bytes and so lose the
// name.  Every library path crosses between text and the file system
// through this pair instead:
//
// - path_from_fs decodes the valid UTF-8 sequences and maps each other byte
//   b to the lone surrogate U+DC00 + b (b is 0x80..0xFF);
// - path_to_fs writes those surrogates back as their bytes and the rest as
//   UTF-8.
//
// No valid UTF-8 text holds a lone surrogate, so bytes -> text -> bytes is
// the identity for every name.
QByteArray path_to_fs(QStringView path);
QString path_from_fs(QByteArrayView bytes);

// The byte a character stands for when it is such an escape, else -1.
int fs_escaped_byte(QStringView text, qsizetype i);

// A name as a caption shows it: escaped bytes become U+FFFD.
QString display_name(QStringView name);

// File-system queries and opening through the pair above.  Queries follow
// links, as opening does.
bool fs_exists(const QString& path);
bool fs_is_file(const QString& path);
bool fs_is_dir(const QString& path);
// Size in bytes of a file, -1 when it cannot be read.
qint64 fs_file_size(const QString& path);
// Opens a regular file for reading into f (which owns the descriptor
// afterwards); FIFOs and devices are refused (see regular_file.h).
bool fs_open_read(QFile& f, const QString& path);
bool fs_rename(const QString& from, const QString& to);
bool fs_remove(const QString& path);
// Copies a file's bytes to a new file (replacing it); a file copied onto
// itself is left as it is.
bool fs_copy(const QString& from, const QString& to);
// Creates a folder and its missing parents; true when it is a folder then.
bool fs_mkpath(const QString& folder);

} // namespace mxz
