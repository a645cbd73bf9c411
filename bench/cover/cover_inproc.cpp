// The cover of an album shown in a W x H panel, end to end and in process:
// list the archive, extract the first page alone, decode it (at a reduced DCT
// scale when the panel is small enough), Lanczos-resize it.  Prints the
// median and minimum of repeated runs in milliseconds.
#include "album/album_access.h"
#include "album/cover.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace mxz;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: cover_inproc ALBUM W H [RUNS]\n");
        return 2;
    }
    const QString album = QString::fromLocal8Bit(argv[1]);
    const QSize box(atoi(argv[2]), atoi(argv[3]));
    const int runs = argc > 4 ? atoi(argv[4]) : 20;
    QTemporaryDir work;
    AlbumAccess access(work.path() + u'/');
    QImage decoded, shown; // reused between runs, as the window does
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QString file = Jaquette_fichier(access, album);
        if (!decoder_couverture(file, box, decoded))
            return 1;
        const CoverLayout l{box, QPoint(), box.width()};
        if (!montrer_couverture(decoded, l, true, shown))
            return 1;
        t.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    std::printf("%.2f %.2f\n", t[t.size() / 2], t.front());
    return 0;
}
