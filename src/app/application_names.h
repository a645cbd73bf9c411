#pragma once

namespace mxz {

// Names the running application.  No display name is set: the platform
// appends one to every window caption that does not already end with it, and
// each window's caption is to be shown exactly as the window sets it.
void nommer_application();

} // namespace mxz
