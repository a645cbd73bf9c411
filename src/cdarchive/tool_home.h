#pragma once
#include "platform/home_folder.h"

namespace mxz {

// The home folder a command-line tool works on: `folder` when given, else
// the program's own (the program beside the tool once installed, or in the
// build tree's app folder).
HomeFolder tool_home(const QString& folder);

} // namespace mxz
