#include "catalogue/catalogue.h"
#include "cdarchive/cd_catalogues.h"
#include "listing/listing_generator.h"
#include "listing/listing_pictures.h"
#include "listing/listing_save.h"
#include "platform/atomic_file.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "tool/tool_command.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

using namespace mxz;

const char* const kUsage = "[--home DIR] [--html] [--cd-only] [--miniatures] [--lanczos] [--links] "
                           "[--snow] [--series-only] "
                           "[--no-size] [--no-count] [--no-serie-size] [--no-cd-size] "
                           "[--no-cd-series] [--no-cd-albums] OUT";

// Writes the listing the listing window would show for the active Profile of
// a home folder: its cached Series list (scanned when there is none, without
// writing it) with the recorded CDs' Series merged in when the Profile
// references them, as at the program's start; its CD catalogues; the options
// given.  An HTML listing gets its img/ and sauv/ pictures beside it; the
// program's own pictures complete a home that lacks them, as at its start.
int listing(const QStringList& args)
{
    ListingOptions o;
    o.html = false;
    QString home_dir = QStringLiteral(".");
    QString out_file;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--home" && i + 1 < args.size())
            home_dir = args[++i];
        else if (a == u"--html")
            o.html = true;
        else if (a == u"--cd-only")
            o.cd_only = true;
        else if (a == u"--miniatures")
            o.miniatures = true;
        else if (a == u"--lanczos")
            o.lanczos = true;
        else if (a == u"--links")
            o.lien_img_normale = true;
        else if (a == u"--snow")
            o.effet_neige = true;
        else if (a == u"--series-only")
            o.series_only = true;
        else if (a == u"--no-size")
            o.show_size = false;
        else if (a == u"--no-count")
            o.show_nb = false;
        else if (a == u"--no-serie-size")
            o.show_serie_size = false;
        else if (a == u"--no-cd-size")
            o.show_cd_size = false;
        else if (a == u"--no-cd-series")
            o.show_cd_ser_nb = false;
        else if (a == u"--no-cd-albums")
            o.show_cd_alb_nb = false;
        else if (!a.startsWith(u"--") && out_file.isEmpty())
            out_file = a;
        else {
            tool::err(
                QStringLiteral("usage: mxz-tool listing %1\n").arg(QLatin1StringView(kUsage)));
            return 2;
        }
    }
    if (out_file.isEmpty()) {
        tool::err(QStringLiteral("usage: mxz-tool listing %1\n").arg(QLatin1StringView(kUsage)));
        return 2;
    }
    QString folder = QFileInfo(home_dir).absoluteFilePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const HomeFolder home(folder);
    const IniFile ini(home.settings_file());
    const MessageTable messages;
    Catalogue cat(home, messages);
    CdCatalogues cds(ArchiveFolder(home.archive_folder()), messages.str_mo);
    cat.maj_fichiers_bdlst = [&cds, &cat] { cds.maj_fichiers_bdlst(cat.series()); };
    cat.profiles().profils_lire(ini.read_string(u"config", u"mxz", {}));
    cat.profil_actif = ini.read_int(u"config", u"activeprofil", 0);
    cat.clamp_profil_actif();
    cat.etat_liste = -1;
    bool invalide = !cat.charger_liste_fichier();
    if (cat.etat_liste != -1) {
        invalide = false;
        cat.scanner_profil_actif();
    }
    cat.maj_cds_si_references();
    cat.maj_taille_nb_total();
    if (o.html) {
        const QString exe = QCoreApplication::applicationDirPath();
        // Installed, the pictures lie beside the program; in the build tree,
        // in the program's folder next to the tool's.
        completer_images_listing(
            home.img_folder(), dossiers_images_installees(exe)
                                   << QDir::cleanPath(exe + QStringLiteral("/../app/img")) + u'/');
    }

    ContexteListe ctx;
    ctx.options = o;
    ctx.nom_profil = cat.profiles().count() ? cat.profiles().name(cat.profil_actif) : QString();
    ctx.langue_courante = ini.read_string(u"langue", u"langue", QStringLiteral("English"));
    const QLocale loc = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    ctx.date = loc.toString(now.date(), QLocale::ShortFormat);
    ctx.heure = loc.toString(now.time(), QLocale::ShortFormat);
    for (int i = 0; i < 3; ++i)
        ctx.statut[size_t(i)] = cat.status(i);
    ctx.series = cat.series().items();
    ctx.messages = &messages;
    ctx.dossier_cds = home.archive_folder();
    GenerateurListe g(ctx);
    g.generer();
    if (invalide || cds.invalide || g.catalogue_invalide)
        tool::err(messages.str_bdlist_invalide + u'\n');
    copier_images_liste(home.folder(), QFileInfo(out_file).absolutePath(), o, g.noms_tries);
    if (!write_file_atomically(out_file, contenu_liste(g.lignes_listing))) {
        tool::err(QStringLiteral("cannot write %1\n").arg(out_file));
        return 1;
    }
    return 0;
}

tool::ToolCommand reg("listing", kUsage, listing);

} // namespace
