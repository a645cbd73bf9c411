#include "about/apropos_form.h"
#include "about/infos_form.h"
#include "about/relier_aide_form.h"
#include "app/application_names.h"
#include "app/main_form.h"
#include "catalogue/emplac_mxz_form.h"
#include "catalogue/profiles_editor.h"
#include "cdarchive/scan_cds_form.h"
#include "desktop/alternative_form.h"
#include "desktop/ligne_commande_form.h"
#include "listing/liste_bd_form.h"
#include "listing/option_liste_form.h"
#include "platform/fs_path.h"
#include "platform/shutdown_signals.h"
#include "prefs/font_dialogue_form.h"
#include "prefs/relier_police_form.h"
#include "viewer/nfo_form.h"

#include <QApplication>

using namespace mxz;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nommer_application();
    QApplication::setQuitOnLastWindowClosed(false);

    // Exactly one argument names an album to open; anything else is a plain start.
    // The album path keeps its bytes even when they are not UTF-8 (argv is
    // what QApplication left after taking its own options).
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << path_from_fs(argv[i]);
    const QString file = args.size() == 1 ? args.front() : QString();

    const HomeFolder home = HomeFolder::for_executable(QCoreApplication::applicationFilePath());
    TMxz_Viewer main_window(home, file);
    // The long-lived windows, created once in this order.
    TEmplac_mxz emplac(main_window.catalogue(), main_window.messages, &main_window);
    relier_emplac(emplac, main_window);
    Tapropos apropos(&main_window);
    TInfos infos(&main_window);
    Tnfo nfo(&main_window);
    main_window.set_nfo(&nfo);
    TListe_bd liste_bd(&main_window);
    TScan_Cds scan_cds(ArchiveFolder(home.archive_folder()), main_window.cds(),
                       main_window.messages, lire_table_montage, &main_window);
    relier_scan_cds(scan_cds, main_window);
    TLigne_Commande ligne_commande(&main_window);
    Toption_liste option_liste(&main_window);
    Tmxz_alternative alternative(&main_window);
    TFontDialogue font_dialogue(&main_window);
    relier_aide(main_window, apropos, infos);
    relier_police(main_window, font_dialogue);

    ShutdownSignals signals_;
    QObject::connect(&signals_, &ShutdownSignals::requested, &main_window, &TMxz_Viewer::quitter);

    main_window.show_at_start();
    return app.exec();
}
