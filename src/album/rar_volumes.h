#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// The files that make up a rar archive, first one first: "x.part1.rar" is
// followed by x.part2.rar, x.part3.rar, ... (same digit width), "x.rar" by
// x.r00, x.r01, ...; the list stops at the first missing volume.  Any other
// name is a single file.
QStringList volumes_rar(const QString& first);

// The name the volume after this one has in its set (x.part2.rar gives
// x.part3.rar, x.rar gives x.r00, x.r00 gives x.r01); empty for any other
// name.
QString volume_suivant(const QString& volume);

} // namespace mxz
