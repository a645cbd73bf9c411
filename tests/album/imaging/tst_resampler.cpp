/*
 * Checks the image resizer against a slow double-precision Lanczos-3 reference, against
 * hand-pinned values, and for its nearest path, alpha handling, refused sizes, thread counts and
 * buffer reuse. The helpers build repeatable sources (seeded noise, bars, single grey rows) and
 * compare results channel by channel. Most tests resize in place through
 * REDIMENSIONNEMENT_PAR_INTERPOLATION, where `true` selects the filtered path and `false` the
 * nearest one. Others build Resampler objects with a thread count or a kernel set and expect
 * byte-identical output across them, but allow a difference of one level from the reference.
 */
#include "album/imaging/resampler.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <map>

using namespace mxz;

namespace {

// The filter written the slow, obvious way, in double precision: each output
// is the two-dimensional weighted sum over the source, weights normalised,
// taps beyond an edge repeating the edge pixel, rounded and clamped once.
double lanczos3(double x)
{
    // The singularity at zero is set to 1, its limit, so the centre tap gets full weight.
    auto sinc = [](double t) { return t == 0.0 ? 1.0 : std::sin(M_PI * t) / (M_PI * t); };
    // Zero outside |x| < 3. At nonzero integers sinc(x) is 0, so an enlarged image passes exactly
    // through the source samples.
    return std::fabs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// For each output index, this maps a clamped source index to its normalised weight. The map adds
// together all taps that clamp onto the same border pixel.
std::vector<std::map<int, double>> reference_weights(int src, int dst)
{
    // Above 1 when reducing. For example, 40 to 16 gives 2.5.
    const double scale = double(src) / dst;
    // The kernel is stretched only when reducing, so that every source pixel contributes. With
    // scale 2.5 the support grows to ±7.5 source pixels, while enlarging keeps ±3.
    const double fs = std::max(1.0, scale);
    std::vector<std::map<int, double>> all;
    for (int o = 0; o < dst; ++o) {
        // Output centre in source coordinates, with pixel centres at half-integers. For o = 0 and
        // scale 2.5 this gives 1.25.
        const double c = (o + 0.5) * scale;
        std::map<int, double> w;
        double total = 0.0;
        // The bounds cover the whole support, and taps past it get zero weight from lanczos3, so
        // the spare taps change nothing.
        for (int j = int(std::floor(c - 3 * fs)); j <= int(std::ceil(c + 3 * fs)); ++j) {
            const double v = lanczos3((j + 0.5 - c) / fs);
            // Taps beyond an edge pile onto the border pixel, which is how the edge pixel is
            // repeated.
            w[std::clamp(j, 0, src - 1)] += v;
            // The total includes the clamped taps, so the weights sum to 1 after division and a
            // flat colour is reproduced exactly.
            total += v;
        }
        for (auto& [k, v] : w)
            v /= total;
        all.push_back(w);
    }
    return all;
}

// Full two-dimensional double sum with a single rounding at the end, so no intermediate pass
// rounds or clamps.
QImage reference_resize(const QImage& src, int w, int h)
{
    const auto wx = reference_weights(src.width(), w);
    const auto wy = reference_weights(src.height(), h);
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double acc[3] = {0, 0, 0};
            for (const auto& [sy, vy] : wy[size_t(y)])
                for (const auto& [sx, vx] : wx[size_t(x)]) {
                    // Only RGB is summed, so source alpha has no effect.
                    const QRgb p = src.pixel(sx, sy);
                    acc[0] += vy * vx * qRed(p);
                    acc[1] += vy * vx * qGreen(p);
                    acc[2] += vy * vx * qBlue(p);
                }
            // Rounds half up and clamps, since the negative lobes overshoot 0..255 on sharp edges
            // such as the bars.
            auto c = [](double v) { return std::clamp(int(std::floor(v + 0.5)), 0, 255); };
            out.setPixel(x, y, qRgb(c(acc[0]), c(acc[1]), c(acc[2])));
        }
    return out;
}

QImage noise(int w, int h, quint32 seed)
{
    // The seed makes each data row reproducible between runs.
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFF));
    return img;
}

// Black and white bars: the hardest case for ringing and clamping.
QImage bars(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, ((x / 3 + y / 4) & 1) ? 0xFFFFFFFFu : 0xFF000000u);
    return img;
}

// R, G and B are equal, so any channel reads the value back.
QImage grey_row(const std::vector<int>& values)
{
    QImage img(int(values.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, 0, qRgb(values[size_t(x)], values[size_t(x)], values[size_t(x)]));
    return img;
}

// Reads only blue, which equals the grey value for rows built by grey_row.
std::vector<int> blue_row(const QImage& img)
{
    std::vector<int> v;
    for (int x = 0; x < img.width(); ++x)
        v.push_back(qBlue(img.pixel(x, 0)));
    return v;
}

// Uses a's dimensions, so callers check the size first.
int max_difference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

class TestResampler : public QObject
{
    Q_OBJECT
private slots:
    void lanczos_follows_the_exact_filter_data();
    void lanczos_follows_the_exact_filter();
    void lanczos_pinned_values_data();
    void lanczos_pinned_values();
    void flat_colour_stays_exact();
    void nearest_copies_the_pixel_under_each_centre();
    void alpha_is_ignored_and_output_opaque();
    void refused_sizes_leave_the_picture();
    void threads_do_not_change_the_result();
    void destination_buffer_is_reused_but_never_a_shared_one();
};

void TestResampler::lanczos_follows_the_exact_filter_data()
{
    QTest::addColumn<QImage>("src");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    // Rows cover reduction, enlargement, mixed directions, one-pixel source and target, and
    // reductions large enough to need thousands of taps per output.
    QTest::newRow("reduce 2.5x, noise") << noise(40, 30, 1) << 16 << 12;
    QTest::newRow("reduce uneven, bars") << bars(53, 47) << 17 << 29;
    QTest::newRow("reduce 9x, noise") << noise(90, 72, 2) << 10 << 8;
    QTest::newRow("enlarge 2x, bars") << bars(12, 10) << 24 << 20;
    QTest::newRow("enlarge uneven, noise") << noise(7, 9, 3) << 19 << 13;
    QTest::newRow("width only") << noise(37, 11, 4) << 13 << 11;
    QTest::newRow("height only, bars") << bars(21, 40) << 21 << 7;
    QTest::newRow("reduce one way, enlarge other") << bars(30, 6) << 11 << 17;
    QTest::newRow("one pixel source") << noise(1, 1, 5) << 4 << 3;
    QTest::newRow("to one pixel") << noise(9, 5, 6) << 1 << 1;
    QTest::newRow("reduce 40x, hundreds of taps") << noise(400, 160, 12) << 10 << 4;
    QTest::newRow("reduce 1000x, thousands of taps") << noise(3000, 40, 13) << 3 << 1;
    QTest::newRow("wide enough for vector code") << noise(70, 9, 7) << 33 << 5;
}

void TestResampler::lanczos_follows_the_exact_filter()
{
    QFETCH(QImage, src);
    QFETCH(int, w);
    QFETCH(int, h);
    QImage img = src;
    QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(img, w, h, true));
    QCOMPARE(img.size(), QSize(w, h));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    // One level of tolerance absorbs rounding differences from the double-precision reference.
    QVERIFY(max_difference(img, reference_resize(src, w, h)) <= 1);
    // Every set of inner loops computes the very same numbers.
    for (auto k : {Resampler::Kernels::Sse2, Resampler::Kernels::Portable}) {
        QImage other;
        // Each kernel set on one thread must match the default call exactly, not merely within
        // tolerance.
        QVERIFY(Resampler(1, k).resize(src, other, w, h, true));
        QCOMPARE(other, img);
    }
}

void TestResampler::lanczos_pinned_values_data()
{
    QTest::addColumn<std::vector<int>>("src");
    QTest::addColumn<std::vector<int>>("expected");
    // The edge taps repeat the border pixel, so the far lobe shows at 0 and 7.
    QTest::newRow("step enlarged 2x")
        << std::vector<int>{0, 0, 255, 255} << std::vector<int>{8, 0, 0, 54, 201, 255, 255, 247};
    // Six to three: the middle output is centred at 3.0, and its taps pair up symmetrically, one 0
    // and one 255 each. The result is 127.5, which rounds to 128.
    QTest::newRow("step reduced 2x")
        << std::vector<int>{0, 0, 0, 255, 255, 255} << std::vector<int>{0, 128, 255};
    QTest::newRow("reduced 2.25x") << std::vector<int>{10, 200, 30, 250, 0, 90, 255, 60, 120}
                                   << std::vector<int>{94, 121, 120, 128};
}

void TestResampler::lanczos_pinned_values()
{
    QFETCH(std::vector<int>, src);
    QFETCH(std::vector<int>, expected);
    QImage img = grey_row(src);
    // The expected vector's length sets the target width, with height 1.
    QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(img, int(expected.size()), 1, true));
    QCOMPARE(blue_row(img), expected);
}

void TestResampler::flat_colour_stays_exact()
{
    // Because weights sum to 1, any enlargement or reduction of a flat fill must return the exact
    // colour, with no drift of even one level.
    QImage img(301, 203, QImage::Format_RGB32);
    img.fill(qRgb(17, 128, 254));
    for (QSize to : {QSize(100, 67), QSize(640, 480), QSize(301, 50)}) {
        QImage out = img;
        QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(out, to.width(), to.height(), true));
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                QCOMPARE(out.pixel(x, y), qRgb(17, 128, 254));
    }
}

void TestResampler::nearest_copies_the_pixel_under_each_centre()
{
    QImage img = grey_row({0, 10, 20, 30});
    // Four to two: the centres fall at 1.0 and 3.0, which pick pixels 1 and 3, giving 10 and 30.
    QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(img, 2, 1, false));
    QCOMPARE(blue_row(img), (std::vector<int>{10, 30}));
    img = grey_row({5, 250});
    // Two to five: the scale is 0.4, so the centres at 0.2, 0.6, 1.0, 1.4 and 1.8 pick pixels 0,
    // 0, 1, 1 and 1.
    QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(img, 5, 1, false));
    QCOMPARE(blue_row(img), (std::vector<int>{5, 5, 250, 250, 250}));
    // Rows follow the same rule.
    QImage tall(1, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        tall.setPixel(0, y, qRgb(y, y, y));
    // Three to two: the centres at 0.75 and 2.25 pick rows 0 and 2.
    QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(tall, 1, 2, false));
    QCOMPARE(qBlue(tall.pixel(0, 0)), 0);
    QCOMPARE(qBlue(tall.pixel(0, 1)), 2);
}

void TestResampler::alpha_is_ignored_and_output_opaque()
{
    // Fully transparent ARGB. The colour must come out as stored, not scaled by alpha.
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(QColor(200, 100, 50, 0));
    for (bool quality : {true, false}) {
        QImage out = img;
        QVERIFY(REDIMENSIONNEMENT_PAR_INTERPOLATION(out, 5, 3, quality));
        QCOMPARE(out.format(), QImage::Format_RGB32);
        QCOMPARE(out.pixel(2, 1), qRgb(200, 100, 50));
        // Reads the raw word, because pixel() on an RGB32 image would report alpha 255 regardless
        // of what is stored.
        QCOMPARE(qAlpha(reinterpret_cast<const QRgb*>(out.constScanLine(1))[2]), 255);
    }
}

void TestResampler::refused_sizes_leave_the_picture()
{
    QImage img = noise(4, 4, 8);
    const QImage before = img;
    // Zero and negative sizes, a width of 65536 even at height 1, and an area of 1.6e9 pixels are
    // all refused.
    QVERIFY(!REDIMENSIONNEMENT_PAR_INTERPOLATION(img, 0, 5, true));
    QVERIFY(!REDIMENSIONNEMENT_PAR_INTERPOLATION(img, 5, -1, false));
    QVERIFY(!REDIMENSIONNEMENT_PAR_INTERPOLATION(img, 65536, 1, true));
    QVERIFY(!REDIMENSIONNEMENT_PAR_INTERPOLATION(img, 40000, 40000, false)); // over 2^28 pixels
    // After all four refusals the image is byte-identical to before.
    QCOMPARE(img, before);
    QImage empty;
    // A null source is refused and stays null.
    QVERIFY(!REDIMENSIONNEMENT_PAR_INTERPOLATION(empty, 5, 5, true));
    QVERIFY(empty.isNull());
}

void TestResampler::threads_do_not_change_the_result()
{
    const QImage src = noise(1300, 900, 9);
    // Both images are reused across the two iterations, so the second pass writes into buffers
    // that already exist.
    QImage one, two;
    for (bool quality : {true, false}) {
        // One and two threads must give identical bytes on both paths.
        QVERIFY(Resampler(1).resize(src, one, 611, 433, quality));
        QVERIFY(Resampler(2).resize(src, two, 611, 433, quality));
        QCOMPARE(one, two);
    }
}

void TestResampler::destination_buffer_is_reused_but_never_a_shared_one()
{
    const QImage src = noise(50, 40, 10);
    QImage dst(20, 16, QImage::Format_RGB32);
    // Same size and RGB32 format, so the resize is expected to write into this very buffer.
    const uchar* bits = dst.constBits();
    QVERIFY(Resampler().resize(src, dst, 20, 16, true));
    QCOMPARE(dst.constBits(), bits);

    // kept shares dst's pixel data. The next resize must leave kept's pixels untouched, and copy
    // is a deep snapshot to compare against.
    const QImage kept = dst;
    const QImage copy = kept.copy();
    QVERIFY(Resampler().resize(noise(50, 40, 11), dst, 20, 16, true));
    QCOMPARE(kept, copy); // the other holder's pixels are untouched

    QImage self = src;
    // Source and destination are the same image, yet the result must match the reference computed
    // from the original pixels.
    QVERIFY(Resampler().resize(self, self, 25, 20, true));
    QVERIFY(max_difference(self, reference_resize(src, 25, 20)) <= 1);
}

QTEST_GUILESS_MAIN(TestResampler)
#include "tst_resampler.moc"
