#pragma once
#include <QString>

class QWidget;

namespace mxz {

// Asks where to save the page on screen: a save dialog (named "Sauver_pl")
// offering "Bitmap" (*.bmp, selected) and "Jpg ou Jpeg" (*.jpg), adding
// ".jpg" to a name typed without extension, opened on `dossier` with
// `nom_defaut` proposed.  The chosen path, or "" when cancelled.
QString demander_nom_planche(QWidget* parent, const QString& dossier, const QString& nom_defaut);

} // namespace mxz
