#include "viewer/sauver_planche_form.h"

#include <QFileDialog>

namespace mxz {

QString demander_nom_planche(QWidget* parent, const QString& dossier, const QString& nom_defaut)
{
    QFileDialog d(parent);
    d.setObjectName(QStringLiteral("Sauver_pl"));
    // Qt's own dialog: the same on every desktop, and one tests can drive.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    // The type box reads "Bitmap" and "Jpg ou Jpeg", without the patterns.
    d.setOption(QFileDialog::HideNameFilterDetails, true);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    const QStringList filtres = {QStringLiteral("Bitmap (*.bmp)"),
                                 QStringLiteral("Jpg ou Jpeg (*.jpg)")};
    d.setNameFilters(filtres);
    d.selectNameFilter(filtres.first());
    d.setDefaultSuffix(QStringLiteral("jpg"));
    d.setDirectory(dossier);
    d.selectFile(nom_defaut);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles().value(0);
}

} // namespace mxz
