#pragma once

namespace mxz {

class TMxz_Viewer;
class TFontDialogue;

// Points the font window at the main window's lists and binds the command
// that opens it; once start-up is done the list font's face and character
// set are spread over the windows that follow them.
void relier_police(TMxz_Viewer& w, TFontDialogue& font);

} // namespace mxz
