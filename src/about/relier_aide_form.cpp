/*
 * Connects the viewer's help and about actions to the two windows and gives the about box the
 * viewer's current language.
 */
#include "about/relier_aide_form.h"

#include "about/apropos_form.h"
#include "about/infos_form.h"
#include "app/main_form.h"

#include <QAction>

namespace mxz {

void relier_aide(TMxz_Viewer& w, Tapropos& aide, TInfos& infos)
{
    // Captures the viewer by reference, so the language is read at click time. The viewer must
    // outlive infos.
    infos.langue = [&w] { return w.langue_courante; };
    QObject::connect(w.action("Aide1"), &QAction::triggered, &aide, [&aide] { aide.exec(); });
    // About actions that the window does not have are skipped.
    for (const char* name : {"AProposde2", "Aproposde1"})
        if (QAction* a = w.action(name))
            QObject::connect(a, &QAction::triggered, &infos, [&infos] { infos.exec(); });
}

} // namespace mxz
