#pragma once
#include <QString>
#include <QStringList>

#include <array>

namespace mxz {

// The texts the program shows in messages and labels.  Each member is named
// after its key in the [str_values] section of a language file and starts
// with the French wording.
struct MessageTable
{
    QString str_page;
    QString str_planches_disponibles;
    QString str_le_fichier;
    QString str_introuvable;
    QString str_ini_impossible;
    QString str_formats_sauv_ok;
    QString str_TjrsElargir_erreur;
    QString str_title_rename;
    QString str_rename;
    QString str_erreur;
    QString str_bdlist_invalide;
    QString str_dsk_full;
    QString str_warning;
    QString str_trop_grand;
    QString str_manq_rep;
    QString str_char_interdit;
    QString str_stock_cd;
    QString str_inserer_lecteur;
    QString str_confirm_effac;
    QString str_stock_cd_title;
    QString str_meme_nom;
    QString str_scan_du_cd;
    QString str_scan_succes;
    QString str_info;
    QString str_confirm;
    QString str_archiv_cd;
    QString str_succes_suppr;
    QString str_effacement;
    QString str_mo;
    QString str_lg_mo;
    QString str_oublie_nom_cd;
    QString str_diapo_erreur;
    QString str_diapo;
    QString str_diapo_title;
    QString str_nb_albums;
    QString str_nb_album;
    QString str_genere;
    QString str_ser;
    QString str_alb;
    QString str_nfo;
    QString str_visualiser;
    QString str_resolution;
    QString str_totale;
    QString str_series;
    QString str_chemin;
    QString str_albums;
    QString str_menu_profil;
    QString str_menu_cds_archives;
    QString str_cds_scannes;
    QString str_activer_cds_scannes;
    QString str_serie;
    // Follows str_le_fichier + the file name: a file of the program's own
    // that is a FIFO, a device or a link to one.
    QString str_pas_ordinaire;
    // Labels of the fields an album's ComicInfo.xml gives, in the hint of
    // its album list item (same order as ComicInfo::cles()).
    QString str_ci_serie;
    QString str_ci_numero;
    QString str_ci_titre;
    QString str_ci_volume;
    QString str_ci_annee;
    QString str_ci_scenariste;
    QString str_ci_dessinateur;
    QString str_ci_resume;
    QString str_ci_pages;
    QString str_ci_manga;
    QString str_ci_langue;

    MessageTable();

    struct Key
    {
        const char* name;
        QString MessageTable::*member;
    };
    // Every key in the order language files hold them.
    static const std::array<Key, 63>& keys();
    // The ComicInfo labels above, in field order.
    QStringList libelles_comic_info() const;
};

} // namespace mxz
