/*
 * Holds the program's French default texts and the table that ties each language-file key to the
 * MessageTable member it fills. keys() pairs every key name with a pointer to its member, so one
 * loop can read or set the texts of any instance through `table.*key.member`, in the order
 * language files hold them. libelles_comic_info() gathers the ComicInfo field labels into a list.
 * The constructor and keys() must stay in step with the member list of the header: adding a text
 * means a member, an initializer, a keys() entry and a new array size.
 */
#include "i18n/message_table.h"

using namespace Qt::Literals::StringLiterals;

namespace mxz {

// Several defaults are halves of one sentence: str_le_fichier ends with an opening quote and
// str_introuvable starts with the closing one, so str_le_fichier + "a.cbz" + str_introuvable reads
// «Le fichier "a.cbz" est introuvable»; str_pas_ordinaire ends the same kind of sentence.
// str_stock_cd ends with a space for the CD name that follows it, and str_alb keeps its trailing
// space while str_ser has none. The `\\` in str_char_interdit is one backslash in the shown text.
MessageTable::MessageTable()
    : str_page(u"Pages"_s)
    , str_planches_disponibles(u"Planches disponibles"_s)
    , str_le_fichier(u"Le fichier \""_s)
    , str_introuvable(u"\" est introuvable"_s)
    , str_ini_impossible(u"Impossible de sauvegarder les paramètres du logiciel"_s)
    , str_formats_sauv_ok(u"Les formats disponibles en enregistrement sont uniquement Bmp ou Jpg"_s)
    , str_TjrsElargir_erreur(u"Vous devez désactiver la fonction \"Toujours élargir\" pour pouvoir réutiliser le zoom"_s)
    , str_title_rename(u"Renommage du fichier"_s)
    , str_rename(u"Nouveau nom de l'album"_s)
    , str_erreur(u"Erreur"_s)
    , str_bdlist_invalide(u"Fichier de sauvegarde invalide : Pressez F5 - Actualisez les répertoires à chaque démarrage - Sélectionnez moins de répertoires de bds"_s)
    , str_dsk_full(u"Impossible d'écrire sur le disque local"_s)
    , str_warning(u"Attention"_s)
    , str_trop_grand(u"Fichier de sauvegarde trop grand : Actualisez les répertoires à chaque démarrage - Sélectionnez moins de répertoires de bds"_s)
    , str_manq_rep(u"Vous devez entrer le chemin d'accès vers le répertoire contenant les BDs"_s)
    , str_char_interdit(u"Caractère prohibé en tant que nom de CD ( \\ / : * ? \" < > | )"_s)
    , str_stock_cd(u"Cette bd est stockée sur le cd "_s)
    , str_inserer_lecteur(u"Veuillez insérer ce cd dans le lecteur"_s)
    , str_confirm_effac(u"Voulez vous vraiment effacer l'archivage du CD"_s)
    , str_stock_cd_title(u"BD stockée sur CD..."_s)
    , str_meme_nom(u"Vous avez entré un nom de CD qui a été déjà utilisé pour l'archivage... Voulez vous écraser les données du précédent archivage portant le même nom ?"_s)
    , str_scan_du_cd(u"Scan du cd"_s)
    , str_scan_succes(u"terminé !"_s)
    , str_info(u"Information"_s)
    , str_confirm(u"Confirmation"_s)
    , str_archiv_cd(u"Archivage du cd"_s)
    , str_succes_suppr(u"supprimé !"_s)
    , str_effacement(u"Effacement"_s)
    , str_mo(u"Mo"_s)
    , str_lg_mo(u"Mega Octets"_s)
    , str_oublie_nom_cd(u"Vous avez oublié d'entrer le nom du cd"_s)
    , str_diapo_erreur(u"Veuillez entrer un nombre entier"_s)
    , str_diapo(u"Durée du Diaporama (secondes)"_s)
    , str_diapo_title(u"Diaporama"_s)
    , str_nb_albums(u"Albums"_s)
    , str_nb_album(u"Album"_s)
    , str_genere(u"Généré par"_s)
    , str_ser(u"Série :"_s)
    , str_alb(u"Album : "_s)
    , str_nfo(u"Cette bd ne contient pas de nfo"_s)
    , str_visualiser(u"Visualiser"_s)
    , str_resolution(u"Résolution :"_s)
    , str_totale(u"Taille totale :"_s)
    , str_series(u"séries d'albums"_s)
    , str_chemin(u"Chemin enlevé de la liste"_s)
    , str_albums(u"Nombre d'albums :"_s)
    , str_menu_profil(u"Menu : Liste des séries référencées dans le profil"_s)
    , str_menu_cds_archives(u"Menu : liste des cds archivés"_s)
    , str_cds_scannes(u"Cds scannés"_s)
    , str_activer_cds_scannes(u"Vous devez cocher la case \"Référencer Cds archivés\" du profil actif pour pouvoir reprendre la lecture d'un album situé sur un cd archivé"_s)
    , str_serie(u"série d'albums"_s)
    , str_pas_ordinaire(u"\" n'est pas un fichier ordinaire : il n'est ni lu ni remplacé"_s)
    , str_ci_serie(u"Série :"_s)
    , str_ci_numero(u"Numéro :"_s)
    , str_ci_titre(u"Titre :"_s)
    , str_ci_volume(u"Volume :"_s)
    , str_ci_annee(u"Année :"_s)
    , str_ci_scenariste(u"Scénariste :"_s)
    , str_ci_dessinateur(u"Dessinateur :"_s)
    , str_ci_resume(u"Résumé :"_s)
    , str_ci_pages(u"Pages :"_s)
    , str_ci_manga(u"Manga :"_s)
    , str_ci_langue(u"Langue :"_s)
{
}

// The table is a function-local static, built once on the first call (C++ makes that first build
// thread-safe), and every call returns the same object, so the reference stays valid for the whole
// program. The count 63 equals the number of members: one initializer too many fails to compile,
// while one too few leaves the last Key value-initialized, with a null name and a null member
// pointer.
const std::array<MessageTable::Key, 63>& MessageTable::keys()
{
    // The double braces are needed because std::array wraps a plain array: the outer pair is for
    // the std::array, the inner one for its array member. Each key string is spelled exactly like
    // its member, so the name written in a language file and the field name stay identical.
    static const std::array<Key, 63> k = {{
        {"str_page", &MessageTable::str_page},
        {"str_planches_disponibles", &MessageTable::str_planches_disponibles},
        {"str_le_fichier", &MessageTable::str_le_fichier},
        {"str_introuvable", &MessageTable::str_introuvable},
        {"str_ini_impossible", &MessageTable::str_ini_impossible},
        {"str_formats_sauv_ok", &MessageTable::str_formats_sauv_ok},
        {"str_TjrsElargir_erreur", &MessageTable::str_TjrsElargir_erreur},
        {"str_title_rename", &MessageTable::str_title_rename},
        {"str_rename", &MessageTable::str_rename},
        {"str_erreur", &MessageTable::str_erreur},
        {"str_bdlist_invalide", &MessageTable::str_bdlist_invalide},
        {"str_dsk_full", &MessageTable::str_dsk_full},
        {"str_warning", &MessageTable::str_warning},
        {"str_trop_grand", &MessageTable::str_trop_grand},
        {"str_manq_rep", &MessageTable::str_manq_rep},
        {"str_char_interdit", &MessageTable::str_char_interdit},
        {"str_stock_cd", &MessageTable::str_stock_cd},
        {"str_inserer_lecteur", &MessageTable::str_inserer_lecteur},
        {"str_confirm_effac", &MessageTable::str_confirm_effac},
        {"str_stock_cd_title", &MessageTable::str_stock_cd_title},
        {"str_meme_nom", &MessageTable::str_meme_nom},
        {"str_scan_du_cd", &MessageTable::str_scan_du_cd},
        {"str_scan_succes", &MessageTable::str_scan_succes},
        {"str_info", &MessageTable::str_info},
        {"str_confirm", &MessageTable::str_confirm},
        {"str_archiv_cd", &MessageTable::str_archiv_cd},
        {"str_succes_suppr", &MessageTable::str_succes_suppr},
        {"str_effacement", &MessageTable::str_effacement},
        {"str_mo", &MessageTable::str_mo},
        {"str_lg_mo", &MessageTable::str_lg_mo},
        {"str_oublie_nom_cd", &MessageTable::str_oublie_nom_cd},
        {"str_diapo_erreur", &MessageTable::str_diapo_erreur},
        {"str_diapo", &MessageTable::str_diapo},
        {"str_diapo_title", &MessageTable::str_diapo_title},
        {"str_nb_albums", &MessageTable::str_nb_albums},
        {"str_nb_album", &MessageTable::str_nb_album},
        {"str_genere", &MessageTable::str_genere},
        {"str_ser", &MessageTable::str_ser},
        {"str_alb", &MessageTable::str_alb},
        {"str_nfo", &MessageTable::str_nfo},
        {"str_visualiser", &MessageTable::str_visualiser},
        {"str_resolution", &MessageTable::str_resolution},
        {"str_totale", &MessageTable::str_totale},
        {"str_series", &MessageTable::str_series},
        {"str_chemin", &MessageTable::str_chemin},
        {"str_albums", &MessageTable::str_albums},
        {"str_menu_profil", &MessageTable::str_menu_profil},
        {"str_menu_cds_archives", &MessageTable::str_menu_cds_archives},
        {"str_cds_scannes", &MessageTable::str_cds_scannes},
        {"str_activer_cds_scannes", &MessageTable::str_activer_cds_scannes},
        {"str_serie", &MessageTable::str_serie},
        {"str_pas_ordinaire", &MessageTable::str_pas_ordinaire},
        {"str_ci_serie", &MessageTable::str_ci_serie},
        {"str_ci_numero", &MessageTable::str_ci_numero},
        {"str_ci_titre", &MessageTable::str_ci_titre},
        {"str_ci_volume", &MessageTable::str_ci_volume},
        {"str_ci_annee", &MessageTable::str_ci_annee},
        {"str_ci_scenariste", &MessageTable::str_ci_scenariste},
        {"str_ci_dessinateur", &MessageTable::str_ci_dessinateur},
        {"str_ci_resume", &MessageTable::str_ci_resume},
        {"str_ci_pages", &MessageTable::str_ci_pages},
        {"str_ci_manga", &MessageTable::str_ci_manga},
        {"str_ci_langue", &MessageTable::str_ci_langue},
    }};
    return k;
}

// The eleven labels are the last eleven entries of keys(), returned in that same order; the list
// is rebuilt on each call from the current member values, so it reflects whatever language was put
// into this instance.
QStringList MessageTable::libelles_comic_info() const
{
    return {str_ci_serie, str_ci_numero, str_ci_titre, str_ci_volume, str_ci_annee, str_ci_scenariste, str_ci_dessinateur, str_ci_resume, str_ci_pages, str_ci_manga, str_ci_langue};
}

} // namespace mxz
