/*
 * Describes and locates the program's language files: a fixed table of the sections and component
 * keys a language file holds, the main window keys applied first, tests on column keys, and the
 * folder-level work of listing, naming, sorting and completing the .ini files of a translate
 * folder. Every value read from a file goes through FichierLangue, so a missing, irregular or
 * oversized file yields the defaults here rather than an error. lister_langues and trier_langues
 * feed the Language menu, and completer_langues fills a user folder from the shipped ones.
 */
#include "i18n/language_files.h"

#include "i18n/language_file.h"
#include "platform/fs_path.h"
#include "platform/home_folder.h"
#include "platform/name_order.h"

#include <QDir>

namespace mxz {

// Built once on first call and shared by reference. The first entry must stay Mxz_Viewer: the code
// that applies a language takes front().cles as the main window's keys. Within a section, key
// order is the order in which texts are written back into a file.
const std::vector<SectionLangue>& sections_langue()
{
    static const std::vector<SectionLangue> table = {
        {"Mxz_Viewer",
         {"Prfrences1",
          "Affichage1",
          "Barredestatut1",
          "Barredoutils1",
          "Menu1",
          "Scandecds1",
          "Lignedecommande1",
          "Traitement1",
          "ListerlesBds1",
          "Reprendrelalecture1",
          "Paramtres1",
          "Langue1",
          "AffichagePhotosProportionnel1",
          "ActualisationdesAlbums1",
          "Refresh1",
          "Rpertoiredesmxz1",
          "Quitter1",
          "Aide1",
          "AProposde2",
          "Aproposde1",
          "AideduViewer1",
          "Rpertoiresource1",
          "Agrandire1",
          "Rduire1",
          "Fermer1",
          "MenuItem1",
          "Sriesrpertoiresracines1",
          "Sauvegarderlaliste1",
          "ListSeries_Columns_Items_0",
          "ListSeries_Columns_Items_1",
          "ListSeries_Columns_Items_2",
          "ListAlbums_Column_0",
          "ListAlbums_Column_1",
          "Gestiondespacks1",
          "Rechercherunesrie1",
          "Derniresbds1",
          "Profils",
          "Lanczos",
          "Policedcriture1",
          "Listecondense1",
          "ViewersAlternatifs1",
          "Marquercommelu1",
          "Marquercommenonlu1"}},
        {"mxz_alternative", {"Caption", "ajouter", "Valider", "List_soft"}},
        {"FontDialogue",
         {"lb_cl_liste_serie", "lb_cl_liste_album", "lb_cl_serie_active", "lb_cl_fdliste_serie",
          "lb_cl_fdliste_album", "lb_cl_fdserie_active", "lb_cl_album_lu", "lb_cl_album_en_cours",
          "lb_color_title", "lb_font_title",
          "lb_taille", "lb_charset", "lb_font_name", "bAnnuler", "bOk", "Caption"}},
        {"option_liste",
         {"effet_neige", "miniatures", "lanczos", "lien_img_normale", "Ghtml", "Gcds_archives",
          "cd_only", "show_cd_size", "show_cd_ser_nb", "show_cd_alb_nb", "Goptions", "series_only",
          "show_size", "show_nb", "show_serie_size", "html", "text", "caption"}},
        {"Ligne_Commande", {"Caption", "lb_title", "Valider", "Annuler"}},
        {"Scan_Cds",
         {"Caption", "lb_cds_archives", "lb_scan_cds", "Effacer", "Annuler", "Scan", "lb_nom_cd",
          "lb_lettre_cd", "brename", "save"}},
        {"Visualisation",
         {"affnumpag",
          "InformationsurlaBd2",
          "Defilements",
          "Informationsurlabd1",
          "ListesdesfichierscomposantlabdL1",
          "Nfoassocilabdsiprsent1",
          "Sautde10pagesenavant1",
          "Sautde10pagesenarrire1",
          "Couverture1",
          "Dernirepage1",
          "Dfilementbaspagesuivante1",
          "Dfilementhautpageprcdente1",
          "SlideShow1",
          "FitWidth1",
          "SortirduViewer1",
          "Positionnormale1",
          "Rotationdroite1",
          "Rotation901",
          "Enregistrerlaplanche1",
          "Optionsgraphiques1",
          "Planches1",
          "Planchesuivante1",
          "Plancheprcdente1",
          "Diaporama1",
          "Dure1",
          "Zoompardfaut1",
          "Couleurs1",
          "Dfaut1",
          "Lumire1",
          "Rouge1",
          "Bleu1",
          "Vert1",
          "Lumire3",
          "Lumire2",
          "Rouge3",
          "Rouge2",
          "Bleu4",
          "Bleu5",
          "Bleu2",
          "Bleu3",
          "mMinimiser1",
          "left",
          "right",
          "Loupe1",
          "DroiteAGauche",
          "DoublePage"}},
        {"str_values", {}},
        {"Liste_bd",
         {"Traduire1", "Enregistrersous1", "Imprimer1", "Quitter1", "Edition1", "Copier1",
          "Slectionnertout1", "Remplacer1", "Police1"}},
        {"Emplac_mxz",
         {"valider", "suppr", "Annuler", "ok", "Caption", "Ajouterunprofil1", "suprimer_profil"}},
        {"Infos", {"Label7", "Label6", "Label8", "Label9", "Label10", "Label2", "Label14"}},
        {"apropos",
         {"Label1", "Label2", "Label3", "Label4", "Label8", "Label6", "Label11", "Label7"}},
    };
    return table;
}

// Every key here also appears in the Mxz_Viewer entry above, and the applying code skips these in
// its later pass over the main window, so none is applied twice.
const std::vector<const char*>& cles_principales_en_tete()
{
    static const std::vector<const char*> keys = {
        "Prfrences1",    "Affichage1",       "Menu1",      "Langue1", "Quitter1", "Aide1",
        "AideduViewer1", "Rpertoiresource1", "Agrandire1", "Rduire1", "Fermer1",  "MenuItem1",
        "Lanczos"};
    return keys;
}

bool cle_colonne_series(QStringView key)
{
    // This is a prefix test only: "ListSeries_Columns_Items_7" matches as well, and the column
    // number is parsed later from the text after the last underscore.
    return key.startsWith(u"ListSeries_Columns_Items_");
}

bool cle_colonne(QStringView key)
{
    // The album list's prefix uses the singular Column, unlike the series list's Columns_Items.
    return cle_colonne_series(key) || key.startsWith(u"ListAlbums_Column_");
}

QString lire_nom_langue(const QString& path)
{
    // A file that is missing, not a plain file, or too large is never read, so it also yields
    // "Français".
    return FichierLangue(path).lire(u"language", u"nom_langue", QStringLiteral("Français"));
}

QStringList trier_langues(const QStringList& names)
{
    // Selection sort on a copy. Each pass takes the first smallest remaining name, since only a
    // strictly smaller one replaces min, and that keeps equal names in input order. For "polski",
    // "English", "english", the first pass picks "English", the next picks "english", then
    // "polski".
    QStringList rest = names;
    QStringList out;
    out.reserve(names.size());
    while (!rest.isEmpty()) {
        qsizetype min = 0;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (inferieur(ascii_lower(rest[i]), ascii_lower(rest[min])))
                min = i;
        out.append(rest.takeAt(min));
    }
    return out;
}

int icone_langue(const QString& name)
{
    // The name is lower-cased once, so "ENGLISH" and "English" both give 4. French and Spanish
    // accept two spellings each, Portuguese only the unaccented one; any other name gives -1 and
    // its menu item gets no picture.
    const QString l = ascii_lower(name);
    if (l == u"english")
        return 4;
    if (l == u"francais" || l == u"français")
        return 5;
    if (l == u"deutsch")
        return 6;
    if (l == u"español" || l == u"espanol")
        return 7;
    if (l == u"italiano")
        return 8;
    if (l == u"portugues")
        return 9;
    if (l == u"polski")
        return 10;
    return -1;
}

ListeLangues lister_langues(const QString& translate_folder, const QString& langue_courante)
{
    QString dir = translate_folder;
    // The trailing slash lets each file name be appended directly to build its path.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    // The folder is made before it is listed, so the Francais.ini fallback below lies in an
    // existing folder when the texts are later written there.
    fs_mkpath(dir);
    ListeLangues l;
    const QString courante = ascii_lower(langue_courante);
    // Directory order, as the folder gives it.
    const QStringList files = QDir(dir).entryList(
        {QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    // Every file is opened once to read its name. The match is case-blind and the last one wins:
    // with current "english", files named "English" and then "ENGLISH" leave choisi at the second.
    for (const QString& f : files) {
        l.chemins.append(dir + f);
        l.noms.append(lire_nom_langue(dir + f));
        if (ascii_lower(l.noms.back()) == courante)
            l.choisi = int(l.noms.size()) - 1;
    }
    // With no .ini found, a single French entry is returned whose file does not exist yet;
    // FichierLangue treats a missing file as writable, so writing the texts back creates it.
    if (l.chemins.isEmpty()) {
        l.chemins = {dir + QStringLiteral("Francais.ini")};
        l.noms = {QStringLiteral("Français")};
        l.choisi = 0;
    }
    return l;
}

QStringList dossiers_langues_installees(const QString& exe_folder)
{
    return installed_data_folders(exe_folder, QStringLiteral("translate"));
}

int completer_langues(const QString& translate_folder, const QStringList& sources)
{
    // Every language file any source ships, each copied from the first
    // source that holds it.
    QStringList names;
    // Sources are scanned in the order given, and each folder in name order, so the list keeps
    // first-seen order and holds no name twice.
    for (const QString& src : sources)
        for (const QString& name :
             QDir(src).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
            if (!names.contains(name))
                names.append(name);
    // All sources are passed along with the names, and the count from copy_missing_files is
    // returned unchanged.
    return copy_missing_files(translate_folder, sources, names);
}

} // namespace mxz
