// The main window's part in reading: opening the selected album in the
// viewer or in another program, the viewer's binding to the main window, and
// the recent-albums history behind resume reading.
#include "album/album_locator.h"
#include "album/album_opening.h"
#include "album/work_folder.h"
#include "app/main_form.h"
#include "app/pictures_form.h"
#include "cdarchive/cd_resume.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"
#include "platform/name_codec.h"
#include "platform/regular_file.h"
#include "viewer/nfo_form.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace mxz {

namespace {

// Runs a function each time a window comes back on screen.  The window
// manager's word is taken (an expose event) rather than the window state the
// toolkit keeps: a window minimized while the viewer blocks it does not always
// see its state change back.
class ARetourALEcran : public QObject
{
public:
    ARetourALEcran(QWindow* w, std::function<void()> f) : QObject(w), f_(std::move(f))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed())
            f_();
        return false;
    }

private:
    std::function<void()> f_;
};

} // namespace

void TMxz_Viewer::ouvrir_album_selectionne(const QString& programme)
{
    // With no album selected, the one whose cover is shown is chosen.
    if (album_selectionne() < 0 && !couverture_courante.isEmpty()) {
        QString base = QFileInfo(couverture_courante).completeBaseName();
        if (couverture_courante.endsWith(QStringLiteral(".rar")) &&
            base.endsWith(QStringLiteral(".part1")))
            base.chop(6);
        const QList<ListItem>& albums = catalogue_->albums().items();
        for (int row = 0; row < albums.size(); ++row)
            if (albums[row].caption == base) {
                selectionner(ListAlbums, row);
                break;
            }
    }
    const int a = album_selectionne();
    const int s = serie_selectionnee();
    if (a < 0)
        return;
    action("Reprendrelalecture1")->setChecked(false);
    const ListItem& it = catalogue_->albums().item(a);
    AlbumSelectionne album;
    album.serie = s >= 0 ? catalogue_->series().item(s).caption : catalogue_->serie_listee();
    album.caption = it.caption;
    album.locator = it.sub_item(1);
    album.nom_cd = it.sub_item(2);
    album.image_index = it.image;
    LancementHooks hooks;
    hooks.entrer_occupe = [this] { all_disabled_management(); };
    hooks.sortir_occupe = [this] { all_enabled_management(); };
    hooks.reessayer = [this](const QString& text, const QString& title) {
        return QMessageBox::warning(this, title, text, QMessageBox::Retry | QMessageBox::Cancel) ==
               QMessageBox::Retry;
    };
    hooks.reprendre = [this] { reprendre_derniere_lecture(); };
    hooks.montrer_visionneuse = [this] {
        const Qt::WindowStates etat = windowState();
        visualisation->afficher();
        etat_avant_visionneuse_ = etat;
    };
    hooks.enregistrer_recent = [this](const DernierAlbum&) {
        noter_album_recent(0);
        sauver_albums_recents();
    };
    hooks.utilisateur = qEnvironmentVariable("USER");
    if (lancer_visualisation(programme, album, dernier_lu, hooks) == Lancement::EchecProgramme)
        QMessageBox::critical(this, messages.str_erreur, decoder_nom(programme));
}

void TMxz_Viewer::relier_visionneuse()
{
    HoteVisionneuse& h = visualisation->hote;
    h.settings = &settings;
    h.messages = &messages;
    h.fichier_reglages = home_.settings_file();
    h.dossier_programme = home_.folder();
    h.dernier = &dernier_lu;
    h.visionneuse_ouverte = &visionneuse_ouverte;
    h.reglages_visu_a_lire = &reglages_visu_a_lire;
    h.premier_demarrage = &premier_demarrage;
    h.fichier_argument = &fichier_argument;
    h.langue_courante = &langue_courante;
    h.mode_reprise = [this] { return action("Reprendrelalecture1")->isChecked(); };
    h.album_selectionne = [this] {
        const int a = album_selectionne();
        return a >= 0 ? catalogue_->albums().item(a).sub_item(1) : QString();
    };
    h.noter_album_recent = [this](int page) {
        noter_album_recent(page);
        noter_progression(page);
    };
    h.page_retenue = [this](const QString& locator) { return progression.page_retenue(locator); };
    // The reader's choice for the album, else what its ComicInfo.xml says
    // (read with its cover).
    h.lecture_droite_a_gauche = [this](const QString& locator) {
        switch (progression.sens(locator)) {
        case SensLecture::DroiteAGauche:
            return true;
        case SensLecture::GaucheADroite:
            return false;
        case SensLecture::Album:
            break;
        }
        return comic_infos.value(locator).valeur(QStringLiteral("Manga")).compare(
                   u"YesAndRightToLeft", Qt::CaseInsensitive) == 0;
    };
    h.retenir_sens = [this](const QString& locator, bool droite_a_gauche) {
        progression.retenir_sens(locator, droite_a_gauche);
    };
    h.sauver_albums_recents = [this] { sauver_albums_recents(); };
    h.apres_fermeture = [this] {
        setWindowState(etat_avant_visionneuse_);
        activateWindow();
        focus_active_items();
    };
    h.reessayer_plus_tard = [this] { timer->start(); };
    h.decocher_reprise = [this] { action("Reprendrelalecture1")->setChecked(false); };
    // Closing a viewer started with a file: its keys alone are saved, and
    // the program ends without the ordinary shutdown writing anything more.
    h.ecrire_reglages = [this] {
        IniFile ini(home_.settings_file());
        settings.write_viewer(ini);
        // A settings file that is no regular file was refused, and said so.
        return ini.save() || is_special_file(home_.settings_file());
    };
    // Started with a file, the album's page is kept with the others'; the
    // history and the other settings are left as they were.
    h.noter_lecture = [this](int page) {
        noter_progression(page);
        if (!progression.sauver() && !is_special_file(progression.path()))
            QMessageBox::critical(this, messages.str_erreur, messages.str_dsk_full);
    };
    h.terminer = [this] {
        fermeture_en_cours = true;
        effacer_dir(rep_travail);
        hide();
        QCoreApplication::quit();
    };
    // "Minimiser" in the viewer sends the whole program away, not the viewer
    // alone (the main window would stay on screen, blocked by it): to the
    // tray where the desktop has one, whose icon brings the viewer back;
    // elsewhere both windows are minimized together.
    h.minimiser = [this] {
        if (cache_dans_tray()) {
            visualisation->hide();
            Rduire1Click();
            return;
        }
        visualisation->showMinimized();
        showMinimized();
        // The main window brought back from the task bar brings the viewer
        // back over it: alone it would sit blocked behind a viewer nobody sees.
        if (windowHandle() && !windowHandle()->findChild<ARetourALEcran*>())
            new ARetourALEcran(windowHandle(), [this] {
                if (!visionneuse_ouverte || fermeture_en_cours ||
                    !(visualisation->isMinimized() || !visualisation->isVisible()))
                    return;
                if (isMinimized())
                    setWindowState(windowState() & ~Qt::WindowMinimized);
                QTimer::singleShot(0, this, [this] {
                    if (visionneuse_ouverte && !fermeture_en_cours)
                        visualisation->revenir();
                });
            });
    };
}

void TMxz_Viewer::set_nfo(Tnfo* window)
{
    nfo = window;
    visualisation->hote.nfo = window;
}

void TMxz_Viewer::choisir_album_recent()
{
    if (recents.nom.isEmpty())
        return;
    dernier_lu.dir = recents.dir.value(0);
    dernier_lu.page = recents.page.value(0).toInt();
    dernier_lu.serie = decoder_nom(recents.serie.value(0));
    dernier_lu.nom = decoder_nom(recents.nom.value(0));
    dernier_lu.icone = recents.icone.value(0).toInt();
}

void TMxz_Viewer::noter_album_recent(int page)
{
    const int a = album_selectionne();
    const int s = serie_selectionnee();
    if (a >= 0 && s >= 0) {
        const ListItem& it = catalogue_->albums().item(a);
        dernier_lu.dir = it.sub_item(1);
        dernier_lu.nom = it.caption;
        dernier_lu.serie = catalogue_->series().item(s).caption;
        dernier_lu.icone = it.image;
    }
    dernier_lu.page = page;
    recents.noter(dernier_lu.dir, page, encoder_nom(dernier_lu.serie), encoder_nom(dernier_lu.nom),
                  QString::number(dernier_lu.icone));
    if (fichier_argument == u" ")
        construire_menu_recents();
}

void TMxz_Viewer::noter_progression(int page)
{
    // An album that showed no page (it could not be read) is not noted.
    const int pages = int(visualisation->liste_pages.size());
    if (pages <= 0 || dernier_lu.dir.isEmpty())
        return;
    // In double-page mode the page given is the left one of the last
    // screen; the album is read when that screen holds its last page.
    const QList<int> vue = visualisation->pages_ecran(visualisation->page_affichee - 1);
    progression.noter(dernier_lu.dir, page, pages, !vue.isEmpty() && vue.back() >= pages - 1);
    ListAlbums->viewport()->update();
}

EtatLecture TMxz_Viewer::etat_album(int row) const
{
    if (row < 0 || row >= catalogue_->albums().count())
        return EtatLecture::NonLu;
    return progression.etat(catalogue_->albums().item(row).sub_item(1));
}

QColor TMxz_Viewer::couleur_album(int row) const
{
    switch (etat_album(row)) {
    case EtatLecture::Lu:
        return ListAlbums->palette().color(QPalette::LinkVisited);
    case EtatLecture::EnCours:
        return ListAlbums->palette().color(QPalette::Link);
    case EtatLecture::NonLu:
        break;
    }
    return {};
}

void TMxz_Viewer::Marquercommelu1Click()
{
    marquer_album(true);
}

void TMxz_Viewer::Marquercommenonlu1Click()
{
    marquer_album(false);
}

void TMxz_Viewer::marquer_album(bool lu)
{
    const int row = album_selectionne();
    if (row < 0)
        return;
    progression.marquer(catalogue_->albums().item(row).sub_item(1), lu);
    ListAlbums->viewport()->update();
    if (!progression.sauver() && !is_special_file(progression.path()))
        QMessageBox::critical(this, messages.str_erreur, messages.str_dsk_full);
}

void TMxz_Viewer::construire_menu_recents()
{
    Derniresbds1_->clear();
    // The album list's pictures, by the same image index.
    const QList<QIcon> icons{icone("dossier"), icone("cd"), icone("pack"), icone("cd")};
    for (int i = 0; i < recents.nom.size(); ++i) {
        // Names show as typed: "&" is no accelerator here.
        auto* a = new QAction(decoder_nom(recents.nom[i]).replace(u'&', QStringLiteral("&&")),
                              Derniresbds1_);
        const int icon = recents.icone.value(i).toInt();
        if (icon >= 0 && icon < icons.size())
            a->setIcon(icons[icon]);
        connect(a, &QAction::triggered, this, [this, i] { clic_menu_last_bd_dynamique(i); });
        Derniresbds1_->addAction(a);
    }
    Derniresbds1_->menuAction()->setVisible(!recents.nom.isEmpty());
}

void TMxz_Viewer::clic_menu_last_bd_dynamique(int position)
{
    if (position < 0 || position >= recents.dir.size())
        return;
    dernier_lu.dir = recents.dir[position];
    dernier_lu.page = recents.page.value(position).toInt();
    dernier_lu.serie = decoder_nom(recents.serie.value(position));
    dernier_lu.nom = decoder_nom(recents.nom.value(position));
    dernier_lu.icone = recents.icone.value(position).toInt();
    reprendre_derniere_lecture();
}

void TMxz_Viewer::sauver_albums_recents()
{
    recents.sauver(settings.last_dir, settings.last_page, settings.last_serie, settings.last_name,
                   settings.last_icon_string);
}

void TMxz_Viewer::Reprendrelalecture1Click()
{
    // The action's tick is the viewer's resume mode; a click only asks for it.
    action("Reprendrelalecture1")->setChecked(false);
    choisir_album_recent();
    reprendre_derniere_lecture();
}

void TMxz_Viewer::reprendre_derniere_lecture()
{
    if (dernier_lu.dir.isEmpty())
        return;
    all_disabled_management();
    focus_last_bd();
    RepriseCdResultat cd;
    try {
        // An album of a recorded CD asks for its disc first.
        AlbumSelectionne selection;
        const int a = album_selectionne();
        if (a >= 0) {
            const ListItem& it = catalogue_->albums().item(a);
            selection.caption = it.caption;
            selection.locator = it.sub_item(1);
            selection.nom_cd = it.sub_item(2);
        }
        LancementHooks hooks;
        hooks.reessayer = [this](const QString& text, const QString& title) {
            return QMessageBox::warning(this, title, text,
                                        QMessageBox::Retry | QMessageBox::Cancel) ==
                   QMessageBox::Retry;
        };
        hooks.utilisateur = qEnvironmentVariable("USER");
        MessagesOuverture m;
        m.str_stock_cd = messages.str_stock_cd;
        m.str_inserer_lecteur = messages.str_inserer_lecteur;
        m.str_stock_cd_title = messages.str_stock_cd_title;
        cd = reprise_cd(dernier_lu.dir, selection, hooks, m);
    } catch (...) {
    }
    if (cd.etat == RepriseCd::Annule) {
        all_enabled_management();
        return;
    }
    if (cd.etat == RepriseCd::Pret)
        dernier_lu.dir = cd.dernier_dir;
    const QString chemin = dernier_lu.dir;
    if (!chemin.startsWith(u'*') && fs_exists(decoder_locator(chemin).fichier)) {
        const Qt::WindowStates etat = windowState();
        action("Reprendrelalecture1")->setChecked(true);
        all_enabled_management();
        visualisation->afficher();
        action("Reprendrelalecture1")->setChecked(false);
        etat_avant_visionneuse_ = etat;
        return;
    }
    if (chemin.startsWith(u'*'))
        QMessageBox::critical(this, messages.str_erreur, messages.str_activer_cds_scannes);
    else
        QMessageBox::critical(this, messages.str_erreur,
                              messages.str_le_fichier + decoder_nom(chemin) + messages.str_introuvable);
    visualisation->hide();
    visionneuse_ouverte = false;
    all_enabled_management();
}

void TMxz_Viewer::AideduViewer1Click()
{
    if (!nfo)
        return;
    EntreeNfo e;
    e.mode_nfo = QStringLiteral("aide");
    e.langue_courante = langue_courante;
    e.str_page = messages.str_page;
    e.str_planches_disponibles = messages.str_planches_disponibles;
    visualisation->mode_nfo = e.mode_nfo;
    // The viewer takes the window while it shows it; from here it is the
    // main window's.
    if (nfo->parentWidget() != this)
        nfo->setParent(this, nfo->windowFlags());
    nfo->preparer(e);
    nfo->exec();
}

} // namespace mxz
