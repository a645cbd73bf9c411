// The viewer window itself, timed in-process on a screen of the given size:
//
//   turn    the time from a Right key event to the next page's surface on
//           screen, against decoding and drawing one page (what a turn would
//           cost if it had to read its page); the two alternate in one run
//   back    the same for a turn back after going forward (that page is not
//           prepared: it must be read)
//   open    the time from showing the viewer to its first page on screen,
//           against extracting the whole album plus decoding and drawing its
//           first page, alternating
//   memory  resident size after the first 40 turns and after 500 more, and
//           the peak
//
// Prints JSON: medians in ms, the ratios, the sizes in KiB.
//
//   mxz-viewer-bench ALBUM [WxH] [--turns N] [--opens N]
#include "album/album_access.h"
#include "album/imaging/image_decoder.h"
#include "album/page_order.h"
#include "album/work_folder.h"
#include "app/app_settings.h"
#include "i18n/message_table.h"
#include "platform/name_codec.h"
#include "viewer/page_drawing.h"
#include "viewer/visualisation_form.h"
#include "album/album_opening.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace mxz;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long rss_kib()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

long peak_rss_kib()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Lets the page change end (its 10 ms timer clears the busy flag).
void settle(TVisualisation& v)
{
    QElapsedTimer t;
    t.start();
    while (v.occupe && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Banc
{
    QTemporaryDir dir;
    std::unique_ptr<AlbumAccess> acces;
    TVisualisation v;
    AppSettings settings;
    MessageTable messages;
    DernierAlbum dernier;
    bool ouverte = false, a_lire = true, premier = false;
    QString argument = QStringLiteral(" ");
    QString langue = QStringLiteral("English");
    QString locator;
    Clock::time_point montree;

    Banc(const QString& album, QSize ecran)
    {
        QDir().mkpath(dir.filePath("tmp"));
        acces = std::make_unique<AlbumAccess>(dir.filePath("tmp"));
        locator = encoder_nom(album);
        HoteVisionneuse& h = v.hote;
        h.acces = acces.get();
        h.settings = &settings;
        h.messages = &messages;
        h.dernier = &dernier;
        h.visionneuse_ouverte = &ouverte;
        h.reglages_visu_a_lire = &a_lire;
        h.premier_demarrage = &premier;
        h.fichier_argument = &argument;
        h.langue_courante = &langue;
        h.album_selectionne = [this] { return locator; };
        h.avertir = [](const QString& t, const QString&) {
            std::fprintf(stderr, "message: %s\n", qPrintable(t));
        };
        v.set_taille_ecran(ecran);
        // The first page signalled after a command is the one that reached
        // the screen for it (an opening shows page 1 before the album is
        // extracted, then draws it again from the extracted album).
        QObject::connect(&v, &TVisualisation::page_montree, [this](int) {
            if (montree == Clock::time_point{})
                montree = Clock::now();
        });
    }

    // Time to the first page on screen.
    double ouvrir()
    {
        const auto t0 = Clock::now();
        montree = {};
        v.afficher();
        const double t = std::chrono::duration<double, std::milli>(montree - t0).count();
        settle(v);
        return t;
    }
    void fermer()
    {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&v, &esc);
        settle(v);
    }
    // Time from the key event to the page on screen.
    double touche(int key)
    {
        settle(v);
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        montree = {};
        const auto t0 = Clock::now();
        QApplication::sendEvent(&v, &e);
        const double t = std::chrono::duration<double, std::milli>(montree - t0).count();
        settle(v);
        return t;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mxz-viewer-bench ALBUM [WxH] [--turns N] [--opens N]\n");
        return 2;
    }
    const QString album = QString::fromLocal8Bit(argv[1]);
    QSize ecran(1920, 1080);
    int tours = 500, ouvertures = 10;
    for (int i = 2; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--turns" && i + 1 < argc)
            tours = std::atoi(argv[++i]);
        else if (a == "--opens" && i + 1 < argc)
            ouvertures = std::atoi(argv[++i]);
        else if (std::sscanf(argv[i], "%dx%d", &ecran.rwidth(), &ecran.rheight()) != 2) {
            std::fprintf(stderr, "bad argument %s\n", argv[i]);
            return 2;
        }
    }

    Banc b(album, ecran);
    QTemporaryDir peer_dir;
    AlbumAccess peer(peer_dir.path());

    // The peer of a turn: read one page and draw it, as a turn without a
    // prepared page would.
    QStringList pages_peer;
    {
        const AlbumExtrait ex = peer.extraire_album(album, QString());
        pages_peer = trier_pages(ex.fichiers).pages;
    }
    if (pages_peer.isEmpty()) {
        std::fprintf(stderr, "no page in %s\n", argv[1]);
        return 1;
    }
    ReglagesVisu reglages_peer;
    PageDessinee dessin_peer;
    int page_peer = 0;
    const auto lire_et_dessiner = [&](const QString& file) {
        const auto t0 = Clock::now();
        QImage img;
        convertir_image_bmp(img, file);
        reglages_peer.largeur_dessin = -1;
        dessiner_page(img, ecran, reglages_peer, dessin_peer);
        return ms_since(t0);
    };

    // Opening, alternating with its peer (extraction + page 1).
    std::vector<double> open_ours, open_peer;
    b.ouvrir();
    b.fermer();
    for (int i = 0; i < ouvertures; ++i) {
        open_ours.push_back(b.ouvrir());
        b.fermer();
        const auto t0 = Clock::now();
        const AlbumExtrait ex = peer.extraire_album(album, QString());
        const QStringList p = trier_pages(ex.fichiers).pages;
        QImage img;
        convertir_image_bmp(img, p.value(0));
        ReglagesVisu r;
        PageDessinee d;
        dessiner_page(img, ecran, r, d);
        open_peer.push_back(ms_since(t0));
    }
    pages_peer = trier_pages(peer.extraire_album(album, QString()).fichiers).pages;

    // Turns forward through the album and back to its start, alternating
    // with the peer; memory taken after the first 40 turns and at the end.
    b.ouvrir();
    std::vector<double> turn_ours, turn_peer, back_ours;
    long rss_40 = 0;
    for (int i = 0; i < tours + 40; ++i) {
        if (b.v.page_affichee >= b.v.nb_pages)
            b.touche(Qt::Key_Home);
        turn_ours.push_back(b.touche(Qt::Key_Right));
        turn_peer.push_back(lire_et_dessiner(pages_peer[page_peer++ % pages_peer.size()]));
        if (i == 39)
            rss_40 = rss_kib();
        // Now and then a turn back: its page is not prepared.
        if (i % 25 == 24 && b.v.page_affichee > 2) {
            back_ours.push_back(b.touche(Qt::Key_Left));
            b.touche(Qt::Key_Right);
        }
    }
    const long rss_end = rss_kib();
    b.fermer();

    const double mt = median(turn_ours), mp = median(turn_peer), mb = median(back_ours);
    const double mo = median(open_ours), mop = median(open_peer);
    std::printf("{\n");
    std::printf("  \"screen\": \"%dx%d\", \"pages\": %d, \"turns\": %zu, \"opens\": %zu,\n",
                ecran.width(), ecran.height(), int(pages_peer.size()), turn_ours.size(),
                open_ours.size());
    std::printf("  \"turn ms\": %.2f, \"read and draw one page ms\": %.2f, \"turn ratio\": %.3f,\n", mt,
                mp, mt / mp);
    std::printf("  \"turn back ms\": %.2f, \"turn back ratio\": %.3f,\n", mb, mb / mp);
    std::printf("  \"open to first page ms\": %.2f, \"extract + read and draw page 1 ms\": %.2f, "
                "\"open ratio\": %.3f,\n",
                mo, mop, mo / mop);
    std::printf("  \"rss after 40 turns KiB\": %ld, \"rss after %zu turns KiB\": %ld, \"growth %%\": "
                "%.2f, \"peak rss KiB\": %ld\n",
                rss_40, turn_ours.size(), rss_end, 100.0 * double(rss_end - rss_40) / double(rss_40),
                peak_rss_kib());
    std::printf("}\n");
    return 0;
}
