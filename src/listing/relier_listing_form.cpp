/*
 * Wires the listing windows to the main window. It first completes the listing pictures in the
 * home image folder from the installed ones, then gives the listing a context callback and
 * connects two menu actions. The callback runs at each listing, so it sees the current options,
 * profile, language, statuses, series and pack setting. The lambdas capture w and options by
 * reference, so both must outlive the listing window.
 */
#include "listing/relier_listing_form.h"

#include "album/packs.h"
#include "app/main_form.h"
#include "listing/liste_bd_form.h"
#include "listing/listing_pictures.h"
#include "listing/option_liste_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QMenu>

#include <memory>

namespace mxz {

void relier_listing(TMxz_Viewer& w, TListe_bd& liste, Toption_liste& options)
{
    const HomeFolder& home = w.home();
    completer_images_listing(home.img_folder(),
                             dossiers_images_installees(QCoreApplication::applicationDirPath()));
    liste.dossier_maison = home.folder();
    liste.contexte = [&w, &options] {
        ContexteListe ctx;
        Catalogue& cat = w.catalogue();
        ctx.options = options.options();
        // The profile name is set only when the active index is in range; otherwise it stays
        // empty.
        if (cat.profiles().count() > 0 && cat.profil_actif < cat.profiles().count())
            ctx.nom_profil = cat.profiles().name(cat.profil_actif);
        ctx.langue_courante = w.langue_courante;
        if (w.menu_profils())
            ctx.legende_profils = w.menu_profils()->title();
        // Date and time come from the system locale's short format, taken when the listing runs.
        const QLocale loc = QLocale::system();
        const QDateTime now = QDateTime::currentDateTime();
        ctx.date = loc.toString(now.date(), QLocale::ShortFormat);
        ctx.heure = loc.toString(now.time(), QLocale::ShortFormat);
        for (int i = 0; i < 3; ++i)
            ctx.statut[size_t(i)] = cat.status(i);
        ctx.series = cat.series().items();
        ctx.messages = &w.messages;
        // Pack handling is supplied only when this menu entry exists and is ticked; the function
        // is called later, during the scan, with each path.
        if (QAction* packs = w.action("Gestiondespacks1"); packs && packs->isChecked())
            ctx.scan_options.gestion_packs = [&w](const QString& path) {
                return Gestion_Packs(path, w.album_access());
            };
        ctx.dossier_cds = w.home().archive_folder();
        return ctx;
    };
    QObject::connect(w.action("ListerlesBds1"), &QAction::triggered, &liste, [&liste] {
        // The maximized state is added to the current window state before the modal exec.
        liste.setWindowState(liste.windowState() | Qt::WindowMaximized);
        liste.exec();
    });
    QObject::connect(w.action("Listecondense1"), &QAction::triggered, &options,
                     [&options] { options.exec(); });
}

} // namespace mxz
