// Start-up with many Profiles, in process: the main window's creation (the
// settings read, the Profiles parsed, the "Profils" menu built), the Profiles
// dialog's creation (one tab per Profile) and one more menu rebuild.  Prints
// the median and minimum of repeated runs in milliseconds, then the three
// parts' medians.
#include "app/main_form.h"
#include "catalogue/emplac_mxz_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace mxz;

namespace {

double median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: profiles_inproc HOME_FOLDER [RUNS]\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    std::vector<double> total, window, dialog, menu;
    int items = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        // A start with a file would not parse the Profiles: this is a plain start.
        auto w = std::make_unique<TMxz_Viewer>(HomeFolder(home), QString());
        const double t1 = double(clock.nsecsElapsed()) / 1e6;
        auto d = std::make_unique<TEmplac_mxz>(w->catalogue(), w->messages, w.get());
        const double t2 = double(clock.nsecsElapsed()) / 1e6;
        w->menu_profils_construire();
        const double t3 = double(clock.nsecsElapsed()) / 1e6;
        items = int(w->menu_profils()->actions().size());
        total.push_back(t3);
        window.push_back(t1);
        dialog.push_back(t2 - t1);
        menu.push_back(t3 - t2);
        d.reset();
        w->fermeture_en_cours = true; // no settings written by the harness
        w.reset();
    }
    std::printf("%.2f %.2f\n", median(total), *std::min_element(total.begin(), total.end()));
    std::printf("window %.1f ms, dialog %.1f ms, menu rebuild %.1f ms, %d menu items\n",
                median(window), median(dialog), median(menu), items);
    return 0;
}
