#include "viewer/page_drawing.h"

#include "album/imaging/resampler.h"

#include "fixture_writers.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>

using namespace mxz;

namespace {

QImage uni(int w, int h, QRgb colour = 0xFF336699u)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

QImage noise(int w, int h, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
    return img;
}

struct Outil
{
    int code = -1;
    QString sortie, erreurs;
};

Outil outil(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(MXZ_TOOL), args);
    Outil o;
    if (!p.waitForFinished(120000))
        return o;
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.sortie = QString::fromUtf8(p.readAllStandardOutput());
    o.erreurs = QString::fromUtf8(p.readAllStandardError());
    return o;
}

} // namespace

class TestPageDrawing : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void upright_page_shares_its_pixels_and_buffers_are_reused();
    void rotation_moves_the_corners();
    void reduced_turned_page_matches_turning_then_resampling();
    void quarter_turn_matches_qt();
    void double_page();
    void zoom_out_steps_down_to_the_floor();
    void zoom_in_never_makes_the_page_smaller();
    void colour_offsets_clamp_each_channel();
    void colour_offsets_match_a_plain_computation();
    void background_is_the_pixel_at_8_8();
    void labels_data();
    void labels();
    void labels_on_the_drawn_page_data();
    void labels_on_the_drawn_page();
    void render_through_the_tool();
};

// Settings: rotation, elargir, zoom, remembered extent; then what comes out,
// and the zoom and remembered extent after drawing.
void TestPageDrawing::sizes_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("ecran");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("elargir");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("memoire");
    QTest::addColumn<QSize>("dessin");
    QTest::addColumn<int>("marge");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("memoire_apres");
    QTest::addColumn<float>("zoom_apres");

    const QSize hd(1920, 1080);
    auto row = [&](const char* name, QSize page, int rot, bool el, float zoom, int mem, QSize d,
                   int marge, QPoint pos, int mem_after, float zoom_after, QSize ecran = {}) {
        QTest::newRow(name) << page << (ecran.isEmpty() ? hd : ecran) << rot << el << zoom << mem
                            << d << marge << pos << mem_after << zoom_after;
    };
    // Upright.
    row("narrow, natural size, centred", {800, 1200}, 0, false, 1.f, -1, {800, 1200}, 560, {0, 0},
        -1, 1.f);
    row("narrow and short, centred both ways", {800, 600}, 0, false, 1.f, -1, {800, 600}, 560,
        {0, 240}, -1, 1.f);
    row("wide, reduced to W-2 and remembered", {3000, 2000}, 0, false, 1.f, -1, {1918, 1278}, 1,
        {0, 0}, 1918, 1.f);
    row("wide and short", {3840, 1000}, 0, false, 1.f, -1, {1918, 499}, 1, {0, 290}, 1918, 1.f);
    row("exactly as wide as the window", {1920, 1000}, 0, false, 1.f, -1, {1918, 998}, 1, {0, 41},
        1918, 1.f);
    row("elargir widens a narrow page", {800, 600}, 0, true, 1.f, -1, {1918, 1438}, 1, {0, 0}, -1,
        1.f);
    row("zoom 0.5, narrow page", {800, 1200}, 0, false, 0.5f, -1, {400, 600}, 760, {0, 240}, 400,
        0.5f);
    row("zoom 0.5, wide page from W-2", {3000, 2000}, 0, false, 0.5f, -1, {959, 639}, 480, {0, 220},
        959, 0.5f);
    row("zoom 1.5", {1000, 1500}, 0, false, 1.5f, -1, {1500, 2250}, 210, {0, 0}, 1500, 1.5f);
    // truncate(base x zoom) taken exactly: 1000 x 0.9f is 899.99997 and
    // 1000 x 1.3f is 1299.99995; a product rounded to single precision
    // gives 900 and 1300.
    row("zoom 0.9: the exact product", {1000, 1500}, 0, false, 0.9f, -1, {899, 1348}, 510, {0, 0},
        899, 0.9f);
    row("zoom 1.3: the exact product", {1000, 500}, 0, false, 1.3f, -1, {1299, 649}, 310,
        {0, 215}, 1299, 1.3f);
    row("left: zoom 0.9, the exact product", {1000, 800}, 1, false, 0.9f, -1, {719, 899}, 599,
        {0, 90}, 899, 0.9f);
    row("zoomed wider than the window: no negative margin", {1000, 500}, 0, false, 2.5f, -1,
        {2500, 1250}, 0, {0, 0}, 2500, 2.5f);
    row("remembered extent enlarges a narrow page", {1000, 1500}, 0, false, 1.f, 1918, {1918, 2877},
        1, {0, 0}, 1918, 1.918f);
    // 1918 / 750 and back in single precision gives 1917.99...: the page
    // must still come out at the remembered width, not a pixel narrower.
    row("remembered extent is kept to the pixel", {750, 1000}, 0, false, 1.f, 1918, {1918, 2557}, 1,
        {0, 0}, 1918, 1918.f / 750.f);
    row("remembered 0 means none", {800, 1200}, 0, false, 1.f, 0, {800, 1200}, 560, {0, 0}, -1,
        1.f);
    row("negative stored extent means none", {800, 1200}, 0, false, 1.f, -7, {800, 1200}, 560,
        {0, 0}, -1, 1.f);
    row("empty page", {0, 0}, 0, false, 1.f, 1918, {0, 0}, 1, {0, 0}, 1918, 1.f);
    row("empty page, rotated and zoomed", {0, 0}, 1, true, 0.5f, -1, {0, 0}, 1, {0, 0}, -1, 0.5f);
    row("65535 x 1 keeps a one-pixel line", {65535, 1}, 0, false, 1.f, -1, {1918, 1}, 1, {0, 539},
        1918, 1.f);
    row("1 x 65535", {1, 65535}, 0, false, 1.f, -1, {1, 65535}, 959, {0, 0}, -1, 1.f);
    row("zoom past the picture limit is reduced in proportion", {1, 65535}, 0, false, 2.f, -1,
        {1, 65535}, 959, {0, 0}, 2, 2.f);
    row("tiny window", {100, 100}, 0, false, 1.f, -1, {1, 1}, 1, {0, 0}, 0, 1.f, {2, 2});
    // Turned left.
    row("left: portrait fits the height", {2000, 3000}, 1, false, 1.f, -1, {1620, 1080}, 149,
        {0, 0}, 1080, 1.f);
    row("left: landscape keeps its full height", {3000, 2000}, 1, false, 1.f, -1, {720, 1080}, 599,
        {0, 0}, 1080, 1.f);
    row("left: small page at natural size", {600, 800}, 1, false, 1.f, -1, {800, 600}, 559,
        {0, 240}, -1, 1.f);
    row("left: elargir fits H", {600, 800}, 1, true, 1.f, -1, {1440, 1080}, 239, {0, 0}, -1, 1.f);
    row("left: zoom 0.5 from H-2", {2000, 3000}, 1, false, 0.5f, -1, {808, 539}, 555, {0, 270}, 539,
        0.5f);
    row("left: wider than the window", {1000, 4000}, 1, false, 1.f, -1, {4000, 1000}, 1, {0, 40},
        -1, 1.f);
    row("left: remembered height", {600, 800}, 1, false, 1.f, 1080, {1440, 1080}, 239, {0, 0}, 1080,
        1.8f);
    row("left: 65535 x 1", {65535, 1}, 1, false, 1.f, -1, {1, 1080}, 958, {0, 0}, 1080, 1.f);
    row("left: 1 x 65535", {1, 65535}, 1, false, 1.f, -1, {65535, 1}, 1, {0, 539}, -1, 1.f);
    // Turned right: aligned on the right edge when wider than the surface.
    row("right: portrait", {2000, 3000}, 2, false, 1.f, -1, {1620, 1080}, 149, {0, 0}, 1080, 1.f);
    row("right: wider, natural size", {1000, 4000}, 2, false, 1.f, -1, {4000, 1000}, 1, {-2082, 40},
        -1, 1.f);
    row("right: wider, fitted to H", {3000, 8000}, 2, false, 1.f, -1, {2880, 1080}, 1, {-962, 0},
        1080, 1.f);
    row("right: 1 x 65535", {1, 65535}, 2, false, 1.f, -1, {65535, 1}, 1, {-63617, 539}, -1, 1.f);
}

void TestPageDrawing::sizes()
{
    QFETCH(QSize, page);
    QFETCH(QSize, ecran);
    QFETCH(int, rotation);
    QFETCH(bool, elargir);
    QFETCH(float, zoom);
    QFETCH(int, memoire);
    ReglagesVisu r;
    r.rotation = rotation;
    r.elargir = elargir;
    r.zoom = zoom;
    r.largeur_dessin = memoire;
    r.qualite = false; // sizes do not depend on the filter; keep the big rows quick
    const QImage img = page.isEmpty() ? QImage() : uni(page.width(), page.height());
    const PageDessinee d = dessiner_page(img, ecran, r);
    QTEST(d.image.size(), "dessin");
    QTEST(d.marge, "marge");
    QTEST(d.position, "position");
    QTEST(r.largeur_dessin, "memoire_apres");
    QTEST(r.zoom, "zoom_apres");
    if (!d.image.isNull()) {
        QCOMPARE(d.image.format(), QImage::Format_RGB32);
        QCOMPARE(d.image.pixel(d.image.width() - 1, d.image.height() - 1), 0xFF336699u);
    }
}

void TestPageDrawing::upright_page_shares_its_pixels_and_buffers_are_reused()
{
    ReglagesVisu r;
    const QImage narrow = uni(800, 600);
    QCOMPARE(dessiner_page(narrow, {1920, 1080}, r).image.cacheKey(), narrow.cacheKey());
    // Other pixel formats are drawn as opaque 32-bit pixels all the same.
    QImage translucent(800, 600, QImage::Format_ARGB32);
    translucent.fill(qRgba(10, 20, 30, 40));
    for (const int rotation : {0, 1}) {
        r.rotation = rotation;
        const QImage d = dessiner_page(translucent, {1920, 1080}, r).image;
        QCOMPARE(d.format(), QImage::Format_RGB32);
        QCOMPARE(qAlpha(d.pixel(0, 0)), 255);
    }
    r.rotation = 0;

    PageDessinee sortie;
    const QImage wide = noise(2500, 40, 1);
    dessiner_page(wide, {1920, 1080}, r, sortie);
    const uchar* buffer = sortie.image.constBits();
    dessiner_page(noise(2500, 40, 2), {1920, 1080}, r, sortie);
    QCOMPARE(sortie.image.constBits(), buffer);
    // A drawing the caller still holds is not overwritten.
    const QImage held = sortie.image;
    dessiner_page(wide, {1920, 1080}, r, sortie);
    QVERIFY(held.constBits() != sortie.image.constBits());
    QVERIFY(held != sortie.image);
}

void TestPageDrawing::rotation_moves_the_corners()
{
    QImage page = uni(30, 20, 0xFF000000u);
    page.setPixel(29, 0, 0xFFFF0000u); // top right
    page.setPixel(0, 19, 0xFF00FF00u); // bottom left
    ReglagesVisu r;
    r.rotation = 1; // counter-clockwise: the top right comes to the top left
    PageDessinee d = dessiner_page(page, {1920, 1080}, r);
    QCOMPARE(d.image.size(), QSize(20, 30));
    QCOMPARE(d.image.pixel(0, 0), 0xFFFF0000u);
    QCOMPARE(d.image.pixel(19, 29), 0xFF00FF00u);
    r.rotation = 2; // clockwise: the bottom left comes to the top left
    d = dessiner_page(page, {1920, 1080}, r);
    QCOMPARE(d.image.pixel(0, 0), 0xFF00FF00u);
    QCOMPARE(d.image.pixel(19, 29), 0xFFFF0000u);
}

void TestPageDrawing::reduced_turned_page_matches_turning_then_resampling()
{
    // A reduced page may be resampled before it is turned (less to turn);
    // the result must be the turned page resampled, within one level.
    const QImage page = noise(300, 200, 5);
    for (const int rotation : {1, 2}) {
        ReglagesVisu r;
        r.rotation = rotation;
        const QImage d = dessiner_page(page, {400, 100}, r).image;
        QImage expected;
        quart_de_tour(page, expected, rotation == 1);
        QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(expected, 66, 100, true));
        QCOMPARE(d.size(), expected.size());
        int worst = 0;
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x) {
                const QRgb a = d.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                                  qAbs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }
}

void TestPageDrawing::quarter_turn_matches_qt()
{
    // Sizes that do not fall on the tile grid, and rows with padding.
    const QImage src = noise(70, 45, 7);
    std::vector<uchar> buffer(size_t(75 * 4 * 45));
    QImage padded(buffer.data(), 70, 45, 75 * 4, QImage::Format_RGB32);
    QPainter(&padded).drawImage(0, 0, noise(70, 45, 8));
    for (const QImage& s : {src, padded}) {
        QImage left, right;
        quart_de_tour(s, left, true);
        quart_de_tour(s, right, false);
        QCOMPARE(left, s.transformed(QTransform().rotate(-90)));
        QCOMPARE(right, s.transformed(QTransform().rotate(90)));
    }
    QImage none = uni(4, 4);
    quart_de_tour(QImage(), none, true);
    QVERIFY(none.isNull());
}

void TestPageDrawing::double_page()
{
    ReglagesVisu r;
    r.qualite = false; // exact colours at the edges
    const QImage a = uni(600, 800, 0xFFFF0000u);
    const QImage b = uni(1200, 800, 0xFF0000FFu);
    const PageDessinee d = dessiner_double_page(a, b, {1920, 1080}, r);
    QCOMPARE(d.image.size(), QSize(1918, 1080));
    QCOMPARE(d.marge, 1);
    QCOMPARE(d.position, QPoint(0, 0));
    // The first page ends at the spine (half 958 wide), centred vertically.
    QCOMPARE(d.image.pixel(358, 140), 0xFFFF0000u);
    QCOMPARE(d.image.pixel(957, 939), 0xFFFF0000u);
    QCOMPARE(d.image.pixel(357, 140), 0xFF000000u);
    QCOMPARE(d.image.pixel(358, 139), 0xFF000000u);
    QCOMPARE(d.image.pixel(958, 500), 0xFF000000u);
    // The wider second page is reduced to 958 x 638 from x = W / 2.
    QCOMPARE(d.image.pixel(960, 221), 0xFF0000FFu);
    QCOMPARE(d.image.pixel(960 + 957, 221 + 637), 0xFF0000FFu);
    QCOMPARE(d.image.pixel(959, 500), 0xFF000000u);
    QCOMPARE(d.image.pixel(960, 220), 0xFF000000u);
    QCOMPARE(d.image.pixel(960, 221 + 638), 0xFF000000u);

    // A page taller than the window is fitted to its height; no second page.
    const PageDessinee seule = dessiner_double_page(uni(500, 2160), QImage(), {1920, 1080}, r);
    QCOMPARE(seule.image.pixel(958 - 250, 0), 0xFF336699u);
    QCOMPARE(seule.image.pixel(958 - 251, 0), 0xFF000000u);
    QCOMPARE(seule.image.pixel(1500, 500), 0xFF000000u);
}

void TestPageDrawing::zoom_out_steps_down_to_the_floor()
{
    float zoom = 1.0f;
    for (const float expected : {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f}) {
        QVERIFY(zoom_moins(zoom));
        QVERIFY2(qAbs(zoom - expected) < 1e-5f, qPrintable(QString::number(zoom)));
    }
    QCOMPARE(zoom, 0.4f);
    QVERIFY(!zoom_moins(zoom));
    QCOMPARE(zoom, 0.4f);
    zoom = 0.45f; // between two steps: down to the floor
    QVERIFY(zoom_moins(zoom));
    QCOMPARE(zoom, 0.4f);
    zoom = 0.405f; // already at it
    QVERIFY(!zoom_moins(zoom));
}

void TestPageDrawing::zoom_in_never_makes_the_page_smaller()
{
    // A 500-pixel page at 1.8 in a 1002-pixel window: a step gives 1.9
    // (about 950 pixels), then the page fills the 1000 pixels, then nothing.
    // The single-precision zooms are a hair below 1.8 and 1.9, so the exact
    // products truncate to 899 and 949.
    const QSize ecran(1002, 900);
    const QImage page = uni(500, 100);
    ReglagesVisu r;
    r.zoom = 1.8f;
    r.qualite = false;
    QCOMPARE(dessiner_page(page, ecran, r).image.width(), 899);
    QCOMPARE(r.largeur_dessin, 899);
    // Each zoom command forgets the remembered extent before redrawing.
    QVERIFY(zoom_plus(r.zoom, 1000, 899));
    QCOMPARE(r.zoom, 1.9f);
    r.largeur_dessin = -1;
    QCOMPARE(dessiner_page(page, ecran, r).image.width(), 949);
    QVERIFY(zoom_plus(r.zoom, 1000, 949));
    QCOMPARE(r.zoom, 2.0f);
    r.largeur_dessin = -1;
    QCOMPARE(dessiner_page(page, ecran, r).image.width(), 1000);
    QVERIFY(!zoom_plus(r.zoom, 1000, 1000));
    QCOMPARE(r.zoom, 2.0f);
    // A page already wider than the space stays as it is.
    float big = 3.0f;
    QVERIFY(!zoom_plus(big, 1000, 1500));
    QCOMPARE(big, 3.0f);
}

void TestPageDrawing::colour_offsets_clamp_each_channel()
{
    // Width 7: the four-pixel blocks and the single-pixel tail both run.
    QImage d = uni(7, 2, qRgb(10, 3, 253));
    ajuster_couleurs(d, 0, +5, 0); // the blue channel
    QCOMPARE(d.pixel(6, 1), qRgb(10, 3, 255));
    QCOMPARE(d.pixel(0, 0), qRgb(10, 3, 255));
    ajuster_couleurs(d, 0, 0, -5); // the green channel
    QCOMPARE(d.pixel(5, 0), qRgb(10, 0, 255));
    // Clipped values stay clipped: the changes accumulate in the drawing.
    ajuster_couleurs(d, -5, -5, +5);
    QCOMPARE(d.pixel(6, 0), qRgb(5, 5, 250));
    ajuster_couleurs(d, +5, +5, -5);
    QCOMPARE(d.pixel(3, 1), qRgb(10, 0, 255));
    // The page the drawing came from is not touched.
    const QImage page = uni(7, 2, qRgb(100, 100, 100));
    QImage drawn = page;
    ajuster_couleurs(drawn, 5, 5, 5);
    QCOMPARE(page.pixel(0, 0), qRgb(100, 100, 100));
    QCOMPARE(drawn.pixel(0, 0), qRgb(105, 105, 105));
}

void TestPageDrawing::colour_offsets_match_a_plain_computation()
{
    const QImage src = noise(37, 11, 3);
    const int deltas[][3] = {{5, 0, 0},      {-5, -5, -5},   {5, 5, 5},       {120, -80, 35},
                             {-255, 255, 0}, {300, -300, 7}, {-1000, 1000, 1}};
    for (const auto& dl : deltas) {
        QImage d = src;
        ajuster_couleurs(d, dl[0], dl[1], dl[2]);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                const QRgb p = src.pixel(x, y);
                const QRgb e =
                    qRgb(qBound(0, qRed(p) + dl[0], 255), qBound(0, qGreen(p) + dl[2], 255),
                         qBound(0, qBlue(p) + dl[1], 255));
                if (d.pixel(x, y) != e)
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) with %3 %4 %5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(dl[0])
                                         .arg(dl[1])
                                         .arg(dl[2])));
            }
    }
}

void TestPageDrawing::background_is_the_pixel_at_8_8()
{
    QImage page = uni(40, 40, 0xFFFFFFFFu); // a white margin around dark content
    page.fill(0xFF202020u);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 10 || y < 10)
                page.setPixel(x, y, 0xFFFFFFFFu);
    QCOMPARE(couleur_fond(page), QColor(Qt::white));
    QImage nine = uni(9, 9, 0xFF000000u);
    nine.setPixel(8, 8, qRgb(1, 2, 3));
    QCOMPARE(couleur_fond(nine), QColor(1, 2, 3));
    QCOMPARE(couleur_fond(uni(8, 100, 0xFFFFFFFFu)), QColor(Qt::black));
    QCOMPARE(couleur_fond(QImage()), QColor(Qt::black));
}

void TestPageDrawing::labels_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<QPoint>("page");
    QTest::addColumn<QPoint>("serie");
    QTest::addColumn<QPoint>("album");
    // Measured 100 x 30, window 1920 x 1080, margin 200.
    QTest::newRow("upright") << 0 << QSize(100, 30) << QPoint(1920 - 400 - 100 - 10, 5)
                             << QPoint(10, 13) << QPoint(10, 40);
    QTest::newRow("left") << 1 << QSize(30, 112) << QPoint(5, 10) << QPoint(13, 1080 - 112 - 10)
                          << QPoint(40, 1080 - 112 - 10);
    QTest::newRow("right") << 2 << QSize(30, 112) << QPoint(1920 - 30 - 5, 1080 - 112 - 10)
                           << QPoint(1920 - 30 - 10, 13) << QPoint(1920 - 30 - 40, 13);
}

void TestPageDrawing::labels()
{
    QFETCH(int, rotation);
    const QSize ecran(1920, 1080);
    const QSize t = taille_etiquette({100, 30}, rotation);
    QTEST(t, "taille");
    QTEST(place_etiquette(Etiquette::Page, rotation, ecran, 200, t), "page");
    QTEST(place_etiquette(Etiquette::Serie, rotation, ecran, 200, t), "serie");
    QTEST(place_etiquette(Etiquette::Album, rotation, ecran, 200, t), "album");
}

// Labels on the page as drawn: measured from the image's corner where the
// page is centred in the surface, kept inside the visible part of the image.
// Window 1920 x 1080 throughout.
void TestPageDrawing::labels_on_the_drawn_page_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("marge");
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<QPoint>("page");
    QTest::addColumn<QPoint>("serie");
    QTest::addColumn<QPoint>("album");
    // A landscape page centred vertically: the labels sit on it, not on
    // the band above it.
    QTest::newRow("landscape") << 0 << QSize(1918, 500) << QPoint(0, 290) << 1 << QSize(100, 30)
                               << QPoint(1920 - 2 - 100 - 10, 295) << QPoint(10, 303)
                               << QPoint(10, 330);
    // A page taller than the window starts at the top: as the table says.
    QTest::newRow("tall page") << 0 << QSize(800, 1200) << QPoint(0, 0) << 560 << QSize(28, 20)
                               << QPoint(1920 - 1120 - 28 - 10, 5) << QPoint(10, 13)
                               << QPoint(10, 40);
    // The page number of a page filling the width, whatever surface held
    // a narrower page before.
    QTest::newRow("full width") << 0 << QSize(1918, 1438) << QPoint(0, 0) << 1 << QSize(28, 20)
                                << QPoint(1880, 5) << QPoint(10, 13) << QPoint(10, 40);
    // A small page turned left: the labels near its bottom edge stay on it.
    QTest::newRow("left, small page") << 1 << QSize(800, 600) << QPoint(0, 240) << 559
                                      << QSize(30, 112) << QPoint(5, 250)
                                      << QPoint(13, 840 - 112) << QPoint(40, 840 - 112);
    // A wide page turned right is aligned on the right edge: the labels
    // keep the window's corner, the image reaching past the left one.
    QTest::newRow("right, wide page")
        << 2 << QSize(2880, 1080) << QPoint(-962, 0) << 1 << QSize(30, 112)
        << QPoint(1920 - 30 - 5, 1080 - 112 - 10) << QPoint(1920 - 30 - 10, 13)
        << QPoint(1920 - 30 - 40, 13);
    // An image smaller than the label: the label stays in the surface.
    QTest::newRow("tiny image") << 0 << QSize(20, 20) << QPoint(0, 530) << 949 << QSize(100, 30)
                                << QPoint(0, 535) << QPoint(0, 543) << QPoint(0, 570);
}

void TestPageDrawing::labels_on_the_drawn_page()
{
    QFETCH(int, rotation);
    QFETCH(QSize, image);
    QFETCH(QPoint, position);
    QFETCH(int, marge);
    QFETCH(QSize, taille);
    const QSize ecran(1920, 1080);
    PageDessinee d;
    d.image = uni(image.width(), image.height());
    d.position = position;
    d.marge = marge;
    QTEST(place_etiquette_sur_page(Etiquette::Page, rotation, ecran, d, taille), "page");
    QTEST(place_etiquette_sur_page(Etiquette::Serie, rotation, ecran, d, taille), "serie");
    QTEST(place_etiquette_sur_page(Etiquette::Album, rotation, ecran, d, taille), "album");
}

void TestPageDrawing::render_through_the_tool()
{
    QTemporaryDir tmp;
    const QString cbz = tmp.filePath("Tome 1.cbz");
    QVERIFY(fixtures::write_zip(cbz,
                                {{"02.jpg", fixtures::jpeg(600, 800, Qt::red)},
                                 {"01.jpg", fixtures::jpeg(1500, 500, Qt::blue)}},
                                fixtures::ZipMethod::Deflate));
    const QString png = tmp.filePath("out.png");
    struct Cas
    {
        QStringList options;
        QString ligne;
        QSize taille;
    };
    const Cas cas[] = {
        // Page 1 is 1500 wide: reduced to W - 2, centred vertically.
        {{}, "drawn 998x332 marge 1 left 0 top 184", {998, 332}},
        {{"--page", "2"}, "drawn 600x800 marge 200 left 0 top 0", {600, 800}},
        {{"--page", "2", "--rotation", "1"}, "drawn 800x600 marge 99 left 0 top 50", {800, 600}},
        {{"--page", "2", "--zoom", "0.5", "--fast"},
         "drawn 300x400 marge 350 left 0 top 150",
         {300, 400}},
        // Turned right and widened past the surface: aligned on its right edge.
        {{"--page", "2", "--rotation", "2", "--elargir", "--screen", "1000x1000"},
         "drawn 1333x1000 marge 1 left -335 top 0",
         {1333, 1000}},
    };
    for (const Cas& c : cas) {
        QFile::remove(png);
        const Outil o = outil(QStringList{"render", cbz, png, "--screen", "1000x700"} + c.options);
        QCOMPARE(o.code, 0);
        QCOMPARE(o.sortie, c.ligne + u'\n');
        QCOMPARE(QImage(png).size(), c.taille);
    }
    const QImage page2 = QImage(png);
    QVERIFY(qRed(page2.pixel(10, 10)) > 200 && qBlue(page2.pixel(10, 10)) < 50);

    Outil o = outil({"render", cbz, png, "--page", "3"});
    QCOMPARE(o.code, 1);
    QVERIFY2(o.erreurs.contains(QStringLiteral("no page 3")), qPrintable(o.erreurs));
    o = outil({"render", tmp.filePath("missing.cbz"), png});
    QCOMPARE(o.code, 1);
    QVERIFY(!o.erreurs.isEmpty());
    QCOMPARE(outil({"render", cbz, png, "--rotation", "3"}).code, 2);

    // A PDF album: its page goes through the picture dump.
    const QString pdf = tmp.filePath("Tome 2.pdf");
    QVERIFY(fixtures::qt_pdf(pdf, {QColor(Qt::green)}));
    QFile::remove(png);
    o = outil({"render", pdf, png});
    QCOMPARE(o.code, 0);
    const QImage drawn(png);
    QVERIFY(!drawn.isNull());
    QVERIFY(o.sortie.startsWith(
        QStringLiteral("drawn %1x%2 marge ").arg(drawn.width()).arg(drawn.height())));
}

QTEST_MAIN(TestPageDrawing)
#include "tst_page_drawing.moc"
