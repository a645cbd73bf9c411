/*
 * Gives the running application its name, and only that, before any window exists.
 */
#include "app/application_names.h"

#include <QGuiApplication>

namespace mxz {

void nommer_application()
{
    QGuiApplication::setApplicationName(QStringLiteral("mxzzuvariru"));
}

} // namespace mxz
