/*
 * Runs the modal window that records CDs and edits those already recorded. The left lists show
 * each catalogue found in the archive folder and, for the selected CD, the Series read through
 * CdCatalogues. Renames and Series deletions stay in the models until Enregistrer writes them. A
 * CD deletion takes effect at once. nom_charge names the files of the loaded CD, while
 * selection_cd and selection_serie tell which list Renommer and Effacer act on. Scans and
 * main-list rebuilds go through the requete_scan and reconstruire hooks that relier_scan_cds sets.
 */
#include "cdarchive/scan_cds_form.h"

#include "app/main_form.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_catalogues.h"
#include "platform/fs_path.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>

namespace mxz {

namespace {

// Each Series item carries its CD catalogue records under this role, so that Enregistrer can write
// them back untouched.
constexpr int kRecordsRole = Qt::UserRole + 1;

// A read-only, single-selection list of whole rows without a header or tree decoration.
QTreeView* make_list(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* v = new QTreeView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(model);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->header()->setVisible(false);
    return v;
}

template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Drops trailing slashes but keeps a lone root: "/a/b//" becomes "/a/b", and "/" stays "/".
QString sans_barre(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

TScan_Cds::TScan_Cds(const ArchiveFolder& archive, CdCatalogues& cds, const MessageTable& messages,
                     MountTableProvider mounts, QWidget* parent)
    : QDialog(parent, fixed_dialog_flags()), archive_(archive), cds_(cds), msg_(messages),
      mounts_(std::move(mounts)), cds_model_(1)
{
    // Builds every control and its layout, then wires the buttons, list selections, Rename edits
    // and the CD list's key and mouse events.
    init_window(this, "Scan_Cds", QString::fromUtf8("Scan de Cds"), 490, 181);
    setModal(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAutoFillBackground(true);
    QFont comic = font();
    comic.setFamily(QStringLiteral("Comic Sans MS"));
    setFont(comic);
    QPalette yellow = black;
    yellow.setColor(QPalette::WindowText, Qt::yellow);
    QFont bold = comic;
    bold.setBold(true);

    lb_cds_archives = named(new QLabel(QString::fromUtf8("Cds Archivés"), this), "lb_cds_archives");
    lb_cds_archives->setPalette(yellow);
    lb_cds_archives->setFont(bold);
    liste_archives = make_list(this, "liste_archives", &cds_model_);
    Liste_series = make_list(this, "Liste_series", &series_model_);
    Rename = named(new QLineEdit(this), "Rename");
    brename = named(new QPushButton(QStringLiteral("Renommer"), this), "brename");
    Effacer = named(new QPushButton(QStringLiteral("Effacer"), this), "Effacer");
    save = named(new QPushButton(QStringLiteral("Enregistrer"), this), "save");

    lb_scan_cds = named(new QLabel(QStringLiteral("Scan de CD"), this), "lb_scan_cds");
    lb_scan_cds->setPalette(yellow);
    lb_scan_cds->setFont(bold);
    lb_nom_cd = named(new QLabel(QStringLiteral("Nom du cd"), this), "lb_nom_cd");
    nom_du_cd = named(new QLineEdit(this), "nom_du_cd");
    lb_lettre_cd = named(new QLabel(QStringLiteral("Lettre"), this), "lb_lettre_cd");
    Lecteurs_Cds = named(new QComboBox(this), "Lecteurs_Cds");
    Lecteurs_Cds->setEditable(false);
    Scan = named(new QPushButton(QStringLiteral("Scan"), this), "Scan");
    Annuler = named(new QPushButton(QStringLiteral("Fermer"), this), "Annuler");

    // The recorded CDs and their Series on the left, the scan on the right.
    // The window cannot be resized, but it grows when a translation needs
    // more room than the French texts.
    liste_archives->setFixedSize(140, 96);
    Liste_series->setFixedSize(140, 96);
    nom_du_cd->setMinimumWidth(110);
    Lecteurs_Cds->setMinimumWidth(110);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(4);
    lists->addWidget(liste_archives);
    lists->addWidget(Liste_series);
    auto* edit_row = new QHBoxLayout;
    edit_row->setSpacing(4);
    edit_row->addWidget(Rename, 1);
    edit_row->addWidget(brename);
    edit_row->addWidget(Effacer);
    auto* archives = new QVBoxLayout;
    archives->setSpacing(4);
    archives->addWidget(lb_cds_archives);
    archives->addLayout(lists);
    archives->addLayout(edit_row);
    archives->addWidget(save);

    auto* fields = new QGridLayout;
    fields->setSpacing(4);
    fields->addWidget(lb_nom_cd, 0, 0);
    fields->addWidget(nom_du_cd, 0, 1);
    fields->addWidget(lb_lettre_cd, 1, 0);
    fields->addWidget(Lecteurs_Cds, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(Scan);
    buttons->addWidget(Annuler);
    auto* scan = new QVBoxLayout;
    scan->setSpacing(4);
    scan->addWidget(lb_scan_cds);
    scan->addLayout(fields);
    scan->addSpacing(18);
    scan->addLayout(buttons);
    scan->addStretch(1);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(8, 4, 8, 8);
    root->setSpacing(12);
    root->addLayout(archives);
    root->addLayout(scan);
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Over the bottom edge, outside the layout: shown only while scanning.
    Gauge_scan = named(new QProgressBar(this), "Gauge_scan");
    Gauge_scan->setRange(0, 100);
    Gauge_scan->setTextVisible(false);
    QPalette navy = Gauge_scan->palette();
    navy.setColor(QPalette::Highlight, QColor(0, 0, 128));
    Gauge_scan->setPalette(navy);
    Gauge_scan->hide();

    connect(Scan, &QPushButton::clicked, this, &TScan_Cds::ScanClick);
    connect(Annuler, &QPushButton::clicked, this, &TScan_Cds::AnnulerClick);
    connect(Effacer, &QPushButton::clicked, this, &TScan_Cds::EffacerClick);
    connect(brename, &QPushButton::clicked, this, &TScan_Cds::brenameClick);
    connect(save, &QPushButton::clicked, this, &TScan_Cds::saveClick);
    // The commands act on the selected CD or Series however it was chosen:
    // a click, the keyboard or the program.  A click on the item already
    // selected reloads it, as a click always did.
    connect(liste_archives->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TScan_Cds::cd_selection_changee);
    // When the selection change has already loaded the CD, clic_selectionne_ is true and this
    // click only clears it. A click on the CD already selected reloads it.
    connect(liste_archives, &QTreeView::clicked, this, [this] {
        if (!clic_selectionne_)
            liste_archivesClick();
        clic_selectionne_ = false;
    });
    connect(liste_archives, &QTreeView::doubleClicked, this, &TScan_Cds::liste_archivesDblClick);
    // Clearing the Series list also changes its selection. That change finds no row and is ignored
    // here.
    connect(Liste_series->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (serie_selectionnee() >= 0)
            Liste_seriesClick();
    });
    connect(Liste_series, &QTreeView::clicked, this, &TScan_Cds::Liste_seriesClick);
    connect(Rename, &QLineEdit::textEdited, this, &TScan_Cds::RenameKeyUp);
    // The list itself gets the key presses, while its viewport gets the mouse presses.
    liste_archives->installEventFilter(this);
    liste_archives->viewport()->installEventFilter(this);
    // With no auto-default button, Return in the name fields presses none of the buttons.
    for (QPushButton* b : {brename, Effacer, save, Scan, Annuler})
        b->setAutoDefault(false);
}

void TScan_Cds::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Every showing resets the window, including when it is reopened through exec().
    FormActivate();
}

void TScan_Cds::remplir_lecteurs()
{
    Lecteurs_Cds->clear();
    // With no mount provider, the mount table is empty and the drive list ends up empty.
    Lecteurs_Cds->addItems(lecteurs_cd(parse_mounts(mounts_ ? mounts_() : QByteArray())));
}

void TScan_Cds::FormActivate()
{
    // Re-arms the close guard, so the next close rebuilds the main lists if something was saved
    // during this showing.
    ferme_ = false;
    remplir_lecteurs();
    nom_du_cd->clear();
    if (Lecteurs_Cds->count() > 0)
        Lecteurs_Cds->setCurrentIndex(0);
    rafraichir_liste_cds();
    selection_cd = selection_serie = catalogue_modifie = false;
    incomplet_ = false;
    brename->setEnabled(false);
    colonnes();
    series_model_.clear();
}

void TScan_Cds::rafraichir_liste_cds()
{
    QList<ListItem> items;
    // Sub-item 0: the name of the CD's files, which a caption given with
    // Renommer leaves as they are until Enregistrer.
    for (const QString& file : archive_.catalogues())
        items.append(ListItem{nom_cd_de(file), {nom_cd_de(file)}, 0});
    cds_model_.set_items(std::move(items));
}

void TScan_Cds::colonnes()
{
    // Leaves 20 pixels of the view unused, so a 140-pixel list gets a 120-pixel column.
    liste_archives->setColumnWidth(0, liste_archives->width() - 20);
    Liste_series->setColumnWidth(0, Liste_series->width() - 20);
}

QStringList TScan_Cds::cds() const
{
    QStringList out;
    for (const ListItem& it : cds_model_.items())
        out.append(it.caption);
    return out;
}

QStringList TScan_Cds::series() const
{
    QStringList out;
    for (int r = 0; r < series_model_.rowCount(); ++r)
        out.append(series_model_.item(r)->text());
    return out;
}

int TScan_Cds::cd_selectionne() const
{
    const QModelIndexList rows = liste_archives->selectionModel()->selectedRows();
    // -1 when no CD is selected. The same holds for serie_selectionnee.
    return rows.isEmpty() ? -1 : rows.front().row();
}

QString TScan_Cds::nom_disque(int row) const
{
    return cds_model_.item(row).sub_item(0);
}

void TScan_Cds::cd_selection_changee()
{
    const int row = cd_selectionne();
    if (row < 0)
        return;
    // The same CD moved to its sorted place by a new caption: the Series
    // list (and any change made to it) stays.
    if (selection_cd && nom_disque(row) == nom_charge)
        return;
    liste_archivesClick();
    // Tells the click that follows this selection change that the CD is already loaded.
    clic_selectionne_ = true;
}

int TScan_Cds::serie_selectionnee() const
{
    const QModelIndexList rows = Liste_series->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void TScan_Cds::occupe(bool busy)
{
    const QList<QWidget*> controls{Effacer,   Scan, Lecteurs_Cds, Annuler,     liste_archives,
                                   nom_du_cd, save, brename,      Liste_series};
    if (busy) {
        setCursor(Qt::WaitCursor);
        for (QWidget* w : controls) {
            w->setCursor(Qt::WaitCursor);
            w->setEnabled(false);
        }
    } else {
        unsetCursor();
        for (QWidget* w : controls) {
            w->unsetCursor();
            // brename stays disabled until RenameKeyUp sees a text that differs from the selected
            // item's caption.
            w->setEnabled(w != brename);
        }
    }
}

void TScan_Cds::ScanClick()
{
    const QString name = nom_du_cd->text();
    // Forbidden characters are checked before emptiness, so a forbidden name always gets the
    // character message.
    if (nom_cd_interdit(name)) {
        QMessageBox::critical(this, msg_.str_erreur, msg_.str_char_interdit);
        return;
    }
    if (name.isEmpty()) {
        QMessageBox::critical(this, msg_.str_erreur, msg_.str_oublie_nom_cd);
        return;
    }
    occupe(true);
    // A name is treated as taken when it matches either a CD's caption or its file name. The user
    // may then confirm that the scan goes ahead anyway.
    bool deja = cds().contains(name);
    for (int r = 0; r < cds_model_.count() && !deja; ++r)
        deja = nom_disque(r) == name;
    if (deja && QMessageBox::question(this, msg_.str_warning, msg_.str_meme_nom,
                                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        occupe(false);
        return;
    }
    // The gauge is a 30-pixel strip over the bottom edge while scanning. Afterwards it shrinks to
    // 1 pixel and is hidden.
    Gauge_scan->setGeometry(0, height() - 30, width(), 30);
    Gauge_scan->setValue(0);
    Gauge_scan->show();
    // With no scan hook set, nothing is recorded but the success message is still shown.
    bool enregistre = true;
    if (requete_scan)
        enregistre = requete_scan(name, Lecteurs_Cds->currentText(), [this](int percent) {
            Gauge_scan->setValue(percent);
            Gauge_scan->repaint();
            repaint();
        });
    rafraichir_liste_cds();
    occupe(false);
    Gauge_scan->setGeometry(0, height() - 1, width(), 1);
    Gauge_scan->hide();
    // A failed recording has already been reported: it is not "finished".
    if (enregistre)
        QMessageBox::information(this, msg_.str_info,
                                 msg_.str_scan_du_cd + QStringLiteral(" \"") + name +
                                     QStringLiteral("\" ") + msg_.str_scan_succes);
    // Closing goes through closeEvent, so FormCloseQuery runs if a save happened during this
    // showing.
    close();
    colonnes();
}

void TScan_Cds::liste_archivesClick()
{
    const int row = cd_selectionne();
    if (row < 0) {
        Rename->clear();
        brename->setEnabled(false);
        return;
    }
    const QString caption = cds_model_.item(row).caption;
    nom_charge = nom_disque(row);
    selection_serie = false;
    selection_cd = true;
    brename->setEnabled(false);
    Rename->setText(caption);
    series_model_.clear();
    cds_.reset_etat();
    // Loads the CD's catalogue into the shared CdCatalogues. The main lists are merged from the
    // same object, which is why saveClick empties its lists afterwards.
    cds_.Charger_bdlst_tstringlist(nom_charge + QStringLiteral(".bdlst"));
    // incomplet_ blocks Enregistrer. It is set both for an invalid catalogue and for any
    // etat_liste other than -1, though only 0 gets its own "too big" message.
    incomplet_ = cds_.invalide || cds_.etat_liste != -1;
    if (cds_.invalide)
        QMessageBox::critical(this, msg_.str_erreur, msg_.str_bdlist_invalide);
    else if (cds_.etat_liste == 0)
        QMessageBox::critical(this, msg_.str_erreur, msg_.str_trop_grand);
    // Entry 0 of both lists is not shown. Rows pair entries with the same index up to the shorter
    // list, so sizes 5 and 4 give rows for entries 1 to 3.
    const qsizetype n = std::min(cds_.series_bdlst.size(), cds_.albums_bdlst.size());
    for (qsizetype i = 1; i < n; ++i) {
        auto* item = new QStandardItem(cds_.series_bdlst[i]);
        item->setData(cds_.albums_bdlst[i], kRecordsRole);
        series_model_.appendRow(item);
    }
    colonnes();
}

// Makes sure the double-clicked CD is the loaded one, then offers to delete it. The Series list is
// emptied even if the user declines.
void TScan_Cds::liste_archivesDblClick()
{
    if (cd_selectionne() < 0)
        return;
    if (nom_charge != nom_disque(cd_selectionne()))
        liste_archivesClick();
    effacer_cd();
    series_model_.clear();
    selection_cd = selection_serie = false;
}

void TScan_Cds::Liste_seriesClick()
{
    const int row = serie_selectionnee();
    if (row < 0) {
        Rename->clear();
        brename->setEnabled(false);
        return;
    }
    // From here on, Renommer and Effacer act on the Series list.
    selection_serie = true;
    selection_cd = false;
    Rename->setText(series_model_.item(row)->text());
    brename->setEnabled(false);
}

void TScan_Cds::RenameKeyUp()
{
    QString caption;
    if (selection_cd && cd_selectionne() >= 0)
        caption = cds_model_.item(cd_selectionne()).caption;
    else if (selection_serie && serie_selectionnee() >= 0)
        caption = series_model_.item(serie_selectionnee())->text();
    else
        return;
    // When neither list is the target, the button keeps its state.
    brename->setEnabled(Rename->text() != caption);
}

void TScan_Cds::brenameClick()
{
    const QString name = Rename->text();
    const bool cd_mode = selection_cd && cd_selectionne() >= 0;
    const bool serie_mode = selection_serie && serie_selectionnee() >= 0;
    if (!cd_mode && !serie_mode)
        return;
    if (nom_cd_interdit(name)) {
        QMessageBox::critical(this, msg_.str_erreur, msg_.str_char_interdit);
        return;
    }
    if (name.isEmpty()) {
        QMessageBox::critical(this, msg_.str_erreur,
                              QString::fromUtf8("Vous avez laissé le champ de renommage vide"));
        return;
    }
    // A CD rename changes only the caption in the list. The files get the new name at Enregistrer.
    if (cd_mode) {
        // Taken: another CD's caption, the files of another CD (renamed in
        // the list but not yet saved), or files on disk under that name.
        const int row = cd_selectionne();
        bool pris = cds().contains(name);
        for (int r = 0; r < cds_model_.count() && !pris; ++r)
            pris = r != row && nom_disque(r) == name;
        // The disk is not checked when the new caption equals the CD's own file name, so giving a
        // CD back its original name is allowed.
        if (!pris && name != nom_disque(row))
            pris =
                fs_exists(archive_.catalogue(name)) || fs_exists(sans_barre(archive_.images(name)));
        if (pris) {
            QMessageBox::critical(
                this, msg_.str_erreur,
                QString::fromUtf8("Vous avec entré un nouveau nom de cd qui existe déjà"));
            return;
        }
        // The model re-sorts and returns the CD's new row. Reselecting that row reaches
        // cd_selection_changee, which keeps the loaded Series because the file name has not
        // changed.
        const int moved = cds_model_.set_caption(row, name);
        liste_archives->selectionModel()->setCurrentIndex(cds_model_.index(moved, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    } else {
        // A Series rename is checked against every Series of the loaded CD and only edits the
        // model until Enregistrer.
        if (series().contains(name)) {
            QMessageBox::critical(
                this, msg_.str_erreur,
                QString::fromUtf8("Vous avec entré un nouveau nom d'album qui existe déjà"));
            return;
        }
        series_model_.item(serie_selectionnee())->setText(name);
    }
    brename->setEnabled(false);
}

void TScan_Cds::EffacerClick()
{
    if (selection_cd && cd_selectionne() >= 0) {
        effacer_cd();
        series_model_.clear();
    } else if (selection_serie && serie_selectionnee() >= 0) {
        // Removes the Series from the model only. The CD's catalogue keeps it until Enregistrer.
        series_model_.removeRow(serie_selectionnee());
    }
    selection_cd = selection_serie = false;
}

// After a confirmation, deletes the selected CD's files from the archive folder. It then forgets
// them as the loaded CD, rereads the CD list and rebuilds the main lists.
void TScan_Cds::effacer_cd()
{
    const int row = cd_selectionne();
    if (row < 0)
        return;
    const QString caption = cds_model_.item(row).caption;
    if (QMessageBox::question(this, msg_.str_confirm,
                              msg_.str_confirm_effac + QStringLiteral(" \"") + caption +
                                  QStringLiteral("\" ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The files still carry the name the CD had before any Renommer.
    const QString files = nom_disque(row);
    archive_.effacer_cd(files);
    if (nom_charge == files)
        nom_charge.clear();
    rafraichir_liste_cds();
    if (reconstruire)
        reconstruire();
    QMessageBox::information(this, msg_.str_effacement,
                             msg_.str_archiv_cd + QStringLiteral(" \"") + caption +
                                 QStringLiteral("\" ") + msg_.str_succes_suppr);
}

// Writes the selected CD. When another CD is loaded, the selected one is loaded first, so it is
// written as just read under its caption.
void TScan_Cds::saveClick()
{
    const int row = cd_selectionne();
    if (row < 0)
        return;
    if (nom_charge != nom_disque(row))
        liste_archivesClick();
    if (nom_charge.isEmpty())
        return;
    // What could not be read would be lost by writing the rest over it.
    if (incomplet_) {
        QMessageBox::critical(this, msg_.str_erreur, msg_.str_bdlist_invalide);
        return;
    }
    const QString caption = cds_model_.item(row).caption;
    // A caption that differs from the file name renames the files first. A taken name stops the
    // save, and a catalogue or image folder that failed to move is shown with its new and old
    // paths.
    if (caption != nom_charge) {
        // Another CD's files under the new name are never replaced.
        const ArchiveFolder::Renommage r = archive_.renommer_cd(nom_charge, caption);
        if (r.nom_pris) {
            QMessageBox::critical(
                this, msg_.str_erreur,
                QString::fromUtf8("Vous avec entré un nouveau nom de cd qui existe déjà") +
                    QStringLiteral("\n") + archive_.catalogue(caption));
            return;
        }
        if (!r.catalogue)
            QMessageBox::warning(this, archive_.catalogue(caption), archive_.catalogue(nom_charge));
        if (!r.images)
            QMessageBox::warning(this, sans_barre(archive_.images(caption)),
                                 sans_barre(archive_.images(nom_charge)));
        nom_charge = caption;
        // Once renamed, caption and file name agree again, so later saves skip the rename.
        cds_model_.set_sub_item(row, 0, caption);
    }
    // Set before writing, so closing rebuilds the main lists even when the write fails.
    catalogue_modifie = true;
    QList<cd_catalogue::Series> out;
    for (int r = 0; r < series_model_.rowCount(); ++r)
        out.append(
            {series_model_.item(r)->text(), series_model_.item(r)->data(kRecordsRole).toString()});
    const QString file = archive_.catalogue(nom_charge);
    if (!cd_catalogue::ecrire(file, out))
        QMessageBox::critical(this, file, QStringLiteral("Error writing this file"));
    // The main lists must not reuse the catalogue as it was loaded.
    cds_.series_bdlst.clear();
    cds_.albums_bdlst.clear();
}

// Runs once per showing. It rebuilds the main lists only after an Enregistrer and clears the
// rename field.
void TScan_Cds::FormCloseQuery()
{
    if (catalogue_modifie && reconstruire) {
        occupe(true);
        reconstruire();
        occupe(false);
    }
    catalogue_modifie = false;
    Rename->clear();
}

void TScan_Cds::closeEvent(QCloseEvent* e)
{
    // QDialog::closeEvent can itself call reject, so ferme_ keeps FormCloseQuery to a single run
    // until FormActivate re-arms it.
    if (!ferme_) {
        ferme_ = true;
        FormCloseQuery();
    }
    QDialog::closeEvent(e);
}

void TScan_Cds::reject()
{
    if (!ferme_) {
        ferme_ = true;
        FormCloseQuery();
    }
    QDialog::reject();
}

void TScan_Cds::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        rafraichir_liste_cds();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape closes through closeEvent, which rebuilds the main lists if needed.
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TScan_Cds::eventFilter(QObject* watched, QEvent* e)
{
    // A press that does not change the selection leaves the click to
    // reload the CD.
    if (watched == liste_archives->viewport() && e->type() == QEvent::MouseButtonPress)
        clic_selectionne_ = false;
    // In the CD list, F5 refreshes it and Escape does nothing.
    if (watched == liste_archives && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape)
            return true;
        if (key == Qt::Key_F5) {
            rafraichir_liste_cds();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Connects the window to the main window. Both hooks hold plain pointers to the main window.
// Without a "Scandecds1" action, nothing opens the window from the menu.
void relier_scan_cds(TScan_Cds& window, TMxz_Viewer& main_window)
{
    TScan_Cds* w = &window;
    TMxz_Viewer* m = &main_window;
    w->requete_scan = [m](const QString& cd, const QString& drive,
                          const std::function<void(int)>& gauge) {
        return m->Requete_scan_bdlst(cd, drive, gauge);
    };
    w->reconstruire = [m] { m->reconstruire_listes_cds(); };
    if (QAction* open = main_window.action("Scandecds1"))
        QObject::connect(open, &QAction::triggered, w, [w] { w->exec(); });
}

} // namespace mxz
