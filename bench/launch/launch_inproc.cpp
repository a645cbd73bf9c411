// Where a direct launch spends its time, in process, on a W x H screen
// (offscreen): the main window's creation, the viewer's opening up to its
// first page drawn (then the next-page key until page 2 is on screen), and,
// apart, the steps of that opening: extraction of the whole album, decoding
// of page 1 and its resampling to the screen's height.  Prints medians and
// minimums in milliseconds.
//   launch_inproc ALBUM [RUNS] [W H]
//   launch_inproc --noop   (creates the application object and ends: the
//                           process start is timed around it by run.sh)
#include "album/album_access.h"
#include "album/imaging/image_decoder.h"
#include "album/imaging/resampler.h"
#include "app/main_form.h"
#include "viewer/visualisation_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace mxz;

namespace {

struct Serie
{
    const char* name;
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const double median = s.empty() ? 0 : s[s.size() / 2];
        std::printf("%-34s median %8.1f ms   min %8.1f ms\n", name, median,
                    s.empty() ? 0 : s.front());
    }
};

// Lets the page change end (its 10 ms timer) and the neighbour be prepared.
void settle(const TVisualisation& v)
{
    QElapsedTimer t;
    t.start();
    while (v.occupe && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double since(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "--noop")
        return 0;
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_inproc ALBUM [RUNS] [W H]\n");
        return 2;
    }
    const QString album = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    const QSize screen = argc > 4 ? QSize(atoi(argv[3]), atoi(argv[4])) : QSize(1920, 1080);

    Serie window{"main window created", {}}, first{"viewer shown to page 1 drawn", {}},
        total{"total to page 1 (in process)", {}}, turn{"next-page key to page 2 shown", {}},
        extraction{"  extraction of the album", {}}, decode{"  decoding of page 1", {}},
        resample{"  Lanczos to the screen's height", {}};
    for (int i = 0; i < runs + 1; ++i) { // the first run warms the caches and is not kept
        QTemporaryDir home;
        QElapsedTimer clock;
        clock.start();
        auto w = std::make_unique<TMxz_Viewer>(HomeFolder(home.path()), album);
        w->visualisation->set_taille_ecran(screen);
        const double created = since(clock);
        // The opening and a page change run inside one event each: the
        // moment a page reaches the screen is taken when it is signalled,
        // not when the event (which goes on preparing the next page) ends.
        double drawn = -1, turned = -1;
        QElapsedTimer key;
        QObject::connect(w->visualisation, &TVisualisation::page_montree, w->visualisation, [&] {
            if (drawn < 0)
                drawn = since(clock);
            else if (turned < 0 && key.isValid())
                turned = since(key);
        });
        QSignalSpy shown(w->visualisation, &TVisualisation::page_montree);
        w->show_at_start();
        if (!shown.wait(30000))
            return 1;
        settle(*w->visualisation);
        shown.clear();
        key.start();
        QTest::keyClick(w->visualisation, Qt::Key_Right);
        if (shown.isEmpty() && !shown.wait(30000))
            return 1;
        settle(*w->visualisation);
        w->visualisation->hote.terminer = nullptr;
        w->visualisation->close();
        w.reset();
        if (i == 0)
            continue;
        window.add(created);
        first.add(drawn - created);
        total.add(drawn);
        turn.add(turned);

        // The steps of the opening, apart.
        QTemporaryDir work;
        AlbumAccess access(work.path() + u'/');
        QElapsedTimer step;
        step.start();
        const AlbumExtrait ex = access.extraire_album(album, QString());
        extraction.add(since(step));
        QString page1;
        for (const QString& f : ex.fichiers)
            if (page1.isEmpty() || f < page1)
                page1 = f;
        step.restart();
        QImage img = convertir_image_bmp(page1);
        decode.add(since(step));
        if (img.isNull())
            return 1;
        const int h = screen.height(), wd = std::max(1, img.width() * h / img.height());
        step.restart();
        REDIMENSIONNEMENT_PAR_INTERPOLATION(img, wd, h, true);
        resample.add(since(step));
    }
    std::printf("direct launch of %s on a %dx%d screen, %d runs\n", argv[1], screen.width(),
                screen.height(), runs);
    for (const Serie* s : {&window, &first, &total, &turn, &extraction, &decode, &resample})
        s->print();
    return 0;
}
