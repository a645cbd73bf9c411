/*
 * Runs the full-screen album viewer with two drawing surfaces that take turns: one shows the
 * current screen while the hidden one holds the neighbour screen drawn in advance. changer_page is
 * the hub: it moves curseur_page, shows the prepared surface or draws the target at once, then
 * calls itself to prepare the next neighbour. Archive albums are extracted on a worker thread
 * whose queued reports carry extraction_no_, and moves made meanwhile are kept as an aimed screen
 * shown once its files exist. Settings pass between reglages and the host's AppSettings, and most
 * outside actions go through the hote callbacks.
 */
#include "viewer/visualisation_form.h"

#include "album/album_access.h"
#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/cover.h"
#include "album/album_opening.h"
#include "album/imaging/image_decoder.h"
#include "album/suivi_extraction.h"
#include "album/work_folder.h"
#include "app/app_settings.h"
#include "i18n/message_table.h"
#include "platform/ini_file.h"
#include "viewer/nfo_form.h"
#include "viewer/sauver_planche_form.h"
#include "viewer/save_page.h"
#include "viewer/surface_form.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace mxz {

// One drawing surface: its panel, image control and three labels, the
// unaltered page and what was drawn from it.
struct TVisualisation::Surface
{
    // Black panel that holds the image control; it ignores the mouse so presses reach the window
    // behind it.
    QWidget* panel = nullptr;
    ImageSurface* image = nullptr;
    EtiquetteRotative* serie = nullptr;
    EtiquetteRotative* album = nullptr;
    EtiquetteRotative* page = nullptr;
    QImage originale;       // as decoded (a spread in double-page mode)
    PageDessinee dessin;    // as shown
    // This is a screen number, not a page number: in double-page mode screen 2 holds zero-based
    // pages 3 and 4.
    int index = -1;         // screen it holds, -1 none
    float zoom = 1.0f;      // zoom this page was drawn at
    int decalage = 0;       // scroll offset of this surface
    bool incomplete = false; // prepared before all its pages were extracted
    // Colour offsets already applied to `dessin` (red, blue, green).
    int applique[3] = {0, 0, 0};
};

namespace {

const QString kComicSans = QStringLiteral("Comic Sans MS");

// Sizes are in pixels (21, 16 and 15 below), so the labels do not follow the screen's DPI setting.
QFont police_etiquette(int pixels)
{
    QFont f(kComicSans);
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// Sets the Window role and turns on auto-fill; a plain QWidget does not paint its palette
// background without it.
void peindre(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QPixmap image_de_chargement()
{
    // Three dots on a dark plate: shown while an album is being opened.
    QPixmap pm(120, 40);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 39), 8, 8);
    p.setBrush(QColor(255, 255, 0));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(36 + i * 24, 20), 6, 6);
    return pm;
}

} // namespace

TVisualisation::TVisualisation(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Visualisation"));
    setWindowTitle(QString());
    // Application-modal: the program's other windows take no input while the viewer is shown.
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    construire();
}

// The worker thread captures this and posts calls back to it, so it is stopped and joined before
// anything is freed. The Surface structs are owned here, while their widgets are children of the
// dialog.
TVisualisation::~TVisualisation()
{
    arreter_extraction();
    delete surfaces_[0];
    delete surfaces_[1];
}

// Builds the widget tree: two side strips that take clicks, two surfaces stacked in the same
// place, the loading picture, three timers and the menu. Sizes and places are set later by
// FormActivate and montrer_surface.
void TVisualisation::construire()
{
    peindre(this, Qt::black);
    const auto panneau_lateral = [this](const char* name) {
        auto* w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        peindre(w, Qt::black);
        w->setCursor(Qt::PointingHandCursor);
        // Presses on the strips reach eventFilter, which turns them into page moves.
        w->installEventFilter(this);
        // The strips are one pixel wide until a page is drawn; montrer_surface then widens them to
        // the drawn page's margin.
        w->resize(1, w->height());
        return w;
    };
    left = panneau_lateral("left");
    right = panneau_lateral("right");
    // Their hints, shown only while the page is turned sideways.
    left->setProperty("bulle", QStringLiteral("Page précédente..."));
    right->setProperty("bulle", QStringLiteral("Page suivante..."));

    const auto surface = [this](const char* panel_name, const char* image_name,
                                const char* serie_name, const char* album_name,
                                const char* page_name) {
        auto* s = new Surface;
        s->panel = new QWidget(this);
        s->panel->setObjectName(QString::fromLatin1(panel_name));
        s->panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        peindre(s->panel, Qt::black);
        s->image = new ImageSurface(s->panel);
        s->image->setObjectName(QString::fromLatin1(image_name));
        // The control keeps a pointer to this surface's dessin.image, so a redraw into dessin
        // shows at the next paint without setting the image again.
        s->image->set_image(&s->dessin.image);
        const auto etiquette = [&](const char* name, int px) {
            // The labels are children of the image control, so they are hidden and shown along
            // with its panel.
            auto* e = new EtiquetteRotative(s->image);
            e->setObjectName(QString::fromLatin1(name));
            e->setFont(police_etiquette(px));
            e->hide();
            return e;
        };
        s->serie = etiquette(serie_name, 21);
        s->album = etiquette(album_name, 16);
        s->page = etiquette(page_name, 15);
        s->panel->hide();
        return s;
    };
    // cible_ and visible_ are indexes into this array, and the two surfaces swap the visible and
    // prepared roles as pages turn.
    surfaces_[0] = surface("Panel_Img_tmp", "Img_tmp", "serie_lb", "album_lb", "Vis_pag");
    surfaces_[1] = surface("Panel_View", "View", "serie_lb2", "album_lb2", "Vis_pag2");
    // The named members below point at the same widgets as the surfaces and own nothing.
    Panel_Img_tmp = surfaces_[0]->panel;
    Img_tmp = surfaces_[0]->image;
    serie_lb = surfaces_[0]->serie;
    album_lb = surfaces_[0]->album;
    Vis_pag = surfaces_[0]->page;
    Panel_View = surfaces_[1]->panel;
    View = surfaces_[1]->image;
    serie_lb2 = surfaces_[1]->serie;
    album_lb2 = surfaces_[1]->album;
    Vis_pag2 = surfaces_[1]->page;

    Loading_Picture = new QLabel(this);
    Loading_Picture->setObjectName(QStringLiteral("Loading_Picture"));
    image_chargement_ = image_de_chargement();
    Loading_Picture->setPixmap(image_chargement_);
    Loading_Picture->resize(image_chargement_.size());
    Loading_Picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    Loading_Picture->hide();

    timer_pag = new QTimer(this);
    timer_pag->setObjectName(QStringLiteral("timer_pag"));
    // Its timeout hides the labels (timer_pagTimer); timer_pag is mostly restarted with
    // start(4000).
    timer_pag->setInterval(4000);
    connect(timer_pag, &QTimer::timeout, this, &TVisualisation::timer_pagTimer);
    Timer_slide = new QTimer(this);
    Timer_slide->setObjectName(QStringLiteral("Timer_slide"));
    // The slide show's default pause is 4 s; lire_reglages replaces it with the stored duration
    // when that is positive.
    Timer_slide->setInterval(4000);
    connect(Timer_slide, &QTimer::timeout, this, &TVisualisation::Timer_slideTimer);
    timer_chang_page = new QTimer(this);
    timer_chang_page->setObjectName(QStringLiteral("timer_chang_page"));
    // Started at the end of every change that runs to its end. The 10 ms timeout performs a queued
    // jump, clears occupe and replays input held back during the opening.
    timer_chang_page->setInterval(10);
    connect(timer_chang_page, &QTimer::timeout, this, &TVisualisation::timer_chang_pageTimer);

    construire_menu();
}

// Creates a menu item. When the item has a shortcut it is also added to the dialog, so the window
// answers the key with the menu closed. Triggering it clears menu_ouvert, then calls the member
// slot.
QAction* TVisualisation::ajouter_action(QMenu* menu, const char* name, const QString& text,
                                        const QKeySequence& key, void (TVisualisation::*slot)(),
                                        bool checkable)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // Shortcuts work with the menu closed.
        addAction(a);
    }
    // commande_menu runs first, so a command picked from the menu does not leave menu_ouvert set;
    // otherwise the next click would only clear that flag.
    connect(a, &QAction::triggered, this, [this, slot] {
        commande_menu();
        (this->*slot)();
    });
    menu->addAction(a);
    return a;
}

// Looks up an action by object name among the dialog's descendants and returns nullptr for an
// unknown name. Callers dereference the result directly, so names must match those given in
// construire_menu.
QAction* TVisualisation::action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

// The object names given here are the keys that action() and keyPressEvent use. The texts are in
// French.
void TVisualisation::construire_menu()
{
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    const auto sous_menu = [this](QMenu* parent, const char* name, const QString& text) {
        QMenu* m = parent->addMenu(text);
        m->setObjectName(QString::fromLatin1(name));
        // The submenu's action gets the same name, so findChild<QAction*> can reach it.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    using V = TVisualisation;
    QMenu* bd = sous_menu(Menu, "InformationsurlaBd2", QStringLiteral("Bd active"));
    // An item of the menu's design that is never shown; its caption is
    // still translated.
    auto* infos_bd = new QAction(QStringLiteral("Informations sur la bd"), this);
    infos_bd->setObjectName(QStringLiteral("Informationsurlabd1"));
    infos_bd->setVisible(false);
    ajouter_action(bd, "ListesdesfichierscomposantlabdL1", QStringLiteral("Liste des pages"), {},
                   &V::montrer_liste_pages);
    ajouter_action(bd, "Nfoassocilabdsiprsent1", QStringLiteral("Nfo associé"), {}, &V::montrer_nfo);
    QMenu* prefs = sous_menu(Menu, "Prfrences1", QStringLiteral("Préférences"));
    // This item is built by hand because it has no slot. It starts checked, and its trigger only
    // stores the new state in the settings.
    QAction* num = new QAction(QStringLiteral("Affichage du numero de chaque page"), this);
    num->setObjectName(QStringLiteral("affnumpag"));
    num->setCheckable(true);
    num->setChecked(true);
    connect(num, &QAction::triggered, this, [this] {
        commande_menu();
        ranger_reglages();
    });
    prefs->addAction(num);
    ajouter_action(prefs, "Lanczos", QStringLiteral("Affichage de qualité (plus lent)"), {},
                   &V::qualite_basculer, true);
    ajouter_action(Menu, "Enregistrerlaplanche1", QStringLiteral("Enregistrer la planche..."),
                   QKeySequence(Qt::CTRL | Qt::Key_S), &V::sauver_planche);
    Menu->addSeparator();
    QMenu* nav = sous_menu(Menu, "Planches1", QStringLiteral("Navigation"));
    ajouter_action(nav, "Planchesuivante1", QStringLiteral("Planche suivante"), {}, &V::page_suivante);
    ajouter_action(nav, "Plancheprcdente1", QStringLiteral("Planche précédente"), {},
                   &V::page_precedente_menu);
    nav->addSeparator();
    ajouter_action(nav, "Sautde10pagesenavant1", QStringLiteral("Saut de 10 pages en avant"), {},
                   &V::dix_pages_avant);
    ajouter_action(nav, "Sautde10pagesenarrire1", QStringLiteral("Saut de 10 pages en arrière"), {},
                   &V::dix_pages_arriere);
    nav->addSeparator();
    ajouter_action(nav, "Couverture1", QStringLiteral("Couverture"), {}, &V::premiere_page);
    ajouter_action(nav, "Dernirepage1", QStringLiteral("Dernière  page"), {}, &V::derniere_page);
    nav->addSeparator();
    ajouter_action(nav, "DroiteAGauche", QStringLiteral("Lecture de droite à gauche"),
                   QKeySequence(Qt::CTRL | Qt::Key_J), &V::sens_basculer, true);
    QMenu* def = sous_menu(Menu, "Defilements", QStringLiteral("Défilements"));
    ajouter_action(def, "Dfilementbaspagesuivante1", QStringLiteral("Défilement bas + page suivante"),
                   {}, &V::espace);
    ajouter_action(def, "Dfilementhautpageprcdente1",
                   QStringLiteral("Défilement haut + page précédente"), {}, &V::touche_c);
    QMenu* diapo = sous_menu(Menu, "Diaporama1", QStringLiteral("Diaporama"));
    ajouter_action(diapo, "SlideShow1", QStringLiteral("Diaporama"), QKeySequence(Qt::CTRL | Qt::Key_D),
                   &V::diaporama, true);
    ajouter_action(diapo, "Dure1", QStringLiteral("Durée..."), {}, &V::duree_diaporama);
    Menu->addSeparator();
    QMenu* opt = sous_menu(Menu, "Optionsgraphiques1", QStringLiteral("Options graphiques"));
    ajouter_action(opt, "FitWidth1", QStringLiteral("Toujours élargir"),
                   QKeySequence(Qt::CTRL | Qt::Key_E), &V::toujours_elargir, true);
    opt->addSeparator();
    ajouter_action(opt, "Positionnormale1", QStringLiteral("Position normale"),
                   QKeySequence(Qt::CTRL | Qt::Key_N), &V::rotation_normale, true);
    ajouter_action(opt, "Rotation901", QStringLiteral("Rotation à gauche"),
                   QKeySequence(Qt::CTRL | Qt::Key_L), &V::rotation_gauche, true);
    ajouter_action(opt, "Rotationdroite1", QStringLiteral("Rotation à droite"),
                   QKeySequence(Qt::CTRL | Qt::Key_R), &V::rotation_droite, true);
    ajouter_action(opt, "DoublePage", QStringLiteral("Double Page"),
                   QKeySequence(Qt::CTRL | Qt::Key_B), &V::double_page_basculer, true);
    QMenu* coul = sous_menu(Menu, "Couleurs1", QStringLiteral("Couleurs / Lumière"));
    ajouter_action(coul, "Dfaut1", QStringLiteral("(0) Paramètres par défaut"), {},
                   &V::parametres_par_defaut);
    coul->addSeparator();
    QMenu* rouge = sous_menu(coul, "Rouge1", QStringLiteral("Rouge"));
    ajouter_action(rouge, "Rouge2", QStringLiteral("(1) Rouge -"), {}, &V::rouge_moins);
    ajouter_action(rouge, "Rouge3", QStringLiteral("(4) Rouge +"), {}, &V::rouge_plus);
    QMenu* vert = sous_menu(coul, "Vert1", QStringLiteral("Vert"));
    ajouter_action(vert, "Bleu4", QStringLiteral("(3) Vert -"), {}, &V::vert_moins);
    ajouter_action(vert, "Bleu5", QStringLiteral("(6) Vert +"), {}, &V::vert_plus);
    QMenu* bleu = sous_menu(coul, "Bleu1", QStringLiteral("Bleu"));
    ajouter_action(bleu, "Bleu2", QStringLiteral("(2) Bleu -"), {}, &V::bleu_moins);
    ajouter_action(bleu, "Bleu3", QStringLiteral("(5) Bleu +"), {}, &V::bleu_plus);
    QMenu* lum = sous_menu(coul, "Lumire1", QStringLiteral("Lumière"));
    ajouter_action(lum, "Lumire2", QStringLiteral("(*) Lumière -"), {}, &V::lumiere_moins);
    ajouter_action(lum, "Lumire3", QStringLiteral("(/) Lumière +"), {}, &V::lumiere_plus);
    QMenu* zoom = sous_menu(Menu, "Loupe1", QStringLiteral("Zoom"));
    ajouter_action(zoom, "Zoommoins1", QStringLiteral("(-)  Zoom -"), {}, &V::zoom_moins);
    ajouter_action(zoom, "Zoomplus1", QStringLiteral("(+) Zoom +"), {}, &V::zoom_plus);
    ajouter_action(zoom, "Zoompardfaut1", QStringLiteral("(9)  Zoom par défaut"), {},
                   &V::zoom_defaut_menu);
    Menu->addSeparator();
    ajouter_action(Menu, "AideduViewer1", QStringLiteral("Aide du Viewer..."),
                   QKeySequence(Qt::Key_F1), &V::montrer_aide);
    Menu->addSeparator();
    ajouter_action(Menu, "mMinimiser1", QStringLiteral("Minimiser"), {}, &V::minimiser);
    ajouter_action(Menu, "SortirduViewer1", QStringLiteral("Sortir du Viewer"),
                   QKeySequence(Qt::Key_F12), &V::fermer_visionneuse);
    // The three rotation items are checkable but not grouped; rotation_choisie keeps just one of
    // them checked.
    action("Positionnormale1")->setChecked(true);
}

// --- opening -------------------------------------------------------------

QSize TVisualisation::taille_ecran() const
{
    // Order of choice: a forced size, then the geometry of the window's own screen, then the
    // primary screen, and 800×600 when there is no screen.
    if (ecran_force_.isValid())
        return ecran_force_;
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        return s->geometry().size();
    return QSize(800, 600);
}

// Shows the window, then runs the opening directly instead of waiting for an activation event.
void TVisualisation::afficher()
{
    montrer_fenetre();
    FormActivate();
}

void TVisualisation::revenir()
{
    // Brings back only a viewer the host marks as open; with no flag pointer it does nothing.
    if (!hote.visionneuse_ouverte || !*hote.visionneuse_ouverte)
        return;
    montrer_fenetre();
    setFocus(Qt::ActiveWindowFocusReason);
}

void TVisualisation::montrer_fenetre()
{
    // A forced size gives a plain window of that size, not full screen.
    if (ecran_force_.isValid()) {
        resize(ecran_force_);
        show();
    } else {
        // Placed on the whole screen first: an X server with no window
        // manager ignores the full-screen state and keeps the old place.
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            setGeometry(s->geometry());
        showFullScreen();
    }
    // The offscreen platform used by tests cannot stack windows.
    if (QGuiApplication::platformName() != u"offscreen")
        raise();
    activateWindow();
}

// Each activation while visible calls FormActivate. When the host provides visionneuse_ouverte,
// later calls return at once; without it, each activation opens the album again.
bool TVisualisation::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    return QDialog::event(e);
}

// Reads the viewer's section of the INI file into the host's AppSettings, then copies those values
// into reglages and the menu check marks. Without settings only the check marks are refreshed from
// the current reglages.
void TVisualisation::lire_reglages(bool avec_fichier)
{
    if (hote.settings && !hote.fichier_reglages.isEmpty()) {
        const IniFile ini(hote.fichier_reglages);
        hote.settings->read_viewer(ini);
        // The language is the viewer's to read only in a run started with a
        // file, where the main window never reads its own settings.  In a
        // normal run the main window holds the language the user chose, which
        // may differ from the stored one until the program ends.
        if (avec_fichier && hote.langue_courante)
            *hote.langue_courante = ini.read_string(u"langue", u"langue", QStringLiteral("English"));
    }
    if (hote.settings) {
        const AppSettings& s = *hote.settings;
        reglages.elargir = s.elargir;
        reglages.rouge = s.rouge;
        reglages.vert = s.vert;
        reglages.bleu = s.bleu;
        // Only rotations 1 and 2 are kept; any other stored value becomes 0 (upright).
        reglages.rotation = (s.rotation_90 == 1 || s.rotation_90 == 2) ? s.rotation_90 : 0;
        reglages.qualite = s.viewer_lanczos;
        reglages.double_page = s.double_page;
        reglages.largeur_dessin = s.lg_zoom;
        // A zero or negative stored duration keeps the current slide interval.
        if (s.duree_timer > 0)
            Timer_slide->setInterval(s.duree_timer);
        action("affnumpag")->setChecked(s.affnumpag);
    }
    action("FitWidth1")->setChecked(reglages.elargir);
    action("Lanczos")->setChecked(reglages.qualite);
    action("DoublePage")->setChecked(reglages.double_page);
}

// Copies reglages, the slide interval and the page-number option into the host's AppSettings in
// memory and sets viewer_read. Nothing is written to a file here.
void TVisualisation::ranger_reglages()
{
    if (!hote.settings)
        return;
    AppSettings& s = *hote.settings;
    s.elargir = reglages.elargir;
    s.rouge = reglages.rouge;
    s.vert = reglages.vert;
    s.bleu = reglages.bleu;
    s.rotation_90 = reglages.rotation;
    s.viewer_lanczos = reglages.qualite;
    s.double_page = reglages.double_page;
    s.lg_zoom = reglages.largeur_dessin;
    s.duree_timer = Timer_slide->interval();
    s.affnumpag = action("affnumpag")->isChecked();
    s.viewer_read = true;
}

bool TVisualisation::affnumpag() const
{
    return action("affnumpag")->isChecked();
}

// Opens the album in numbered steps: set the open flag, read settings if due, show a black screen
// with the loading picture, set label texts, get the page list or start the worker for archives,
// then show the first screen through changer_page.
void TVisualisation::FormActivate()
{
    bool* ouverte = hote.visionneuse_ouverte;
    bool local_ouverte = false;
    // Without a host flag a local false flag is used, so this guard never returns early.
    if (!ouverte)
        ouverte = &local_ouverte;
    if (*ouverte)
        return;
    *ouverte = true;
    // A run counts as started with a file when the argument exists, is not empty and does not
    // start with a space.
    const bool avec_fichier = hote.fichier_argument && !hote.fichier_argument->startsWith(u' ') &&
                              !hote.fichier_argument->isEmpty();
    bool a_lire = hote.reglages_visu_a_lire ? *hote.reglages_visu_a_lire : true;
    // In such a run, with settings already read, this returns with the open flag set and nothing
    // opened.
    if (avec_fichier && !a_lire)
        return;
    if (a_lire) {
        lire_reglages(avec_fichier);
        if (avec_fichier && hote.appliquer_langue)
            hote.appliquer_langue();
        // A stored sideways rotation is checked in the menu and applied; upright needs nothing,
        // since Positionnormale1 is checked when the menu is built.
        if (reglages.rotation == 1 || reglages.rotation == 2) {
            const char* names[] = {"Positionnormale1", "Rotation901", "Rotationdroite1"};
            for (int i = 0; i < 3; ++i)
                action(names[i])->setChecked(i == reglages.rotation);
            appliquer_rotation();
        }
        if (hote.reglages_visu_a_lire)
            *hote.reglages_visu_a_lire = false;
        // The values just read are stored back at once in their normalised form; for example, an
        // invalid rotation is stored as 0.
        ranger_reglages();
    }

    try {
        // 3. A clean black screen with the loading picture.
        const QSize ecran = taille_ecran();
        if (size() != ecran)
            resize(ecran);
        // The same dialog serves every album, so the per-album state below is reset before each
        // opening.
        premier_affichage = true;
        ouverture_ = true;
        entrees_differees_.clear();
        // occupe stays true until timer_chang_page fires after the first change, and ouverture_
        // stays true until the opening ends; meanwhile garder queues moves.
        occupe = true;
        saut_demande = false;
        fermeture_visu = false;
        prepa_en_cours = false;
        sens_avant = true;
        reglages.zoom = 1.0f;
        Timer_slide->stop();
        timer_chang_page->stop();
        action("SlideShow1")->setChecked(false);
        menu_ouvert = false;
        crans_molette = 0;
        cumul_molette_ = 0;
        decalage = 0;
        curseur_page = -1;
        page_affichee = 0;
        fichier_nfo.clear();
        liste_pages.clear();
        nb_pages = 0;
        curseur_attente();
        for (Surface* s : surfaces_) {
            s->panel->hide();
            s->serie->hide();
            s->album->hide();
            s->page->hide();
            s->originale = QImage();
            s->dessin = PageDessinee{};
            s->index = -1;
            s->zoom = 1.0f;
            s->decalage = 0;
            s->image->set_decalage(QPoint());
            std::fill(std::begin(s->applique), std::end(s->applique), 0);
        }
        // A margin of 1 matches the 1-pixel strips until a page is drawn.
        marge = 1;
        left->setGeometry(0, 0, 1, ecran.height());
        right->setGeometry(ecran.width() - 1, 0, 1, ecran.height());
        couleur_fond_fenetre(Qt::black);
        Loading_Picture->move((ecran.width() - Loading_Picture->width()) / 2,
                              (ecran.height() - Loading_Picture->height()) / 2);
        Loading_Picture->show();
        Loading_Picture->raise();
        repaint();
        // The window has just been asked for: let it appear with the
        // loading picture before the album is read (no input is taken).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        // 4. Label texts.
        const QString serie = hote.dernier ? hote.dernier->serie : QString();
        const QString nom = hote.dernier ? hote.dernier->nom : QString();
        const QString str_ser = hote.messages ? hote.messages->str_ser : QStringLiteral("Série :");
        const QString str_alb = hote.messages ? hote.messages->str_alb : QStringLiteral("Album : ");
        for (Surface* s : surfaces_) {
            s->serie->set_texte(str_ser + u' ' + serie);
            s->album->set_texte(str_alb + u' ' + nom);
        }
        timer_pag->stop();
        timer_pag->setInterval(6000);

        // 5-7. The album's pages.
        arreter_extraction();
        // In resume mode the host's last album and its stored page are used; otherwise the album
        // selected in the host.
        const bool reprise = hote.mode_reprise && hote.mode_reprise();
        QString locator;
        page_depart_ = 0;
        depart_au_plus_loin_ = false;
        if (reprise && hote.dernier) {
            locator = hote.dernier->dir;
            page_depart_ = hote.dernier->page;
            // A stored page past the album's end (the album changed since)
            // opens its last page rather than nothing.
            depart_au_plus_loin_ = page_depart_ > 0;
        } else if (hote.album_selectionne) {
            locator = hote.album_selectionne();
        }
        // Else where the album was left when last read.
        if (page_depart_ <= 0 && hote.page_retenue && !locator.isEmpty())
            page_depart_ = std::max(0, hote.page_retenue(locator));
        locator_ouvert_ = locator;
        couverture_montree_.clear();
        // The reading direction is kept per album and is asked of the host by locator.
        droite_a_gauche_ = hote.lecture_droite_a_gauche && !locator.isEmpty() &&
                           hote.lecture_droite_a_gauche(locator);
        action("DroiteAGauche")->setChecked(droite_a_gauche_);
        // Page 1 is shown ahead of the extraction only when the reading starts at the first page.
        if (hote.acces && !locator.isEmpty() && page_depart_ <= 0)
            montrer_couverture_d_abord(locator);
        if (hote.acces && !locator.isEmpty()) {
            // The archive kinds are extracted on the worker thread and the opening returns here.
            // The first screen then comes from liste_prevue, fichier_extrait or extraction_finie.
            // Other kinds are opened synchronously in this thread.
            switch (album_kind(decoder_locator(locator).fichier)) {
            case AlbumKind::Zip:
            case AlbumKind::Rar:
            case AlbumKind::SevenZip:
            case AlbumKind::Tar:
            case AlbumKind::Ace:
                demarrer_extraction(locator);
                return;
            default:
                break;
            }
            AlbumOuvert ouvert = ouvrir_album(*hote.acces, locator);
            album_visu = ouvert.album_visu;
            mode_extraction = ouvert.mode;
            liste_pages = std::move(ouvert.pages);
            fichier_nfo = ouvert.fichier_nfo;
        }
        // Screen count. In double-page mode it is the last page's screen plus one: 7 pages give
        // ecran_de_page(6) = 3, so 4 screens (1, 2-3, 4-5, 6-7).
        nb_pages = reglages.double_page ? ecran_de_page(nombre_pages_reelles() - 1) + 1
                                        : nombre_pages_reelles();
        // Without this, an empty list would still count one screen in double-page mode, because
        // ecran_de_page(-1) is 0.
        if (liste_pages.isEmpty())
            nb_pages = 0;
        // The cursor sits one before the start screen because an immediate forward change adds one
        // before showing.
        curseur_page = ecran_depart(nombre_pages_reelles()) - 1;

        // 8. The first page.
        changer_page(true, 0, 0, true);
    } catch (...) {
        // An exception during the opening only restores the cursor; the window is left as it
        // stands.
        curseur_normal();
    }
}

// Turns the stored start page into a screen. A page past the end gives the last page when
// depart_au_plus_loin_ is set, otherwise page 0. For example, stored page 60 of a 48-page album
// gives page 47 or page 0.
int TVisualisation::ecran_depart(int pages) const
{
    int page = page_depart_;
    if (page >= pages)
        page = depart_au_plus_loin_ ? pages - 1 : 0;
    return ecran_de_page(std::max(0, page));
}

// --- the extraction ----------------------------------------------------------

void TVisualisation::demarrer_extraction(const QString& locator)
{
    // Starts the worker for an archive. Each queued call it posts carries the new extraction
    // number, so posts left by an earlier worker are ignored. The worker sends the planned page
    // list first, then one report per written file, and the final result last.
    AlbumAccess* acces = hote.acces;
    const quint64 no = ++extraction_no_;
    extraction_en_cours_ = true;
    // Until the first screen is ready, moves are collected as an aimed screen instead of being
    // performed.
    premier_ecran_attendu_ = true;
    intention_ = -1;
    pas_differes_ = 0;
    ecran_differe_ = -1;
    fichiers_ecrits_.clear();
    arret_extraction_ = false;
    // "comp" stands until the worker's result replaces it; page_prete and preparer_page only treat
    // "pdf" differently.
    mode_extraction = QStringLiteral("comp");
    album_visu = acces->rep_travail();
    // Messages are shown by this thread, in the order they were raised.
    avertir_avant_ = acces->avertisseur();
    // Warnings raised on the worker are posted to this thread in order. Each is shown by the
    // previous handler if there was one, otherwise by avertir; warnings from an older extraction
    // number are dropped.
    acces->set_avertir([this, no](const QString& texte, const QString& titre) {
        QMetaObject::invokeMethod(
            this,
            [this, no, texte, titre] {
                if (no != extraction_no_)
                    return;
                if (avertir_avant_)
                    avertir_avant_(texte, titre);
                else
                    avertir(texte, titre);
            },
            Qt::QueuedConnection);
    });
    // reserver(true) here is matched by reserver(false) in arreter_extraction or in
    // extraction_finie.
    acces->reserver(true);
    // The thread captures this; arreter_extraction, also called from the destructor, joins it
    // before the viewer is destroyed.
    extracteur_ = std::thread([this, no, acces, locator] {
        AlbumOuvert ouvert;
        try {
            // Each written file is posted to fichier_extrait; the stop flag is handed to the
            // tracker.
            SuiviExtraction suivi(
                [this, no](const QString& path) {
                    QMetaObject::invokeMethod(
                        this, [this, no, path] { fichier_extrait(no, path); }, Qt::QueuedConnection);
                },
                &arret_extraction_);
            const AlbumLocator loc = decoder_locator(locator);
            // The planned list is posted before any file is written, so the viewer learns the page
            // count and file names early.
            const QStringList prevues = acces->pages_prevues(loc.fichier, loc.dossier_pack);
            QMetaObject::invokeMethod(
                this, [this, no, prevues] { liste_prevue(no, prevues); }, Qt::QueuedConnection);
            if (!arret_extraction_)
                ouvert = ouvrir_album(*acces, locator);
        } catch (...) {
            // After a failure the result is empty, and extraction_finie then compares an empty
            // page list with the planned one.
            ouvert = AlbumOuvert{};
        }
        QMetaObject::invokeMethod(
            this, [this, no, ouvert] { extraction_finie(no, ouvert); }, Qt::QueuedConnection);
    });
}

// Stops and joins a running worker, then bumps extraction_no_ so the calls it already queued are
// ignored when they run. It also restores the previous warning handler and releases the
// reservation. Does nothing when no thread is joinable, for example after extraction_finie has
// joined it.
void TVisualisation::arreter_extraction()
{
    if (!extracteur_.joinable())
        return;
    arret_extraction_ = true;
    extracteur_.join();
    // What the worker still posted is dropped.
    ++extraction_no_;
    extraction_en_cours_ = false;
    premier_ecran_attendu_ = false;
    intention_ = -1;
    if (hote.acces) {
        hote.acces->set_avertir(avertir_avant_);
        hote.acces->reserver(false);
    }
}

// A page is ready when no extraction runs, in PDF mode where preparer_page extracts pages on
// demand, or once its file has been reported written.
bool TVisualisation::page_prete(int page) const
{
    return !extraction_en_cours_ || mode_extraction == u"pdf" ||
           fichiers_ecrits_.contains(liste_pages.value(page));
}

// A screen with no pages, for example one out of range, counts as ready.
bool TVisualisation::ecran_pret(int ecran) const
{
    for (int p : pages_ecran(ecran))
        if (!page_prete(p))
            return false;
    return true;
}

// First report from the worker: the planned list gives the page count, and ecran_initial folds in
// the moves made so far to pick the screen to aim at. An empty list is ignored and the opening
// keeps waiting.
void TVisualisation::liste_prevue(quint64 no, const QStringList& pages)
{
    if (no != extraction_no_ || fermeture_visu || pages.isEmpty())
        return;
    liste_pages = pages;
    nb_pages = reglages.double_page ? ecran_de_page(nombre_pages_reelles() - 1) + 1
                                    : nombre_pages_reelles();
    intention_ = ecran_initial();
    suivre_intention();
}

// Each written file may complete the aimed screen or the hidden neighbour that was drawn before
// its pages existed.
void TVisualisation::fichier_extrait(quint64 no, const QString& path)
{
    if (no != extraction_no_ || fermeture_visu)
        return;
    fichiers_ecrits_.insert(path);
    suivre_intention();
    rafraichir_preparee();
}

// Final result: join the finished thread, release the access object, then take the real list. When
// it equals the planned list, the pending aim is just followed. Otherwise entries that failed are
// missing, indexes shift, and the screen is found again by file name.
void TVisualisation::extraction_finie(quint64 no, const AlbumOuvert& ouvert)
{
    if (no != extraction_no_)
        return;
    if (extracteur_.joinable())
        extracteur_.join();
    extraction_en_cours_ = false;
    if (hote.acces) {
        hote.acces->set_avertir(avertir_avant_);
        hote.acces->reserver(false);
    }
    if (fermeture_visu)
        return;
    // With no change running and no first screen pending, the opening ends here; otherwise
    // timer_chang_page ends it.
    if (!occupe && !premier_ecran_attendu_)
        ouverture_ = false;
    album_visu = ouvert.album_visu;
    mode_extraction = ouvert.mode;
    fichier_nfo = ouvert.fichier_nfo;
    // A first screen still pending with no aimed screen falls through so that it is shown now from
    // the real list.
    if (ouvert.pages == liste_pages && !(premier_ecran_attendu_ && intention_ < 0)) {
        suivre_intention();
        rafraichir_preparee();
        return;
    }
    // Entries that could not be read are missing from the real list: the
    // page on screen, or the one asked for, keeps its file.
    const bool voulu_par_intention = intention_ >= 0;
    const int intention_voulue = intention_;
    const QList<int> montrees = pages_ecran(page_affichee - 1);
    // The file to keep: the aimed screen's first page, else the first page on screen, else none.
    const QString voulu = intention_ >= 0 ? liste_pages.value(premiere_page_reelle(intention_))
                          : montrees.isEmpty() ? QString()
                                               : liste_pages.value(montrees.first());
    liste_pages = ouvert.pages;
    nb_pages = reglages.double_page ? ecran_de_page(nombre_pages_reelles() - 1) + 1
                                    : nombre_pages_reelles();
    if (liste_pages.isEmpty())
        nb_pages = 0;
    intention_ = -1;
    if (premier_ecran_attendu_) {
        premier_ecran_attendu_ = false;
        curseur_page = ecran_initial() - 1;
        sens_avant = true;
        changer_page(true, 0, 0, true);
        return;
    }
    // A page asked for that could not be read gives way to the one that
    // now stands in its place.
    const qsizetype trouve = liste_pages.indexOf(voulu);
    // Example: aimed page 30 and its file is gone. The list shrinks from 48 to 47 pages, so page
    // min(30, 46) = 30 is shown. With no aimed screen and no match, page 0 is shown.
    const int page = trouve >= 0          ? int(trouve)
                     : voulu_par_intention ? std::min(premiere_page_reelle(intention_voulue),
                                                      nombre_pages_reelles() - 1)
                                           : 0;
    montrer_ecran(ecran_de_page(std::max(0, page)));
}

// Predicts, without changing anything, the screen that changer_page(avant, delta, immediat) would
// show, or -1 when it would show none. A non-immediate change shows the prepared neighbour, which
// lies one step behind the moved cursor; hence c - 1 going forward and c + 1 going back.
int TVisualisation::ecran_vise(bool avant, int delta, bool immediat) const
{
    int c = curseur_page + delta;
    const bool direct = immediat || prepa_en_cours;
    if (avant) {
        // Turning round takes one extra step, as changer_page does, because the cursor points at
        // the neighbour prepared on the other side of the screen shown.
        if (!sens_avant && c < nb_pages - 1)
            ++c;
        if (c >= nb_pages)
            return -1;
        ++c;
        const int e = direct ? c : c - 1;
        return e >= 0 && e < nb_pages ? e : -1;
    }
    if (sens_avant && c > 0)
        --c;
    if (c < 0)
        return -1;
    --c;
    const int e = direct ? c : c + 1;
    return e >= 0 && e < nb_pages ? e : -1;
}

// Records the screen to show with a wait cursor, and shows it at once if its files are already
// written.
void TVisualisation::demander_ecran(int ecran)
{
    intention_ = ecran;
    curseur_attente();
    suivre_intention();
}

// Merges moves made before the page count was known: an absolute target (kDerniere is the last
// screen) or the start screen, plus the steps taken, clamped to the screens. Example: start 0 and
// PageDown twice give 20, clamped to 9 in a 10-screen album. Both pending values are consumed.
int TVisualisation::ecran_initial()
{
    const int base = ecran_differe_ == kDerniere ? nb_pages - 1
                     : ecran_differe_ >= 0       ? ecran_differe_
                                                 : ecran_depart(nombre_pages_reelles());
    const int ecran = std::clamp(base + pas_differes_, 0, std::max(0, nb_pages - 1));
    ecran_differe_ = -1;
    pas_differes_ = 0;
    return ecran;
}

// Moves are collected while an extraction runs and either the first screen or an aimed screen is
// still pending.
bool TVisualisation::differer() const
{
    return extraction_en_cours_ && (premier_ecran_attendu_ || intention_ >= 0);
}

// Absolute target; it is kept for later while the page count is still unknown.
void TVisualisation::viser(int ecran)
{
    if (nb_pages <= 0 || liste_pages.isEmpty()) {
        ecran_differe_ = ecran;
        pas_differes_ = 0;
        return;
    }
    demander_ecran(ecran == kDerniere ? nb_pages - 1 : std::clamp(ecran, 0, nb_pages - 1));
}

// Steps count from the aimed screen when one is pending, so repeated presses add up; otherwise
// from the zero-based screen on display.
void TVisualisation::avancer_intention(int pas)
{
    if (nb_pages <= 0 || liste_pages.isEmpty()) {
        pas_differes_ += pas;
        return;
    }
    const int depuis = intention_ >= 0 ? intention_ : page_affichee - 1;
    demander_ecran(std::clamp(depuis + pas, 0, nb_pages - 1));
}

// Shows the aimed screen once all its pages are written. The opening's first screen goes through a
// full immediate change, or reuses the page 1 already on screen; later screens go through
// montrer_ecran.
void TVisualisation::suivre_intention()
{
    if (intention_ < 0 || !ecran_pret(intention_))
        return;
    const int ecran = intention_;
    intention_ = -1;
    if (premier_ecran_attendu_) {
        premier_ecran_attendu_ = false;
        // The early page 1 can serve as screen 0 only if it came from the list's first file and
        // the visible surface still holds it with index -1.
        if (ecran == 0 && !couverture_montree_.isEmpty() &&
            couverture_montree_ == liste_pages.value(0) && visible().index == -1 &&
            !visible().originale.isNull()) {
            premier_ecran_depuis_couverture();
            return;
        }
        curseur_page = ecran - 1;
        sens_avant = true;
        changer_page(true, 0, 0, true);
        return;
    }
    montrer_ecran(ecran);
}

void TVisualisation::premier_ecran_depuis_couverture()
{
    // Page 1 is on screen already, read alone from the same file: it becomes
    // the first screen as it is (its decoding and drawing are not done a
    // second time), with its labels, and the next screen is prepared.
    occupe = true;
    // The visible surface already holds page 1, so it receives the labels and the index of screen
    // 0.
    Surface& s = visible();
    s.index = 0;
    s.incomplete = false;
    cible_ = visible_;
    // Cursor 0 and page 1 are the state an immediate change to screen 0 leaves.
    curseur_page = 0;
    page_affichee = 1;
    sens_avant = true;
    texte_page(s);
    placer_etiquettes(s);
    timer_pag->stop();
    for (Surface* t : surfaces_) {
        t->serie->show();
        t->album->show();
        t->page->show();
    }
    premier_affichage = false;
    timer_pag->start(4000);
    Loading_Picture->hide();
    repaint();
    emit page_montree(page_affichee);
    // The neighbour, as the second step of a change prepares it.
    prepa_en_cours = true;
    // dans_changement_ makes changer_page skip its extraction check, so the neighbour is prepared
    // instead of being asked for. The previous value is restored afterwards.
    const bool garde = dans_changement_;
    dans_changement_ = true;
    changer_page(true, 0, 0, false);
    dans_changement_ = garde;
}

// Example after backward moves, screen 5: the cursor goes to 4, then 3, and changer_page steps it
// to 4 when turning round, then to 5, which it shows.
void TVisualisation::montrer_ecran(int ecran)
{
    // A forward jump to the screen, shown at once.
    curseur_page = ecran - 1;
    if (!sens_avant)
        --curseur_page;
    changer_page(true, 0, 0, true);
}

// Redraws the hidden neighbour once the files missing when it was drawn have been written. cible_
// points at it for preparer_page's drawing and is restored afterwards.
void TVisualisation::rafraichir_preparee()
{
    Surface& p = *surfaces_[1 - visible_];
    if (!p.incomplete || p.index < 0 || p.index >= nb_pages || !ecran_pret(p.index))
        return;
    const int garde = cible_;
    cible_ = 1 - visible_;
    preparer_page(p, p.index);
    cible_ = garde;
}

void TVisualisation::montrer_couverture_d_abord(const QString& locator)
{
    // Page 1 is read alone and shown at once; the album is extracted while
    // it is on screen (extracting a whole archive takes far longer than one
    // page).  The opening then draws page 1 again from the extracted album
    // and goes on as usual.  PDF albums read page by page anyway.
    try {
        // Returns without showing anything for a PDF album, a cover name that is empty or "0", or
        // a cover that fails to decode; any exception is swallowed, and in all these cases the
        // normal opening goes on.
        if (kind_from_name(decoder_locator(locator).fichier) == AlbumKind::Pdf)
            return;
        const QString fichier = Jaquette_fichier(*hote.acces, locator);
        if (fichier.isEmpty() || fichier == u"0")
            return;
        // Drawn on the hidden surface and then shown, so the loading picture gives way to the page
        // in one step.
        cible_ = 1 - visible_;
        Surface& s = cible();
        if (!convertir_image_bmp(s.originale, fichier) || s.originale.isNull())
            return;
        // Index -1 marks the drawing as not yet a screen; suivre_intention checks this before
        // reusing it.
        s.index = -1;
        dessiner_page(s.originale);
        positionner_defilement(s, 0);
        montrer_surface(s);
        reappliquer_couleurs();
        Loading_Picture->hide();
        repaint();
        // Remembered so the first screen can reuse this drawing if the album's first file turns
        // out to be the same.
        couverture_montree_ = fichier;
        emit page_montree(1);
    } catch (...) {
    }
}

// --- screens and pages ---------------------------------------------------

int TVisualisation::ecran_de_page(int page) const
{
    // Page to screen. Single-page mode maps each page to its own screen; double-page mode maps 0
    // to 0, 1 and 2 to 1, 3 and 4 to 2. Negative pages give 0.
    if (!reglages.double_page || page <= 0)
        return std::max(page, 0);
    // The cover stands alone; then pages go by two.
    return (page + 1) / 2;
}

int TVisualisation::premiere_page_reelle(int ecran) const
{
    // The inverse: screen 2 starts at zero-based page 3.
    if (!reglages.double_page || ecran <= 0)
        return std::max(ecran, 0);
    return ecran * 2 - 1;
}

QList<int> TVisualisation::pages_ecran(int ecran) const
{
    // Stops at the real page count, so with an even count the last spread holds one page: 6 pages
    // put only page 5 on screen 3.
    const int n = nombre_pages_reelles();
    QList<int> res;
    if (ecran < 0)
        return res;
    const int p = premiere_page_reelle(ecran);
    if (p < n)
        res << p;
    if (reglages.double_page && ecran > 0 && p + 1 < n)
        res << p + 1;
    return res;
}

// --- surfaces --------------------------------------------------------------

TVisualisation::Surface& TVisualisation::cible()
{
    // The surface being drawn into; dessiner_page and reappliquer_couleurs act on it, and
    // changer_page moves cible_ between the two.
    return *surfaces_[cible_];
}

TVisualisation::Surface& TVisualisation::autre()
{
    return *surfaces_[1 - cible_];
}

TVisualisation::Surface& TVisualisation::visible()
{
    return *surfaces_[visible_];
}

const TVisualisation::Surface& TVisualisation::visible() const
{
    return *surfaces_[visible_];
}

const QImage& TVisualisation::dessin_affiche() const
{
    return visible().dessin.image;
}

float TVisualisation::zoom_affiche() const
{
    return visible().zoom;
}

const QImage& TVisualisation::page_affichee_originale() const
{
    return visible().originale;
}

// The screen held by the hidden surface, or -1 when it holds none.
int TVisualisation::page_preparee() const
{
    const Surface& s = *surfaces_[1 - visible_];
    return s.index;
}

QPoint TVisualisation::position_affichee() const
{
    return visible().dessin.position;
}

bool TVisualisation::surface_visible_est_view() const
{
    return visible_ == 1;
}

// The colour goes to the window, both strips, both panels and both image controls, so no strip of
// another colour frames the page.
void TVisualisation::couleur_fond_fenetre(const QColor& c)
{
    peindre(this, c);
    peindre(left, c);
    peindre(right, c);
    for (Surface* s : surfaces_) {
        peindre(s->panel, c);
        s->image->set_fond(c);
    }
}

// Lays out and shows s: the strips become as wide as the drawn page's margin (at least 1), and the
// panel sits between them. The other surface is then hidden and s recorded as visible. The strips'
// tooltips apply only while the page is turned.
void TVisualisation::montrer_surface(Surface& s)
{
    const QSize ecran = taille_ecran();
    marge = s.dessin.marge;
    const int m = std::max(1, marge);
    left->setGeometry(0, 0, m, ecran.height());
    right->setGeometry(ecran.width() - m, 0, m, ecran.height());
    // The panel starts right after the left strip; its size comes from zone_surface.
    const QRect zone(QPoint(m, 0), zone_surface(ecran, marge));
    s.panel->setGeometry(zone);
    s.image->setGeometry(0, 0, zone.width(), zone.height());
    s.panel->show();
    s.panel->raise();
    Surface& o = (&s == surfaces_[0]) ? *surfaces_[1] : *surfaces_[0];
    o.panel->hide();
    visible_ = (&s == surfaces_[0]) ? 0 : 1;
    left->setToolTip(reglages.rotation != 0 ? left->property("bulle").toString() : QString());
    right->setToolTip(reglages.rotation != 0 ? right->property("bulle").toString() : QString());
}

// Double-page labels show real pages: screen 2 of 7 pages reads "4-5/7". Single-page labels read
// screen and count, for example "7/48".
void TVisualisation::texte_page(Surface& s)
{
    QString t;
    if (reglages.double_page) {
        const QList<int> p = pages_ecran(page_affichee - 1);
        if (p.size() == 2)
            t = QString::number(p[0] + 1) + u'-' + QString::number(p[1] + 1);
        else
            t = QString::number(p.isEmpty() ? page_affichee : p[0] + 1);
        t += u'/' + QString::number(nombre_pages_reelles());
    } else {
        t = QString::number(page_affichee) + u'/' + QString::number(nb_pages);
    }
    s.page->set_texte(t);
}

void TVisualisation::placer_etiquettes(Surface& s)
{
    const QSize ecran = taille_ecran();
    // Rotation 1 turns the labels 90° so they read upwards; rotation 2 turns them 270° so they
    // read downwards.
    const int angle = reglages.rotation == 1 ? 90 : reglages.rotation == 2 ? 270 : 0;
    // The places come from the page drawn in the surface, whatever size the
    // surface still has from the page it held before.
    const auto placer = [&](EtiquetteRotative* e, Etiquette kind) {
        e->set_angle(angle);
        const QSize taille = taille_etiquette(e->mesure(), reglages.rotation);
        const QPoint p = place_etiquette_sur_page(kind, reglages.rotation, ecran, s.dessin, taille);
        e->setGeometry(QRect(p, taille));
    };
    placer(s.page, Etiquette::Page);
    placer(s.serie, Etiquette::Serie);
    placer(s.album, Etiquette::Album);
}

// After a page turn only the page number shows, and only when affnumpag is checked; timer_pag
// hides it 4 s later. The series and album labels are hidden here.
void TVisualisation::regle_numero_page(Surface& s)
{
    if (affnumpag()) {
        s.serie->hide();
        s.album->hide();
        s.page->show();
        s.page->raise();
        timer_pag->start(4000);
    } else {
        s.serie->hide();
        s.album->hide();
        s.page->hide();
    }
}

// The length along the scroll direction: height when upright, width when turned.
int TVisualisation::etendue_affichee() const
{
    const QImage& img = visible().dessin.image;
    return reglages.rotation == 0 ? img.height() : img.width();
}

int TVisualisation::etendue_fenetre() const
{
    const QSize e = taille_ecran();
    return reglages.rotation == 0 ? e.height() : e.width();
}

bool TVisualisation::defilable() const
{
    return etendue_affichee() > etendue_fenetre();
}

// Upright, the bitmap is drawn higher by the offset. Rotation 1 moves it left and rotation 2 moves
// it right, since ImageSurface subtracts the offset from the place.
void TVisualisation::appliquer_decalage(Surface& s)
{
    QPoint d;
    if (reglages.rotation == 0)
        d = QPoint(0, s.decalage);
    else if (reglages.rotation == 1)
        d = QPoint(s.decalage, 0);
    else
        d = QPoint(-s.decalage, 0);
    s.image->set_decalage(d);
    s.image->update();
}

// Mode 0 starts at offset 0. Mode 1 starts at the far end, so a page reached by scrolling back
// shows its end first. Example: a 3000-pixel drawing in a 1080-pixel window gives offset 1919.
void TVisualisation::positionner_defilement(Surface& s, int mode)
{
    s.decalage = 0;
    if (mode == 1) {
        const QImage& img = s.dessin.image;
        const int ext = reglages.rotation == 0 ? img.height() : img.width();
        const int fen = etendue_fenetre();
        if (ext > fen)
            s.decalage = ext - fen - 1;
        crans_molette = 0;
    }
    decalage = s.decalage;
    appliquer_decalage(s);
}

// Draws the screen into s. Each page file comes from the list, or is extracted on demand for PDF;
// an unreadable page gives a null image. A spread is built by dessiner_double_page, with its
// second page kept for redrawing. A single page goes through dessiner_page, which draws into
// cible(), so callers point cible_ at s first.
void TVisualisation::preparer_page(Surface& s, int ecran)
{
    s.index = ecran;
    // A screen drawn before its files exist is marked so that rafraichir_preparee draws it again
    // later.
    s.incomplete = extraction_en_cours_ && !ecran_pret(ecran);
    s.originale = QImage();
    const QList<int> pages = pages_ecran(ecran);
    QList<QImage> images;
    for (int p : pages) {
        QImage img;
        try {
            QString fichier;
            if (mode_extraction == u"pdf") {
                if (hote.acces)
                    fichier = hote.acces->extraire_page_pdf(p, album_visu);
            } else {
                fichier = liste_pages.value(p);
            }
            if (!fichier.isEmpty() && fichier != u"0")
                convertir_image_bmp(img, fichier);
        } catch (...) {
            img = QImage();
        }
        images << img;
    }
    if (reglages.double_page && ecran > 0) {
        // Right to left, the earlier page is on the right.
        const QImage gauche = images.value(droite_a_gauche_ ? 1 : 0);
        const QImage droite = images.value(droite_a_gauche_ ? 0 : 1);
        s.originale = gauche;
        s.dessin = dessiner_double_page(gauche, droite, taille_ecran(), reglages);
        s.zoom = reglages.zoom;
        // The unaltered copy of a spread is the spread itself at scale 1.
        seconde_page_[&s == surfaces_[0] ? 0 : 1] = droite;
    } else {
        s.originale = images.value(0);
        dessiner_page(s.originale);
    }
    // A fresh drawing has no colour offsets yet; reappliquer_couleurs then applies the whole of
    // reglages.
    std::fill(std::begin(s.applique), std::end(s.applique), 0);
    s.image->update();
}

// Draws into the target surface with the current reglages, recording the zoom it was drawn at and
// the bitmap's place.
void TVisualisation::dessiner_page(const QImage& page)
{
    Surface& s = cible();
    mxz::dessiner_page(page, taille_ecran(), reglages, s.dessin);
    s.zoom = reglages.zoom;
    s.image->set_place(s.dessin.position);
    std::fill(std::begin(s.applique), std::end(s.applique), 0);
}

// --- the page change -----------------------------------------------------

void TVisualisation::changer_page(bool avant, int delta, int mode_defilement, bool immediat)
{
    // Moves the cursor one screen (plus delta). A non-immediate move shows the prepared neighbour
    // at once; an immediate move draws the target and then shows it. An immediate move then calls
    // itself non-immediately to prepare the next neighbour in the same direction.
    if (extraction_en_cours_ && !dans_changement_) {
        // While the album is extracted, a screen not yet written (or not
        // yet prepared) is asked for rather than shown empty.  The change's
        // own preparation of the next screen is not such a move.
        const int vise = ecran_vise(avant, delta, immediat);
        if (premier_ecran_attendu_) {
            if (vise >= 0)
                demander_ecran(vise);
            return;
        }
        if (vise >= 0) {
            const Surface& p = *surfaces_[1 - visible_];
            const bool preparee =
                immediat || prepa_en_cours || (p.index == vise && !p.incomplete);
            if (!ecran_pret(vise) || !preparee) {
                demander_ecran(vise);
                return;
            }
        }
    }
    occupe = true;
    // Restores dans_changement_ on every exit from this scope, early return and exception
    // included, so nested calls made from here skip the extraction check.
    struct Dedans
    {
        bool& drapeau;
        const bool avant;
        ~Dedans() { drapeau = avant; }
    } dedans{dans_changement_, dans_changement_};
    dans_changement_ = true;
    try {
        // With no extraction of its own and the access object busy, the move is put off:
        // sens_differe keeps the direction, and the host is asked to try again later.
        if (!extraction_en_cours_ && hote.acces && hote.acces->occupe()) {
            sens_differe = avant;
            if (hote.reessayer_plus_tard)
                hote.reessayer_plus_tard();
            timer_chang_page->start();
            return;
        }
        curseur_page += delta;
        bool valide;
        if (avant) {
            // Changing direction takes one extra step because the cursor points at the neighbour
            // prepared on the other side.
            if (!sens_avant && curseur_page < nb_pages - 1)
                ++curseur_page;
            sens_avant = true;
            valide = curseur_page < nb_pages;
            if (valide) {
                ++curseur_page;
                // page_affichee is 1-based. An immediate change shows the cursor's screen; a
                // non-immediate one shows the prepared screen one step behind it.
                if (!prepa_en_cours)
                    page_affichee = immediat ? curseur_page + 1 : curseur_page;
            }
        } else {
            if (sens_avant && curseur_page > 0)
                --curseur_page;
            sens_avant = false;
            valide = curseur_page >= 0;
            if (valide) {
                --curseur_page;
                if (!prepa_en_cours)
                    page_affichee = immediat ? curseur_page + 1 : curseur_page + 2;
            }
        }
        if (valide) {
            curseur_attente();
            if (immediat || prepa_en_cours) {
                cible_ = 1 - visible_;
            } else {
                // The prepared page goes on screen at once.
                if (mode_defilement == 1)
                    crans_molette = 0;
                // The hidden surface, which holds the prepared neighbour, is laid out, labelled
                // and shown. cible_ then flips to the newly hidden surface, which receives the
                // next neighbour below.
                cible_ = 1 - visible_;
                Surface& s = cible();
                positionner_defilement(s, mode_defilement);
                texte_page(s);
                montrer_surface(s);
                placer_etiquettes(s);
                regle_numero_page(s);
                reappliquer_couleurs();
                cible_ = 1 - visible_;
                repaint();
                emit page_montree(page_affichee);
            }
            // Past either end nothing is prepared, and the surface is marked as holding no screen.
            if (curseur_page >= 0 && curseur_page < nb_pages)
                preparer_page(cible(), curseur_page);
            else
                cible().index = -1;
            // A non-immediate call ends with the hidden surface's labels off and cible_ back on
            // the visible surface.
            if (!immediat) {
                Surface& s = cible();
                s.serie->hide();
                s.album->hide();
                s.page->hide();
                cible_ = visible_;
                prepa_en_cours = false;
            } else {
                prepa_en_cours = true;
                Surface& s = cible();
                texte_page(s);
                positionner_defilement(s, mode_defilement);
                montrer_surface(s);
                placer_etiquettes(s);
                reappliquer_couleurs();
                timer_pag->stop();
                // The opening's first screen also shows the series and album labels, for 4 s.
                if (premier_affichage) {
                    for (Surface* t : surfaces_) {
                        t->serie->show();
                        t->album->show();
                        t->page->show();
                    }
                    premier_affichage = false;
                    timer_pag->start(4000);
                } else {
                    regle_numero_page(s);
                }
                Loading_Picture->hide();
                repaint();
                emit page_montree(page_affichee);
                changer_page(avant, 0, 0, false);
            }
        }
    } catch (...) {
    }
    // Each change that gets here restarts timer_chang_page; its timeout ends the busy state.
    curseur_normal();
    garder_focus();
    timer_chang_page->start();
}

// Runs 10 ms after a change. It performs a jump queued by sauter_a, the NFO window or
// parametres_par_defaut, then clears occupe and ends the opening unless extraction is pending.
// Held input is then replayed in order until one entry makes the viewer busy again.
void TVisualisation::timer_chang_pageTimer()
{
    if (saut_demande) {
        saut_demande = false;
        // As in montrer_ecran, a cursor facing backward loses one more step before the forward
        // change.
        if (!sens_avant)
            --curseur_page;
        try {
            changer_page(true, 0, 0, true);
        } catch (...) {
            curseur_normal();
        }
    }
    timer_chang_page->stop();
    occupe = false;
    if (!extraction_en_cours_ && !premier_ecran_attendu_)
        ouverture_ = false;
    // Input kept during the opening, in the order it came.
    while (!occupe && !entrees_differees_.isEmpty())
        entrees_differees_.takeFirst()();
}

// Holds input back while busy during the opening or an extraction, and returns true when the
// caller must stop. At most 64 entries are kept; later input is dropped but still reported as
// held.
bool TVisualisation::garder(std::function<void()> entree)
{
    if (!occupe || !(ouverture_ || extraction_en_cours_))
        return false;
    if (entrees_differees_.size() < 64)
        entrees_differees_.append(std::move(entree));
    return true;
}

// Hides the series and album labels if they show, and the page labels, on both surfaces.
void TVisualisation::timer_pagTimer()
{
    if (visible().serie->isVisible()) {
        timer_pag->setInterval(4000);
        for (Surface* s : surfaces_) {
            s->serie->hide();
            s->album->hide();
        }
    }
    for (Surface* s : surfaces_)
        s->page->hide();
}

void TVisualisation::curseur_attente()
{
    setCursor(Qt::WaitCursor);
}

void TVisualisation::curseur_normal()
{
    setCursor(Qt::ArrowCursor);
    left->setCursor(Qt::PointingHandCursor);
    right->setCursor(Qt::PointingHandCursor);
}

void TVisualisation::garder_focus()
{
    // No click is injected: the viewer keeps the keyboard by activating itself.
    if (isVisible() && !QApplication::activeModalWidget()) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

// --- moves -----------------------------------------------------------------

void TVisualisation::page_suivante()
{
    // Order: held during the opening, collected as an aim during extraction, otherwise performed
    // unless busy or on the last screen. The move is immediate only after backward moves, when no
    // forward neighbour is prepared.
    if (garder([this] { page_suivante(); }))
        return;
    if (differer()) {
        avancer_intention(1);
        return;
    }
    if (!occupe && page_affichee < nb_pages)
        changer_page(true, 0, 0, !sens_avant);
}

void TVisualisation::page_precedente(int mode_defilement)
{
    if (garder([this, mode_defilement] { page_precedente(mode_defilement); }))
        return;
    if (differer()) {
        avancer_intention(-1);
        return;
    }
    // For the same reason, a backward move is immediate when the last move was forward. Mode 1
    // shows the end of the previous page.
    if (!occupe && page_affichee > 1)
        changer_page(false, 0, mode_defilement, sens_avant);
}

void TVisualisation::page_precedente_menu()
{
    page_precedente(0);
}

// Cursor -1 followed by an immediate forward change shows screen 0. Facing backward the cursor
// starts at -2, because changer_page adds a step when turning round.
void TVisualisation::premiere_page()
{
    if (differer()) {
        viser(0);
        return;
    }
    // Nothing to do on screen 0 (page_affichee 1) or before any page is shown.
    if (page_affichee < 2)
        return;
    curseur_page = sens_avant ? -1 : -2;
    changer_page(true, 0, 0, true);
}

void TVisualisation::derniere_page()
{
    if (differer()) {
        viser(kDerniere);
        return;
    }
    if (page_affichee >= nb_pages)
        return;
    // An immediate backward change to screen nb_pages - 1. Facing forward, nb_pages + 1 loses two
    // steps (turning round, then the move); facing backward, nb_pages loses one.
    curseur_page = sens_avant ? nb_pages + 1 : nb_pages;
    changer_page(false, 0, 0, true);
}

void TVisualisation::dix_pages_avant()
{
    if (differer()) {
        avancer_intention(10);
        return;
    }
    // page_affichee is 1-based. Example: on 5 the target is 15, index 14, so the cursor goes to 13
    // before the forward step (one less when facing backward). A target past the end goes to the
    // last screen.
    const int cible_page = page_affichee + 10;
    if (cible_page > nb_pages) {
        derniere_page();
        return;
    }
    // A forward jump to index cible_page - 1.
    curseur_page = cible_page - 2;
    if (!sens_avant)
        --curseur_page;
    changer_page(true, 0, 0, true);
}

void TVisualisation::dix_pages_arriere()
{
    if (differer()) {
        avancer_intention(-10);
        return;
    }
    const int cible_page = page_affichee - 10;
    if (cible_page < 1) {
        premiere_page();
        return;
    }
    // A backward jump to index cible_page - 1.
    curseur_page = cible_page - 1 + (sens_avant ? 2 : 1);
    // Example: on 15 the target is 5, index 4. Facing forward the cursor was set to 6 and loses
    // two steps; facing backward it was set to 5 and loses one.
    changer_page(false, 0, 0, true);
}

// Takes a zero-based page, not a screen, and converts it; the jump runs from timer_chang_page's
// timeout, not at once.
void TVisualisation::sauter_a(int index)
{
    curseur_page = ecran_de_page(index) - 1;
    saut_demande = true;
    timer_chang_page->start();
}

// Scrolls by n within the page, stops at the end, and turns the page when already there. Example:
// end 1920, offset 1900, n 36 gives offset 1920, and the next call turns the page.
void TVisualisation::defiler_avant(int n)
{
    if (!defilable())
        return;
    Surface& s = visible();
    const int fin = etendue_affichee() - etendue_fenetre();
    if (decalage + n < fin) {
        decalage += n;
    } else if (decalage == fin) {
        page_suivante();
        return;
    } else {
        decalage = fin;
    }
    s.decalage = decalage;
    appliquer_decalage(s);
}

// Going back: stops at 0 first, and the next call turns back a page, shown from its end.
void TVisualisation::defiler_arriere(int n)
{
    if (!defilable())
        return;
    Surface& s = visible();
    if (n < decalage) {
        decalage -= n;
    } else if (decalage != 0) {
        decalage = 0;
    } else {
        page_precedente(1);
        return;
    }
    s.decalage = decalage;
    appliquer_decalage(s);
}

// While the page can still scroll down, each notch scrolls 1/30 of the drawing. At the end the
// notches are counted, and only the fifth turns the page, so reaching the end does not turn it at
// once.
void TVisualisation::molette_bas()
{
    if (garder([this] { molette_bas(); }) || occupe)
        return;
    const int fin = etendue_affichee() - etendue_fenetre();
    if (defilable() && decalage < fin) {
        crans_molette = 0;
        defiler_avant(etendue_affichee() / 30);
        return;
    }
    if (crans_molette == -4) {
        crans_molette = 0;
        if (defilable())
            defiler_avant(etendue_affichee() / 30);
        else
            page_suivante();
        return;
    }
    // A notch the other way starts the count again.
    if (crans_molette > 0)
        crans_molette = 0;
    --crans_molette;
}

// The same as molette_bas going up: the fifth notch at the top turns back a page, shown from its
// end.
void TVisualisation::molette_haut()
{
    if (garder([this] { molette_haut(); }) || occupe)
        return;
    if (defilable() && decalage > 0) {
        crans_molette = 0;
        defiler_arriere(etendue_affichee() / 30);
        return;
    }
    if (crans_molette == 4) {
        crans_molette = 0;
        if (defilable())
            defiler_arriere(etendue_affichee() / 30);
        else
            page_precedente(1);
        return;
    }
    if (crans_molette < 0)
        crans_molette = 0;
    ++crans_molette;
}

// Space scrolls a quarter of the drawing's height, and defiler_avant turns the page at the end;
// when nothing scrolls it turns the page directly.
void TVisualisation::espace()
{
    if (garder([this] { espace(); }) || occupe)
        return;
    if (defilable())
        defiler_avant(visible().dessin.image.height() / 4);
    else
        page_suivante();
}

// Compares the drawing's height with the screen's height whatever the rotation, and scrolls back a
// quarter of that height.
void TVisualisation::touche_c()
{
    if (garder([this] { touche_c(); }) || occupe)
        return;
    if (taille_ecran().height() < visible().dessin.image.height())
        defiler_arriere(visible().dessin.image.height() / 4);
    else
        page_precedente(1);
}

// --- slide show --------------------------------------------------------------

void TVisualisation::diaporama()
{
    QAction* a = action("SlideShow1");
    // The action's own toggle has already run when it comes from the menu.
    if (Timer_slide->isActive()) {
        // The timer, not the check mark, decides the state; the mark is then set to match.
        Timer_slide->stop();
        a->setChecked(false);
    } else {
        a->setChecked(true);
        Timer_slide->start();
    }
}

// Each tick turns one page, immediate only after backward moves. The timer is stopped around the
// change and then restarted, so the next pause counts from the end of the change. At the last
// screen the show stops and its item is unchecked.
void TVisualisation::Timer_slideTimer()
{
    if (page_affichee < nb_pages) {
        Timer_slide->stop();
        changer_page(true, 0, 0, !sens_avant);
        Timer_slide->start();
    } else {
        Timer_slide->stop();
        action("SlideShow1")->setChecked(false);
    }
}

// Proposes the current interval in whole seconds: 4000 ms shows "4".
void TVisualisation::duree_diaporama()
{
    const QString titre = hote.messages ? hote.messages->str_diapo_title : QStringLiteral("Diaporama");
    const QString invite =
        hote.messages ? hote.messages->str_diapo : QStringLiteral("Durée du Diaporama (secondes)");
    bool ok = false;
    const QString reponse = QInputDialog::getText(this, titre, invite, QLineEdit::Normal,
                                                  QString::number(Timer_slide->interval() / 1000), &ok);
    if (ok)
        appliquer_duree(reponse);
}

// Parses with the user's locale, so "2,5" is read where the comma is the decimal separator. The
// value must be a whole number of milliseconds that fits an int: 2.5 s gives 2500 and is taken,
// 0.0005 s is refused. Zero or a negative value is accepted but leaves the interval unchanged.
bool TVisualisation::appliquer_duree(const QString& reponse)
{
    bool ok = false;
    const double secondes = QLocale().toDouble(reponse.trimmed(), &ok);
    const double ms = secondes * 1000.0;
    if (!ok || !std::isfinite(ms) || ms != std::floor(ms) || ms > 2147483647.0) {
        avertir(hote.messages ? hote.messages->str_diapo_erreur
                              : QStringLiteral("Veuillez entrer un nombre entier"),
                hote.messages ? hote.messages->str_erreur : QStringLiteral("Erreur"));
        return false;
    }
    if (ms > 0) {
        Timer_slide->setInterval(int(ms));
        ranger_reglages();
    }
    return true;
}

// --- NFO, page list, help, save ----------------------------------------------

void TVisualisation::montrer_nfo_fenetre()
{
    // Fills the NFO window's input with the album's state and shows it modally. While it is open
    // its sauter callback queues a jump the way sauter_a does; the callback is cleared afterwards
    // so it cannot reach the viewer later.
    if (!hote.nfo)
        return;
    EntreeNfo e;
    e.mode_nfo = mode_nfo;
    e.fichier_nfo = fichier_nfo;
    e.liste_pages = liste_pages;
    e.album_visu = album_visu;
    const QList<int> p = pages_ecran(page_affichee - 1);
    // In double-page mode this is the screen's first real page, 1-based.
    e.page_affichee = p.isEmpty() ? page_affichee : p[0] + 1;
    e.langue_courante = hote.langue_courante ? *hote.langue_courante : QString();
    if (hote.messages) {
        e.str_page = hote.messages->str_page;
        e.str_planches_disponibles = hote.messages->str_planches_disponibles;
    }
    hote.nfo->preparer(e);
    hote.nfo->sauter = [this](int position) {
        curseur_page = ecran_de_page(position) - 1;
        saut_demande = true;
        timer_chang_page->start();
    };
    // The window belongs to the viewer while it is shown from here: the
    // window manager keeps it above the full-screen viewer and gives it the
    // keyboard, instead of raising the window that otherwise owns it.
    QWidget* proprietaire = hote.nfo->parentWidget();
    if (proprietaire != this)
        hote.nfo->setParent(this, hote.nfo->windowFlags());
    hote.nfo->exec();
    if (proprietaire != this)
        hote.nfo->setParent(proprietaire, hote.nfo->windowFlags());
    hote.nfo->sauter = nullptr;
    garder_focus();
}

void TVisualisation::montrer_liste_pages()
{
    mode_nfo = QStringLiteral("list");
    montrer_nfo_fenetre();
}

void TVisualisation::montrer_aide()
{
    mode_nfo = QStringLiteral("aide");
    montrer_nfo_fenetre();
}

void TVisualisation::montrer_nfo()
{
    if (fichier_nfo.isEmpty()) {
        avertir(hote.messages ? hote.messages->str_nfo
                              : QStringLiteral("Cette bd ne contient pas de nfo"),
                QString());
        return;
    }
    mode_nfo = QStringLiteral("nfo");
    montrer_nfo_fenetre();
}

// Named after the first real page on screen, padded to the real page count: screen 2 of 7 pages in
// double mode gives "… - p4".
QString TVisualisation::nom_planche() const
{
    const QList<int> p = pages_ecran(page_affichee - 1);
    const int page = p.isEmpty() ? page_affichee : p[0] + 1;
    return nom_planche_defaut(hote.dernier ? hote.dernier->serie : QString(),
                              hote.dernier ? hote.dernier->nom : QString(), page,
                              nombre_pages_reelles());
}

void TVisualisation::sauver_planche()
{
    menu_ouvert = false;
    // The dialog opens in the program's folder.
    const QString chemin = demander_nom_planche(this, hote.dossier_programme, nom_planche());
    if (!chemin.isEmpty())
        sauver_planche_sous(chemin);
    garder_focus();
}

void TVisualisation::sauver_planche_sous(const QString& path)
{
    // The extension is checked here to warn the user; mxz::sauver_planche would refuse it without
    // a message.
    if (format_planche(path) == FormatPlanche::Refuse) {
        avertir(hote.messages ? hote.messages->str_formats_sauv_ok
                              : QStringLiteral("Les formats disponibles en enregistrement sont uniquement Bmp ou Jpg"),
                hote.messages ? hote.messages->str_erreur : QStringLiteral("Erreur"));
        return;
    }
    // A failed write shows nothing; the atomic writer leaves no partial file.
    (void)mxz::sauver_planche(dessin_affiche(), path);
}

void TVisualisation::minimiser()
{
    if (hote.minimiser)
        hote.minimiser();
    else
        showMinimized();
}

// The host's handler, when set, replaces the message box.
void TVisualisation::avertir(const QString& texte, const QString& titre)
{
    if (hote.avertir) {
        hote.avertir(texte, titre);
        return;
    }
    QMessageBox::warning(this, titre, texte);
}

// --- drawing commands --------------------------------------------------------

void TVisualisation::reappliquer_couleurs()
{
    // Colour changes apply as differences from what the drawing already holds, so repeated calls
    // do not add up: with rouge at 10 and 5 already applied, only +5 is applied. The background
    // then takes the colour couleur_fond reads from the drawing.
    Surface& s = cible();
    const int dr = reglages.rouge - s.applique[0];
    const int db = reglages.vert - s.applique[1];
    const int dg = reglages.bleu - s.applique[2];
    if (dr || db || dg)
        mxz::ajuster_couleurs(s.dessin.image, dr, db, dg);
    s.applique[0] = reglages.rouge;
    s.applique[1] = reglages.vert;
    s.applique[2] = reglages.bleu;
    couleur_fond_fenetre(couleur_fond(s.dessin.image));
}

// Changes the settings, applies them to the target surface only, then stores them; the other
// surface catches up when reappliquer_couleurs next runs on it after a page turn.
void TVisualisation::ajuster_couleurs(int delta_rouge, int delta_bleu, int delta_vert)
{
    reglages.rouge += delta_rouge;
    reglages.vert += delta_bleu;
    reglages.bleu += delta_vert;
    reappliquer_couleurs();
    cible().image->update();
    ranger_reglages();
}

// Redraws the target, and with deux_surfaces the other surface too, from its unaltered page with
// the current reglages. The scroll goes back to the start, and a spread is rebuilt from originale
// and its kept second page.
void TVisualisation::redessiner(bool deux_surfaces)
{
    occupe = true;
    curseur_attente();
    try {
        decalage = 0;
        const auto une = [this] {
            Surface& s = cible();
            s.decalage = 0;
            // Screen 0 and the early page 1 (index -1) are single pages; only an index above 0 is
            // a spread.
            if (reglages.double_page && s.index > 0)
                s.dessin = dessiner_double_page(s.originale, seconde_page_[cible_], taille_ecran(),
                                                reglages);
            else
                mxz::dessiner_page(s.originale, taille_ecran(), reglages, s.dessin);
            s.zoom = reglages.zoom;
            s.image->set_place(s.dessin.position);
            std::fill(std::begin(s.applique), std::end(s.applique), 0);
            appliquer_decalage(s);
            reappliquer_couleurs();
            // Only the surface on screen is laid out again; the hidden one gets its layout when it
            // is shown.
            if (&s == &visible())
                montrer_surface(s);
            placer_etiquettes(s);
            s.image->update();
        };
        une();
        if (deux_surfaces) {
            cible_ = 1 - cible_;
            une();
            cible_ = 1 - cible_;
            // The background follows the page on screen.
            couleur_fond_fenetre(couleur_fond(visible().dessin.image));
        }
        repaint();
    } catch (...) {
    }
    curseur_normal();
    occupe = false;
    ranger_reglages();
}

void TVisualisation::message_elargir()
{
    avertir(hote.messages ? hote.messages->str_TjrsElargir_erreur
                          : QStringLiteral("Vous devez désactiver la fonction \"Toujours élargir\" pour pouvoir réutiliser le zoom"),
            hote.messages ? hote.messages->str_erreur : QStringLiteral("Erreur"));
}

// Zoom steps are refused while "Toujours élargir" is on.
void TVisualisation::zoom_moins()
{
    if (reglages.elargir) {
        message_elargir();
        return;
    }
    reglages.largeur_dessin = -1;
    // The step starts from the page on screen: the zoom the settings hold
    // last is that of the neighbour page, drawn after it.
    reglages.zoom = visible().zoom;
    mxz::zoom_moins(reglages.zoom);
    redessiner(true);
}

void TVisualisation::zoom_plus()
{
    if (reglages.elargir) {
        message_elargir();
        return;
    }
    reglages.largeur_dessin = -1;
    reglages.zoom = visible().zoom;
    const QSize ecran = taille_ecran();
    const QImage& img = visible().dessin.image;
    // The room is the screen's width, or its height when turned, less 2. When mxz::zoom_plus
    // returns false nothing is redrawn and only the settings are stored.
    const int disponible = reglages.rotation == 0 ? ecran.width() - 2 : ecran.height() - 2;
    const int dessine = reglages.rotation == 0 ? img.width() : img.height();
    if (mxz::zoom_plus(reglages.zoom, disponible, dessine))
        redessiner(true);
    else
        ranger_reglages();
}

void TVisualisation::zoom_defaut()
{
    if (reglages.elargir) {
        message_elargir();
        return;
    }
    reglages.zoom = 1.0f;
    reglages.largeur_dessin = -1;
    redessiner(true);
}

void TVisualisation::zoom_defaut_menu()
{
    if (reglages.elargir) {
        // The menu item shows the French text as it stands.
        avertir(QStringLiteral("Vous devez désactiver la fonction \"Toujours élargir\" pour pouvoir réutiliser le zoom"),
                QStringLiteral("Erreur"));
        return;
    }
    zoom_defaut();
}

void TVisualisation::toujours_elargir()
{
    reglages.elargir = !reglages.elargir;
    action("FitWidth1")->setChecked(reglages.elargir);
    redessiner(true);
}

// Triggering a checkable item unchecks it, so choosing the current rotation only checks its item
// again. A new rotation resets the zoom to 1 and leaves only its own item checked.
void TVisualisation::rotation_choisie(int r)
{
    const char* names[] = {"Positionnormale1", "Rotation901", "Rotationdroite1"};
    if (reglages.rotation == r) {
        action(names[r])->setChecked(true);
        return;
    }
    reglages.rotation = r;
    reglages.zoom = 1.0f;
    reglages.largeur_dessin = -1;
    for (int i = 0; i < 3; ++i)
        action(names[i])->setChecked(i == r);
    appliquer_rotation();
}

void TVisualisation::rotation_normale()
{
    rotation_choisie(0);
}

void TVisualisation::rotation_gauche()
{
    rotation_choisie(1);
}

void TVisualisation::rotation_droite()
{
    rotation_choisie(2);
}

// Turns the labels and sets the strips' tooltips, then redraws both surfaces when visible and
// places the labels again.
void TVisualisation::appliquer_rotation()
{
    const int angle = reglages.rotation == 1 ? 90 : reglages.rotation == 2 ? 270 : 0;
    left->setToolTip(reglages.rotation != 0 ? left->property("bulle").toString() : QString());
    right->setToolTip(reglages.rotation != 0 ? right->property("bulle").toString() : QString());
    for (Surface* s : surfaces_)
        for (EtiquetteRotative* e : {s->serie, s->album, s->page})
            e->set_angle(angle);
    timer_pag->setInterval(4000);
    const bool a_lire = hote.reglages_visu_a_lire && *hote.reglages_visu_a_lire;
    const bool premier = hote.premier_demarrage && *hote.premier_demarrage;
    // No redraw upright on the first start, and none when turned while the settings are still to
    // be read, as in FormActivate, which calls this before clearing that flag.
    const bool redessin = reglages.rotation == 0 ? !premier : !a_lire;
    if (redessin && isVisible())
        redessiner(true);
    for (Surface* s : surfaces_)
        placer_etiquettes(*s);
    ranger_reglages();
}

void TVisualisation::couleurs_par_defaut()
{
    reglages.rouge = reglages.vert = reglages.bleu = 0;
    redessiner(true);
}

void TVisualisation::parametres_par_defaut()
{
    reglages.rouge = reglages.vert = reglages.bleu = 0;
    reglages.largeur_dessin = -1;
    // The page on screen is read again and shown with these settings.
    if (page_affichee >= 1 && page_affichee <= nb_pages) {
        // A jump to the index on screen.
        curseur_page = page_affichee - 2;
        // The screen on screen is drawn afresh through a queued jump. The cursor is two below
        // page_affichee because page_affichee is 1-based and the jump adds one.
        saut_demande = true;
        timer_chang_page->start();
    }
    ranger_reglages();
}

// Only the setting changes; pages use it from their next drawing.
void TVisualisation::qualite_basculer()
{
    reglages.qualite = !reglages.qualite;
    action("Lanczos")->setChecked(reglages.qualite);
    ranger_reglages();
}

void TVisualisation::double_page_basculer()
{
    // The first page on screen stays on screen, alone or with its neighbour.
    const QList<int> montrees = pages_ecran(page_affichee - 1);
    // Example: on screen 2 in double mode (pages 3 and 4), switching to single mode shows page 3's
    // screen, 3. Switching back, ecran_de_page(3) gives screen 2.
    const int page = montrees.isEmpty() ? 0 : montrees.first();
    reglages.double_page = !reglages.double_page;
    action("DoublePage")->setChecked(reglages.double_page);
    ranger_reglages();
    if (liste_pages.isEmpty())
        return;
    nb_pages = reglages.double_page ? ecran_de_page(nombre_pages_reelles() - 1) + 1
                                    : nombre_pages_reelles();
    intention_ = -1;
    // While the first screen is pending or the window is hidden, only the count changes and the
    // opening uses it later.
    if (premier_ecran_attendu_ || !isVisible())
        return;
    // Both surfaces hold screens of the other mode: they are prepared again.
    for (Surface* s : surfaces_)
        s->index = -1;
    montrer_ecran(ecran_de_page(page));
}

// Stores the direction per album through the host, then rebuilds the spreads. Surfaces holding the
// cover, no screen, or files not yet written are left as they are.
void TVisualisation::sens_basculer()
{
    droite_a_gauche_ = !droite_a_gauche_;
    action("DroiteAGauche")->setChecked(droite_a_gauche_);
    if (hote.retenir_sens && !locator_ouvert_.isEmpty())
        hote.retenir_sens(locator_ouvert_, droite_a_gauche_);
    if (!reglages.double_page)
        return;
    // Spreads on both surfaces are laid out again.
    const int garde = cible_;
    for (int i = 0; i < 2; ++i) {
        Surface& s = *surfaces_[i];
        // Index 0 is the cover alone, so there is nothing to swap.
        if (s.index <= 0 || s.index >= nb_pages || !ecran_pret(s.index))
            continue;
        cible_ = i;
        preparer_page(s, s.index);
        s.image->set_place(s.dessin.position);
    }
    cible_ = garde;
    reappliquer_couleurs();
    repaint();
}

// Steps of 5, the same as the keypad keys in keyPressEvent.
void TVisualisation::rouge_moins() { ajuster_couleurs(-5, 0, 0); }
void TVisualisation::rouge_plus() { ajuster_couleurs(5, 0, 0); }
void TVisualisation::bleu_moins() { ajuster_couleurs(0, -5, 0); }
void TVisualisation::bleu_plus() { ajuster_couleurs(0, 5, 0); }
void TVisualisation::vert_moins() { ajuster_couleurs(0, 0, -5); }
void TVisualisation::vert_plus() { ajuster_couleurs(0, 0, 5); }
void TVisualisation::lumiere_moins() { ajuster_couleurs(-5, -5, -5); }
void TVisualisation::lumiere_plus() { ajuster_couleurs(5, 5, 5); }

// --- input -----------------------------------------------------------------

void TVisualisation::commande_menu()
{
    // Clears the flag that makes clic swallow the click closing a menu.
    menu_ouvert = false;
}

// Keypad keys come first (colours and zoom), then navigation keys, then Ctrl shortcuts or plain
// letters; any other key goes to QDialog.
void TVisualisation::keyPressEvent(QKeyEvent* e)
{
    // Keypad digits carry KeypadModifier, so the top-row digits do not change colours.
    const bool pave = e->modifiers() & Qt::KeypadModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (pave) {
        switch (e->key()) {
        case Qt::Key_0: couleurs_par_defaut(); return;
        case Qt::Key_1: ajuster_couleurs(-5, 0, 0); return;
        case Qt::Key_4: ajuster_couleurs(5, 0, 0); return;
        case Qt::Key_2: ajuster_couleurs(0, -5, 0); return;
        case Qt::Key_5: ajuster_couleurs(0, 5, 0); return;
        case Qt::Key_3: ajuster_couleurs(0, 0, -5); return;
        case Qt::Key_6: ajuster_couleurs(0, 0, 5); return;
        case Qt::Key_Asterisk: ajuster_couleurs(-5, -5, -5); return;
        case Qt::Key_Slash: ajuster_couleurs(5, 5, 5); return;
        case Qt::Key_Minus: zoom_moins(); return;
        case Qt::Key_Plus: zoom_plus(); return;
        case Qt::Key_9: zoom_defaut(); return;
        default: break;
        }
    }
    switch (e->key()) {
    case Qt::Key_Right:
        // In right-to-left reading the arrows swap, so Right goes back.
        droite_a_gauche_ ? page_precedente(0) : page_suivante();
        return;
    case Qt::Key_Left:
        droite_a_gauche_ ? page_suivante() : page_precedente(0);
        return;
    case Qt::Key_Down: molette_bas(); return;
    case Qt::Key_Up: molette_haut(); return;
    case Qt::Key_Space: espace(); return;
    case Qt::Key_PageDown: dix_pages_avant(); return;
    case Qt::Key_PageUp: dix_pages_arriere(); return;
    case Qt::Key_Home: premiere_page(); return;
    case Qt::Key_End: derniere_page(); return;
    case Qt::Key_Escape: fermer_visionneuse(); return;
    default: break;
    }
    if (ctrl) {
        // The pop-up menu's shortcuts, when the window does not hold the
        // keyboard's shortcut map (not the active window).
        const char* name = nullptr;
        switch (e->key()) {
        case Qt::Key_D: name = "SlideShow1"; break;
        case Qt::Key_S: name = "Enregistrerlaplanche1"; break;
        case Qt::Key_E: name = "FitWidth1"; break;
        case Qt::Key_N: name = "Positionnormale1"; break;
        case Qt::Key_L: name = "Rotation901"; break;
        case Qt::Key_R: name = "Rotationdroite1"; break;
        case Qt::Key_J: name = "DroiteAGauche"; break;
        case Qt::Key_B: name = "DoublePage"; break;
        default: break;
        }
        if (name) {
            // trigger() takes the same path as the menu, including the toggle of checkable items.
            action(name)->trigger();
            return;
        }
    } else {
        switch (e->key()) {
        case Qt::Key_F1: montrer_aide(); return;
        case Qt::Key_F12: fermer_visionneuse(); return;
        case Qt::Key_C: touche_c(); return;
        case Qt::Key_L: montrer_liste_pages(); return;
        case Qt::Key_N: montrer_nfo(); return;
        case Qt::Key_M: minimiser(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(e);
}

void TVisualisation::wheelEvent(QWheelEvent* e)
{
    // One notch is 120; finer wheels and touch pads add up to notches.
    cumul_molette_ += e->angleDelta().y();
    // Example: two -60 events from a fine wheel give one notch down; leftover units carry over to
    // the next event.
    while (cumul_molette_ <= -120) {
        cumul_molette_ += 120;
        molette_bas();
    }
    while (cumul_molette_ >= 120) {
        cumul_molette_ -= 120;
        molette_haut();
    }
    e->accept();
}

// A click while menu_ouvert is set only clears the flag.
void TVisualisation::clic(QObject* zone)
{
    if (menu_ouvert) {
        menu_ouvert = false;
        return;
    }
    // Right to left, the side panels swap; elsewhere a click goes forward.
    if (zone == (droite_a_gauche_ ? right : left))
        page_precedente(0);
    else
        page_suivante();
}

// Left presses anywhere on the window go forward unless clic_simule is set.
void TVisualisation::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !clic_simule)
        clic(this);
    QDialog::mousePressEvent(e);
}

bool TVisualisation::eventFilter(QObject* watched, QEvent* e)
{
    // Left presses on the strips are consumed here and are not passed on.
    if ((watched == left || watched == right) && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            clic(watched);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// exec blocks until the menu closes; menu_ouvert stays set until the queued call below clears it.
void TVisualisation::contextMenuEvent(QContextMenuEvent* e)
{
    menu_ouvert = true;
    Menu->exec(e->globalPos());
    // Qt keeps the click that closes a menu to itself: nothing is left
    // for that flag to catch once the menu is gone.
    QTimer::singleShot(0, this, [this] { menu_ouvert = false; });
}

// --- closing -----------------------------------------------------------------

void TVisualisation::closeEvent(QCloseEvent* e)
{
    // The close event and Escape or F12 all end in fermer_visionneuse, whose guard lets only the
    // first call do the work.
    fermer_visionneuse();
    QDialog::closeEvent(e);
}

// Runs once per opening, with later calls only clearing the host's open flag. A normal run stores
// the page reached and the recent albums, empties the work folder and hides. A run started with a
// file records the reading, writes the settings and ends through hote.terminer.
void TVisualisation::fermer_visionneuse()
{
    if (hote.visionneuse_ouverte)
        *hote.visionneuse_ouverte = false;
    if (fermeture_visu)
        return;
    fermeture_visu = true;
    // An extraction under way stops at its next entry; the work folder is
    // emptied below as usual.
    arreter_extraction();
    ouverture_ = false;
    entrees_differees_.clear();
    Timer_slide->stop();
    action("SlideShow1")->setChecked(false);
    timer_pag->stop();
    const bool avec_fichier = hote.fichier_argument && !hote.fichier_argument->startsWith(u' ') &&
                              !hote.fichier_argument->isEmpty();
    ranger_reglages();
    if (!avec_fichier) {
        try {
            const QList<int> p = pages_ecran(page_affichee - 1);
            // The stored page is the first real page on screen, zero-based.
            const int page = p.isEmpty() ? std::max(0, page_affichee - 1) : p[0];
            if (hote.dernier)
                hote.dernier->page = page;
            if (hote.noter_album_recent)
                hote.noter_album_recent(page);
            if (hote.sauver_albums_recents)
                hote.sauver_albums_recents();
            if (hote.acces)
                effacer_dir(hote.acces->rep_travail());
        } catch (...) {
        }
        hide();
        for (Surface* s : surfaces_)
            s->panel->hide();
        couleur_fond_fenetre(Qt::black);
        emit fermee();
        if (hote.apres_fermeture)
            hote.apres_fermeture();
        return;
    }
    if (hote.noter_lecture) {
        const QList<int> p = pages_ecran(page_affichee - 1);
        hote.noter_lecture(p.isEmpty() ? std::max(0, page_affichee - 1) : p[0]);
    }
    if (hote.decocher_reprise)
        hote.decocher_reprise();
    // A failed settings write shows an error before the viewer ends.
    if (hote.ecrire_reglages && !hote.ecrire_reglages())
        avertir(hote.messages ? hote.messages->str_ini_impossible
                              : QStringLiteral("Impossible de sauvegarder les paramètres du logiciel"),
                hote.messages ? hote.messages->str_erreur : QStringLiteral("Erreur"));
    hide();
    emit fermee();
    if (hote.terminer)
        hote.terminer();
}

} // namespace mxz
