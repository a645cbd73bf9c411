#pragma once

#include <QIcon>

namespace mxz {

// One of the pictures drawn for this program (resources/icons/NAME.svg),
// crisp at any scale.
QIcon icone(const char* name);

} // namespace mxz
