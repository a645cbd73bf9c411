// Recording a CD, in process, against its parts done alone on the same
// albums in the same run:
//   scan DISC RUNS   the library scan of DISC, the cover extraction of every
//                    album (as `mxz-tool cover` extracts it), and the whole
//                    recording (scan, album lists, covers, copies, catalogue);
//                    prints the medians in ms and the ratio
//   make HOME N A    writes N catalogues holding A albums in all into HOME/sauv
//   load HOME RUNS   merges every catalogue of HOME/sauv into a Series list
//                    already holding 2 000 library Series, as start-up does;
//                    prints the median and minimum in ms
#include "album/album_access.h"
#include "album/cover.h"
#include "catalogue/album_scan.h"
#include "catalogue/catalogue.h"
#include "catalogue/library_scan.h"
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "cdarchive/cd_catalogues.h"
#include "cdarchive/cd_scan.h"
#include "i18n/message_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace mxz;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

int scan(const QString& disc, int runs)
{
    QTemporaryDir tmp;
    const HomeFolder home(tmp.path() + u'/');
    QDir().mkpath(home.folder() + QStringLiteral("tmp"));
    const MessageTable msg;
    Catalogue catalogue(home, msg);
    AlbumAccess access(home.folder() + QStringLiteral("tmp/"));
    const ArchiveFolder archive(home.archive_folder());

    // The albums, listed once beforehand (not timed).
    QStringList locators;
    LibraryScan listing(kSeriesEveryFolder);
    for (const ScannedSeries& s : listing.scan({disc}))
        for (const QString& src : s.sources)
            for (const ListItem& it : albums_to_items(ScanAlbums(src)))
                locators.append(it.sub_item(1));

    std::vector<double> t_scan, t_covers, t_cd;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        LibraryScan scan(kSeriesEveryFolder);
        const size_t n = scan.scan({disc}).size();
        t_scan.push_back(ms(t));

        t.restart();
        int found = 0;
        for (const QString& loc : locators)
            found += Jaquette_fichier(access, loc) != u"0";
        t_covers.push_back(ms(t));

        t.restart();
        if (Scan_cd_bdlst(catalogue, access, archive, QStringLiteral("Bench"), disc) !=
            CdScanResult::Termine)
            return 1;
        t_cd.push_back(ms(t));
        if (r == 0)
            std::fprintf(stderr, "%zu Series, %lld albums, %d covers\n", n,
                         qlonglong(locators.size()), found);
    }
    const double s = median(t_scan), c = median(t_covers), d = median(t_cd);
    std::printf("%.1f %.1f %.1f %.3f\n", s, c, d, d / (s + c));
    return 0;
}

int make(const QString& home, int n, int albums)
{
    const ArchiveFolder archive(home + QStringLiteral("/sauv/"));
    QDir().mkpath(archive.path());
    const QLocale loc;
    int k = 0;
    for (int cd = 0; cd < n; ++cd) {
        QList<cd_catalogue::Series> series;
        const int here = albums / n + (cd < albums % n ? 1 : 0);
        for (int a = 0; a < here; ++a, ++k) {
            // Twenty albums a Series; Series recur across CDs.
            const QString name =
                QStringLiteral("Series %1").arg((k / 20) % 300, 4, 10, QLatin1Char('0'));
            if (series.isEmpty() || series.back().name != name)
                series.append({name, QString()});
            QString& rec = series.back().records;
            if (!rec.isEmpty())
                rec += u'<';
            rec += cd_catalogue::record_text(
                {nom_copie_couverture(a + 1, u"c.jpg"), loc.toString(qint64(1000000 + 7919 * k)),
                 QStringLiteral("/media/user/CD%1/Publisher %2/%3/%3 v%4.cbz")
                     .arg(cd, 2, 10, QLatin1Char('0'))
                     .arg(k % 20, 2, 10, QLatin1Char('0'))
                     .arg(name)
                     .arg(a % 20 + 1, 2, 10, QLatin1Char('0'))});
        }
        if (!cd_catalogue::ecrire(
                archive.catalogue(QStringLiteral("CD %1").arg(cd, 2, 10, QLatin1Char('0'))),
                series))
            return 1;
    }
    return 0;
}

int load(const QString& home, int runs)
{
    const MessageTable msg;
    QList<ListItem> library;
    for (int i = 0; i < 2000; ++i)
        library.append(ListItem{QStringLiteral("Series %1").arg(i, 4, 10, QLatin1Char('0')),
                                {QStringLiteral("10"), QStringLiteral("12.34 Mo"),
                                 QStringLiteral("/lib/Series %1").arg(i)},
                                0});
    std::vector<double> t;
    int series = 0;
    for (int r = 0; r < runs; ++r) {
        SortedListModel model(3);
        model.set_items(library);
        CdCatalogues cds(ArchiveFolder(home + QStringLiteral("/sauv/")), msg.str_mo);
        QElapsedTimer clock;
        clock.start();
        cds.maj_fichiers_bdlst(model);
        t.push_back(ms(clock));
        series = model.count();
        if (cds.etat_liste != -1 || cds.invalide)
            return 1;
    }
    std::fprintf(stderr, "%d Series in the list\n", series);
    std::printf("%.2f %.2f\n", median(t), *std::min_element(t.begin(), t.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == u"scan")
        return scan(a[2], a[3].toInt());
    if (a.size() == 5 && a[1] == u"make")
        return make(a[2], a[3].toInt(), a[4].toInt());
    if (a.size() == 4 && a[1] == u"load")
        return load(a[2], a[3].toInt());
    std::fprintf(stderr,
                 "usage: cdscan_inproc scan DISC RUNS | make HOME N ALBUMS | load HOME RUNS\n");
    return 2;
}
