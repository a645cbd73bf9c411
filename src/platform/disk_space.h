#pragma once
#include <QString>

namespace mxz {

// Whether `bytes` more bytes fit in the file system holding `folder` while a
// reserve stays free: 5 % of the file system or 1 GiB, whichever is smaller.
// Extraction and picture dumps ask before writing, so that an album can never
// fill the disk the settings and list files are saved on.  A folder whose
// file system cannot be queried is given the benefit of the doubt.
bool place_suffisante(const QString& folder, qint64 bytes);

// The reserve kept free on a file system of `total` bytes.
qint64 reserve_disque(qint64 total);

} // namespace mxz
