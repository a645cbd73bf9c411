// In-process timings of what one page turn costs outside the window: the
// decode of a page (convertir_image_bmp) and its drawing for the screen
// (dessiner_page), each alone and together, with the buffers reused as the
// viewer reuses them and, for comparison, into fresh ones.  Also the pieces
// a reading aid adds: the quarter turn (ours against QImage::transformed),
// a rotated drawing and the colour offsets.  Prints JSON, "name": median_ms
// and "min: name": min_ms.
//
//   mxz-draw-bench PAGE.jpg [WxH]        (default screen 1920x1080)
#include "album/imaging/image_decoder.h"
#include "viewer/page_drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Timing
{
    double median, min;
};

Timing time_ms(int reps, const std::function<void()>& fn)
{
    fn(); // warm-up: buffers faulted in, caches filled
    std::vector<double> t;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count());
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.front()};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mxz-draw-bench PAGE.jpg [WxH]\n");
        return 2;
    }
    const QString page = QString::fromLocal8Bit(argv[1]);
    QSize ecran(1920, 1080);
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &ecran.rwidth(), &ecran.rheight()) != 2) {
        std::fprintf(stderr, "bad screen size %s\n", argv[2]);
        return 2;
    }
    QImage decoded;
    if (!mxz::convertir_image_bmp(decoded, page) || decoded.isNull()) {
        std::fprintf(stderr, "cannot decode %s\n", argv[1]);
        return 1;
    }
    const int reps = 15;
    bool first = true;
    auto report = [&](const char* name, Timing t) {
        std::printf("%s  \"%s\": %.3f,\n  \"min: %s\": %.3f", first ? "{\n" : ",\n", name, t.median,
                    name, t.min);
        first = false;
    };
    mxz::ReglagesVisu fin; // quality, upright, nothing remembered
    mxz::ReglagesVisu rapide;
    rapide.qualite = false;
    QImage into;
    mxz::PageDessinee sortie;
    {
        mxz::ReglagesVisu r = fin;
        const mxz::PageDessinee d = mxz::dessiner_page(decoded, ecran, r);
        std::printf("{\n  \"page\": \"%dx%d\",\n  \"screen\": \"%dx%d\",\n  \"drawn\": \"%dx%d\"",
                    decoded.width(), decoded.height(), ecran.width(), ecran.height(),
                    d.image.width(), d.image.height());
        first = false;
    }
    report("decode", time_ms(reps, [&] { mxz::convertir_image_bmp(into, page); }));
    report("draw, quality", time_ms(reps, [&] {
               mxz::ReglagesVisu r = fin;
               mxz::dessiner_page(decoded, ecran, r, sortie);
           }));
    report("draw, fast", time_ms(reps, [&] {
               mxz::ReglagesVisu r = rapide;
               mxz::dessiner_page(decoded, ecran, r, sortie);
           }));
    report("decode + draw, quality", time_ms(reps, [&] {
               mxz::convertir_image_bmp(into, page);
               mxz::ReglagesVisu r = fin;
               mxz::dessiner_page(into, ecran, r, sortie);
           }));
    report("decode + draw, quality, fresh buffers", time_ms(reps, [&] {
               QImage fresh;
               mxz::convertir_image_bmp(fresh, page);
               mxz::ReglagesVisu r = fin;
               const mxz::PageDessinee d = mxz::dessiner_page(fresh, ecran, r);
           }));
    report("decode + draw, fast", time_ms(reps, [&] {
               mxz::convertir_image_bmp(into, page);
               mxz::ReglagesVisu r = rapide;
               mxz::dessiner_page(into, ecran, r, sortie);
           }));
    QImage turned;
    report("quarter turn of the page, ours",
           time_ms(reps, [&] { mxz::quart_de_tour(decoded, turned, true); }));
    report("quarter turn of the page, QImage::transformed",
           time_ms(reps, [&] { turned = decoded.transformed(QTransform().rotate(-90)); }));
    mxz::PageDessinee tournee;
    report("draw turned left, quality", time_ms(reps, [&] {
               mxz::ReglagesVisu r = fin;
               r.rotation = 1;
               mxz::dessiner_page(decoded, ecran, r, tournee);
           }));
    report("colour offsets on the drawn page",
           time_ms(reps, [&] { mxz::ajuster_couleurs(sortie.image, 5, -5, 5); }));
    std::printf("\n}\n");
    return 0;
}
