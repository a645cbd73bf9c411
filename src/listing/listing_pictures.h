#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// The pictures an HTML listing refers to (img/ beside the listing).
QStringList images_listing();

// Where the program's own copies of those pictures lie for an executable
// in exe_folder: img/ beside it (the build tree), then the installed
// <prefix>/share/mxzzuvariru/img/.
QStringList dossiers_images_installees(const QString& exe_folder);

// Copies into img_folder (created when missing) each listing picture it
// lacks, from the first of the sources holding it.  Pictures already there
// are kept, so a user's own stay, unless shorter than the shipped picture
// (taken for a copy cut short).  Returns the number of pictures copied.
int completer_images_listing(const QString& img_folder, const QStringList& sources);

} // namespace mxz
