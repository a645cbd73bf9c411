#include "listing/listing_pictures.h"

#include "platform/fs_path.h"

#include <QDir>

namespace mxz {

QStringList images_listing()
{
    return {QStringLiteral("fond.jpg"), QStringLiteral("Banniere.jpg"),
            QStringLiteral("red_tray.jpg"), QStringLiteral("blue_tray.jpg"),
            QStringLiteral("flocon.gif")};
}

QStringList dossiers_images_installees(const QString& exe_folder)
{
    QString dir = exe_folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return {dir + QStringLiteral("img/"),
            QDir::cleanPath(dir + QStringLiteral("../share/mxzzuvariru/img")) + u'/'};
}

int completer_images_listing(const QString& img_folder, const QStringList& sources)
{
    QString target = img_folder;
    if (!target.endsWith(u'/'))
        target += u'/';
    int copied = 0;
    for (const QString& name : images_listing()) {
        if (fs_exists(target + name))
            continue;
        for (QString src : sources) {
            if (!src.endsWith(u'/'))
                src += u'/';
            if (QDir::cleanPath(src) == QDir::cleanPath(target) || !fs_is_file(src + name))
                continue;
            if (fs_mkpath(target) && fs_copy(src + name, target + name))
                ++copied;
            break;
        }
    }
    return copied;
}

} // namespace mxz
