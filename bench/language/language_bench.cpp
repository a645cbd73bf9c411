// Switching the interface language in process: every window of the program,
// the shipped English and French files.  A switch is what a click in the
// Language menu does: list the files, apply one to every window, write it
// back, rebuild the menu.  The write-back of a complete file changes
// nothing; "apply + full write" also writes a new file (flushed to disk),
// the cost of a first start or of a translator's incomplete file.
#include "programme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    QTemporaryDir dir;
    const QString tr = dir.path() + QStringLiteral("/translate/");
    const QString source = QStringLiteral(MXZ_SOURCE_DIR "/data/translate/");
    QDir().mkpath(tr);
    for (const char* f : {"English.ini", "Francais.ini"})
        QFile::copy(source + QLatin1String(f), tr + QLatin1String(f));

    Programme p(dir.path());
    // --shown: the main window on screen (an X server), each switch timed
    // until the window has laid itself out again and painted.
    const bool montre = argc > 2 && QByteArray(argv[2]) == "--shown";
    if (montre) {
        p.w.show();
        QElapsedTimer attente;
        attente.start();
        while (!p.w.isVisible() || attente.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    p.langues.init_langues();
    std::vector<double> switches, english, full;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        p.w.langue_courante = i % 2 ? QStringLiteral("English") : QStringLiteral("Français");
        t.start();
        p.langues.init_langues();
        if (montre) {
            // Layout requests, then the paint and its flush to the server.
            QApplication::sendPostedEvents();
            QApplication::processEvents();
            p.w.repaint();
            QApplication::processEvents();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        switches.push_back(ms);
        if (i % 2)
            english.push_back(ms);
        const QString fresh = dir.path() + QStringLiteral("/fresh.ini");
        QFile::remove(fresh);
        t.start();
        p.langues.appliquer_langue(fresh);
        full.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("language switch (list, apply, write back, menu%s), %d runs: median %.2f ms, "
                "to English %.2f ms, max %.2f ms\n",
                montre ? ", painted" : "", runs, median(switches), median(english),
                *std::max_element(switches.begin(), switches.end()));
    std::printf("apply + full write of a new file (flushed):          median %.2f ms\n",
                median(full));
    return 0;
}
