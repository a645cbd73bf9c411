/*
 * Builds the Profiles dialog: a drive box and a folder browser on the left, and on the right one
 * tab per Profile, each listing its folders, with a name box and a CD checkbox. Each programmatic
 * showing runs FormActivate, which makes the tab count match the Profiles, refreshes the drives,
 * has ProfilesEditor take its backups and fills every tab. Later edits go to editeur_ at once, and
 * AnnulerClick restores those backups. remplissage_ is raised while code itself changes tabs,
 * lists or the drive box, so their change signals do not run the handlers. The dialog closes only
 * through sortir, and relier_emplac forwards its signals to the main window.
 */
#include "catalogue/emplac_mxz_form.h"

#include "app/main_form.h"
#include "catalogue/catalogue.h"
#include "platform/list_model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace mxz {

namespace {

QPushButton* make_button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter typed in the name box must not press a button.
    b->setAutoDefault(false);
    return b;
}

// The tab bar reads "&" as a shortcut mark; names show it as typed.
QString tab_text(const QString& caption)
{
    // replace works in place, so the caption is copied first; "A&B" becomes "A&&B", which the bar
    // shows as "A&B".
    QString t = caption;
    return t.replace(u'&', QStringLiteral("&&"));
}

// The tab bar lays out every tab again after each change while it is
// shown: many changes in a row are made with the bar hidden, so that it is
// laid out once at the end.
class TabBarBatch
{
public:
    // Records whether the bar was visible before hiding it, so that the destructor shows again
    // only a bar that was shown.
    explicit TabBarBatch(QTabWidget* tabs)
        : tabs_(tabs), bar_(tabs->tabBar()), shown_(!bar_->isHidden())
    {
        bar_->hide();
    }
    ~TabBarBatch()
    {
        if (!shown_)
            return;
        bar_->show();
        // The tab widget places its bar again now, not at the next pass.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(tabs_, &relayout);
    }
    TabBarBatch(const TabBarBatch&) = delete;
    TabBarBatch& operator=(const TabBarBatch&) = delete;

private:
    QTabWidget* tabs_;
    QTabBar* bar_;
    bool shown_;
};

} // namespace

// Lays out the widgets and connects their signals; the drive list comes from lecteurs_systeme
// until set_lecteurs_provider replaces it. No tab is made here.
TEmplac_mxz::TEmplac_mxz(Catalogue& catalogue, const MessageTable& messages, QWidget* parent)
    : QDialog(parent, fixed_dialog_flags()), catalogue_(catalogue), msg_(messages),
      editeur_(catalogue.profiles()), lecteurs_provider_(lecteurs_systeme())
{
    init_window(this, "Emplac_mxz", QString::fromUtf8("Emplacement des bds"), 688, 303);
    setModal(true);
    const auto t = [](const char* s) { return QString::fromUtf8(s); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    auto* files = new QHBoxLayout;
    root->addLayout(files, 1);

    RepList = new QTreeView(this);
    RepList->setObjectName(QStringLiteral("RepList"));
    // A one-column model over the folder rows, given three standard icons; the header stays
    // hidden.
    rep_model_ = new SortedListModel(1, RepList);
    rep_model_->set_header(0, t("Dossier"));
    QStyle* st = style();
    rep_model_->set_icons({st->standardIcon(QStyle::SP_DirIcon),
                           st->standardIcon(QStyle::SP_DirOpenIcon),
                           st->standardIcon(QStyle::SP_FileDialogToParent)});
    RepList->setModel(rep_model_);
    RepList->setHeaderHidden(true);
    RepList->setRootIsDecorated(false);
    RepList->setUniformRowHeights(true);
    RepList->setSelectionMode(QAbstractItemView::SingleSelection);
    RepList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter catches Backspace on the folder tree to move up one level (see eventFilter).
    RepList->installEventFilter(this);
    connect(RepList, &QTreeView::doubleClicked, this, [this] { RepListDblClick(); });
    // Both halves keep the same width whatever the dialog's size.
    files->addWidget(RepList, 1);

    Panel_select = new QWidget(this);
    Panel_select->setObjectName(QStringLiteral("Panel_select"));
    files->addWidget(Panel_select, 1);
    auto* right = new QVBoxLayout(Panel_select);
    right->setContentsMargins(0, 0, 0, 0);
    Table = new QTabWidget(Panel_select);
    Table->setObjectName(QStringLiteral("Table"));
    right->addWidget(Table, 1);
    auto* name_row = new QHBoxLayout;
    right->addLayout(name_row);
    name_row->addWidget(new QLabel(t("Nom du profil : "), Panel_select));
    nom_profil = new QLineEdit(Panel_select);
    nom_profil->setObjectName(QStringLiteral("nom_profil"));
    name_row->addWidget(nom_profil, 1);
    chk_cds_arch = new QCheckBox(t("Référencer Cds archivés"), Panel_select);
    chk_cds_arch->setObjectName(QStringLiteral("chk_cds_arch"));
    right->addWidget(chk_cds_arch);

    Ajouterunprofil1 = new QAction(t("Ajouter un profil"), this);
    Ajouterunprofil1->setObjectName(QStringLiteral("Ajouterunprofil1"));
    suprimer_profil = new QAction(t("Suprimer le profil actif"), this);
    suprimer_profil->setObjectName(QStringLiteral("suprimer_profil"));
    // With ActionsContextMenu, a right-click on the tabs offers adding a Profile and deleting the
    // current one.
    Table->addAction(Ajouterunprofil1);
    Table->addAction(suprimer_profil);
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    lecteur = new QComboBox(this);
    lecteur->setObjectName(QStringLiteral("lecteur"));
    lecteur->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lecteur->installEventFilter(this);
    buttons->addWidget(lecteur, 1);
    ok = make_button("ok", t("&Selectionner"), this);
    suppr = make_button("suppr", t("S&upprimer"), this);
    // Stays disabled until a folder is selected in a tab's list (List_repClick).
    suppr->setEnabled(false);
    Annuler = make_button("Annuler", t("&Annuler"), this);
    valider = make_button("valider", t("&Valider"), this);
    for (QPushButton* b : {ok, suppr, Annuler, valider})
        buttons->addWidget(b);

    Rep_Courrant = new QStatusBar(this);
    Rep_Courrant->setObjectName(QStringLiteral("Rep_Courrant"));
    Rep_Courrant->setSizeGripEnabled(false);
    rep_panel_ = new QLabel(Rep_Courrant);
    Rep_Courrant->addWidget(rep_panel_, 1);
    root->addWidget(Rep_Courrant);

    // Programmatic index changes made while filling are ignored; FormActivate calls lecteurChange
    // itself when it has to.
    connect(lecteur, &QComboBox::currentIndexChanged, this, [this] {
        if (!remplissage_)
            lecteurChange();
    });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(suppr, &QPushButton::clicked, this, [this] { supprClick(); });
    connect(Annuler, &QPushButton::clicked, this, [this] { AnnulerClick(); });
    connect(valider, &QPushButton::clicked, this, [this] { validerClick(); });
    connect(Table, &QTabWidget::currentChanged, this, [this] {
        if (!remplissage_)
            TableChange();
    });
    // textEdited fires only when the user types, so the setText calls in TableChange and
    // FormActivate do not write a caption back.
    connect(nom_profil, &QLineEdit::textEdited, this, [this] { nom_profilKeyUp(); });
    // clicked, unlike toggled, does not fire for setChecked from code.
    connect(chk_cds_arch, &QCheckBox::clicked, this, [this] { chk_cds_archClick(); });
    connect(Ajouterunprofil1, &QAction::triggered, this, [this] { Ajouterunprofil1Click(); });
    connect(suprimer_profil, &QAction::triggered, this, [this] { suprimer_profilClick(); });

    FormCreate();
}

TEmplac_mxz::~TEmplac_mxz() = default;

void TEmplac_mxz::FormCreate()
{
    // The tabs, one per Profile, are made at the first showing, which sets
    // their names anyway: a tab bar lays out all its tabs at each insertion,
    // and thousands of Profiles would hold up the program's start.
}

// n is the 1-based number used in the object names. captions_ grows with each tab, so caption
// index and tab index stay in step. clear() and addItems change the current row, hence the
// remplissage_ guard on currentRowChanged.
QListWidget* TEmplac_mxz::ajouter_onglet(int n, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet%1").arg(n));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("List_rep%1").arg(n));
    layout->addWidget(list);
    connect(list, &QListWidget::itemClicked, this, [this] { List_repClick(); });
    connect(list, &QListWidget::currentRowChanged, this, [this] {
        if (!remplissage_)
            List_repClick();
    });
    captions_.append(caption);
    Table->addTab(page, tab_text(caption));
    return list;
}

// After a deletion, tab i is named TabSheet(i+1) and its list List_rep(i+1) again.
void TEmplac_mxz::renommer_onglets()
{
    for (int i = 0; i < Table->count(); ++i) {
        Table->widget(i)->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        List_rep(i)->setObjectName(QStringLiteral("List_rep%1").arg(i + 1));
    }
}

QListWidget* TEmplac_mxz::List_rep(int n) const
{
    // An index out of range, such as -1 from onglet_courant, gives nullptr.
    QWidget* page = n >= 0 && n < Table->count() ? Table->widget(n) : nullptr;
    return page ? page->findChild<QListWidget*>() : nullptr;
}

int TEmplac_mxz::tab_count() const
{
    return Table->count();
}

int TEmplac_mxz::onglet_courant() const
{
    const int k = Table->currentIndex();
    // -1 when no tab is current or the tab has no Profile or caption to match, so callers can test
    // for one case.
    return k >= 0 && k < catalogue_.profiles().count() && k < captions_.size() ? k : -1;
}

QString TEmplac_mxz::caption(int n) const
{
    return n >= 0 && n < captions_.size() ? captions_[n] : QString();
}

void TEmplac_mxz::set_caption(int n, const QString& text)
{
    // Out-of-range indexes, including -1, change nothing.
    if (n < 0 || n >= captions_.size())
        return;
    captions_[n] = text;
    Table->setTabText(n, tab_text(text));
}

QString TEmplac_mxz::dossier_courant() const
{
    return rep_panel_->text();
}

void TEmplac_mxz::ajuster_colonne()
{
    // Leaves 20 pixels of the tree's width, with a minimum of 20: a 300-pixel tree gets a
    // 280-pixel column.
    RepList->setColumnWidth(0, std::max(RepList->width() - 20, 20));
}

void TEmplac_mxz::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events, such as restoring a minimized window, do not refill the dialog.
    if (!e->spontaneous())
        FormActivate();
}

void TEmplac_mxz::FormActivate()
{
    fermeture_autorisee_ = false;
    remplissage_ = true;
    Annuler->setEnabled(true);
    suppr->setEnabled(false);
    setEnabled(true);
    Profiles& profiles = catalogue_.profiles();

    // Held in an optional so that reset() shows the bar again before the current tab is set and
    // the column resized.
    std::optional<TabBarBatch> batch(Table);
    // The tabs follow the Profiles, however many there are now.
    while (Table->count() > profiles.count()) {
        QWidget* page = Table->widget(Table->count() - 1);
        Table->removeTab(Table->count() - 1);
        delete page;
        captions_.removeLast();
    }
    // "ProfilN" is only a placeholder; the loop below sets each tab to its Profile's name.
    while (Table->count() < profiles.count())
        ajouter_onglet(Table->count() + 1, QStringLiteral("Profil%1").arg(Table->count() + 1));
    nom_profil->setText(caption(Table->currentIndex()));

    const QStringList drives = lecteurs_provider_ ? lecteurs_provider_() : QStringList();
    QStringList shown;
    for (int i = 0; i < lecteur->count(); ++i)
        shown.append(lecteur->itemText(i));
    const QString before = lecteur->currentText();
    // The box is rebuilt only when the drive list differs, so an unchanged list keeps the current
    // choice.
    if (shown != drives) {
        lecteur->clear();
        lecteur->addItems(drives);
    }
    remplissage_ = false;
    // Reopening keeps the folder browsed last, unless another drive was chosen.
    if (!drives.isEmpty() && (before != drives.front() || dossier_courant().isEmpty())) {
        remplissage_ = true;
        lecteur->setCurrentIndex(0);
        remplissage_ = false;
        lecteurChange();
    }
    remplissage_ = true;

    // The backups that AnnulerClick restores if the user cancels.
    editeur_.prendre_sauvegardes();
    for (int k = 0; k < profiles.count(); ++k) {
        QListWidget* list = List_rep(k);
        list->clear();
        list->addItems(profiles.folders(k));
        set_caption(k, profiles.name(k));
    }
    batch.reset();

    // Brings profil_actif into range before it is used as a tab index.
    catalogue_.clamp_profil_actif();
    if (profiles.count())
        Table->setCurrentIndex(catalogue_.profil_actif);
    const int k = onglet_courant();
    chk_cds_arch->setChecked(k >= 0 && profiles.cds_referenced(k));
    nom_profil->setText(caption(k));
    remplissage_ = false;
    ajuster_colonne();
}

void TEmplac_mxz::lecteurChange()
{
    QString drive = lecteur->currentText();
    if (drive.isEmpty())
        return;
    // "/media/x" becomes "/media/x/", the form folder paths take here.
    if (!drive.endsWith(u'/'))
        drive += u'/';
    dossier_parcourir(drive);
}

void TEmplac_mxz::dossier_parcourir(const QString& path)
{
    const QString folder = dossier_parent(path);
    rep_panel_->setText(folder);
    rep_model_->set_items(dossier_lignes(folder));
}

void TEmplac_mxz::RepListDblClick()
{
    const QModelIndex current = RepList->currentIndex();
    // Only a row that is current and selected is opened.
    if (!current.isValid() || !RepList->selectionModel()->isRowSelected(current.row(), {}))
        return;
    if (current.row() >= rep_model_->count())
        return;
    const QString target = rep_model_->item(current.row()).sub_item(0);
    dossier_parcourir(target);
    ajuster_colonne();
}

bool TEmplac_mxz::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true keeps the tree from handling Backspace itself.
    if (watched == RepList && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace) {
        dossier_parcourir(dossier_remonter(dossier_courant()));
        return true;
    }
    // Pressing the drive box turns off suppr; the press is still passed on, so the box opens.
    if (watched == lecteur && e->type() == QEvent::MouseButtonPress)
        suppr->setEnabled(false);
    return QDialog::eventFilter(watched, e);
}

void TEmplac_mxz::okClick()
{
    const int k = onglet_courant();
    if (k < 0)
        return;
    const QString candidate = dossier_candidat(dossier_courant());
    // The editor decides: an added folder is shown in the tab, a folder already in the Profile is
    // reported, a refused one is ignored.
    switch (editeur_.ajouter_dossier(k, candidate)) {
    case ProfilesEditor::Ajout::Ajoute:
        // Guarded so that the list's row change does not browse to the new folder.
        remplissage_ = true;
        List_rep(k)->addItem(candidate);
        remplissage_ = false;
        break;
    case ProfilesEditor::Ajout::DejaSelectionne:
        QMessageBox::information(this, QString::fromUtf8("Répertoire déjà sélectionné"), candidate);
        break;
    case ProfilesEditor::Ajout::Refuse:
        break;
    }
}

void TEmplac_mxz::List_repClick()
{
    QListWidget* list = List_rep(onglet_courant());
    if (!list || !list->currentItem() || !list->currentItem()->isSelected())
        return;
    suppr->setEnabled(true);
    const QString folder = list->currentItem()->text();
    // Browses to the selected folder, with "/" appended when it lacks one.
    dossier_parcourir(folder.endsWith(u'/') ? folder : folder + u'/');
}

void TEmplac_mxz::supprClick()
{
    const int k = onglet_courant();
    QListWidget* list = List_rep(k);
    if (!list || !list->currentItem() || !list->currentItem()->isSelected())
        return;
    const QString folder = list->currentItem()->text();
    // When the editor does not remove the folder, the list is left unchanged.
    if (!editeur_.enlever_dossier(k, folder))
        return;
    remplissage_ = true;
    // takeItem only detaches the item; delete frees it.
    delete list->takeItem(list->currentRow());
    list->clearSelection();
    remplissage_ = false;
    QMessageBox::information(this, msg_.str_chemin, folder);
    suppr->setEnabled(false);
}

void TEmplac_mxz::TableChange()
{
    const int k = onglet_courant();
    nom_profil->setText(caption(k));
    chk_cds_arch->setChecked(k >= 0 && catalogue_.profiles().cds_referenced(k));
}

void TEmplac_mxz::nom_profilKeyUp()
{
    set_caption(onglet_courant(), nom_profil->text());
}

void TEmplac_mxz::chk_cds_archClick()
{
    editeur_.set_cds_archives(onglet_courant(), chk_cds_arch->isChecked());
}

void TEmplac_mxz::Ajouterunprofil1Click()
{
    // Once a Profile is added, the Annuler button is disabled; Escape still runs AnnulerClick
    // through reject().
    Annuler->setEnabled(false);
    const int n = Table->count() + 1;
    remplissage_ = true;
    // n is the new tab's 1-based number; k is the index the editor gives the new Profile, used to
    // select its tab.
    const int k = editeur_.ajouter_profil();
    ajouter_onglet(n, QStringLiteral("Profil%1").arg(n));
    Table->setCurrentIndex(k);
    remplissage_ = false;
    chk_cds_arch->setChecked(true);
    nom_profil->setText(caption(k));
    emit profiles_changed();
}

void TEmplac_mxz::suprimer_profilClick()
{
    const int d = onglet_courant();
    if (d < 0)
        return;
    Annuler->setEnabled(false);
    // The catalogue deletes the Profile and its list file, moving the later files down, before the
    // editor and the tabs follow the shift.
    const bool was_active = catalogue_.supprimer_profil(d);
    editeur_.profil_supprime(d);
    remplissage_ = true;
    QWidget* page = Table->widget(d);
    Table->removeTab(d);
    delete page;
    captions_.removeAt(d);
    renommer_onglets();
    remplissage_ = false;
    suppr->setEnabled(false);
    TableChange();
    emit profiles_changed();
    // Sent last, once the tabs match the Profiles that are left.
    if (was_active)
        emit activate_profile(0);
}

void TEmplac_mxz::validerClick()
{
    // Two tabs with the same caption stop the validation before anything is applied.
    if (ProfilesEditor::noms_en_double(captions_)) {
        QMessageBox::critical(this, msg_.str_erreur,
                              QString::fromUtf8("Deux Profils ne peuvent avoir le même nom"));
        return;
    }
    // The dialog is disabled, with a wait cursor, while the connected handlers rescan and save.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    editeur_.appliquer_noms(captions_);
    emit profiles_validated();
    emit profiles_changed();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    sortir(true);
}

void TEmplac_mxz::AnnulerClick()
{
    editeur_.restaurer_sauvegardes();
    emit profiles_changed();
    sortir(false);
}

void TEmplac_mxz::sortir(bool accepted)
{
    fermeture_autorisee_ = true;
    QDialog::done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void TEmplac_mxz::reject()
{
    // Escape, from whichever control has the focus.
    AnnulerClick();
}

void TEmplac_mxz::closeEvent(QCloseEvent* e)
{
    // The close box is ignored until sortir has run.
    if (fermeture_autorisee_)
        e->accept();
    else
        e->ignore();
}

// Connects the open action, if the window has one, to exec(). profiles_changed stores
// profils_valeur() in settings.mxz and rebuilds the Profiles menu. activate_profile makes Profile
// k active. profiles_validated runs valider_profils with the main window disabled.
void relier_emplac(TEmplac_mxz& dialog, TMxz_Viewer& w)
{
    TEmplac_mxz* d = &dialog;
    TMxz_Viewer* main_window = &w;
    if (QAction* open = w.action("Rpertoiredesmxz1"))
        QObject::connect(open, &QAction::triggered, d, [d] { d->exec(); });
    QObject::connect(d, &TEmplac_mxz::profiles_changed, main_window, [main_window] {
        main_window->settings.mxz = main_window->catalogue().profils_valeur();
        main_window->menu_profils_construire();
    });
    QObject::connect(d, &TEmplac_mxz::activate_profile, main_window,
                     [main_window](int k) { main_window->profil_activer(k); });
    QObject::connect(d, &TEmplac_mxz::profiles_validated, main_window, [d, main_window] {
        Catalogue::StartupMessage m = Catalogue::StartupMessage::None;
        main_window->all_disabled_management();
        // Any exception is swallowed so that all_enabled_management always runs; m then stays None
        // and no message is shown.
        try {
            m = main_window->catalogue().valider_profils();
            main_window->settings.mxz = main_window->catalogue().profils_valeur();
        } catch (...) {
        }
        main_window->all_enabled_management();
        // Only DiskFull is reported here; the other outcomes show nothing.
        if (m == Catalogue::StartupMessage::DiskFull)
            QMessageBox::critical(d, main_window->messages.str_erreur,
                                  main_window->messages.str_dsk_full);
    });
}

} // namespace mxz
