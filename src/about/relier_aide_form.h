#pragma once

namespace mxz {

class TMxz_Viewer;
class Tapropos;
class TInfos;

// Binds the help command (F1, tool button) to the help window and the about
// command (F4, and the tray's item) to the about box.
void relier_aide(TMxz_Viewer& w, Tapropos& aide, TInfos& infos);

} // namespace mxz
