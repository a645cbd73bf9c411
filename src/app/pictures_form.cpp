#include "app/pictures_form.h"

#include <QString>

// The pictures are compiled into a static library: nothing else would pull
// their registration in.
static void init_pictures()
{
    Q_INIT_RESOURCE(icons);
}

namespace mxz {

QIcon icone(const char* name)
{
    static const bool registered = (init_pictures(), true);
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace mxz
