// The render box from the screens.  Apart from the PDF code so that a
// program without screens (mxz-tool) can carry the PDF page list without
// Qt Gui; it gives its own boite_rendu_ecran().
#include "album/pdf_pages.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace mxz {

QSize boite_rendu_ecran()
{
    int side = kRenduMinimal;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* s : QGuiApplication::screens()) {
            const QSize px = s->size() * s->devicePixelRatio();
            side = std::max({side, px.width(), px.height()});
        }
    return QSize(side, side);
}

} // namespace mxz
