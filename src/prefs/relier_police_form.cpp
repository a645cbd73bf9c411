/*
 * Binds the font window to the main window: its four targets, the message table and icon, the
 * command that opens it modally, and, after start-up, the spread of the album list's character
 * set, then its face.
 */
#include "prefs/relier_police_form.h"

#include "app/main_form.h"
#include "prefs/charsets.h"
#include "prefs/font_dialogue_form.h"

#include <QAction>

namespace mxz {

void relier_police(TMxz_Viewer& w, TFontDialogue& font)
{
    font.cibles = {w.ListSeries, w.ListAlbums, w.Fichier, &w};
    font.messages = &w.messages;
    font.setWindowIcon(w.windowIcon());
    QObject::connect(w.action("Policedcriture1"), &QAction::triggered, &font,
                     [&font] { font.exec(); });
    QObject::connect(&w, &TMxz_Viewer::demarrage_termine, &font, [&w, &font] {
        font.appliquer_jeu_caracteres(jeu_de(w.ListAlbums));
        font.appliquer_police(w.ListAlbums->font().family());
    });
}

} // namespace mxz
