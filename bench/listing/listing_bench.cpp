// listing_bench library LIB [ROUNDS]
//   Times, interleaved round by round, the library scan of LIB (the Series
//   list as the program builds it) and the text and HTML listings of the
//   Series found (every Series' albums listed, sorted and formatted).
//   Prints the medians and the ratios listing / scan.
// listing_bench thumbs DIR OUT [--quality]
//   Makes the thumbnail OUT/tn_<name> of every picture in DIR, one after the
//   other on one thread, as a listing with thumbnails does.
#include "catalogue/dir_cache.h"
#include "catalogue/library_scan.h"
#include "listing/listing_generator.h"
#include "listing/miniatures.h"
#include "platform/fs_path.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace mxz;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int library(const QString& lib, int rounds)
{
    const MessageTable msg;
    std::vector<double> scan_ms, text_ms, html_ms, albums_ms;
    size_t lines = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        LibraryScan scan(kSeriesEveryFolder);
        QList<ListItem> items = LibraryScan::to_items(scan.scan({lib}), msg.str_mo);
        sort_list_items(items, list_collator(QLocale::system()));
        scan_ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        size_t albums = 0;
        for (const ListItem& it : std::as_const(items))
            for (const QString& src : separer_sources(it.sub_item(2)))
                albums += ScanAlbums(src).size();
        albums_ms.push_back(double(t.nsecsElapsed()) / 1e6);
        for (bool html : {false, true}) {
            ContexteListe ctx;
            ctx.options.html = html;
            ctx.messages = &msg;
            ctx.series = items;
            t.restart();
            GenerateurListe g(ctx);
            g.generer();
            (html ? html_ms : text_ms).push_back(double(t.nsecsElapsed()) / 1e6);
            lines = size_t(g.lignes_listing.size());
        }
    }
    const double s = median(scan_ms), tx = median(text_ms), h = median(html_ms);
    std::printf("album scans alone %.1f ms\n", median(albums_ms));
    std::printf("library scan %.1f ms, text listing %.1f ms (ratio %.2f), HTML listing %.1f ms "
                "(ratio %.2f), "
                "%zu HTML lines, %d rounds\n",
                s, tx, tx / s, h, h / s, lines, rounds);
    return 0;
}

int thumbs(const QString& dir, const QString& out, bool quality)
{
    DirCache cache;
    int made = 0;
    const QString from = dir.endsWith(u'/') ? dir : dir + u'/';
    const QString to = out.endsWith(u'/') ? out : out + u'/';
    for (const DirCache::Entry& e : cache.list(folder_bytes(from))) {
        const QString name = path_from_fs(e.name);
        if (creer_miniature(from + name, to + QStringLiteral("tn_") + name, quality))
            ++made;
    }
    return made > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 3 && a[1] == u"library")
        return library(a[2], a.size() > 3 ? a[3].toInt() : 5);
    if (a.size() >= 4 && a[1] == u"thumbs")
        return thumbs(a[2], a[3], a.size() > 4 && a[4] == u"--quality");
    std::fprintf(stderr,
                 "usage: listing_bench library LIB [ROUNDS] | thumbs DIR OUT [--quality]\n");
    return 2;
}
