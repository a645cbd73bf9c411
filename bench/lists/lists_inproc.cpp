// In-process timings of the large-list paths, medians of repeated runs:
// loading a cached Series list and filling the sorted model, listing a big
// Series folder, and one find step over the whole Series list.
#include "catalogue/album_scan.h"
#include "catalogue/list_commands.h"
#include "catalogue/profile_list_file.h"
#include "platform/list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mxz;

namespace {

double median_ms(int runs, const std::function<void()>& fn)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        fn();
        t.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lists_inproc LIST_FILE ALBUM_FOLDER\n");
        return 2;
    }
    const QString list = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    SortedListModel model(3);
    int series = 0;
    const double load = median_ms(15, [&] {
        profile_list::LoadResult r = profile_list::charger_liste_fichier(list);
        model.set_items(std::move(r.series));
        series = model.count();
    });
    SortedListModel albums(2);
    int n = 0;
    const double listing = median_ms(15, [&] {
        albums.set_items(Maj_Albums(folder));
        n = albums.count();
    });
    const double find = median_ms(15, [&] {
        RechercheSerie(model.items(), 0, QStringLiteral("zzz-not-there"), true, false);
    });
    std::printf("in process: list file load + sort (%d Series) %.1f ms; %d-album listing + sort %.1f ms; "
                "find over all Series %.2f ms\n",
                series, load, n, listing, find);
    return 0;
}
