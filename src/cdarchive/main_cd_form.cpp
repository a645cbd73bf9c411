// The main window's part in recording CDs and showing recorded ones: the
// scan request, the merge of every catalogue into the Series list, and the
// rebuilds after the scan window changed the archive folder.
#include "album/album_access.h"
#include "app/main_form.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogues.h"
#include "cdarchive/cd_replace.h"
#include "cdarchive/cd_scan.h"

#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

namespace mxz {

// Must run before any list is loaded. It settles interrupted replacements, creates the CD
// catalogue merger and builds the hidden disc picture used during scans.
void TMxz_Viewer::init_cds()
{
    // A recording that a crash interrupted is finished or undone before the
    // start-up cleaning removes what such runs leave.
    reprendre_remplacements_cd(ArchiveFolder(home_.archive_folder()));
    cds_ = std::make_unique<CdCatalogues>(ArchiveFolder(home_.archive_folder()), messages.str_mo);
    // The catalogue calls back into this window whenever the recorded CDs must be merged into its
    // Series list. The callback holds this.
    catalogue_->maj_fichiers_bdlst = [this] { maj_fichiers_bdlst(); };

    // The picture shown in the cover panel while a CD is recorded.
    scan_img = new QLabel(Panel_image);
    scan_img->setObjectName(QStringLiteral("scan_img"));
    // Draws a 96 by 96 transparent pixmap with a grey disc inset by 4 pixels (88 across) and a
    // black hole of radius 8 at the centre (48, 48).
    QPixmap disc(96, 96);
    disc.fill(Qt::transparent);
    {
        // The painter is scoped so that it finishes before the pixmap is handed to the label.
        QPainter p(&disc);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(200, 200, 215));
        p.drawEllipse(QRect(4, 4, 88, 88));
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(48, 48), 8, 8);
    }
    scan_img->setPixmap(disc);
    scan_img->resize(disc.size());
    scan_img->hide();
}

void TMxz_Viewer::maj_fichiers_bdlst()
{
    // The merger's state from any earlier load is cleared and the size unit text is taken again
    // before every merge.
    cds_->reset_etat();
    cds_->set_unit_mo(messages.str_mo);
    cds_->maj_fichiers_bdlst(catalogue_->series(), [this] { barre_defilement(); });
    // An etat_liste of -1 leaves the catalogue's own list state untouched. Any other value is
    // passed on to it.
    if (cds_->etat_liste != -1)
        catalogue_->etat_liste = cds_->etat_liste;
    if (cds_->invalide)
        QMessageBox::critical(this, messages.str_erreur, messages.str_bdlist_invalide);
}

void TMxz_Viewer::show_scan_photo()
{
    Preview->hide();
    // Centres the picture in the panel. For example, a 300 by 200 panel and the 96 by 96 picture
    // give the position (102, 52).
    scan_img->move((Panel_image->width() - scan_img->width()) / 2,
                   (Panel_image->height() - scan_img->height()) / 2);
    scan_img->show();
    scan_img->raise();
}

void TMxz_Viewer::hide_scan_photo()
{
    scan_img->hide();
    Preview->show();
}

namespace {

// Selects a row without running the window's selection handlers.
void marquer(QTreeView* list, int row)
{
    // Only the selection model is changed, so the current row moves without a click being
    // simulated.
    const QModelIndex index = list->model()->index(row, 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    list->scrollTo(index);
}

} // namespace

bool TMxz_Viewer::Requete_scan_bdlst(const QString& cd, const QString& drive,
                                     const std::function<void(int)>& gauge)
{
    Preview->clear();
    image_couverture = QImage();
    // The selection is remembered before the scan empties the lists. The album is only kept when a
    // Series was selected, otherwise it is -1.
    const int serie = serie_selectionnee();
    const int album = serie >= 0 ? album_selectionne() : -1;
    show_scan_photo();
    // An empty CD name ends here with false. The cover preview has already been cleared, but no
    // list is touched.
    if (cd.isEmpty()) {
        hide_scan_photo();
        return false;
    }
    all_disabled_management();

    // Cleared again at the end whichever way the scan ends, because any exception from the scan is
    // caught below.
    scan_cd_en_cours = true;
    CdScanHooks hooks;
    hooks.progression = gauge;
    // The hooks run synchronously inside the scan, so repaint() is used to draw the marked row at
    // once. dans_selection_ is raised only while the row is marked.
    hooks.serie = [this](int row) {
        dans_selection_ = true;
        marquer(ListSeries, row);
        dans_selection_ = false;
        ListSeries->viewport()->repaint();
    };
    hooks.album = [this](int row, const QString& copy) {
        dans_selection_ = true;
        marquer(ListAlbums, row);
        dans_selection_ = false;
        // The copy may not exist when the album has no cover. It is cleared once the scan is over.
        couverture_courante = copy;
        ListAlbums->viewport()->repaint();
    };
    // Starting at Echec makes a scan that throws report "Scan failed".
    CdScanResult result = CdScanResult::Echec;
    try {
        result = Scan_cd_bdlst(*catalogue_, *album_access_, ArchiveFolder(home_.archive_folder()),
                               cd, drive, album_scan_options(), hooks);
    } catch (...) {
    }
    scan_cd_en_cours = false;
    // Only used as the title of the write-error message.
    const QString file = ArchiveFolder(home_.archive_folder()).catalogue(cd);
    switch (result) {
    case CdScanResult::Termine:
        break;
    case CdScanResult::DisqueImpossible:
        QMessageBox::critical(this, messages.str_erreur, messages.str_dsk_full);
        break;
    case CdScanResult::EcritureImpossible:
        QMessageBox::critical(this, file, QStringLiteral("Error writing this file"));
        break;
    case CdScanResult::Echec:
        QMessageBox::critical(this, QStringLiteral("error 222 supported by MxzZuvariru"),
                              QStringLiteral("Scan failed"));
        break;
    }

    // Whatever the result, the lists are rebuilt from the list file and then from the referenced
    // CDs. If either step throws, invalid stays false, so no message is shown.
    couverture_courante.clear();
    Fichier->clear();
    catalogue_->albums().clear();
    catalogue_->series().clear();
    bool invalid = false;
    try {
        invalid = !catalogue_->charger_liste_fichier();
        catalogue_->maj_cds_si_references();
    } catch (...) {
    }
    if (invalid)
        QMessageBox::critical(this, messages.str_erreur, messages.str_bdlist_invalide);
    catalogue_->maj_taille_nb_total();
    all_enabled_management();
    catalogue_->SetSeriesIcon();
    // A Series is reselected only when its row lies between 1 and the new count minus one. Its
    // album is reselected only when that row still exists in the album list.
    if (serie > 0 && serie < catalogue_->series().count()) {
        selectionner(ListSeries, serie);
        scroll_albums(serie, ListSeries);
        if (album >= 0 && album < catalogue_->albums().count()) {
            selectionner(ListAlbums, album);
            scroll_albums(album, ListAlbums);
        }
    }
    hide_scan_photo();
    return result == CdScanResult::Termine;
}

// Rebuilds the main lists after the scan window deleted or saved a CD. It uses the same reload as
// after a scan, but merges with maj_fichiers_bdlst and keeps the controls disabled for the whole
// rebuild.
void TMxz_Viewer::reconstruire_listes_cds()
{
    all_disabled_management();
    const int serie = serie_selectionnee();
    const int album = serie >= 0 ? album_selectionne() : -1;
    couverture_courante.clear();
    Fichier->clear();
    catalogue_->albums().clear();
    catalogue_->series().clear();
    bool invalid = false;
    try {
        invalid = !catalogue_->charger_liste_fichier();
        maj_fichiers_bdlst();
    } catch (...) {
    }
    catalogue_->maj_taille_nb_total();
    catalogue_->SetSeriesIcon();
    if (serie > 0 && serie < catalogue_->series().count()) {
        selectionner(ListSeries, serie);
        scroll_albums(serie, ListSeries);
        if (album >= 0 && album < catalogue_->albums().count()) {
            selectionner(ListAlbums, album);
            scroll_albums(album, ListAlbums);
        }
    }
    all_enabled_management();
    // Reported only after the controls are enabled again.
    if (invalid)
        QMessageBox::critical(this, messages.str_erreur, messages.str_bdlist_invalide);
}

} // namespace mxz
