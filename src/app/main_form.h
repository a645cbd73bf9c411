#pragma once
#include "app/app_settings.h"
#include "app/intro_form.h"
#include "album/album_opening.h"
#include "album/comic_info.h"
#include "app/lockable_splitter_form.h"
#include "catalogue/catalogue.h"
#include "catalogue/reading_progress.h"
#include "desktop/recent_albums.h"
#include "i18n/message_table.h"
#include "platform/home_folder.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLineEdit;
class QCheckBox;
class QRadioButton;
class QMenu;
class QSystemTrayIcon;

namespace mxz {


class AlbumAccess;
class CdCatalogues;
class TVisualisation;
class Tnfo;

// The main window: the Series list over the album list, the cover at the
// right, the tool bar, menus and status bar.  The catalogue's work is done by
// the plain units it holds; this class binds them to the widgets.
class TMxz_Viewer : public QMainWindow
{
    Q_OBJECT
public:
    // file_argument: the album named on the command line, or empty.
    TMxz_Viewer(HomeFolder home, const QString& file_argument, QWidget* parent = nullptr);
    ~TMxz_Viewer() override;

    // Shows the window as the settings place it (the first showing centres it).
    void show_at_start();

    // Saves every setting, empties the work folder and ends the program;
    // runs once however often it is reached.
    void quitter();

    // --- state (names kept from the program's design) ---
    bool premier_demarrage = true;
    bool visionneuse_ouverte = false;
    bool reglages_visu_a_lire = true;
    bool fermeture_en_cours = false;
    bool intro_affichee = false;
    bool focus_a_refaire = false;
    QString fichier_argument = QStringLiteral(" ");
    double ratio_image = 0.5;
    double ratio_albums = 0.25;
    bool qualite_liste = true;
    QString rep_travail;
    QString titre_fenetre;
    QString langue_courante = QStringLiteral("English");
    // Lists the language files and applies the current one (bound by the
    // language windows' binder).
    std::function<void()> init_langues;
    // Shows "CheckPoint" with a running count (language loading failures).
    void AfficherCheckPoint(bool reset);
    int check_point = 0;

    MessageTable messages;
    AppSettings settings;
    Catalogue& catalogue() { return *catalogue_; }
    const HomeFolder& home() const { return home_; }

    // --- components ---
    QToolBar* ToobBar_menu = nullptr;
    QTreeView* ListSeries = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel_mxz = nullptr;
    QLabel* Fichier = nullptr;
    QTreeView* ListAlbums = nullptr;
    LockableSplitter* Separation_droite = nullptr;
    QWidget* Panel_image = nullptr;
    QLabel* Preview = nullptr;
    QStatusBar* Status = nullptr;
    QLabel* status_panels[4] = {};
    QTimer* timer = nullptr;
    QTimer* timer_intro = nullptr;
    TVisualisation* visualisation = nullptr;
    Tnfo* nfo = nullptr; // the NFO / page list / key help window
    void set_nfo(Tnfo* window);

    // Menu items and tool buttons share one action each.
    QAction* action(const char* name) const;
    QMenu* menu_profils() const { return Profils_; }

    // --- routines ---
    void chargements_preliminaires();
    void FormActivate();
    void timerTimer();
    void timer_introTimer();
    void barre_defilement();
    void all_disabled_management();
    void all_enabled_management();
    void maj_taille_nb_total();
    void SetSeriesIcon();
    void colonnes();
    void status_bar();
    void outils_bar();
    void Menu_bar();
    void menu_profils_construire();
    void menu_profils_cocher();

    // --- the two lists ---
    QString couverture_courante;
    bool depuis_serie = false;
    bool focus_en_cours = false;
    bool scan_cd_en_cours = false;
    QString derniere_serie_courante() const;
    QString dernier_nom_courant() const;

    void ListSeriesSelectItem();
    void ListAlbumsSelectItem();
    void clic_serie();
    void clic_albums();
    void actualiser_series();
    void actualiser_albums();
    void RechercheSerieFind();
    void Renommer1Click();
    void Rpertoiresource1Click();
    void popup_albumPopup();
    void focus_last_bd();
    void focus_active_items();
    static void scroll_albums(int row, QTreeView* list);
    void ouvrir_recherche();
    void clic_menu_profil_dynamique(const QString& caption);
    void profil_activer(int k);
    void chk_gest_packs();
    // --- the cover ---
    QImage image_couverture;   // last decoded cover (possibly at a reduced scale)
    QSize taille_couverture;   // its real size, for the resolution panel
    void Load_Img(const QString& path);
    // What the ComicInfo.xml of each album whose cover was read tells, by
    // locator; read with the cover, never during the scan.
    QHash<QString, ComicInfo> comic_infos;
    // The hint of an album list row: its ComicInfo fields, when known.
    QString bulle_album(int row) const;
    void DimensionsPreview();
    void chk_cons_prop();
    void PreviewClick();
    void PreviewMouseMove();

    // Opens the selected album (Enter, double-click, a click on the cover),
    // or hands it to a program.
    void ouvrir_album_selectionne(const QString& programme = QString());
    // The cover's open-with pop-up (filled by the external viewers window).
    QMenu* popup_ouvrir_avec = nullptr;

    // --- last-read album and history ---
    DernierAlbum dernier_lu;
    AlbumsRecents recents;
    void choisir_album_recent();
    void noter_album_recent(int page);
    void sauver_albums_recents();
    // The "Dernières bds" sub-menu: one item per history entry.
    void construire_menu_recents();
    void clic_menu_last_bd_dynamique(int position);
    QMenu* menu_recents() const { return Derniresbds1_; }
    // Where the reader stopped in every album opened (not only the history's):
    // noted when the viewer closes, written at exit and when marking.
    ProgressionLecture progression;
    // The viewer closed on `page` of the last-read album.
    void noter_progression(int page);
    // Read, being read or unread, for an album list row; the text colour
    // that shows it (invalid: the list's own).
    EtatLecture etat_album(int row) const;
    QColor couleur_album(int row) const;
    // The album pop-up's "Marquer comme lu" / "Marquer comme non lu".
    void Marquercommelu1Click();
    void Marquercommenonlu1Click();
    void marquer_album(bool lu);
    // Opens the last-read album at the page it was closed on.
    void reprendre_derniere_lecture();
    void Reprendrelalecture1Click();
    // Key help of the viewer (F2, tool button).
    void AideduViewer1Click();
    // Hands the viewer what it reads from this window.
    void relier_visionneuse();
    // Start with a file: opens it at once in the viewer, kept on top.
    void TestDirectLaunch();

    int serie_selectionnee() const;
    int album_selectionne() const;
    void selectionner(QTreeView* list, int row);
    AlbumAccess& album_access() { return *album_access_; }

    // The find dialog and its controls.
    QDialog* RechercheSerie = nullptr;
    QLineEdit* recherche_texte = nullptr;
    QRadioButton* recherche_haut = nullptr;
    QCheckBox* recherche_casse = nullptr;
    QMenu* popup_album = nullptr;

    // --- recorded CDs (bound in cdarchive/main_cd_form.cpp) ---
    CdCatalogues& cds() { return *cds_; }
    QLabel* scan_img = nullptr;
    // Records the folder `drive` as the CD `cd`, moving `gauge` (0-100),
    // then rebuilds the lists; false when the recording failed (reported).
    bool Requete_scan_bdlst(const QString& cd, const QString& drive,
                            const std::function<void(int)>& gauge);
    // Merges every recorded CD into the Series list, reporting a catalogue
    // too large or invalid.
    void maj_fichiers_bdlst();
    // Rebuilds the lists from the list file and every recorded CD (whatever
    // the Profile says), keeping the selected Series and album.
    void reconstruire_listes_cds();
    void show_scan_photo();
    void hide_scan_photo();

    // --- layout ratios, preference toggles, tray ---
    void FormResize();
    void Separation_droiteMoved();
    void Splitter1Moved();
    void LanczosClick();
    void chk_act_chargmt();
    void chk_rep_rac();
    void TrayRestore();
    void Rduire1Click();
    void Agrandire1Click();
    void Fermer1Click();
    QSystemTrayIcon* TrayIcon = nullptr; // null where the desktop has no tray
    QMenu* popup_tray = nullptr;

    // Splash shown while loading (null once it is gone).
    TIntro* intro() const { return intro_; }

signals:
    // Start-up has reached its ready state.
    void demarrage_termine();
    // The first library load has finished (a start without a file).
    void premier_chargement_termine();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void build_layout();
    void build_actions_and_menus();
    void apply_list_colours();
    void lire_police_listes();
    void colonnes_creation();
    // Gives the album panel its share of the window height; false when the
    // splitter has no room for it.
    bool poser_panneau_albums();
    void show_startup_message(Catalogue::StartupMessage m);
    void build_list_commands();
    void build_tray();
    bool cache_dans_tray() const;
    AlbumScanOptions album_scan_options();
    void init_cds();
    QAction* make_action(const char* name, const QString& text, const QKeySequence& key = {},
                         bool checkable = false);

    HomeFolder home_;
    std::unique_ptr<WorkFolderLock> work_lock_;
    std::unique_ptr<Catalogue> catalogue_;
    std::unique_ptr<AlbumAccess> album_access_;
    std::unique_ptr<CdCatalogues> cds_;
    bool dans_selection_ = false;
    QString couverture_decodee_; // file image_couverture came from
    int hauteur_precedente_ = 0;
    QPointer<TIntro> intro_;
    QMenu* Profils_ = nullptr;
    QMenu* Langue1_ = nullptr;
    QMenu* Derniresbds1_ = nullptr;
    bool activation_lue_ = false;
    Qt::WindowStates etat_avant_visionneuse_ = Qt::WindowNoState;
};

} // namespace mxz
