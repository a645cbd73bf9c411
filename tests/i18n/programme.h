/*
 * Builds every long-lived window once against a test home folder, in member declaration order, and
 * binds the language cycle to them the way the program does. The main window w is built first
 * because each later initializer reads its catalogue, its messages or uses it as parent. langues
 * is declared last, so every pointer that fenetres() hands it points at a window that is already
 * built. The association folders are placed under home.
 */
#pragma once
// Every long-lived window of the program, built as the program builds them,
// with the language cycle bound to them; nothing is shown.
#include "about/apropos_form.h"
#include "about/infos_form.h"
#include "app/main_form.h"
#include "catalogue/emplac_mxz_form.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/scan_cds_form.h"
#include "desktop/alternative_form.h"
#include "desktop/file_associations.h"
#include "desktop/ligne_commande_form.h"
#include "i18n/langues_form.h"
#include "listing/liste_bd_form.h"
#include "listing/option_liste_form.h"
#include "prefs/font_dialogue_form.h"

#include <QDir>

namespace mxz {

struct Programme
{
    explicit Programme(const QString& home, const QString& file = QString())
        : w(HomeFolder(home), file), emplac(w.catalogue(), w.messages, &w), apropos(&w), infos(&w),
          liste_bd(&w), scan_cds(
                            ArchiveFolder(HomeFolder(home).archive_folder()), w.cds(), w.messages,
                            [] { return QByteArray(); }, &w),
          associations(home + QStringLiteral("/xdg-data"), home + QStringLiteral("/xdg-config"),
                       QStringLiteral("/usr/bin/true"), HomeFolder(home).settings_file()),
          ligne_commande(associations, w.messages, &w), option_liste(&w), alternative(&w), police(&w),
          langues(w, fenetres(), HomeFolder(home).translate_folder())
    {
        // Runs in the body, after every member exists, because it needs both the main window and
        // the finished language window.
        relier_langues(w, langues);
    }

    // Gathers the nine secondary windows; the main window w is handed to TLangues separately.
    TLangues::Fenetres fenetres()
    {
        TLangues::Fenetres f;
        f.alternative = &alternative;
        f.police = &police;
        f.options_liste = &option_liste;
        f.ligne_commande = &ligne_commande;
        f.scan_cds = &scan_cds;
        f.liste_bd = &liste_bd;
        f.emplac = &emplac;
        f.infos = &infos;
        f.apropos = &apropos;
        return f;
    }

    TMxz_Viewer w;
    TEmplac_mxz emplac;
    Tapropos apropos;
    TInfos infos;
    TListe_bd liste_bd;
    TScan_Cds scan_cds;
    FileAssociations associations;
    TLigne_Commande ligne_commande;
    Toption_liste option_liste;
    Tmxz_alternative alternative;
    TFontDialogue police;
    TLangues langues;
};

} // namespace mxz
