#pragma once
#include "platform/home_folder.h"

namespace mxz {

// Removes what interrupted runs left in the home folder: work folders
// "tmp-<N>/" whose holder is gone (with their lock files) and, when no other
// run is alive, the temporary files of interrupted writes ("<name>.XXXXXX",
// exactly as write_file_atomically names them; a user's "<name>.bak" or
// "<name>~" is no leftover) of the files the program writes: the settings
// file, the list files, the listing preview, the language files
// (translate/), the CD catalogue files and their thumbnails (sauv/,
// sauv/<cd>/), and the files it writes outside the home
// (home.outside_files(): desktop entries, mimeapps.list); and the cover
// folders of unfinished CD scans ("sauv/.scan-XXXXXX/", "sauv/.old-XXXXXX/").
// The real files, the default work folder and anything held by a live run
// are left alone.  own_work_folder is the work folder this run holds.
void remove_leftovers(const HomeFolder& home, const QString& own_work_folder);

// Removes from `folder` the temporary files of interrupted writes of the
// files whose names match `target_names` (a regular expression matching a
// whole name, without anchors).  Regular files only.
void remove_write_leftovers(const QString& folder, const QString& target_names);

} // namespace mxz
