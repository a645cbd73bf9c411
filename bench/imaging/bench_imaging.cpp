// In-process timings of our decoder and resampler on one page, printed as
// JSON lines "name": median_ms so run.sh can set them against the peers.
#include "album/imaging/jpeg_decoder.h"
#include "album/imaging/resampler.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median and minimum of reps timed runs, in milliseconds.
struct Timing
{
    // Both values are in milliseconds, taken from the sorted run times.
    double median, min;
};

// Two untimed calls come before the timed ones. After sorting, the element at index reps/2 is the
// median: for 20 reps it is index 10, the upper of the two middle values. reps must be at least 1,
// or t is empty when indexed.
Timing time_ms(int reps, const std::function<void()>& fn)
{
    fn(); // warm-up: buffers faulted in, caches filled
    fn();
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_imaging PAGE.jpg\n");
        return 2;
    }
    const QString page = QString::fromLocal8Bit(argv[1]);
    QImage decoded;
    if (!mxz::decode_jpeg_file(page, decoded)) {
        std::fprintf(stderr, "cannot decode %s\n", argv[1]);
        return 1;
    }
    const int w = decoded.width(), h = decoded.height();
    // Width that keeps the page's aspect at a height of 1080: a 2000x3000 page gives
    // 2000*1080/3000 = 720; max keeps at least 1 pixel for very tall pages.
    const int screen_w = std::max(1, int(std::lround(double(w) * 1080 / h)));
    // Height for a 100-pixel-wide thumbnail: the same 2000x3000 page gives 150.
    const int thumb_h = std::max(1, int(std::lround(double(h) * 100 / w)));
    QImage into, out;
    const mxz::Resampler one(1), two(2);
    std::printf("{\n");
    // Each timing becomes two keys, the median under name and the minimum under "min: name"; only
    // the last entry drops its trailing comma, so the braces hold valid JSON.
    const auto report = [](const char* name, Timing t, bool last = false) {
        std::printf("  \"%s\": %.3f,\n  \"min: %s\": %.3f%s\n", name, t.median, name, t.min,
                    last ? "" : ",");
    };
    char name[96];
    // The timed decode writes into `into`, so `decoded`, the source of every resize, stays
    // unchanged.
    report("decode full", time_ms(20, [&] { mxz::decode_jpeg_file(page, into); }));
    std::snprintf(name, sizeof name, "lanczos -> %dx1080, 1 thread", screen_w);
    report(name, time_ms(20, [&] { one.resize(decoded, out, screen_w, 1080, true); }));
    std::snprintf(name, sizeof name, "lanczos -> %dx1080, 2 threads", screen_w);
    report(name, time_ms(20, [&] { two.resize(decoded, out, screen_w, 1080, true); }));
    std::snprintf(name, sizeof name, "lanczos -> 100x%d, 1 thread", thumb_h);
    report(name, time_ms(20, [&] { one.resize(decoded, out, 100, thumb_h, true); }));
    std::snprintf(name, sizeof name, "nearest -> %dx1080, 1 thread", screen_w);
    report(name, time_ms(20, [&] { one.resize(decoded, out, screen_w, 1080, false); }), true);
    std::printf("}\n");
    return 0;
}
