#include "cdarchive/cd_scan.h"

#include "album/album_access.h"
#include "album/album_locator.h"
#include "album/cover.h"
#include "album/work_folder.h"
#include "catalogue/catalogue.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_replace.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"

#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace mxz {

namespace {

// True when the folder's entries can be listed and looked at.
bool dossier_lisible(const QString& folder)
{
    const QByteArray path = path_to_fs(folder);
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | X_OK, AT_EACCESS) != 0)
        return false;
    DIR* d = ::opendir(path.constData());
    if (!d)
        return false;
    ::closedir(d);
    return true;
}

// Clears the scan flag of the album reader whatever way the scan ends.
struct ScanCdFlag
{
    explicit ScanCdFlag(AlbumAccess& a) : access(a) { access.set_scan_cd(true); }
    ~ScanCdFlag() { access.set_scan_cd(false); }
    AlbumAccess& access;
};

// Removes the gathered covers unless they were put in place.
struct Staging
{
    QString path;
    ~Staging()
    {
        if (!path.isEmpty())
            supprimer_dossier(path);
    }
};

} // namespace

CdScanResult Scan_cd_bdlst(Catalogue& catalogue, AlbumAccess& access, const ArchiveFolder& archive,
                           const QString& cd, const QString& drive, const AlbumScanOptions& options,
                           const CdScanHooks& hooks)
{
    ScanCdFlag flag(access);
    effacer_dir(access.rep_travail());
    Staging staging;
    if (fs_mkpath(archive.path()))
        staging.path = dossier_temporaire(archive.path(), ".scan-");
    if (staging.path.isEmpty())
        return CdScanResult::DisqueImpossible;

    // An empty drive text (no drive offered) records an empty CD; a folder
    // that is not there, or that cannot be read, is a failed scan, not an
    // empty CD.
    const bool drive_given = !drive.isEmpty();
    auto drive_gone = [&] { return drive_given && !fs_is_dir(drive); };
    if (drive_gone() || (drive_given && !dossier_lisible(drive)))
        return CdScanResult::Echec;

    catalogue.albums().clear();
    catalogue.series().clear();
    catalogue.Charger_Mxz(drive_given ? encoder_nom(drive) : QString(), true);
    if (drive_gone())
        return CdScanResult::Echec;

    qint64 total = 0;
    for (const ListItem& s : catalogue.series().items())
        total += s.sub_item(0).toLongLong();

    QList<cd_catalogue::Series> out;
    out.reserve(catalogue.series().count());
    qint64 compteur_couvertures = 1;
    qint64 done = 0;
    const QString& work = access.rep_travail();
    for (int row = 0; row < catalogue.series().count();) {
        const QString caption = catalogue.series().item(row).caption;
        const int before = catalogue.series().count();
        catalogue.clic_serie(row, options);
        if (drive_gone())
            return CdScanResult::Echec;
        // A Series whose folder holds no album any more was taken off the list.
        if (catalogue.series().count() < before)
            continue;
        if (hooks.serie)
            hooks.serie(row);
        QStringList records;
        const QList<ListItem> albums = catalogue.albums().items();
        records.reserve(albums.size());
        for (int a = 0; a < albums.size(); ++a) {
            ++done;
            if (hooks.progression && total > 0)
                hooks.progression(int(std::lround(double(done) * 100.0 / double(total))));
            const QString& locator = albums[a].sub_item(1);
            const QString cover = Jaquette_fichier(access, locator);
            const QString name = nom_copie_couverture(compteur_couvertures, cover);
            const QString copy = staging.path + name;
            if (!cover.isEmpty() && cover != u"0") {
                // A cover extracted into the work folder is ours to move; a
                // folder album's cover lies on the CD and is copied.
                if (!(cover.startsWith(work) && fs_rename(cover, copy)))
                    fs_copy(cover, copy);
            }
            if (hooks.album)
                hooks.album(a, copy);
            records.append(cd_catalogue::record_text({name, albums[a].sub_item(0), locator}));
            ++compteur_couvertures;
        }
        if (drive_gone())
            return CdScanResult::Echec;
        out.append(cd_catalogue::Series{caption, records.join(u'<')});
        ++row;
    }
    effacer_dir(work);
    if (remplacer_cd(archive, cd, staging.path, cd_catalogue::build(out), hooks.remplacement) !=
        Remplacement::Fait)
        return CdScanResult::EcritureImpossible;
    staging.path.clear();
    return CdScanResult::Termine;
}

} // namespace mxz
