/*
 * Builds and drives the program's main window: the Series list above the album panel on the left,
 * the cover on the right, a status bar, a tool bar, menus and an optional tray icon. Settings come
 * in batches: the constructor reads the layout and then the preliminary keys, the first window
 * activation reads the rest, and quitter writes them all at exit. Without a file argument the
 * splash's splash_ready starts a 10 ms timer whose first tick loads the catalogue and lays the
 * window out; a one-second timer then removes the splash. Afterwards the same 10 ms timer replays
 * list clicks or viewer page changes that arrived while the album access was busy. A selected
 * album's cover is decoded by Load_Img and placed by DimensionsPreview, which also sets the
 * proportional splitter width.
 */
#include "app/main_form.h"
#include "app/pictures_form.h"

#include "album/album_access.h"
#include "album/album_locator.h"
#include "album/album_opening.h"
#include "album/cover.h"
#include "album/packs.h"
#include "album/work_folder.h"
#include "prefs/charsets.h"
#include "catalogue/list_commands.h"
#include "platform/name_codec.h"
#include "app/intro_form.h"
#include "catalogue/library_scan.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogues.h"
#include "platform/ini_file.h"
#include "platform/leftovers.h"
#include "cdarchive/cd_resume.h"
#include "platform/fs_path.h"
#include "platform/name_order.h"
#include "platform/regular_file.h"
#include "viewer/nfo_form.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>


namespace mxz {

namespace {

// The album list shows the albums read and those being read in text colours
// of their own (the list palette's visited-link and link colours, which the
// font window sets).
class CouleurLecture : public QStyledItemDelegate
{
public:
    CouleurLecture(const TMxz_Viewer* w, QObject* parent) : QStyledItemDelegate(parent), w_(w) {}

protected:
    // The default options are built first; the row's own colour from couleur_album then replaces
    // only the text colour, and an invalid colour leaves the list's text colour as it is.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        if (const QColor c = w_->couleur_album(index.row()); c.isValid())
            o->palette.setColor(QPalette::Text, c);
    }

private:
    // The main window that owns the list; the delegate is parented to its album list and so goes
    // with the window.
    const TMxz_Viewer* w_;
};

// A status panel asks for its designed width but may shrink with the window.
class PanelLabel : public QLabel
{
public:
    using QLabel::QLabel;
    void set_panel_width(int w)
    {
        width_ = w;
        // The status bar only lays its panels out again once the hint change is announced.
        updateGeometry();
    }
    // The designed width is a hint only; the zero minimum width lets a panel shrink to nothing in
    // a narrow window.
    QSize sizeHint() const override { return QSize(width_, QLabel::sizeHint().height()); }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

private:
    // Used until set_panel_width runs; build_layout sets every panel straight after creating it.
    int width_ = 100;
};

// Every list is a flat, read-only, single-row table with hidden headers; uniform row heights spare
// the view from measuring each row.
QTreeView* make_list(QWidget* parent, const char* name)
{
    auto* v = new QTreeView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setAllColumnsShowFocus(true);
    v->header()->setVisible(false);
    v->header()->setStretchLastSection(false);
    v->setFrameShape(QFrame::NoFrame);
    return v;
}

} // namespace

TMxz_Viewer::TMxz_Viewer(HomeFolder home, const QString& file_argument, QWidget* parent)
    : QMainWindow(parent), home_(std::move(home))
{
    setObjectName(QStringLiteral("Mxz_Viewer"));
    setWindowTitle(QStringLiteral("Norvane Mxz Zuvariru - Quillet Edition"));
    setWindowIcon(icone("mxzzuvariru"));
    // Every other window of the program shows it too.
    QApplication::setWindowIcon(windowIcon());
    resize(714, 498);
    // The catalogue must exist before build_layout, which gives its Series and album models to the
    // lists.
    catalogue_ = std::make_unique<Catalogue>(home_, messages, this);
    // The catalogue calls this hook during long scans so the progress dots move while the event
    // loop is blocked.
    catalogue_->barre_defilement = [this] { barre_defilement(); };
    // The order matters: build_list_commands looks actions up by object name, so
    // build_actions_and_menus must have created them first, or action() returns null.
    build_layout();
    build_actions_and_menus();
    build_list_commands();
    build_tray();
    init_cds();

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    // 10 ms: one interval serves the start-up load and the deferred list clicks, which then run
    // almost at once.
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &TMxz_Viewer::timerTimer);
    timer_intro = new QTimer(this);
    timer_intro->setObjectName(QStringLiteral("timer_intro"));
    // How long the splash stays after it says "Ok !".
    timer_intro->setInterval(1000);
    connect(timer_intro, &QTimer::timeout, this, &TMxz_Viewer::timer_introTimer);

    // Creation: the layout keys.
    premier_demarrage = true;
    reglages_visu_a_lire = true;
    visionneuse_ouverte = false;
    {
        const IniFile ini(home_.settings_file());
        settings.read_layout(ini);
    }
    // A stored size larger than the screen would cost its full area in
    // memory at every start.
    if (QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen())
        settings.clamp_to_screen(sc->availableGeometry());
    // For example a 640×480 window with ratios 0.5 and 0.25 gets a 320 px cover panel beside 320
    // px, and a 120 px album panel under 360 px of Series; timerTimer corrects the album share
    // once the bars are laid out.
    ratio_image = settings.ratio_panel_img;
    ratio_albums = settings.ratio_panel_mxz;
    resize(settings.width, settings.height);
    Panel_image->resize(int(width() * ratio_image), Panel_image->height());
    Panel_mxz->resize(Panel_mxz->width(), int(height() * ratio_albums));
    Separation_droite->setSizes({width() - int(width() * ratio_image), int(width() * ratio_image)});
    Splitter1->setSizes({height() - int(height() * ratio_albums), int(height() * ratio_albums)});

    // The viewer has no parent, so it is its own top-level window; the destructor deletes it.
    visualisation = new TVisualisation(nullptr);
    relier_visionneuse();

    // An empty argument is stored as the single blank, so "starts with a blank" means "no file"
    // everywhere below.
    fichier_argument = file_argument.isEmpty() ? QStringLiteral(" ") : file_argument;
    // Started with a file, this window only stands behind the viewer: the
    // place it gets is none the user chose, and the stored one is kept.
    if (!fichier_argument.startsWith(u' '))
        settings.layout_read = false;
    // Runs in both kinds of start; it parses the Profiles only when there is no file.
    chargements_preliminaires();

    if (fichier_argument == u" ") {
        // The splash is shown only for a start without a file.
        intro_ = new TIntro(nullptr);
        // The splash is never deleted by closing it; it goes through deleteLater in
        // timer_introTimer, or in the destructor if it is still held there.
        intro_->setAttribute(Qt::WA_DeleteOnClose, false);
        intro_->init_intro();
        intro_affichee = true;
        // The splash's own timer decides when loading begins: its signal starts the 10 ms timer,
        // whose first tick runs the start-up load.
        connect(intro_, &TIntro::splash_ready, timer, qOverload<>(&QTimer::start));
        intro_->show();
        // Painted now, since the load that follows keeps the event loop from painting it.
        intro_->repaint();
    } else {
        // Opening a file given on the command line comes with the viewer.
        timer->stop();
        timer_intro->stop();
    }
}

TMxz_Viewer::~TMxz_Viewer()
{
    // Deleted here because it was created without a parent.
    delete visualisation;
    // intro_ is cleared once the splash has been handed to deleteLater, so only a splash still
    // held is deleted here.
    delete intro_.data();
}

void TMxz_Viewer::build_layout()
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);

    // Separation_droite holds the left splitter and the cover panel; Splitter1 stacks the Series
    // list over the album panel.
    Separation_droite = new LockableSplitter(Qt::Horizontal, this);
    Separation_droite->setObjectName(QStringLiteral("Separation_droite"));
    // No pane may be collapsed to zero, so ratios read back from the panes stay above zero.
    Separation_droite->setChildrenCollapsible(false);
    Splitter1 = new QSplitter(Qt::Vertical, Separation_droite);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    ListSeries = make_list(Splitter1, "ListSeries");
    ListSeries->setModel(&catalogue_->series());
    Panel_mxz = new QWidget(Splitter1);
    Panel_mxz->setObjectName(QStringLiteral("Panel_mxz"));
    Panel_mxz->setAutoFillBackground(true);
    Panel_mxz->setPalette(black);
    auto* v = new QVBoxLayout(Panel_mxz);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Fichier = new QLabel(Panel_mxz);
    Fichier->setObjectName(QStringLiteral("Fichier"));
    Fichier->setAutoFillBackground(true);
    ListAlbums = make_list(Panel_mxz, "ListAlbums");
    ListAlbums->setModel(&catalogue_->albums());
    ListAlbums->setItemDelegate(new CouleurLecture(this, ListAlbums));
    {
        // Until the settings are applied: their defaults.
        QPalette p = ListAlbums->palette();
        p.setColor(QPalette::LinkVisited, settings.album_lu_txt);
        p.setColor(QPalette::Link, settings.album_en_cours_txt);
        ListAlbums->setPalette(p);
    }
    v->addWidget(Fichier);
    // The album list takes all the height left under the Fichier label.
    v->addWidget(ListAlbums, 1);

    Panel_image = new QWidget(Separation_droite);
    Panel_image->setObjectName(QStringLiteral("Panel_image"));
    Panel_image->setAutoFillBackground(true);
    Panel_image->setPalette(black);
    Preview = new QLabel(Panel_image);
    Preview->setObjectName(QStringLiteral("Preview"));
    // Preview has no layout: DimensionsPreview sets its geometry by hand inside Panel_image.
    Preview->setAlignment(Qt::AlignCenter);
    setCentralWidget(Separation_droite);

    // Series: plain folder, folder with a recorded CD, recorded CD only;
    // albums: in a folder, on a CD, pack member, on a CD.
    catalogue_->series().set_icons({icone("dossier"), icone("dossier_cd"), icone("cd")});
    catalogue_->albums().set_icons({icone("dossier"), icone("cd"), icone("pack"), icone("cd")});

    Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setSizeGripEnabled(false);
    // The first three panels ask for fixed widths; the last is stretched over the remaining space.
    // status_bar later resets these widths.
    const int widths[4] = {220, 150, 170, 50};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new PanelLabel(Status);
        panel->set_panel_width(widths[i]);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        status_panels[i] = panel;
        status_panels[i]->setObjectName(QStringLiteral("Status_panel%1").arg(i));
        Status->addWidget(status_panels[i], i == 3 ? 1 : 0);
    }
    setStatusBar(Status);
    connect(catalogue_.get(), &Catalogue::status_changed, this, [this](int panel, const QString& t) {
        // The catalogue's panel number indexes the array directly, so it must lie in 0..3.
        status_panels[panel]->setText(t);
    });
    connect(catalogue_.get(), &Catalogue::scan_started, this, [this] {
        // Painted now because the scan that follows blocks the event loop; the title goes back to
        // the one saved in chargements_preliminaires.
        repaint();
        if (intro_)
            intro_->repaint();
        Fichier->clear();
        setWindowTitle(titre_fenetre);
    });

    ToobBar_menu = new QToolBar(this);
    ToobBar_menu->setObjectName(QStringLiteral("ToobBar_menu"));
    ToobBar_menu->setMovable(false);
    ToobBar_menu->setIconSize(QSize(20, 20));
    addToolBar(ToobBar_menu);
}

QAction* TMxz_Viewer::make_action(const char* name, const QString& text, const QKeySequence& key,
                                  bool checkable)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setCheckable(checkable);
    // Held by the window too, so shortcuts answer while the menu bar is hidden.
    addAction(a);
    return a;
}

QAction* TMxz_Viewer::action(const char* name) const
{
    // Looks actions up among the window's children by object name: a name not given in make_action
    // or build_tray returns null.
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TMxz_Viewer::build_actions_and_menus()
{
    // The literals hold accented UTF-8 text, hence fromUtf8.
    const auto t = [](const char* s) { return QString::fromUtf8(s); };
    QMenuBar* bar = menuBar();

    // The catalogue's commands, in their designed order.
    QMenu* param = bar->addMenu(t("Paramètres"));
    param->setObjectName(QStringLiteral("Paramtres1"));
    param->addAction(make_action("Reprendrelalecture1", t("Reprendre la lecture"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z), true));
    Derniresbds1_ = param->addMenu(t("Dernières bds"));
    Derniresbds1_->setObjectName(QStringLiteral("Derniresbds1"));
    // The recent-albums submenu starts hidden.
    Derniresbds1_->menuAction()->setVisible(false);
    param->addSeparator();
    param->addAction(make_action("Rechercherunesrie1", t("Rechercher une série..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_F)));
    param->addAction(
        make_action("Refresh1", t("Actualiser les &Séries"), QKeySequence(Qt::Key_F5)));
    param->addAction(make_action("ActualisationdesAlbums1", t("Actualisation des &Albums"),
                                 QKeySequence(Qt::Key_F6)));
    param->addSeparator();
    Profils_ = param->addMenu(t("Profils"));
    Profils_->setObjectName(QStringLiteral("Profils"));
    param->addAction(make_action("Rpertoiredesmxz1", t("Dossier(s) contenant les bds..."),
                                 QKeySequence(Qt::CTRL | Qt::Key_D)));
    param->addSeparator();
    param->addAction(make_action("Lignedecommande1", t("Association de fichiers"),
                                 QKeySequence(Qt::CTRL | Qt::Key_E)));
    param->addAction(make_action("Scandecds1", t("Scan de cds"), QKeySequence(Qt::CTRL | Qt::Key_C)));
    param->addAction(make_action("ViewersAlternatifs1", t("Viewers Alternatifs"),
                                 QKeySequence(Qt::CTRL | Qt::Key_V)));
    param->addSeparator();
    QAction* quit = make_action("Quitter1", t("&Quitter"), QKeySequence(Qt::Key_F12));
    param->addAction(quit);
    connect(quit, &QAction::triggered, this, &TMxz_Viewer::quitter);

    QMenu* pref = bar->addMenu(t("Préférences"));
    pref->setObjectName(QStringLiteral("Prfrences1"));
    QAction* lanczos = make_action("Lanczos", t("Affichage de qualité (plus lent)"),
                                   QKeySequence(Qt::CTRL | Qt::Key_Q), true);
    QAction* act_chg = make_action("Sauvegarderlaliste1", t("Actualisation au chargement"),
                                   QKeySequence(Qt::CTRL | Qt::Key_S), true);
    QAction* prop = make_action("AffichagePhotosProportionnel1", t("Conserver les &proportions"),
                                QKeySequence(Qt::CTRL | Qt::Key_P), true);
    QAction* packs = make_action("Gestiondespacks1", t("&Gestion des packs"),
                                 QKeySequence(Qt::CTRL | Qt::Key_G), true);
    QAction* racines = make_action("Sriesrpertoiresracines1", t("Séries = répertoires racines"),
                                   QKeySequence(Qt::CTRL | Qt::Key_R), true);
    QAction* font = make_action("Policedcriture1", t("Police d'écriture et couleurs"),
                                QKeySequence(Qt::CTRL | Qt::Key_L));
    for (QAction* a : {lanczos, act_chg, prop, packs, racines})
        pref->addAction(a);
    pref->addSeparator();
    pref->addAction(font);
    // The quality check state feeds qualite_liste, which DimensionsPreview passes to
    // montrer_couverture.
    connect(lanczos, &QAction::toggled, this, [this](bool on) { qualite_liste = on; });
    connect(act_chg, &QAction::toggled, this, [this](bool on) { catalogue_->auto_load = on; });
    connect(racines, &QAction::toggled, this, [this](bool on) {
        catalogue_->mode_series = on ? kSeriesRootFolders : kSeriesEveryFolder;
    });
    // With proportions kept, the cover decides its panel's width (see DimensionsPreview), so the
    // user may not drag that handle.
    connect(prop, &QAction::toggled, this,
            [this](bool on) { Separation_droite->set_handles_locked(on); });
    // toggled also fires for setChecked made in code, triggered only for a user's click, so the
    // cover is laid out again only then.
    connect(prop, &QAction::triggered, this, [this] { DimensionsPreview(); });

    QMenu* aff = bar->addMenu(t("Affichage"));
    aff->setObjectName(QStringLiteral("Affichage1"));
    QAction* sb = make_action("Barredestatut1", t("Barre de statut"), QKeySequence(Qt::Key_F9), true);
    QAction* tb = make_action("Barredoutils1", t("Barre d'outils"), QKeySequence(Qt::Key_F10), true);
    QAction* mb = make_action("Menu1", t("Menu"), QKeySequence(Qt::Key_F11), true);
    for (QAction* a : {sb, tb, mb})
        aff->addAction(a);
    // Each slot reads its action's check state, which Qt has already flipped before triggered
    // fires.
    connect(sb, &QAction::triggered, this, &TMxz_Viewer::status_bar);
    connect(tb, &QAction::triggered, this, &TMxz_Viewer::outils_bar);
    connect(mb, &QAction::triggered, this, &TMxz_Viewer::Menu_bar);
    // A bar shown or hidden gives the cover panel another height: the cover
    // is laid out again for it.
    for (QAction* a : {sb, tb, mb})
        connect(a, &QAction::triggered, this, [this] {
            // During start-up timerTimer applies the bars and lays the cover out itself.
            if (premier_demarrage)
                return;
            if (layout())
                layout()->activate();
            DimensionsPreview();
        });

    QMenu* trait = bar->addMenu(t("Traitement"));
    trait->setObjectName(QStringLiteral("Traitement1"));
    // Ctrl+L belongs to the font item, which comes first.
    trait->addAction(make_action("ListerlesBds1", t("Lister les Bds")));
    trait->addAction(make_action("Listecondense1", t("Options de listages"),
                                 QKeySequence(Qt::CTRL | Qt::Key_O)));

    Langue1_ = bar->addMenu(t("Language"));
    Langue1_->setObjectName(QStringLiteral("Langue1"));

    QMenu* aide = bar->addMenu(t("&Aide"));
    aide->setObjectName(QStringLiteral("MenuItem1"));
    aide->addAction(make_action("Aide1", t("Aide de &Mxz Zuvariru"), QKeySequence(Qt::Key_F1)));
    aide->addAction(make_action("AideduViewer1", t("Aide du Viewer"), QKeySequence(Qt::Key_F2)));
    aide->addSeparator();
    aide->addAction(make_action("AProposde2", t("&A Propos de..."), QKeySequence(Qt::Key_F4)));

    // Tool bar: each button is its menu item's action, under the button's name.
    const auto button = [this](const char* name, const char* action_name) {
        // The tool button shares its menu item's action, so text, check state and shortcut stay in
        // step; widgetForAction gives the button so it can carry its own object name.
        QAction* a = action(action_name);
        ToobBar_menu->addAction(a);
        if (QWidget* w = ToobBar_menu->widgetForAction(a))
            w->setObjectName(QString::fromLatin1(name));
    };
    button("bRepdreLect", "Reprendrelalecture1");
    button("bRech", "Rechercherunesrie1");
    ToobBar_menu->addSeparator();
    button("bLanczos", "Lanczos");
    button("bActualChgt", "Sauvegarderlaliste1");
    button("bProport", "AffichagePhotosProportionnel1");
    button("bPacks", "Gestiondespacks1");
    button("bRepRac", "Sriesrpertoiresracines1");
    button("bFont", "Policedcriture1");
    ToobBar_menu->addSeparator();
    button("bSelRep", "Rpertoiredesmxz1");
    button("ligne_cmde", "Lignedecommande1");
    button("bScanCds", "Scandecds1");
    button("bAlternative", "ViewersAlternatifs1");
    ToobBar_menu->addSeparator();
    button("bActSer", "Refresh1");
    button("bActAlb", "ActualisationdesAlbums1");
    ToobBar_menu->addSeparator();
    button("bListGener", "ListerlesBds1");
    button("bOption_liste", "Listecondense1");
    ToobBar_menu->addSeparator();
    button("bAideGen", "Aide1");
    button("bAideView", "AideduViewer1");
    ToobBar_menu->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const std::pair<const char*, const char*> pictures[] = {
        {"Reprendrelalecture1", "reprendre"},
        {"Rechercherunesrie1", "rechercher"},
        {"Lanczos", "qualite"},
        {"Sauvegarderlaliste1", "actualisation_chargement"},
        {"AffichagePhotosProportionnel1", "proportions"},
        {"Gestiondespacks1", "packs"},
        {"Sriesrpertoiresracines1", "series_racines"},
        {"Policedcriture1", "police"},
        {"Rpertoiredesmxz1", "dossiers"},
        {"Lignedecommande1", "associations"},
        {"Scandecds1", "scan_cds"},
        {"ViewersAlternatifs1", "viewers"},
        {"Refresh1", "actualiser_series"},
        {"ActualisationdesAlbums1", "actualiser_albums"},
        {"ListerlesBds1", "lister"},
        {"Listecondense1", "options_liste"},
        {"Aide1", "aide"},
        {"AideduViewer1", "aide_viewer"},
        {"AProposde2", "mxzzuvariru"},
    };
    // Every name in the table must be one made above; action() would otherwise give null here.
    for (const auto& [name, picture] : pictures)
        action(name)->setIcon(icone(picture));
    // The tool tip is the menu text without its shortcut marks: "Actualiser les &Séries" becomes
    // "Actualiser les Séries".
    for (QAction* a : ToobBar_menu->actions())
        if (!a->isSeparator())
            a->setToolTip(a->text().remove(u'&'));
}

void TMxz_Viewer::chargements_preliminaires()
{
    // The catalogue's list state is set to -1 before anything is loaded.
    catalogue_->etat_liste = -1;
    // Saved before any change so scan_started can put the plain title back.
    titre_fenetre = windowTitle();
    {
        const IniFile ini(home_.settings_file());
        settings.read_preliminary(ini);
    }
    // The remembered last album, from the [lastBD] keys just read.
    recents.charger(settings.last_dir, settings.last_page, settings.last_serie,
                    settings.last_name, settings.last_icon_string);
    progression.set_path(home_.progress_file());
    progression.charger();
    choisir_album_recent();
    if (fichier_argument == u" ")
        construire_menu_recents();
    catalogue_->profil_actif = settings.activeprofil;
    // Only -1 selects root-folder Series; any other stored value means every folder. quitter
    // writes back -1 or -2.
    catalogue_->mode_series = settings.racine == -1 ? kSeriesRootFolders : kSeriesEveryFolder;
    if (catalogue_->mode_series == kSeriesRootFolders)
        action("Sriesrpertoiresracines1")->setChecked(true);
    // Only a start without a file parses the Profiles; the value is written back in
    // profils_valeur's form and mxz_parsed lets quitter save it.
    if (fichier_argument == u" ") {
        catalogue_->profiles().profils_lire(settings.mxz);
        settings.mxz = catalogue_->profils_valeur();
        settings.mxz_parsed = true;
        menu_profils_construire();
        // The first column widths, made before the window is shown.
        colonnes_creation();
    }
    // The work folder is emptied and cleared of leftovers before AlbumAccess starts using it.
    work_lock_ = std::make_unique<WorkFolderLock>(home_.folder());
    rep_travail = work_lock_->path();
    effacer_dir(rep_travail);
    remove_leftovers(home_, rep_travail);
    album_access_ = std::make_unique<AlbumAccess>(rep_travail);
    // The viewer uses the window's own AlbumAccess through a pointer; the window keeps ownership.
    visualisation->hote.acces = album_access_.get();
    album_access_->set_avertir([this](const QString& text, const QString& title) {
        // An error met while the viewer opens an album shows above the viewer.
        QWidget* parent = this;
        if (visionneuse_ouverte && visualisation && visualisation->isVisible())
            parent = visualisation;
        QMessageBox::warning(parent, title, text);
    });
}

bool TMxz_Viewer::event(QEvent* e)
{
    // Every activation reaches FormActivate, which does its real work only the first time.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

// The first activation without a file reads the activation batch and applies it to the actions,
// colours, font and status bar. Later activations, with the viewer closed, only set the viewer's
// state to maximised.
void TMxz_Viewer::FormActivate()
{
    // A start with a file leaves this window's settings unread.
    if (visionneuse_ouverte || !fichier_argument.startsWith(u' '))
        return;
    if (!premier_demarrage) {
        if (visualisation)
            visualisation->setWindowState(Qt::WindowMaximized);
        return;
    }
    // Set first so timerTimer does not read the same batch again, and so quitter knows the widgets
    // now carry the colours and font.
    activation_lue_ = true;
    const IniFile ini(home_.settings_file());
    settings.read_activation(ini);
    // setChecked fires toggled (when the state changes) but not triggered, so the bar slots do not
    // run: status_bar is called below, and timerTimer applies the tool and menu bars.
    action("AffichagePhotosProportionnel1")->setChecked(settings.affich);
    action("Sauvegarderlaliste1")->setChecked(settings.auto_load);
    action("Gestiondespacks1")->setChecked(settings.packs);
    action("Barredestatut1")->setChecked(settings.status);
    action("Barredoutils1")->setChecked(settings.outils);
    action("Menu1")->setChecked(settings.menu);
    langue_courante = settings.langue;
    qualite_liste = settings.lanczos;
    apply_list_colours();
    // A hook set from outside; when it is unset the language step is skipped.
    if (init_langues)
        init_langues();
    status_bar();
    // Checking Lanczos also sets qualite_liste through its toggled handler; when the setting is
    // off the action is left as it is.
    if (qualite_liste)
        action("Lanczos")->setChecked(true);
    // Recomputed from the check state that chargements_preliminaires set from the stored racine.
    catalogue_->mode_series = action("Sriesrpertoiresracines1")->isChecked() ? kSeriesRootFolders
                                                                              : kSeriesEveryFolder;
}

void TMxz_Viewer::AfficherCheckPoint(bool reset)
{
    // With reset the counter starts again and the box shows 1.
    if (reset)
        check_point = 0;
    ++check_point;
    QMessageBox::information(this, QString::number(check_point), QStringLiteral("CheckPoint"));
}

void TMxz_Viewer::apply_list_colours()
{
    // Both the item roles (Text, Base) and the widget roles (WindowText, Window) are set, so lists
    // and the Fichier label take the same colours.
    const auto colour = [](QWidget* w, const QColor& text, const QColor& back) {
        QPalette p = w->palette();
        for (auto role : {QPalette::Text, QPalette::WindowText})
            p.setColor(role, text);
        for (auto role : {QPalette::Base, QPalette::Window})
            p.setColor(role, back);
        w->setPalette(p);
    };
    colour(ListSeries, settings.serie_txt, settings.serie_back);
    colour(ListAlbums, settings.album_txt, settings.album_back);
    colour(Fichier, settings.serie_active_txt, settings.serie_active_back);
    QPalette albums = ListAlbums->palette();
    albums.setColor(QPalette::LinkVisited, settings.album_lu_txt);
    albums.setColor(QPalette::Link, settings.album_en_cours_txt);
    ListAlbums->setPalette(albums);

    QFont f = ListAlbums->font();
    // An empty face gives Comic Sans MS and a size of 0 gives 10 pt; the resolved face and size
    // are then written back into the settings.
    f.setFamily(settings.font_name.isEmpty() ? QStringLiteral("Comic Sans MS") : settings.font_name);
    if (settings.list_font_size > 0)
        f.setPointSize(settings.list_font_size);
    else
        f.setPointSize(10);
    ListAlbums->setFont(f);
    ListSeries->setFont(f);
    QFont big = f;
    // The Fichier label is 3 pt larger and bold: 13 pt beside a 10 pt list.
    big.setPointSize(f.pointSize() + 3);
    big.setBold(true);
    Fichier->setFont(big);
    settings.font_name = f.family();
    settings.list_font_size = f.pointSize();
    for (QObject* o : {static_cast<QObject*>(ListAlbums), static_cast<QObject*>(ListSeries),
                       static_cast<QObject*>(Fichier), static_cast<QObject*>(this)})
        set_jeu(o, settings.charset);
}

// Reads the colours, face, size and character set back from the widgets the font window changed,
// so quitter saves what is on screen.
void TMxz_Viewer::lire_police_listes()
{
    // The font window changes the widgets; the settings follow them.
    settings.serie_txt = ListSeries->palette().color(QPalette::Text);
    settings.album_txt = ListAlbums->palette().color(QPalette::Text);
    settings.serie_active_txt = Fichier->palette().color(QPalette::WindowText);
    settings.serie_back = ListSeries->palette().color(QPalette::Base);
    settings.album_back = ListAlbums->palette().color(QPalette::Base);
    settings.serie_active_back = Fichier->palette().color(QPalette::Window);
    settings.album_lu_txt = ListAlbums->palette().color(QPalette::LinkVisited);
    settings.album_en_cours_txt = ListAlbums->palette().color(QPalette::Link);
    settings.font_name = ListAlbums->font().family();
    // pointSize() is -1 for a font set in pixels; the clamp turns that into 0, the "current size",
    // and caps the size at 46.
    settings.list_font_size =
        std::clamp(ListAlbums->font().pointSize(), 0, AppSettings::kMaxFontSize);
    settings.charset = jeu_de(ListAlbums, settings.charset);
}

void TMxz_Viewer::show_startup_message(Catalogue::StartupMessage m)
{
    switch (m) {
    case Catalogue::StartupMessage::TooLarge:
        QMessageBox::critical(this, messages.str_erreur, messages.str_trop_grand);
        break;
    case Catalogue::StartupMessage::Invalid:
        QMessageBox::critical(this, messages.str_erreur, messages.str_bdlist_invalide);
        break;
    // DiskFull here means the list file could not be saved.
    case Catalogue::StartupMessage::DiskFull:
        // A list file that is no regular file was refused, and said so.
        if (!is_special_file(home_.profile_list_file(catalogue_->profil_actif)))
            QMessageBox::critical(this, messages.str_erreur, messages.str_dsk_full);
        break;
    case Catalogue::StartupMessage::None: break;
    }
}

// One tick has three jobs: the one-time start-up load, the focus pass after the splash goes, and
// replaying a click or page change that came while the album access was busy.
void TMxz_Viewer::timerTimer()
{
    if (premier_demarrage && fichier_argument == u" ") {
        timer->stop();
        // The splash may keep the window from being activated before this tick; the activation
        // batch is then read here.
        if (!activation_lue_)
            FormActivate();
        Catalogue::StartupMessage m = Catalogue::StartupMessage::None;
        all_disabled_management();
        try {
            // An exception leaves no message to show and the load unfinished; the wait cursors are
            // still removed below.
            m = catalogue_->charger_au_demarrage();
            // Loading may change the Profiles, so the stored value is refreshed.
            settings.mxz = catalogue_->profils_valeur();
        } catch (...) {
        }
        all_enabled_management();
        show_startup_message(m);
        // Applies the tool and menu bar checks that FormActivate set without triggering.
        outils_bar();
        Menu_bar();
        colonnes();
        // Cleared before the layout steps below, which return early while it is set.
        premier_demarrage = false;
        // Created before its window was laid out, the album panel was sized
        // against the whole window height, not the splitter's (the bars
        // just shown or hidden are laid out first).
        if (layout())
            layout()->activate();
        poser_panneau_albums();
        DimensionsPreview();
        try {
            // Selecting the last Series lists its albums through the selection handler;
            // focus_en_cours keeps clic_serie from selecting the first album over the remembered
            // one.
            focus_last_bd();
        } catch (...) {
        }
        barre_defilement();
        if (intro_) {
            intro_->loading->setText(QStringLiteral("Ok !"));
            intro_->loading->repaint();
            intro_->unsetCursor();
        }
        timer->stop();
        // Starts the one-second countdown before the splash goes.
        timer_intro->start();
        // Listeners use this to finish their own setup once the catalogue is loaded.
        emit premier_chargement_termine();
        return;
    }
    // Set by timer_introTimer: one extra tick scrolls the current rows to the top once the splash
    // is gone, then the timer stops.
    if (focus_a_refaire) {
        focus_active_items();
        focus_a_refaire = false;
        timer->stop();
        return;
    }
    // A selection that arrived while an extraction was running.
    if (album_access_ && album_access_->occupe())
        return;
    // The deferred click goes to the list that has the keyboard focus, which selectionner gave it.
    if (ListSeries->hasFocus()) {
        timer->stop();
        clic_serie();
    } else if (ListAlbums->hasFocus()) {
        timer->stop();
        clic_albums();
    } else if (visualisation && visualisation->isActiveWindow()) {
        // A page change that arrived while an extraction was running.
        timer->stop();
        // Replays the page change the viewer put off, in its stored direction.
        visualisation->changer_page(visualisation->sens_differe, 0, 0, false);
    }
}

// Removes the splash after its second, then restarts the 10 ms timer so a tick runs the focus
// pass.
void TMxz_Viewer::timer_introTimer()
{
    timer_intro->stop();
    if (intro_) {
        intro_->hide();
        // Deleted later, as this runs from a timer signal; intro_ is cleared so the destructor
        // does not delete it again.
        intro_->deleteLater();
        intro_ = nullptr;
    }
    intro_affichee = false;
    fermeture_en_cours = false;
    focus_active_items();
    focus_a_refaire = true;
    timer->start();
    emit demarrage_termine();
}

void TMxz_Viewer::barre_defilement()
{
    // The splash label grows one dot per call and goes back to "." once it reaches 20 characters.
    if (intro_affichee && intro_) {
        QString t = intro_->loading->text();
        t = t.size() >= 20 ? QStringLiteral(".") : t + u'.';
        intro_->loading->setText(t);
        intro_->loading->repaint();
    } else {
        QString t = catalogue_->status(0);
        // Once the status text reaches 30 characters it goes back to "Loading ." (9 characters);
        // repaint paints it now, since a scan blocks the event loop.
        t = t.size() >= 30 ? QStringLiteral("Loading .") : t + u'.';
        catalogue_->set_status(0, t);
        status_panels[0]->repaint();
    }
}

// Each call is paired with all_enabled_management; the try/catch blocks around the work keep the
// pair even when it throws.
void TMxz_Viewer::all_disabled_management()
{
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ListSeries),
                       static_cast<QWidget*>(ListAlbums), static_cast<QWidget*>(Preview),
                       static_cast<QWidget*>(Fichier), static_cast<QWidget*>(ToobBar_menu)})
        w->setCursor(Qt::WaitCursor);
    Status->setEnabled(false);
}

void TMxz_Viewer::all_enabled_management()
{
    Status->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ListSeries),
                       static_cast<QWidget*>(ListAlbums), static_cast<QWidget*>(Preview),
                       static_cast<QWidget*>(Fichier), static_cast<QWidget*>(ToobBar_menu)})
        w->unsetCursor();
}

void TMxz_Viewer::maj_taille_nb_total()
{
    catalogue_->maj_taille_nb_total();
}

void TMxz_Viewer::SetSeriesIcon()
{
    catalogue_->SetSeriesIcon();
}

// Both lists take their widths from the Series list's width; for w = 300 the Series columns get
// 200, 25 and 57, the album columns 225 and 42.
void TMxz_Viewer::colonnes_creation()
{
    const double w = ListSeries->width();
    ListSeries->setColumnWidth(0, int(w * 2 / 3));
    ListSeries->setColumnWidth(1, int(w * 0.25 / 3));
    ListSeries->setColumnWidth(2, int(w * 0.75 / 3 - 18));
    ListAlbums->setColumnWidth(0, int(w * 3 / 4));
    ListAlbums->setColumnWidth(1, int(w * 0.175 - 10));
}

namespace {

// A figure column narrower than its figures (a size of tens of millions of
// bytes, a count of hundreds) takes what it lacks from the name column, which
// keeps at least a third of the list.
void elargir_chiffres(QTreeView* list)
{
    // QTreeView makes sizeHintForColumn protected, while QAbstractItemView declares it public, so
    // the call goes through the base class.
    auto* view = static_cast<QAbstractItemView*>(list);
    const int keep = list->viewport()->width() / 3;
    // Columns are treated from the last to the second. Example: viewport 300, so 100 is kept;
    // column 0 at 200 and column 2 wanting 80 with 50 gives lack 30, spare 100, take 30: column 0
    // becomes 170 and column 2 80.
    for (int c = list->model()->columnCount() - 1; c >= 1; --c) {
        const int lack = view->sizeHintForColumn(c) - list->columnWidth(c);
        const int spare = list->columnWidth(0) - keep;
        const int take = std::min(lack, spare);
        // A column that is already wide enough has a negative lack and is left alone, as is the
        // case where column 0 has nothing left above its third.
        if (take <= 0)
            continue;
        list->setColumnWidth(0, list->columnWidth(0) - take);
        list->setColumnWidth(c, list->columnWidth(c) + take);
    }
}

} // namespace

// Uses the viewports' widths, which exclude the scroll bars; for an album viewport of 300 the
// columns get 230 and 45 before widening.
void TMxz_Viewer::colonnes()
{
    const double ws = ListSeries->viewport()->width();
    ListSeries->setColumnWidth(0, int(ws * 2 / 3));
    ListSeries->setColumnWidth(1, int(ws * 0.25 / 3));
    ListSeries->setColumnWidth(2, int(ws * 0.75 / 3 - 20));
    elargir_chiffres(ListSeries);
    const double wa = ListAlbums->viewport()->width();
    ListAlbums->setColumnWidth(0, int(wa * 2.3 / 3));
    ListAlbums->setColumnWidth(1, int(wa * 0.75 / 3 - 30));
    elargir_chiffres(ListAlbums);
}

void TMxz_Viewer::status_bar()
{
    Status->setVisible(action("Barredestatut1")->isChecked());
    static_cast<PanelLabel*>(status_panels[0])->set_panel_width(220);
    // The three other panels share what is left in thirds: 140 each in a 640 px window, 0 when the
    // window is narrower than 220.
    const int rest = (width() - 220) / 3;
    for (int i = 1; i < 4; ++i)
        static_cast<PanelLabel*>(status_panels[i])->set_panel_width(std::max(rest, 0));
}

void TMxz_Viewer::outils_bar()
{
    ToobBar_menu->setVisible(action("Barredoutils1")->isChecked());
}

void TMxz_Viewer::Menu_bar()
{
    menuBar()->setVisible(action("Menu1")->isChecked());
}

void TMxz_Viewer::menu_profils_construire()
{
    Profils_->clear();
    // Whether a CD archive exists changes the captions menu_captions gives.
    const bool cds = ArchiveFolder(home_.archive_folder()).existe_cd_archive();
    QList<QAction*> items;
    for (const QString& caption : catalogue_->profiles().menu_captions(cds)) {
        // A menu reads "&" as a shortcut mark; the name shows as typed and
        // the item keeps it as its data.
        auto* a = new QAction(QString(caption).replace(u'&', QStringLiteral("&&")), Profils_);
        // The raw caption is kept as data; clic_menu_profil_dynamique looks the Profile up by it.
        a->setData(caption);
        a->setCheckable(true);
        items.append(a);
    }
    Profils_->addActions(items);
    menu_profils_cocher();
}

void TMxz_Viewer::menu_profils_cocher()
{
    // Clamped first, so the index passed to name() is valid whenever there is a Profile.
    catalogue_->clamp_profil_actif();
    const QString name = catalogue_->profiles().count() ? catalogue_->profiles().name(catalogue_->profil_actif)
                                                        : QString();
    // An item is checked when its caption is the active Profile's name, or that name followed by
    // "+".
    const QString with_cds = name + u'+';
    for (QAction* a : Profils_->actions()) {
        const QString caption = a->data().toString();
        a->setChecked(caption == name || caption == with_cds);
    }
}

void TMxz_Viewer::show_at_start()
{
    // The first showing centres the window at its stored size.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // A stored 1 shows the window minimised, 2 maximised, any other value normally.
    switch (settings.state) {
    case 1: showMinimized(); break;
    case 2: showMaximized(); break;
    default: show(); break;
    }
    // The album opens once the event loop runs, so that closing the viewer
    // (even from an error message shown while it opens) can end the program.
    if (!fichier_argument.startsWith(u' ') && !fichier_argument.isEmpty())
        QTimer::singleShot(0, this, [this] { TestDirectLaunch(); });
}

// Opens the album given on the command line in the viewer. If its encoded path matches the last
// album read, reading resumes there; otherwise that album becomes the last one read, at page 0.
void TMxz_Viewer::TestDirectLaunch()
{
    if (fichier_argument.startsWith(u' ') || fichier_argument.isEmpty())
        return;
    choisir_album_recent();
    action("Reprendrelalecture1")->setChecked(true);
    // No start-up load runs in this kind of start, so the guards against it are lifted here.
    premier_demarrage = false;
    // Nothing lies behind this viewer to guard, and it is full screen: shown
    // without modality and without the borderless hint it is an ordinary
    // application window, which every window manager gives the whole screen
    // (some float borderless or modal windows at their own place instead).
    visualisation->setWindowModality(Qt::NonModal);
    visualisation->setWindowFlag(Qt::FramelessWindowHint, false);
    // The encoded form is the one dernier_lu.dir holds, so the two compare directly.
    const QString locator = encoder_nom(fichier_argument);
    if (locator == dernier_lu.dir) {
        visualisation->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        reprendre_derniere_lecture();
        if (!visualisation->isVisible()) {
            // The album is gone (its message was shown): with no viewer to
            // close, nothing else would end this run.
            visualisation->hote.terminer();
            return;
        }
        action("Reprendrelalecture1")->setChecked(true);
        return;
    }
    dernier_lu.dir = locator;
    // "/bd/X/Tome 1.cbz" gives the name "Tome 1"; the Series name is taken from the folder part.
    dernier_lu.nom = QFileInfo(fichier_argument).completeBaseName();
    dernier_lu.serie = ExtractLastRep(partie_dossier(fichier_argument));
    dernier_lu.page = 0;
    visualisation->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    visualisation->afficher();
}

void TMxz_Viewer::closeEvent(QCloseEvent* e)
{
    // quitter saves everything and ends the program; the event is then accepted.
    quitter();
    e->accept();
}

void TMxz_Viewer::quitter()
{
    // A second call returns at once, so the settings are written only once however the exit is
    // reached.
    if (fermeture_en_cours)
        return;
    fermeture_en_cours = true;
    // A viewer still open records its page in the history and hands back
    // its settings before they are written.
    if (visualisation && visionneuse_ouverte)
        visualisation->close();

    settings.status = action("Barredestatut1")->isChecked();
    settings.outils = action("Barredoutils1")->isChecked();
    settings.menu = action("Menu1")->isChecked();
    settings.activeprofil = catalogue_->profil_actif;
    settings.auto_load = action("Sauvegarderlaliste1")->isChecked();
    settings.affich = action("AffichagePhotosProportionnel1")->isChecked();
    settings.packs = action("Gestiondespacks1")->isChecked();
    settings.racine = catalogue_->mode_series == kSeriesRootFolders ? -1 : -2;
    settings.ratio_panel_img = ratio_image;
    settings.ratio_panel_mxz = ratio_albums;
    settings.lanczos = qualite_liste;
    settings.langue = langue_courante;
    settings.state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // Minimised or maximised, the size and place saved are those of the normal window; an invalid
    // rectangle keeps the values read.
    const QRect g = (isMinimized() || isMaximized()) ? normalGeometry() : geometry();
    if (g.isValid()) {
        settings.width = g.width();
        settings.height = g.height();
        settings.top = g.top();
        settings.left = g.left();
    }
    // A run that never parsed the Profiles (a start with a file) keeps the
    // stored value as it is.
    if (settings.mxz_parsed)
        settings.mxz = catalogue_->profils_valeur();

    // The widgets carry the colours and font only once the activation batch was applied; otherwise
    // they would write back defaults.
    if (activation_lue_)
        lire_police_listes();
    sauver_albums_recents();
    IniFile ini(home_.settings_file());
    settings.write_all(ini);
    // A settings file that is no regular file is left alone, as was said
    // when it was first met.
    if (!ini.save(true) && !is_special_file(home_.settings_file()))
        QMessageBox::critical(this, messages.str_erreur, messages.str_ini_impossible);
    // The pages albums were left at: a file that is no regular file is left
    // alone in the same way.
    if (!progression.sauver() && !is_special_file(progression.path()))
        QMessageBox::critical(this, messages.str_erreur, messages.str_dsk_full);

    // The work folder is emptied before the end.
    effacer_dir(rep_travail);
    if (visualisation)
        visualisation->close();
    if (intro_)
        intro_->hide();
    hide();
    // quitOnLastWindowClosed is off, so the program ends only here.
    QCoreApplication::quit();
}

void TMxz_Viewer::build_list_commands()
{
    // Selection changes go through the SelectItem methods, which defer the work while the album
    // access is busy.
    connect(ListSeries->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListSeriesSelectItem(); });
    connect(ListAlbums->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListAlbumsSelectItem(); });
    connect(ListAlbums, &QTreeView::doubleClicked, this, [this] {
        try {
            ouvrir_album_selectionne();
        } catch (...) {
        }
    });
    // The list itself is filtered for Enter and the viewport for tool tips, since each event
    // arrives at only one of them.
    ListAlbums->installEventFilter(this);
    ListAlbums->viewport()->installEventFilter(this);
    // Newly listed figures may be wider than their columns.
    connect(&catalogue_->series(), &QAbstractItemModel::modelReset, this,
            [this] { elargir_chiffres(ListSeries); });
    connect(&catalogue_->albums(), &QAbstractItemModel::modelReset, this,
            [this] { elargir_chiffres(ListAlbums); });
    popup_ouvrir_avec = new QMenu(this);
    popup_ouvrir_avec->setObjectName(QStringLiteral("popup_ouvrir_avec"));
    Preview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Preview, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // An empty "open with" menu is not shown.
        if (!popup_ouvrir_avec->isEmpty())
            popup_ouvrir_avec->popup(Preview->mapToGlobal(pos));
    });
    Preview->installEventFilter(this);
    // Without mouse tracking, moves would reach PreviewMouseMove only with a button held.
    Preview->setMouseTracking(true);
    connect(Separation_droite, &QSplitter::splitterMoved, this,
            &TMxz_Viewer::Separation_droiteMoved);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TMxz_Viewer::Splitter1Moved);

    connect(action("Refresh1"), &QAction::triggered, this, &TMxz_Viewer::actualiser_series);
    connect(action("ActualisationdesAlbums1"), &QAction::triggered, this,
            &TMxz_Viewer::actualiser_albums);
    connect(action("Rechercherunesrie1"), &QAction::triggered, this, &TMxz_Viewer::ouvrir_recherche);
    connect(action("Reprendrelalecture1"), &QAction::triggered, this,
            &TMxz_Viewer::Reprendrelalecture1Click);
    connect(action("AideduViewer1"), &QAction::triggered, this, &TMxz_Viewer::AideduViewer1Click);
    connect(action("Gestiondespacks1"), &QAction::triggered, this, &TMxz_Viewer::chk_gest_packs);
    connect(Profils_, &QMenu::triggered, this,
            [this](QAction* a) { clic_menu_profil_dynamique(a->data().toString()); });

    // The album context menu.
    popup_album = new QMenu(this);
    popup_album->setObjectName(QStringLiteral("popup_album"));
    QAction* rename = popup_album->addAction(QStringLiteral("Renommer..."));
    rename->setObjectName(QStringLiteral("Renommer1"));
    QAction* source = popup_album->addAction(QString::fromUtf8("Source de l'album..."));
    source->setObjectName(QStringLiteral("Rpertoiresource1"));
    QAction* lu = popup_album->addAction(QStringLiteral("Marquer comme lu"));
    lu->setObjectName(QStringLiteral("Marquercommelu1"));
    QAction* non_lu = popup_album->addAction(QStringLiteral("Marquer comme non lu"));
    non_lu->setObjectName(QStringLiteral("Marquercommenonlu1"));
    connect(rename, &QAction::triggered, this, &TMxz_Viewer::Renommer1Click);
    connect(source, &QAction::triggered, this, &TMxz_Viewer::Rpertoiresource1Click);
    connect(lu, &QAction::triggered, this, &TMxz_Viewer::Marquercommelu1Click);
    connect(non_lu, &QAction::triggered, this, &TMxz_Viewer::Marquercommenonlu1Click);
    connect(popup_album, &QMenu::aboutToShow, this, &TMxz_Viewer::popup_albumPopup);
    ListAlbums->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListAlbums, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup_album->popup(ListAlbums->viewport()->mapToGlobal(pos)); });

    // The find dialog: downwards first, whole words not offered.
    RechercheSerie = new QDialog(this);
    RechercheSerie->setObjectName(QStringLiteral("RechercheSerie"));
    RechercheSerie->setWindowTitle(QStringLiteral("Rechercher"));
    auto* form = new QVBoxLayout(RechercheSerie);
    recherche_texte = new QLineEdit(RechercheSerie);
    recherche_texte->setObjectName(QStringLiteral("recherche_texte"));
    form->addWidget(recherche_texte);
    auto* options = new QHBoxLayout;
    auto* word = new QCheckBox(QStringLiteral("Mot entier"), RechercheSerie);
    // The whole-word option is shown but cannot be used.
    word->setEnabled(false);
    recherche_casse = new QCheckBox(QStringLiteral("Respecter la casse"), RechercheSerie);
    recherche_casse->setObjectName(QStringLiteral("recherche_casse"));
    auto* direction = new QGroupBox(QStringLiteral("Direction"), RechercheSerie);
    auto* dir_layout = new QHBoxLayout(direction);
    recherche_haut = new QRadioButton(QStringLiteral("Haut"), direction);
    recherche_haut->setObjectName(QStringLiteral("recherche_haut"));
    auto* down = new QRadioButton(QStringLiteral("Bas"), direction);
    down->setChecked(true);
    dir_layout->addWidget(recherche_haut);
    dir_layout->addWidget(down);
    options->addWidget(word);
    options->addWidget(recherche_casse);
    options->addWidget(direction);
    form->addLayout(options);
    auto* buttons = new QDialogButtonBox(RechercheSerie);
    QPushButton* find = buttons->addButton(QStringLiteral("Suivant"), QDialogButtonBox::AcceptRole);
    find->setObjectName(QStringLiteral("recherche_suivant"));
    find->setDefault(true);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    form->addWidget(buttons);
    connect(find, &QPushButton::clicked, this, &TMxz_Viewer::RechercheSerieFind);
    // Cancel only hides the dialog: it is kept, with its text and options, for the next search.
    connect(buttons, &QDialogButtonBox::rejected, RechercheSerie, &QDialog::hide);
}

bool TMxz_Viewer::eventFilter(QObject* watched, QEvent* e)
{
    // Preview events are watched but not consumed: they go on to the label.
    if (watched == Preview) {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            PreviewClick();
        else if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)
            PreviewMouseMove();
    }
    if (ListAlbums && watched == ListAlbums->viewport() && e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = bulle_album(ListAlbums->indexAt(help->pos()).row());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, ListAlbums->viewport());
        // The tool-tip event is always consumed; an album without ComicInfo data hides any tip
        // instead of showing the view's own.
        return true;
    }
    if (watched == ListAlbums && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consumed so the view does not also handle Enter.
            ouvrir_album_selectionne();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// Builds the callbacks an album scan uses: pack handling only when the option is checked and the
// album access exists, and CD albums of the Series selected when the callback runs (none when no
// Series is selected).
AlbumScanOptions TMxz_Viewer::album_scan_options()
{
    AlbumScanOptions options;
    if (action("Gestiondespacks1")->isChecked() && album_access_)
        options.gestion_packs = [this](const QString& path) {
            return Gestion_Packs(path, *album_access_);
        };
    // A recorded CD's albums of the selected Series.
    options.albums_bdlst = [this](const QString& catalogue_file) {
        const int row = serie_selectionnee();
        return row < 0
                   ? QList<ListItem>()
                   : cds_->ScanAlbumsBdlst(catalogue_file, catalogue_->series().item(row).caption);
    };
    return options;
}

int TMxz_Viewer::serie_selectionnee() const
{
    const QModelIndexList rows = ListSeries->selectionModel()->selectedRows();
    // The first selected row, or -1 when nothing is selected.
    return rows.isEmpty() ? -1 : rows.front().row();
}

int TMxz_Viewer::album_selectionne() const
{
    const QModelIndexList rows = ListAlbums->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void TMxz_Viewer::selectionner(QTreeView* list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    // The focus goes to the list so that, if the work is deferred, timerTimer replays the click on
    // this list.
    list->setFocus();
    // Selecting fires selectionChanged, so the list's SelectItem handler runs unless
    // dans_selection_ is set.
    list->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TMxz_Viewer::ListSeriesSelectItem()
{
    // Forgetting the cover makes the next album click load its cover even if it has the same name.
    couverture_courante.clear();
    if (dans_selection_ || serie_selectionnee() < 0)
        return;
    // Busy: the timer retries on each tick until the album access is free, then replays the click
    // on the focused list.
    if (album_access_ && album_access_->occupe()) {
        timer->start();
        return;
    }
    clic_serie();
}

void TMxz_Viewer::ListAlbumsSelectItem()
{
    if (dans_selection_ || album_selectionne() < 0)
        return;
    if (album_access_ && album_access_->occupe()) {
        timer->start();
        return;
    }
    clic_albums();
}

// Lists the selected Series' albums through the catalogue and shows its name and album count.
// dans_selection_ stops the album model's changes from firing album clicks, and depuis_serie tells
// clic_albums the selection came from a Series click.
void TMxz_Viewer::clic_serie()
{
    const int row = serie_selectionnee();
    if (row < 0)
        return;
    const QString caption = catalogue_->series().item(row).caption;
    depuis_serie = true;
    all_disabled_management();
    int n = 0;
    dans_selection_ = true;
    try {
        n = catalogue_->clic_serie(row, album_scan_options());
    } catch (...) {
    }
    dans_selection_ = false;
    all_enabled_management();
    if (n > 0) {
        Fichier->setText(texte_fichier(caption, n, messages));
    } else {
        Fichier->clear();
        // The Series was deleted: no other row may look selected, or clicking
        // it would not list its albums.
        ListSeries->selectionModel()->clear();
    }
    // The first album is selected, and so shown, unless focus_last_bd is choosing the album or a
    // CD scan is running.
    if (!focus_en_cours && !scan_cd_en_cours && catalogue_->albums().count() > 0)
        selectionner(ListAlbums, 0);
}

void TMxz_Viewer::clic_albums()
{
    const int row = album_selectionne();
    if (row < 0)
        return;
    const ListItem& it = catalogue_->albums().item(row);
    const QString c = QFileInfo(couverture_courante).completeBaseName();
    // After a Series click, an album whose name matches the cover already shown keeps it, with no
    // new decode.
    if (!(depuis_serie && c == it.caption)) {
        all_disabled_management();
        const QString locator = it.sub_item(1);
        // A "*" locator is an album of a recorded CD: its cover is read from the archive's image
        // copies.
        if (locator.startsWith(u'*')) {
            // A recorded CD's album: its cover copy, without touching the disc.
            Load_Img(ArchiveFolder(home_.archive_folder()).images(it.sub_item(2)) +
                     decoder_locator(locator).copie_couverture);
        } else {
            try {
                const QString cover = Jaquette_fichier(*album_access_, locator);
                // The ComicInfo data is kept by locator, for the tool tip and the status line.
                comic_infos.insert(locator,
                                   comic_info_album(locator, cover, album_access_->rep_travail()));
                // An empty cover path or "0" loads nothing and leaves couverture_courante as it
                // was.
                if (!cover.isEmpty() && cover != u"0") {
                    Load_Img(cover);
                    couverture_courante = cover;
                }
            } catch (...) {
            }
        }
        all_enabled_management();
        // The size of the picture shown: 0*0 for an empty one.
        const QSize shown = taille_couverture.isValid() ? taille_couverture : QSize(0, 0);
        // For example the resolution text followed by "800*1200".
        QString status = messages.str_resolution + u' ' + QString::number(shown.width()) + u'*' +
                         QString::number(shown.height());
        // What the album's ComicInfo.xml tells, on the same line.
        const QString about = resume_comic_info(comic_infos.value(locator));
        if (!about.isEmpty())
            status += QStringLiteral(" – ") + about;
        catalogue_->set_status(3, status);
    }
    depuis_serie = false;
}

QString TMxz_Viewer::bulle_album(int row) const
{
    // Rows outside the list, albums never clicked and empty ComicInfo data give no tip.
    if (row < 0 || row >= catalogue_->albums().count())
        return QString();
    const auto found = comic_infos.constFind(catalogue_->albums().item(row).sub_item(1));
    if (found == comic_infos.cend() || found->vide())
        return QString();
    return bulle_comic_info(*found, messages.libelles_comic_info());
}

// Rescans the active Profile and saves the new list; a failed save is reported as DiskFull once
// the cursors are back.
void TMxz_Viewer::actualiser_series()
{
    all_disabled_management();
    couverture_courante.clear();
    catalogue_->albums().clear();
    Fichier->clear();
    catalogue_->set_status(0, QStringLiteral("Loading ."));
    Status->repaint();
    Catalogue::StartupMessage m = Catalogue::StartupMessage::None;
    try {
        catalogue_->scanner_profil_actif();
        settings.mxz = catalogue_->profils_valeur();
        if (!catalogue_->sauver_liste_bds())
            m = Catalogue::StartupMessage::DiskFull;
        catalogue_->maj_cds_si_references();
        catalogue_->maj_taille_nb_total();
        catalogue_->SetSeriesIcon();
    } catch (...) {
    }
    all_enabled_management();
    show_startup_message(m);
}

void TMxz_Viewer::actualiser_albums()
{
    all_disabled_management();
    const int row = serie_selectionnee();
    if (row >= 0) {
        const ListItem serie = catalogue_->series().item(row);
        dans_selection_ = true;
        try {
            // The albums are rescanned from the Series' folder, held in its third sub item, with
            // dans_selection_ muting the selection handlers meanwhile.
            catalogue_->albums().set_items(Maj_Albums(serie.sub_item(2), album_scan_options()));
        } catch (...) {
        }
        dans_selection_ = false;
        // The stored count decides the wording: more than 1 takes the plural text, 0 and 1 the
        // singular.
        const qint64 stored = serie.sub_item(0).toLongLong();
        Fichier->setText(serie.caption + QStringLiteral(" - (") + serie.sub_item(0) + u' ' +
                         (stored > 1 ? messages.str_nb_albums : messages.str_nb_album) + u')');
    }
    catalogue_->set_status(3, QString());
    all_enabled_management();
}

void TMxz_Viewer::ouvrir_recherche()
{
    RechercheSerie->show();
    RechercheSerie->raise();
    // Open already, it may lie behind the main window: the keyboard goes
    // back to it.
    RechercheSerie->activateWindow();
    recherche_texte->setFocus();
}

void TMxz_Viewer::RechercheSerieFind()
{
    if (catalogue_->series().count() == 0)
        return;
    int selected = serie_selectionnee();
    // With no Series selected the search starts from the first row, which is selected.
    if (selected < 0) {
        selectionner(ListSeries, 0);
        selected = 0;
    }
    const SearchResult r =
        mxz::RechercheSerie(catalogue_->series().items(), selected, recherche_texte->text(),
                            !recherche_haut->isChecked(), recherche_casse->isChecked());
    if (r.row < 0) {
        // No match: the search's message shows over the find dialog.
        QMessageBox::information(RechercheSerie, QString(), r.message);
        return;
    }
    selectionner(ListSeries, r.row);
    scroll_albums(r.row, ListSeries);
}

void TMxz_Viewer::Renommer1Click()
{
    const int row = album_selectionne();
    if (row < 0)
        return;
    const ListItem it = catalogue_->albums().item(row);
    if (!renommage_possible(it.sub_item(1)))
        return;
    const QString path = decoder_nom(it.sub_item(1));
    const QString current = QFileInfo(path).fileName();
    bool ok = false;
    const QString answer = QInputDialog::getText(this, messages.str_title_rename, messages.str_rename,
                                                 QLineEdit::Normal, current, &ok);
    if (!ok)
        return;
    if (nom_album_interdit(answer)) {
        QMessageBox::critical(this, messages.str_erreur, messages.str_char_interdit);
        return;
    }
    if (answer == current)
        return;
    const QString renamed = renommer_album(path, answer);
    // An empty result leaves the list as it was.
    if (renamed.isEmpty())
        return;
    // The item leaves its row and comes back at its sorted place: the
    // selection passing over its neighbours on the way must not show their
    // covers, the one shown is still this album's.
    dans_selection_ = true;
    // The locator is updated first; set_caption then moves the row to its sorted place and gives
    // its new index.
    catalogue_->albums().set_sub_item(row, 1, encoder_nom(renamed));
    const int new_row =
        catalogue_->albums().set_caption(row, QFileInfo(renamed).completeBaseName());
    selectionner(ListAlbums, new_row);
    dans_selection_ = false;
}

void TMxz_Viewer::Rpertoiresource1Click()
{
    const int row = album_selectionne();
    if (row < 0)
        return;
    const ListItem& it = catalogue_->albums().item(row);
    const SourceAlbum s = source_album(it.sub_item(1), it.sub_item(2));
    QMessageBox::information(this, s.title, s.text);
}

void TMxz_Viewer::popup_albumPopup()
{
    const int row = album_selectionne();
    QAction* rename = findChild<QAction*>(QStringLiteral("Renommer1"));
    QAction* source = findChild<QAction*>(QStringLiteral("Rpertoiresource1"));
    rename->setVisible(row >= 0);
    source->setVisible(row >= 0);
    // An album is offered the marks it does not have.
    const EtatLecture etat = row >= 0 ? etat_album(row) : EtatLecture::NonLu;
    findChild<QAction*>(QStringLiteral("Marquercommelu1"))
        ->setVisible(row >= 0 && etat != EtatLecture::Lu);
    findChild<QAction*>(QStringLiteral("Marquercommenonlu1"))
        ->setVisible(row >= 0 && etat != EtatLecture::NonLu);
    if (row >= 0)
        rename->setEnabled(renommage_possible(catalogue_->albums().item(row).sub_item(1)));
}

QString TMxz_Viewer::derniere_serie_courante() const
{
    return dernier_lu.serie;
}

QString TMxz_Viewer::dernier_nom_courant() const
{
    return dernier_lu.nom;
}

// Selects the last album read: the first Series whose caption matches, then the first album of
// that name. focus_en_cours keeps clic_serie from selecting the first album meanwhile.
void TMxz_Viewer::focus_last_bd()
{
    focus_en_cours = true;
    const QString serie = derniere_serie_courante();
    const QList<ListItem>& series = catalogue_->series().items();
    for (int row = 0; row < series.size(); ++row) {
        if (series[row].caption != serie)
            continue;
        if (intro_affichee)
            barre_defilement();
        // Selecting the Series fills the album list through its selection handler before the
        // albums are searched.
        selectionner(ListSeries, row);
        scroll_albums(row, ListSeries);
        const QString nom = dernier_nom_courant();
        const QList<ListItem>& albums = catalogue_->albums().items();
        for (int a = 0; a < albums.size(); ++a) {
            if (albums[a].caption != nom)
                continue;
            selectionner(ListAlbums, a);
            scroll_albums(a, ListAlbums);
            Preview->setCursor(Qt::PointingHandCursor);
            Preview->setToolTip(messages.str_visualiser + QStringLiteral(" \"") + albums[a].caption +
                                QStringLiteral("\"..."));
            if (intro_affichee)
                barre_defilement();
            break;
        }
        break;
    }
    focus_en_cours = false;
}

void TMxz_Viewer::focus_active_items()
{
    // Scrolls each list's current row to the top.
    if (ListSeries->currentIndex().isValid())
        scroll_albums(ListSeries->currentIndex().row(), ListSeries);
    if (ListAlbums->currentIndex().isValid())
        scroll_albums(ListAlbums->currentIndex().row(), ListAlbums);
}

void TMxz_Viewer::scroll_albums(int row, QTreeView* list)
{
    // Out-of-range rows are ignored.
    if (row >= 0 && row < list->model()->rowCount())
        list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void TMxz_Viewer::clic_menu_profil_dynamique(const QString& caption)
{
    // Checking the menu again afterwards undoes the check the click itself toggled, even when no
    // Profile matched.
    const int k = catalogue_->profiles().find_by_caption(caption);
    if (k >= 0)
        profil_activer(k);
    menu_profils_cocher();
}

void TMxz_Viewer::profil_activer(int k)
{
    all_disabled_management();
    couverture_courante.clear();
    Fichier->clear();
    Catalogue::StartupMessage m = Catalogue::StartupMessage::None;
    try {
        m = catalogue_->profil_activer(k);
        settings.mxz = catalogue_->profils_valeur();
    } catch (...) {
    }
    menu_profils_cocher();
    all_enabled_management();
    show_startup_message(m);
}

void TMxz_Viewer::chk_gest_packs()
{
    // The current Series is listed again, so the pack option takes effect at once.
    clic_serie();
}

void TMxz_Viewer::Load_Img(const QString& path)
{
    try {
        QImage decoded;
        // Decode for the largest box the cover may take here.
        const QSize box(std::max(width() / 2, Panel_image->width()), Panel_image->height());
        // A cover that cannot be decoded clears the picture and its size, and the empty Preview
        // again covers the whole panel.
        if (!decoder_couverture(path, box, decoded)) {
            image_couverture = QImage();
            taille_couverture = QSize(0, 0);
            couverture_decodee_.clear();
            Preview->clear();
            Preview->setGeometry(Panel_image->rect());
            return;
        }
        image_couverture = decoded;
        taille_couverture = taille_image(path, decoded);
        couverture_decodee_ = path;
        // During a CD scan the cover is decoded but not shown.
        if (scan_cd_en_cours)
            return;
        DimensionsPreview();
        // The panel takes the colour of the cover's corner.
        const QImage shown = Preview->pixmap().toImage();
        // Pictures of 8 px or less in either direction leave the panel colour as it was.
        if (shown.width() > 8 && shown.height() > 8) {
            QPalette p = Panel_image->palette();
            p.setColor(QPalette::Window, shown.pixelColor(8, 8));
            Panel_image->setPalette(p);
        }
    } catch (...) {
    }
}

// Lays the decoded cover out in its panel and, when proportions are kept, sets the panel width the
// layout asks for. The previous picture height goes into the layout and is updated after each
// showing.
void TMxz_Viewer::DimensionsPreview()
{
    if (premier_demarrage)
        return;
    const bool keep = action("AffichagePhotosProportionnel1")->isChecked();
    Separation_droite->set_handles_locked(keep);
    if (image_couverture.isNull()) {
        // With no cover the picture still covers the whole panel, where a
        // click opens the selected album.
        Preview->setGeometry(Panel_image->rect());
        colonnes();
        return;
    }
    const CoverLayout l = mxz::DimensionsPreview(taille_couverture, Panel_image->size(), width(), keep,
                                                 hauteur_precedente_);
    // A cover decoded at a reduced scale is decoded again for a larger box.
    if ((l.image.width() > image_couverture.width() || l.image.height() > image_couverture.height()) &&
        image_couverture.size() != taille_couverture && !couverture_decodee_.isEmpty()) {
        QImage again;
        if (decoder_couverture(couverture_decodee_, l.image, again))
            image_couverture = again;
    }
    QImage shown;
    // When montrer_couverture fails, the previous picture and geometry stay.
    if (!montrer_couverture(image_couverture, l, qualite_liste, shown))
        return;
    if (keep && l.panel_width != Panel_image->width()) {
        const int total = Separation_droite->width();
        // The left side gets what remains after the cover panel and the handle: total 1000, panel
        // 400 and a 5 px handle give 595 and 400, never less than 1.
        Separation_droite->setSizes({std::max(total - l.panel_width - Separation_droite->handleWidth(), 1),
                                     l.panel_width});
    }
    Preview->setGeometry(QRect(l.position, l.image));
    Preview->setPixmap(QPixmap::fromImage(shown));
    hauteur_precedente_ = l.image.height();
    colonnes();
}

void TMxz_Viewer::chk_cons_prop()
{
    QAction* a = action("AffichagePhotosProportionnel1");
    // setChecked fires toggled, which locks or unlocks the handles, but not triggered, so the
    // cover is laid out here.
    a->setChecked(!a->isChecked());
    DimensionsPreview();
}

void TMxz_Viewer::PreviewClick()
{
    if (album_selectionne() >= 0)
        ouvrir_album_selectionne();
}

void TMxz_Viewer::PreviewMouseMove()
{
    // The window's wait cursor, set by all_disabled_management, tells whether the program is busy.
    const bool busy = cursor().shape() == Qt::WaitCursor;
    if (!((album_selectionne() >= 0 && !busy) || !couverture_courante.isEmpty())) {
        Preview->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
        Preview->setToolTip(QString());
        return;
    }
    if (album_selectionne() < 0) {
        QString base = QFileInfo(couverture_courante).completeBaseName();
        // A multi-part RAR's first part, "x.part1.rar", has the base name "x.part1"; dropping the
        // 6 characters ".part1" gives the album's "x".
        if (couverture_courante.endsWith(QStringLiteral(".rar")) && base.endsWith(QStringLiteral(".part1")))
            base.chop(6);
        const QList<ListItem>& albums = catalogue_->albums().items();
        for (int row = 0; row < albums.size(); ++row)
            if (albums[row].caption == base) {
                selectionner(ListAlbums, row);
                scroll_albums(row, ListAlbums);
                break;
            }
    }
    const int row = album_selectionne();
    if (row >= 0) {
        Preview->setCursor(Qt::PointingHandCursor);
        Preview->setToolTip(messages.str_visualiser + QStringLiteral(" \"") +
                            catalogue_->albums().item(row).caption + QStringLiteral("\"..."));
    } else {
        Preview->setCursor(Qt::ArrowCursor);
        Preview->setToolTip(QString());
    }
}

void TMxz_Viewer::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

// --- layout ratios, preference toggles, tray ---

void TMxz_Viewer::FormResize()
{
    // Not while closing, while the viewer is open or before the start-up load.
    if (fermeture_en_cours || visionneuse_ouverte || premier_demarrage)
        return;
    const bool placed = poser_panneau_albums();
    DimensionsPreview();
    // The ratios are read back from the panes: a 320 px cover panel in a 640 px window gives 0.5.
    ratio_image = double(Panel_image->width()) / std::max(width(), 1);
    // A height that could not be placed exactly leaves the album ratio as it was.
    if (placed)
        ratio_albums = double(Panel_mxz->height()) / std::max(height(), 1);
    status_bar();
}

bool TMxz_Viewer::poser_panneau_albums()
{
    // The album panel gets exactly its share of the window height, so that
    // the ratio read back is the one set (the splitter also holds the
    // handle and lies below the bars).
    const int panel = int(height() * ratio_albums);
    // For example height 600 and ratio 0.25 give a 150 px panel; a 520 px splitter with a 5 px
    // handle leaves 515, so the sizes are 365 and 150 and the result is true.
    const int total = Splitter1->height() - Splitter1->handleWidth();
    if (total > 0)
        Splitter1->setSizes({std::max(total - panel, 1), std::min(panel, total - 1)});
    // A panel at least as tall as the room is clipped to total-1 and false is returned, so
    // FormResize keeps the ratio instead of a clipped one.
    return total > 1 && panel < total;
}

void TMxz_Viewer::Separation_droiteMoved()
{
    if (premier_demarrage)
        return;
    ratio_image = double(Panel_image->width()) / std::max(width(), 1);
    DimensionsPreview();
}

void TMxz_Viewer::Splitter1Moved()
{
    // The ratio is taken against the whole window height, the measure poser_panneau_albums uses.
    if (!premier_demarrage)
        ratio_albums = double(Panel_mxz->height()) / std::max(height(), 1);
}

void TMxz_Viewer::LanczosClick()
{
    // Toggling fires the toggled handler, which sets qualite_liste; the same goes for the two
    // below.
    action("Lanczos")->toggle();
}

void TMxz_Viewer::chk_act_chargmt()
{
    action("Sauvegarderlaliste1")->toggle();
}

void TMxz_Viewer::chk_rep_rac()
{
    action("Sriesrpertoiresracines1")->toggle();
}

void TMxz_Viewer::build_tray()
{
    const auto t = [](const char* s) { return QString::fromUtf8(s); };
    popup_tray = new QMenu(this);
    popup_tray->setObjectName(QStringLiteral("popup_tray"));
    QAction* about = popup_tray->addAction(t("A propos de..."));
    about->setObjectName(QStringLiteral("Aproposde1"));
    // The about item and the separator after it are created but hidden.
    about->setVisible(false);
    popup_tray->addSeparator()->setVisible(false);
    QAction* reduire = popup_tray->addAction(t("Ré&duction"));
    reduire->setObjectName(QStringLiteral("Rduire1"));
    QAction* agrandir = popup_tray->addAction(t("&Agrandissement"));
    agrandir->setObjectName(QStringLiteral("Agrandire1"));
    popup_tray->addSeparator();
    QAction* fermer = popup_tray->addAction(t("Fermer MxzZuvariru"));
    fermer->setObjectName(QStringLiteral("Fermer1"));
    fermer->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(reduire, &QAction::triggered, this, &TMxz_Viewer::Rduire1Click);
    connect(agrandir, &QAction::triggered, this, &TMxz_Viewer::Agrandire1Click);
    connect(fermer, &QAction::triggered, this, &TMxz_Viewer::Fermer1Click);

    // Where the desktop has no tray, minimizing just minimizes.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Mxz Zuvariru"));
    TrayIcon->setContextMenu(popup_tray);
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
                    TrayRestore();
            });
    TrayIcon->show();
}

bool TMxz_Viewer::cache_dans_tray() const
{
    return TrayIcon && TrayIcon->isVisible();
}

void TMxz_Viewer::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Minimized, the program leaves the task bar and lives in the tray.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && cache_dans_tray() &&
        !fermeture_en_cours)
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
}

void TMxz_Viewer::TrayRestore()
{
    Agrandire1Click();
    // The viewer, when open, comes back over the main window, on the whole
    // screen as it was opened, with the keyboard.
    if (visionneuse_ouverte && visualisation)
        visualisation->revenir();
}

void TMxz_Viewer::Rduire1Click()
{
    showMinimized();
    // Without a tray the window stays minimised in the task bar, so it remains reachable.
    if (cache_dans_tray())
        hide();
}

void TMxz_Viewer::Agrandire1Click()
{
    // Only the minimised bit is cleared, so a window maximised before it was minimised comes back
    // maximised.
    const Qt::WindowStates state = windowState() & ~Qt::WindowMinimized;
    setWindowState(state);
    show();
    raise();
    activateWindow();
}

void TMxz_Viewer::Fermer1Click()
{
    // Start-up must run to its end before the program can close.
    if (!premier_demarrage)
        quitter();
}

} // namespace mxz
