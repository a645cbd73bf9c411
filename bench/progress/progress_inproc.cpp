// In-process timing of the reading progress file at its bound: 10 000
// albums with paths as a library holds them (some with reserved characters
// and Latin-1 bytes), written once, then loaded again and again; medians and
// the slowest run, the file's size, and the save for comparison.
#include "catalogue/reading_progress.h"
#include "platform/fs_path.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mxz;

namespace {

// Times each call to fn in milliseconds and returns the times sorted ascending, so the middle
// element is the median and the last is the slowest run.
std::vector<double> runs_ms(int runs, const std::function<void()>& fn)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        fn();
        t.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing or non-numeric count gives 0 from atoi, raised to 1, so the load and save vectors
    // are never empty when indexed below.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mxzzuvariru.progress"));
    const char* words[] = {"Orion", "Vega", "Nova", "Sirius", "Altair", "Deneb", "Rigel", "Lyra"};
    {
        ProgressionLecture p(path);
        for (int i = 0; i < ProgressionLecture::kMax; ++i) {
            // Every locator is distinct through the tome number; for example, i = 10 gives
            // "/home/user/bd/Nova Vega/Nova - tome 10.cbz".
            QString loc = QStringLiteral("/home/user/bd/%1 %2/%1 - tome %3.cbz")
                              .arg(QLatin1String(words[i % 8]), QLatin1String(words[i / 8 % 8]))
                              .arg(i);
            // Every tenth locator gets a leading '>' and a "|pages/..." tail that holds '?' and
            // '*'.
            if (i % 10 == 0)
                loc = u'>' + loc + QStringLiteral("|pages/p%1 ?*.jpg").arg(i);
            // Every seventeenth locator ends with raw bytes converted through path_from_fs.
            if (i % 17 == 0)
                loc += path_from_fs(QByteArray("-\xe9t\xe9"));
            p.noter(loc, i % 45, 46);
        }
        p.sauver();
    }
    int count = 0;
    const std::vector<double> load = runs_ms(runs, [&] {
        ProgressionLecture p(path);
        p.charger();
        count = p.count();
    });
    ProgressionLecture p(path);
    p.charger();
    // Saves run on a separately loaded instance, capped at 10 runs.
    const std::vector<double> save = runs_ms(std::min(runs, 10), [&] {
        p.noter(QStringLiteral("/home/user/bd/again.cbz"), 3, 10);
        p.sauver();
    });
    const double median = load[load.size() / 2];
    std::printf("in process: progress file of %d albums (%lld bytes) loads in %.2f ms median, "
                "%.2f ms slowest of %d (target under 20 ms: %s); atomic save %.2f ms median\n",
                count, static_cast<long long>(QFileInfo(path).size()), median, load.back(), runs,
                median < 20.0 ? "met" : "missed", save[save.size() / 2]);
    return 0;
}
