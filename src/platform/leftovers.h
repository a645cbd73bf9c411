#pragma once
#include "platform/home_folder.h"

namespace mxz {

// Removes what interrupted runs left in the home folder: work folders
// "tmp-<N>/" whose holder is gone (with their lock files) and, when no other
// run is alive, the temporary files of interrupted writes of the settings
// file, the list files and the CD catalogue files ("<name>.XXXXXX", six
// letters or digits; a user's "<name>.bak" or "<name>~" is no leftover), and
// the cover folders of unfinished CD scans ("sauv/.scan-XXXXXX/",
// "sauv/.old-XXXXXX/").  The real files, the default work folder and
// anything held by a live run are left alone.  own_work_folder is the work
// folder this run holds.
void remove_leftovers(const HomeFolder& home, const QString& own_work_folder);

} // namespace mxz
