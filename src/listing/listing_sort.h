#pragma once
#include <QStringList>

namespace mxz {

// Orders listing lines as the program always has: a selection sort that
// repeatedly takes the first remaining line that no later line precedes,
// comparing both lines lower-cased with the name order inferieur.
//
// trier_lignes gives exactly that result in O(n log n): when the characters
// present let the name order be written as a plain per-byte ranking (the
// usual case), the lines are ranked once and stable-sorted.  The name order
// is not a strict weak order in two corners: "." before "+" and "-" while
// "+" < "," < "." otherwise, and "_" equal to "/" at the first difference
// only.  When a line set reaches one of them, the selection sort itself
// runs.
void trier_lignes(QStringList& lines);

// The selection sort as written above (quadratic).
void trier_lignes_selection(QStringList& lines);

} // namespace mxz
