#include "about/apropos_form.h"
#include "about/infos_form.h"
#include "about/relier_aide_form.h"
#include "app/application_names.h"
#include "app/command_line.h"
#include "app/main_form.h"
#include "catalogue/emplac_mxz_form.h"
#include "catalogue/profiles_editor.h"
#include "cdarchive/scan_cds_form.h"
#include "desktop/alternative_form.h"
#include "desktop/file_associations.h"
#include "desktop/viewer_programs.h"
#include "desktop/ligne_commande_form.h"
#include "i18n/language_files.h"
#include "i18n/langues_form.h"
#include "i18n/message_table.h"
#include "listing/liste_bd_form.h"
#include "listing/option_liste_form.h"
#include "listing/relier_listing_form.h"
#include "platform/detached_process.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"
#include "platform/shutdown_signals.h"
#include "prefs/font_dialogue_form.h"
#include "prefs/relier_police_form.h"
#include "viewer/nfo_form.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <utility>
#include <unistd.h>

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
    QString cwd;
    if (char* here = ::getcwd(nullptr, 0)) {
        cwd = path_from_fs(here);
        std::free(here);
    }
    const QString file = command_line(args, cwd);

    // A file of the program's own that is no regular file (a FIFO, a device,
    // a link to one) is neither read nor replaced; the user hears of it once,
    // in the language in force, when the event loop runs.
    QStringList special_files;
    const MessageTable* textes = nullptr;
    set_special_file_notice([&special_files, &textes](const QString& path) {
        if (special_files.isEmpty())
            QTimer::singleShot(0, [&special_files, &textes] {
                const MessageTable defaut;
                const MessageTable& m = textes ? *textes : defaut;
                for (const QString& p : std::exchange(special_files, {}))
                    QMessageBox::warning(nullptr, m.str_warning,
                                         m.str_le_fichier + display_name(p) + m.str_pas_ordinaire);
            });
        special_files << path;
    });
    HomeFolder home = HomeFolder::for_executable(QCoreApplication::applicationFilePath());
    // The four file classes always point at this executable; a failure
    // here never stops the start.
    FileAssociations associations(FileAssociations::data_home_from_environment(),
                                  FileAssociations::config_home_from_environment(),
                                  QCoreApplication::applicationFilePath(), home.settings_file());
    // The desktop's caches are refreshed a few seconds later, so that their
    // tools do not compete with the opening of an album.
    associations.lancer = [](const QString& program, const QStringList& args) {
        QTimer::singleShot(3000, [program, args] { start_detached(program, args, QString()); });
        return true;
    };
    associations.enregistrer_classes();
    QStringList outside{associations.mimeapps_path(), associations.mime_package_path()};
    for (const FamilleFichiers& f : familles_fichiers())
        outside << associations.desktop_entry_path(f);
    home.add_outside_files(outside);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/48/mxzzuvariru.png")));
    TMxz_Viewer main_window(home, file);
    textes = &main_window.messages;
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
    TLigne_Commande ligne_commande(associations, main_window.messages, &main_window);
    QObject::connect(main_window.action("Lignedecommande1"), &QAction::triggered, &ligne_commande,
                     &QDialog::exec);
    Toption_liste option_liste(&main_window);
    relier_listing(main_window, liste_bd, option_liste);
    Tmxz_alternative alternative(&main_window);
    alternative.hote.fichier_reglages = home.settings_file();
    alternative.hote.viewers_alternatifs = &main_window.settings.alternative;
    alternative.hote.popup_ouvrir_avec = main_window.popup_ouvrir_avec;
    alternative.hote.icone_programme = QIcon(QStringLiteral(":/desktop/16/mxzzuvariru.png"));
    alternative.hote.dossiers_donnees = dossiers_donnees();
    alternative.hote.messages = &main_window.messages;
    alternative.hote.lancer_visualisation = [&main_window](const QString& programme) {
        main_window.ouvrir_album_selectionne(programme);
    };
    QObject::connect(&main_window, &TMxz_Viewer::premier_chargement_termine, &alternative,
                     [&alternative] {
                         alternative.charger_viewers();
                         alternative.construire_menu_ouvrir_avec();
                     });
    QObject::connect(main_window.action("ViewersAlternatifs1"), &QAction::triggered, &alternative,
                     &QDialog::exec);
    TFontDialogue font_dialogue(&main_window);
    relier_aide(main_window, apropos, infos);
    relier_police(main_window, font_dialogue);
    completer_langues(home.translate_folder(),
                      dossiers_langues_installees(QCoreApplication::applicationDirPath()));
    TLangues::Fenetres fenetres;
    fenetres.alternative = &alternative;
    fenetres.police = &font_dialogue;
    fenetres.options_liste = &option_liste;
    fenetres.ligne_commande = &ligne_commande;
    fenetres.scan_cds = &scan_cds;
    fenetres.liste_bd = &liste_bd;
    fenetres.emplac = &emplac;
    fenetres.infos = &infos;
    fenetres.apropos = &apropos;
    TLangues langues(main_window, fenetres, home.translate_folder());
    relier_langues(main_window, langues);

    ShutdownSignals signals_;
    QObject::connect(&signals_, &ShutdownSignals::requested, &main_window, &TMxz_Viewer::quitter);

    main_window.show_at_start();
    const int rc = app.exec();
    set_special_file_notice({});
    return rc;
}
