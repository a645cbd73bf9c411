/*
 * Names the pictures an HTML listing uses and fills a picture folder from the program's own
 * copies; each function passes that fixed name list or "img" to the platform helpers.
 */
#include "listing/listing_pictures.h"

#include "platform/home_folder.h"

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
    return installed_data_folders(exe_folder, QStringLiteral("img"));
}

int completer_images_listing(const QString& img_folder, const QStringList& sources)
{
    return copy_missing_files(img_folder, sources, images_listing());
}

} // namespace mxz
