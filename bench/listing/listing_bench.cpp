// listing_bench library LIB [ROUNDS]
//   Times, interleaved round by round, the library scan of LIB (the Series
//   list as the program builds it) and the text and HTML listings of the
//   Series found (every Series' albums listed, sorted and formatted).
//   Prints the medians and the ratios listing / scan.
// listing_bench thumbs DIR OUT [--quality]
//   Makes the thumbnail OUT/tn_<name> of every picture in DIR, one after the
//   other on one thread, as a listing with thumbnails does.
// listing_bench preview SERIES [ROUNDS]
//   Builds a library of SERIES Series of 4 albums in a temporary folder,
//   opens its HTML listing in the listing window and times, interleaved
//   round by round, the switch to the HTML tab until its first page is
//   drawn (ours) and the same listing read whole by the renderer, as a
//   preview without pages does (peer); then every page turn.  Prints the
//   medians, the ratio ours / peer and the slowest page turn.
#include "catalogue/dir_cache.h"
#include "catalogue/library_scan.h"
#include "listing/liste_bd_form.h"
#include "listing/listing_generator.h"
#include "listing/miniatures.h"
#include "platform/fs_path.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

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

int preview(int series, int rounds)
{
    QTemporaryDir dir;
    const QString lib = dir.path() + QStringLiteral("/lib/");
    for (int i = 0; i < series; ++i) {
        const QString folder = lib + QStringLiteral("Serie %1/").arg(i, 5, 10, QChar(u'0'));
        QDir().mkpath(folder);
        for (int j = 1; j <= 4; ++j) {
            QFile f(folder + QStringLiteral("Album %1.cbz").arg(j));
            if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(j) << 20))
                return 1;
        }
    }
    const MessageTable msg;
    LibraryScan scan(kSeriesEveryFolder);
    QList<ListItem> items = LibraryScan::to_items(scan.scan({lib}), msg.str_mo);
    sort_list_items(items, list_collator(QLocale::system()));
    const QString home = dir.path() + QStringLiteral("/home/");
    QDir().mkpath(home);
    TListe_bd w;
    w.dossier_maison = home;
    w.contexte = [&] {
        ContexteListe ctx;
        ctx.messages = &msg;
        ctx.series = items;
        return ctx;
    };
    w.resize(1000, 700);
    w.show();
    const qsizetype chars = w.texte().size();
    std::vector<double> ours_ms, peer_ms, turn_ms;
    for (int r = 0; r < rounds; ++r) {
        w.Table->setCurrentIndex(0);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.Table->setCurrentIndex(1);
        w.Navigateur->viewport()->repaint();
        ours_ms.push_back(double(t.nsecsElapsed()) / 1e6);

        QTextBrowser whole;
        whole.resize(w.Navigateur->size());
        whole.show();
        QApplication::processEvents();
        t.restart();
        whole.setSource(QUrl::fromLocalFile(home + QStringLiteral("~tmp.html")));
        whole.viewport()->repaint();
        peer_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    for (int k = 1; k < w.pages_apercu(); ++k) {
        QElapsedTimer t;
        t.start();
        w.page_suivante->click();
        w.Navigateur->viewport()->repaint();
        turn_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double o = median(ours_ms), p = median(peer_ms);
    std::printf("HTML preview of %d Series (%lld characters, %d pages): first page shown %.1f ms, "
                "whole listing read by the renderer %.1f ms, ratio %.3f; page turns median "
                "%.1f ms, slowest %.1f ms; %d rounds\n",
                series, static_cast<long long>(chars), w.pages_apercu(), o, p, o / p,
                turn_ms.empty() ? 0.0 : median(turn_ms),
                turn_ms.empty() ? 0.0 : *std::max_element(turn_ms.begin(), turn_ms.end()), rounds);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "preview") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return preview(QByteArray(argv[2]).toInt(), argc > 3 ? QByteArray(argv[3]).toInt() : 3);
    }
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 3 && a[1] == u"library")
        return library(a[2], a.size() > 3 ? a[3].toInt() : 5);
    if (a.size() >= 4 && a[1] == u"thumbs")
        return thumbs(a[2], a[3], a.size() > 4 && a[4] == u"--quality");
    std::fprintf(stderr, "usage: listing_bench library LIB [ROUNDS] | thumbs DIR OUT [--quality] | "
                         "preview SERIES [ROUNDS]\n");
    return 2;
}
