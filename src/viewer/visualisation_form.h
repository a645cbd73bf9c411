#pragma once
#include "viewer/page_drawing.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QSet>

#include <atomic>
#include <functional>
#include <thread>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace mxz {

class AlbumAccess;
class EtiquetteRotative;
class ImageSurface;
class Tnfo;
struct AppSettings;
struct AlbumOuvert;
struct DernierAlbum;
struct MessageTable;

// What the viewer reads from, and asks of, the window that opens it.  The
// pointers stay valid for the whole run; unset callbacks do nothing.
struct HoteVisionneuse
{
    AlbumAccess* acces = nullptr;
    AppSettings* settings = nullptr;  // the [viewer] keys live there
    const MessageTable* messages = nullptr;
    QString fichier_reglages;          // settings file, read at the first opening
    DernierAlbum* dernier = nullptr;   // last-read album: labels, resume, page at close
    bool* visionneuse_ouverte = nullptr;
    bool* reglages_visu_a_lire = nullptr;
    const bool* premier_demarrage = nullptr;
    const QString* fichier_argument = nullptr; // a single blank: no file on the command line
    QString* langue_courante = nullptr;
    Tnfo* nfo = nullptr;
    QString dossier_programme;         // where the save dialog opens

    std::function<bool()> mode_reprise;          // "Reprendre la lecture" is ticked
    std::function<QString()> album_selectionne;  // locator of the selected album item
    std::function<void(int page)> noter_album_recent;
    // The page (0-based) an album was left at when last read, 0 if none.
    std::function<int(const QString& locator)> page_retenue;
    // Whether an album reads right to left (its own choice remembered, else
    // what its metadata says), and the reader's choice to remember.
    std::function<bool(const QString& locator)> lecture_droite_a_gauche;
    std::function<void(const QString& locator, bool droite_a_gauche)> retenir_sens;
    std::function<void()> sauver_albums_recents;
    std::function<void()> apres_fermeture;       // normal mode: the main window takes over again
    std::function<void()> minimiser;             // "Minimiser": the whole program leaves the screen
    std::function<void()> reessayer_plus_tard;   // starts the main window's retry timer
    std::function<void()> appliquer_langue;      // started with a file
    std::function<void()> decocher_reprise;
    std::function<bool()> ecrire_reglages;       // started with a file: the [viewer] keys
    std::function<void()> terminer;              // started with a file: ends the program
    std::function<void(int page)> noter_lecture; // started with a file: the page left at
    // Shows a message (text, caption); unset: a message box.
    std::function<void(const QString&, const QString&)> avertir;
};

// The full-screen viewer: one instance for the whole run, shown once per
// opened album.  Two drawing surfaces alternate: while one is on screen the
// other already holds the neighbour page in the reading direction.
class TVisualisation : public QDialog
{
    Q_OBJECT
public:
    explicit TVisualisation(QWidget* parent = nullptr);
    ~TVisualisation() override;

    HoteVisionneuse hote;

    // Shows the viewer; the album opens at the window's activation.
    void afficher();
    // Shows again, on the whole screen, raised and with the keyboard, an
    // open viewer that was minimized or sent to the tray.
    void revenir();
    // Size used instead of the screen's (tests, benchmarks).
    void set_taille_ecran(QSize s) { ecran_force_ = s; }

    // --- components (names kept from the program's design) ---
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    QWidget* Panel_Img_tmp = nullptr;
    ImageSurface* Img_tmp = nullptr;
    QWidget* Panel_View = nullptr;
    ImageSurface* View = nullptr;
    EtiquetteRotative *serie_lb = nullptr, *album_lb = nullptr, *Vis_pag = nullptr;
    EtiquetteRotative *serie_lb2 = nullptr, *album_lb2 = nullptr, *Vis_pag2 = nullptr;
    QLabel* Loading_Picture = nullptr;
    QMenu* Menu = nullptr;
    QTimer* timer_pag = nullptr;
    QTimer* Timer_slide = nullptr;
    QTimer* timer_chang_page = nullptr;
    QAction* action(const char* name) const;

    // --- pages ---
    QStringList liste_pages;
    int nb_pages = 0;
    QString fichier_nfo;
    QString album_visu;
    QString mode_extraction;
    QString mode_nfo;

    // --- navigation state ---
    int curseur_page = -1;
    int page_affichee = 0;
    bool sens_avant = true;
    bool prepa_en_cours = false;
    bool premier_affichage = true;
    bool occupe = false;
    bool saut_demande = false;
    bool sens_differe = true;
    int decalage = 0;
    int crans_molette = 0;
    bool menu_ouvert = false;
    bool clic_simule = false;
    bool fermeture_visu = false;
    int marge = 1;

    // --- drawing settings ---
    ReglagesVisu reglages;
    bool affnumpag() const;

    // Pages of the open album shown on a screen (two in double-page mode).
    QList<int> pages_ecran(int ecran) const;

    // The drawn bitmap on screen (what "save page" writes).
    const QImage& dessin_affiche() const;
    // The zoom the page on screen was drawn at.
    float zoom_affiche() const;
    // The unaltered copy of the page on screen.
    const QImage& page_affichee_originale() const;
    // Index (from 0) of the page held by the hidden surface, -1 when none.
    int page_preparee() const;
    // Place of the drawn bitmap of the page on screen, inside its panel.
    QPoint position_affichee() const;
    bool surface_visible_est_view() const;
    int taille_page_rotation() const; // displayed extent along the reading direction

    // True while the open album is still being extracted.
    bool extraction_en_cours() const { return extraction_en_cours_; }

    // --- routines ---
    void FormActivate();
    void changer_page(bool avant, int delta, int mode_defilement, bool immediat);
    void page_suivante();
    void page_precedente(int mode_defilement);
    void premiere_page();
    void derniere_page();
    void dix_pages_avant();
    void dix_pages_arriere();
    void sauter_a(int index); // jump as the page list does
    void defiler_avant(int n);
    void defiler_arriere(int n);
    void molette_bas();
    void molette_haut();
    void espace();
    void touche_c();
    void diaporama();
    void duree_diaporama();
    // The answer of the "Durée..." box; false when it was refused.
    bool appliquer_duree(const QString& reponse);
    void Timer_slideTimer();
    void timer_pagTimer();
    void timer_chang_pageTimer();
    void fermer_visionneuse();
    void montrer_liste_pages();
    void montrer_aide();
    void montrer_nfo();
    void sauver_planche();
    void sauver_planche_sous(const QString& path);
    QString nom_planche() const;
    void minimiser();

    void dessiner_page(const QImage& page);
    void redessiner(bool deux_surfaces);
    void ajuster_couleurs(int delta_rouge, int delta_bleu, int delta_vert);
    void reappliquer_couleurs();
    void appliquer_rotation();
    void zoom_plus();
    void zoom_moins();
    void zoom_defaut();
    void toujours_elargir();
    void rotation_choisie(int r);
    void couleurs_par_defaut();
    void parametres_par_defaut();
    void qualite_basculer();
    void double_page_basculer();
    // Right-to-left reading of the open album: the arrows and the side
    // panels swap their meaning, and a spread puts its earlier page on the
    // right.  Space, the wheel and the page numbers keep going forward.
    void sens_basculer();
    bool droite_a_gauche() const { return droite_a_gauche_; }
    void zoom_defaut_menu();
    void page_precedente_menu();
    void rotation_normale();
    void rotation_gauche();
    void rotation_droite();
    void rouge_moins();
    void rouge_plus();
    void bleu_moins();
    void bleu_plus();
    void vert_moins();
    void vert_plus();
    void lumiere_moins();
    void lumiere_plus();

    QSize taille_ecran() const;

signals:
    // A page has been put on screen (tests and benchmarks wait for it).
    void page_montree(int page);
    void fermee();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct Surface;
    void construire();
    void construire_menu();
    void montrer_fenetre();
    QAction* ajouter_action(QMenu* menu, const char* name, const QString& text,
                            const QKeySequence& key, void (TVisualisation::*slot)(),
                            bool checkable = false);
    void lire_reglages(bool avec_fichier);
    void ranger_reglages();
    Surface& cible();
    Surface& autre();
    Surface& visible();
    const Surface& visible() const;
    void montrer_surface(Surface& s);
    void montrer_couverture_d_abord(const QString& locator);
    void placer_etiquettes(Surface& s);
    void regle_numero_page(Surface& s);
    void texte_page(Surface& s);
    void positionner_defilement(Surface& s, int mode);
    void appliquer_decalage(Surface& s);
    void preparer_page(Surface& s, int index);
    bool defilable() const;
    int etendue_affichee() const;
    int etendue_fenetre() const;
    void couleur_fond_fenetre(const QColor& c);
    void curseur_normal();
    void curseur_attente();
    void garder_focus();
    void clic(QObject* cible);
    void commande_menu();
    void montrer_nfo_fenetre();
    int nombre_pages_reelles() const { return int(liste_pages.size()); }
    int premiere_page_reelle(int ecran) const;
    int ecran_de_page(int page) const;
    void avertir(const QString& texte, const QString& titre);
    void message_elargir();

    // --- the album's extraction, on a thread of its own ---
    // Archive albums are extracted by a worker while the window goes on:
    // the page list is known from the entry list at once, and a page is
    // shown as soon as its file is written.  A move towards a page not yet
    // written is kept (the last one wins) and made when the page lands.
    void demarrer_extraction(const QString& locator);
    void arreter_extraction();
    void liste_prevue(quint64 no, const QStringList& pages);
    void fichier_extrait(quint64 no, const QString& path);
    void extraction_finie(quint64 no, const AlbumOuvert& ouvert);
    bool page_prete(int page) const;
    bool ecran_pret(int ecran) const;
    // Screen a call of changer_page would put on screen, -1 when none.
    int ecran_vise(bool avant, int delta, bool immediat) const;
    void demander_ecran(int ecran);
    void avancer_intention(int pas);
    // While the first screen waits: moves are kept until the page list is
    // known.  kDerniere stands for the last screen.
    static constexpr int kDerniere = -2;
    bool differer() const;
    void viser(int ecran);
    int ecran_initial();
    void suivre_intention();
    void montrer_ecran(int ecran);
    void rafraichir_preparee();
    int ecran_depart(int pages) const;

    std::thread extracteur_;
    std::atomic<bool> arret_extraction_{false};
    bool extraction_en_cours_ = false;
    quint64 extraction_no_ = 0;
    QSet<QString> fichiers_ecrits_;
    int intention_ = -1;              // screen asked for, not yet shown
    int pas_differes_ = 0;            // moves asked before the page list was known
    int ecran_differe_ = -1;          // a jump asked then (kDerniere: the last)
    bool premier_ecran_attendu_ = false;
    bool dans_changement_ = false;    // inside changer_page
    // While an album opens (until its extraction is over and the change
    // that follows is done), input that arrives during a page change is
    // kept and replayed once the change is over instead of being dropped.
    bool ouverture_ = false;
    QString couverture_montree_;      // file of page 1 shown alone, "" none
    void premier_ecran_depuis_couverture();
    QList<std::function<void()>> entrees_differees_;
    bool garder(std::function<void()> entree);
    int page_depart_ = 0;             // page the album opens at
    bool depart_au_plus_loin_ = false; // a page past the end opens the last one
    std::function<void(const QString&, const QString&)> avertir_avant_;

    bool droite_a_gauche_ = false;
    QString locator_ouvert_;

    Surface* surfaces_[2] = {};
    int cible_ = 0;
    int visible_ = 1;
    QSize ecran_force_;
    int cumul_molette_ = 0;
    QPixmap image_chargement_;
    QImage seconde_page_[2]; // right-hand page of each surface's spread
};

} // namespace mxz
