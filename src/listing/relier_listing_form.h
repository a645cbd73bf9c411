#pragma once

namespace mxz {

class TListe_bd;
class TMxz_Viewer;
class Toption_liste;

// Binds the listing windows to the main window: its "Lister les Bds" and
// "Options de listages" commands open them, and a listing reads the main
// window's lists, status bar, Profile and language.  Missing listing
// pictures are copied into the home folder.
void relier_listing(TMxz_Viewer& main_window, TListe_bd& liste, Toption_liste& options);

} // namespace mxz
