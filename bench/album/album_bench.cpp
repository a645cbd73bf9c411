// mxz-archive-bench extract ALBUM DIR [--first]
// mxz-pdf-bench extract PDF DIR --page N
// The extraction of `mxz-tool extract`, in a process that loads only what
// that kind of album needs.
#include <QDir>
#include <QString>

#ifdef MXZ_BENCH_PDF
#include "album/archive_export.h"
#include "album/pdf_pages.h"
#else
#include "album/archive_export.h"
#endif

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (argc < 4 || std::strcmp(argv[1], "extract") != 0) {
        std::fprintf(stderr, "usage: %s extract ALBUM DIR [--first | --page N]\n", argv[0]);
        return 2;
    }
    bool first = false;
    int page = 0;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--first") == 0)
            first = true;
        else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
            page = std::atoi(argv[++i]);
        else
            return 2;
    }
    const QString album = QString::fromLocal8Bit(argv[2]);
    const QString dest = QString::fromLocal8Bit(argv[3]);
#ifdef MXZ_BENCH_PDF
    // What the viewer does for one page (less the emptying of its folder).
    (void)first;
    QDir().mkpath(dest);
    mxz::ResultatExport r;
    r.fichiers = int(mxz::dump_page_pdf(album, qMax(page, 1), dest + u'/').size());
#else
    (void)page;
    const mxz::ResultatExport r = mxz::exporter_archive(album, dest, first);
#endif
    if (!r.erreur.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(r.erreur));
    return r.fichiers > 0 ? 0 : 1;
}
