#pragma once
#include <QByteArray>
#include <QString>

namespace mxz {

// Text files are UTF-8; older files written by other tools may be in a
// single-byte code page.  These decode a whole file's bytes.
bool is_valid_utf8(const QByteArray& bytes);
QString decode_windows1252(const QByteArray& bytes);
QString decode_cp437(const QByteArray& bytes);
// UTF-8 when valid, else Windows-1252.
QString decode_text_or_1252(const QByteArray& bytes);
// UTF-8 when valid, else code page 437 (NFO files and their box drawings).
QString decode_text_or_437(const QByteArray& bytes);

} // namespace mxz
