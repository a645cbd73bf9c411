/*
 * Resizes a QImage to w × h as opaque RGB32, either by nearest-pixel sampling or by a separable
 * Lanczos-3 filter. Axis precomputes fixed-point weights for each output index of one dimension.
 * Each output row comes from a vertical pass over source rows into an int16 intermediate row, then
 * a horizontal pass into pixels, and either pass is skipped when its dimension is unchanged. Each
 * pass has portable, SSE2 and AVX2 versions, chosen once per resize, where the vector kernels do
 * the bulk and scalar code the remainder. Large jobs split their rows across threads, each writing
 * its own rows with its own buffers.
 */
#include "album/imaging/resampler.h"

#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Enables the SSE2 and AVX2 kernels and the runtime AVX2 check.
#define MXZ_X86 1
#endif

namespace mxz {

namespace {

// Weights carry 14 fraction bits: a weight of 1.0 still fits an int16 for the
// 16-bit multiply-add, and 255 * 2^14 summed over all taps stays far from
// int32 overflow.  The rounding error of a weight is at most 2^-15 and the
// errors of neighbouring weights do not line up, so they largely cancel even
// over the thousands of taps of a thousand-to-one reduction; the weights are
// then nudged to sum to exactly one, so flat areas are always exact.
constexpr int kWeightBits = 14;
// The intermediate row keeps six fraction bits in an int16 (value * 64); the
// Lanczos overshoot of the first pass (about -40..295) fits with room to
// spare, and is not clamped until the end, so both passes together behave
// like the exact two-dimensional filter.
constexpr int kMidBits = 6;
// kVShift = 8 leaves six of the 14 weight bits after the vertical pass, and kHShift = 20 removes
// both. Flat 200: vertical 200 × 16384 = 3,276,800 >> 8 = 12,800 = 200 × 64; horizontal 12,800 ×
// 16384 >> 20 = 200.
constexpr int kVShift = kWeightBits - kMidBits;
constexpr int kHShift = kWeightBits + kMidBits;

// Normalized sinc, with the removable point at 0 set to 1.
double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

// Lanczos window of radius 3, zero at and beyond |x| = 3.
double lanczos3(double x)
{
    return std::fabs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// Per-output coefficients of one axis, computed once per resize.
struct Axis
{
    int taps = 0;           // stride of weights
    std::vector<int> start; // first source index per output
    std::vector<int> count; // used taps per output
    std::vector<int16_t> w; // taps weights per output
    // For the wide horizontal kernel: per output, groups of four taps as
    // eight int32 words, (w0,w1) four times then (w2,w3) four times, ready to
    // multiply-add against two pairs of interleaved pixels.
    int groups = 0;
    std::vector<int32_t> quads;

    // Needs build first. Weights k and k + 1 share an int32, k in the low half. Taps 0 and 1 of
    // each group fill words 0-3 and taps 2 and 3 words 4-7, while slots past count stay zero so
    // the AVX2 kernel can read whole groups. E.g. count 6: group 0 holds (w0,w1) × 4 then (w2,w3)
    // × 4, and group 1 holds (w4,w5) × 4 then zeros.
    void build_quads()
    {
        groups = (taps + 3) / 4;
        const size_t n = count.size();
        quads.assign(n * size_t(groups) * 8, 0);
        for (size_t i = 0; i < n; ++i) {
            const int16_t* src = w.data() + i * size_t(taps);
            int32_t* q = quads.data() + i * size_t(groups) * 8;
            for (int k = 0; k < count[i]; k += 2) {
                const uint16_t lo = uint16_t(src[k]);
                const uint16_t hi = k + 1 < count[i] ? uint16_t(src[k + 1]) : 0;
                const int32_t pair = int32_t(uint32_t(lo) | uint32_t(hi) << 16);
                int32_t* slot = q + (k / 4) * 8 + ((k % 4) ? 4 : 0);
                for (int j = 0; j < 4; ++j)
                    slot[j] = pair;
            }
        }
    }

    // The centre of output i is c = (i + 0.5) × scale in source coordinates, with source pixel j
    // at j + 0.5. On reduction the kernel widens by scale, so it averages every source pixel it
    // covers; on enlargement it keeps radius 3.
    void build(int src, int dst)
    {
        const double scale = double(src) / dst;
        const double fs = std::max(scale, 1.0);
        const double support = 3.0 * fs;
        start.assign(size_t(dst), 0);
        count.assign(size_t(dst), 0);
        std::vector<double> acc;
        std::vector<std::vector<double>> all(static_cast<size_t>(dst));
        taps = 1;
        for (int i = 0; i < dst; ++i) {
            const double c = (i + 0.5) * scale;
            // Example, 1000 to 500: scale 2 and support 6; for i = 0, c = 1 and j runs -5..7, taps
            // -5..-1 fold onto pixel 0, and the zero weight of 7 is trimmed, leaving 7 taps from
            // 0.
            const int lo = int(std::floor(c - support));
            const int hi = int(std::ceil(c + support));
            const int first = std::clamp(lo, 0, src - 1);
            const int last = std::clamp(hi, 0, src - 1);
            acc.assign(size_t(last - first + 1), 0.0);
            double total = 0.0;
            for (int j = lo; j <= hi; ++j) {
                const double v = lanczos3((j + 0.5 - c) / fs);
                if (v == 0.0)
                    continue;
                // Taps outside the image add onto the nearest edge pixel, which repeats the edge.
                acc[size_t(std::clamp(j, first, last) - first)] += v;
                total += v;
            }
            // Trim zero weights at both ends.
            size_t a = 0, b = acc.size();
            while (a + 1 < b && acc[a] == 0.0)
                ++a;
            while (b > a + 1 && acc[b - 1] == 0.0)
                --b;
            start[size_t(i)] = first + int(a);
            all[size_t(i)].assign(acc.begin() + qsizetype(a), acc.begin() + qsizetype(b));
            for (double& v : all[size_t(i)])
                v = total != 0.0 ? v / total : 0.0;
            count[size_t(i)] = int(b - a);
            // taps is the widest kernel and the stride of w for every output.
            taps = std::max(taps, int(b - a));
        }
        w.assign(size_t(dst) * size_t(taps), 0);
        for (int i = 0; i < dst; ++i) {
            const auto& d = all[size_t(i)];
            int16_t* out = w.data() + size_t(i) * size_t(taps);
            int sum = 0;
            // big tracks the weight of largest magnitude, which absorbs the rounding remainder so
            // its relative change is smallest.
            size_t big = 0;
            for (size_t k = 0; k < d.size(); ++k) {
                out[k] = int16_t(std::lround(d[k] * (1 << kWeightBits)));
                sum += out[k];
                if (std::abs(d[k]) > std::abs(d[big]))
                    big = k;
            }
            // Whole weights sum to exactly one, so flat areas stay exact.
            out[big] = int16_t(out[big] + ((1 << kWeightBits) - sum));
        }
    }
};

inline uint8_t clamp_u8(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}
// Saturates like the vector packs, so scalar and vector intermediates match.
inline int16_t clamp_i16(int v)
{
    return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// ---- vertical pass: n source rows weighted into one row of `bytes` bytes ----

template <bool ToMid>
void vpass_scalar(const uint8_t* const* rows, const int16_t* w, int n, int from, int bytes,
                  void* out)
{
    // Handles bytes [from, bytes) of the row, each byte one channel; ToMid writes value × 64 as
    // int16, otherwise a clamped byte.
    for (int x = from; x < bytes; ++x) {
        int acc = 0;
        for (int k = 0; k < n; ++k)
            acc += rows[k][x] * w[k];
        if constexpr (ToMid)
            static_cast<int16_t*>(out)[x] = clamp_i16((acc + (1 << (kVShift - 1))) >> kVShift);
        else
            static_cast<uint8_t*>(out)[x] =
                clamp_u8((acc + (1 << (kWeightBits - 1))) >> kWeightBits);
    }
}

#ifdef MXZ_X86
// 16 bytes a step, two rows at a time. Interleaving the bytes of rows k and k + 1 and widening
// them to int16 lets madd form r0 × w0 + r1 × w1 in each 32-bit lane; an odd last row pairs with
// zero against (w, 0). Returns the bytes done, a multiple of 16, for the scalar pass to finish.
template <bool ToMid>
int vpass_sse2(const uint8_t* const* rows, const int16_t* w, int n, int bytes, void* out)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= bytes; x += 16) {
        __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        int k = 0;
        for (; k + 1 < n; k += 2) {
            const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
            const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + x));
            const __m128i c =
                _mm_set1_epi32(int(uint16_t(w[k])) | int(uint32_t(uint16_t(w[k + 1])) << 16));
            const __m128i lo = _mm_unpacklo_epi8(r0, r1);
            const __m128i hi = _mm_unpackhi_epi8(r0, r1);
            // a0..a3 hold the sums for bytes x..x+3, x+4..x+7, x+8..x+11 and x+12..x+15.
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), c));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), c));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), c));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), c));
        }
        if (k < n) {
            const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
            const __m128i c = _mm_set1_epi32(int(uint16_t(w[k])));
            const __m128i lo = _mm_unpacklo_epi8(r0, zero);
            const __m128i hi = _mm_unpackhi_epi8(r0, zero);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi16(lo, zero), c));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi16(lo, zero), c));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi16(hi, zero), c));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi16(hi, zero), c));
        }
        constexpr int shift = ToMid ? kVShift : kWeightBits;
        const __m128i round = _mm_set1_epi32(1 << (shift - 1));
        a0 = _mm_srai_epi32(_mm_add_epi32(a0, round), shift);
        a1 = _mm_srai_epi32(_mm_add_epi32(a1, round), shift);
        a2 = _mm_srai_epi32(_mm_add_epi32(a2, round), shift);
        a3 = _mm_srai_epi32(_mm_add_epi32(a3, round), shift);
        // packs saturates to int16 like clamp_i16, and packus then clamps to 0..255 like clamp_u8.
        const __m128i p0 = _mm_packs_epi32(a0, a1);
        const __m128i p1 = _mm_packs_epi32(a2, a3);
        if constexpr (ToMid) {
            auto* o = static_cast<int16_t*>(out) + x;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), p0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), p1);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<uint8_t*>(out) + x),
                             _mm_packus_epi16(p0, p1));
        }
    }
    return x;
}

// Same scheme 32 bytes a step; the AVX2 unpack and pack instructions work within each 128-bit
// half.
template <bool ToMid>
__attribute__((target("avx2"))) int vpass_avx2(const uint8_t* const* rows, const int16_t* w, int n,
                                               int bytes, void* out)
{
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    // Lanes work on 128-bit halves; the unpacks keep byte order within each
    // half, and the final packs put it back.
    for (; x + 32 <= bytes; x += 32) {
        __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        int k = 0;
        for (; k + 1 < n; k += 2) {
            const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + x));
            const __m256i r1 =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + x));
            const __m256i c =
                _mm256_set1_epi32(int(uint16_t(w[k])) | int(uint32_t(uint16_t(w[k + 1])) << 16));
            const __m256i lo = _mm256_unpacklo_epi8(r0, r1);
            const __m256i hi = _mm256_unpackhi_epi8(r0, r1);
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), c));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), c));
            a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), c));
            a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), c));
        }
        if (k < n) {
            const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + x));
            const __m256i c = _mm256_set1_epi32(int(uint16_t(w[k])));
            const __m256i lo = _mm256_unpacklo_epi8(r0, zero);
            const __m256i hi = _mm256_unpackhi_epi8(r0, zero);
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi16(lo, zero), c));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi16(lo, zero), c));
            a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi16(hi, zero), c));
            a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi16(hi, zero), c));
        }
        constexpr int shift = ToMid ? kVShift : kWeightBits;
        const __m256i round = _mm256_set1_epi32(1 << (shift - 1));
        a0 = _mm256_srai_epi32(_mm256_add_epi32(a0, round), shift);
        a1 = _mm256_srai_epi32(_mm256_add_epi32(a1, round), shift);
        a2 = _mm256_srai_epi32(_mm256_add_epi32(a2, round), shift);
        a3 = _mm256_srai_epi32(_mm256_add_epi32(a3, round), shift);
        // Per 128-bit half: a0 holds bytes 0-3, a1 4-7, a2 8-11, a3 12-15.
        const __m256i p0 = _mm256_packs_epi32(a0, a1); // bytes 0-7 of each half
        const __m256i p1 = _mm256_packs_epi32(a2, a3); // bytes 8-15 of each half
        if constexpr (ToMid) {
            auto* o = static_cast<int16_t*>(out) + x;
            // Low half covers bytes x..x+15, high half x+16..x+31.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                                _mm256_permute2x128_si256(p0, p1, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16),
                                _mm256_permute2x128_si256(p0, p1, 0x31));
        } else {
            // Packing per half leaves bytes x..x+15 in the low half and x+16..x+31 in the high
            // one, already in order, so only the int16 output needs the permutes.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(static_cast<uint8_t*>(out) + x),
                                _mm256_packus_epi16(p0, p1));
        }
    }
    return x;
}

bool have_avx2()
{
    // Queried once and kept in a function-local static.
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// The vector width in use, fixed for one resize.
enum class Level
{
    Portable,
    Sse2,
    Avx2
};

// Best takes AVX2 when the processor has it, else SSE2; Sse2 takes SSE2; any other value, and
// every non-x86 build, is portable.
Level resolve(Resampler::Kernels k)
{
#ifdef MXZ_X86
    if (k == Resampler::Kernels::Best)
        return have_avx2() ? Level::Avx2 : Level::Sse2;
    if (k == Resampler::Kernels::Sse2)
        return Level::Sse2;
#else
    (void)k;
#endif
    return Level::Portable;
}

template <bool ToMid>
void vpass(Level level, const uint8_t* const* rows, const int16_t* w, int n, int bytes, void* out)
{
    // Stays 0 on the portable level, so the scalar loop does the whole row.
    int done = 0;
#ifdef MXZ_X86
    if (level == Level::Avx2)
        done = vpass_avx2<ToMid>(rows, w, n, bytes, out);
    else if (level == Level::Sse2)
        done = vpass_sse2<ToMid>(rows, w, n, bytes, out);
#else
    (void)level;
#endif
    vpass_scalar<ToMid>(rows, w, n, done, bytes, out);
}

// ---- horizontal pass: one intermediate row (int16 per channel) to pixels ----

#ifdef MXZ_X86
// Four taps an iteration: each 128-bit half holds two pixels, interleaved
// channel by channel against a pair of weights.  Reads up to three pixels
// past a kernel's end, with zero weights: mid carries that padding.
__attribute__((target("avx2"))) void hpass_avx2(const int16_t* mid, const Axis& ax, int dst_w,
                                                quint32* out)
{
    const int groups = ax.groups;
    for (int x = 0; x < dst_w; ++x) {
        const int16_t* p = mid + size_t(ax.start[size_t(x)]) * 4;
        const int32_t* q = ax.quads.data() + size_t(x) * size_t(groups) * 8;
        const int n = (ax.count[size_t(x)] + 3) / 4;
        __m256i acc = _mm256_setzero_si256();
        for (int g = 0; g < n; ++g) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16 * g));
            // Shifting each half by 8 bytes brings its second pixel down, so the interleave gives
            // B0 B1 G0 G1 R0 R1 A0 A1. The low half's pixels k and k + 1 meet (w0,w1) and the high
            // half's pixels k + 2 and k + 3 meet (w2,w3).
            const __m256i inter = _mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 8 * g));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(inter, c));
        }
        // Adding the halves gives the four channel sums; rounding and shifting by kHShift drop
        // both fractions, and the packs clamp to 0..255 before alpha is forced.
        __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
        sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << (kHShift - 1))), kHShift);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(sum, sum), _mm_setzero_si128());
        out[x] = quint32(_mm_cvtsi128_si32(packed)) | 0xFF000000u;
    }
}
#endif

// Each output pixel x reads count[x] pixels of mid from start[x], four int16 channels a pixel.
void hpass(Level level, const int16_t* mid, const Axis& ax, int dst_w, quint32* out)
{
#ifdef MXZ_X86
    if (level == Level::Avx2) {
        hpass_avx2(mid, ax, dst_w, out);
        return;
    }
#endif
    for (int x = 0; x < dst_w; ++x) {
        const int16_t* p = mid + size_t(ax.start[size_t(x)]) * 4;
        const int16_t* w = ax.w.data() + size_t(x) * size_t(ax.taps);
        const int n = ax.count[size_t(x)];
#ifdef MXZ_X86
        if (level == Level::Sse2) {
            // The rounding term is preloaded into the sums.
            __m128i acc = _mm_set1_epi32(1 << (kHShift - 1));
            int k = 0;
            for (; k + 1 < n; k += 2) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * k));
                // B0 B1 G0 G1 R0 R1 A0 A1 against w0 w1 w0 w1 ...
                const __m128i inter = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
                const __m128i c =
                    _mm_set1_epi32(int(uint16_t(w[k])) | int(uint32_t(uint16_t(w[k + 1])) << 16));
                acc = _mm_add_epi32(acc, _mm_madd_epi16(inter, c));
            }
            // An odd last tap widens one pixel against the weight pair (w, 0).
            if (k < n) {
                const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * k));
                const __m128i inter = _mm_unpacklo_epi16(v, _mm_setzero_si128());
                acc =
                    _mm_add_epi32(acc, _mm_madd_epi16(inter, _mm_set1_epi32(int(uint16_t(w[k])))));
            }
            acc = _mm_srai_epi32(acc, kHShift);
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(acc, acc), _mm_setzero_si128());
            out[x] = quint32(_mm_cvtsi128_si32(packed)) | 0xFF000000u;
            continue;
        }
#endif
        // Scalar path: all four channels are summed, but only the three colour bytes are rounded
        // and clamped; alpha is 0xFF.
        int acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < n; ++k)
            for (int c = 0; c < 4; ++c)
                acc[c] += p[4 * k + c] * w[k];
        quint32 v = 0xFF000000u;
        for (int c = 0; c < 3; ++c)
            v |= quint32(clamp_u8((acc[c] + (1 << (kHShift - 1))) >> kHShift)) << (8 * c);
        out[x] = v;
    }
}

// Read-only for all threads; each thread writes only its own rows of dst.
struct Job
{
    const QImage* src;
    QImage* dst;
    const Axis* ax; // null when the width does not change
    const Axis* ay; // null when the height does not change
    Level level;
};

// Produces output rows [y0, y1). Height only: the vertical pass writes bytes directly. Both:
// vertical into mid, then horizontal. Width only: the source row is scaled by 64 into mid, then
// horizontal.
void lanczos_rows(const Job& job, int y0, int y1)
{
    const QImage& src = *job.src;
    const int sw = src.width();
    const int dw = job.dst->width();
    // Three spare pixels after the row for the four-tap kernel.
    std::vector<int16_t> mid(size_t(sw + 4) * 4, 0);
    std::vector<const uint8_t*> rows(job.ay ? size_t(job.ay->taps) : 0);
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<quint32*>(job.dst->scanLine(y));
        if (job.ay) {
            const int s = job.ay->start[size_t(y)];
            const int n = job.ay->count[size_t(y)];
            for (int k = 0; k < n; ++k)
                rows[size_t(k)] = src.constScanLine(s + k);
            const int16_t* w = job.ay->w.data() + size_t(y) * size_t(job.ay->taps);
            if (!job.ax) {
                // Here sw equals dw. The alpha byte is filtered like the colours, hence forced to
                // 0xFF afterwards.
                vpass<false>(job.level, rows.data(), w, n, sw * 4, out);
                for (int x = 0; x < dw; ++x)
                    out[x] |= 0xFF000000u;
                continue;
            }
            vpass<true>(job.level, rows.data(), w, n, sw * 4, mid.data());
        } else {
            const uint8_t* s = src.constScanLine(y);
            // Scaled into the intermediate's units; e.g. 200 becomes 12,800.
            for (int i = 0; i < sw * 4; ++i)
                mid[size_t(i)] = int16_t(s[i] << kMidBits);
        }
        hpass(job.level, mid.data(), *job.ax, dw, out);
    }
}

// Source row is floor((y + 0.5) × sh / dh), computed in integers and capped at sh - 1; xmap does
// the same for columns.
void nearest_rows(const QImage& src, QImage& dst, const std::vector<int>& xmap, int y0, int y1)
{
    const int sh = src.height(), dh = dst.height(), dw = dst.width();
    for (int y = y0; y < y1; ++y) {
        const int sy = int(std::min<qint64>(sh - 1, (qint64(2 * y + 1) * sh) / (2 * qint64(dh))));
        const auto* s = reinterpret_cast<const quint32*>(src.constScanLine(sy));
        auto* d = reinterpret_cast<quint32*>(dst.scanLine(y));
        for (int x = 0; x < dw; ++x)
            d[x] = s[xmap[size_t(x)]] | 0xFF000000u;
    }
}

// Example h = 10, threads = 3: the caller runs rows 0..3 and the threads 3..6 and 6..10, which are
// disjoint and cover every row. One thread or a single-row image runs inline.
template <typename Fn> void split_rows(int h, int threads, Fn fn)
{
    if (threads <= 1 || h < 2) {
        fn(0, h);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(fn, h * t / threads, h * (t + 1) / threads);
    fn(0, h / threads);
    for (auto& th : pool)
        th.join();
}

} // namespace

// Returns false for a null source, a refused size, a failed conversion or a failed output
// allocation; dst is replaced only on success, and may be the source itself.
bool Resampler::resize(const QImage& src_in, QImage& dst, int w, int h, bool quality) const
{
    if (src_in.isNull() || !image_size_ok(w, h))
        return false;
    // Work on 32-bit pixels; alpha is ignored and comes out opaque.
    QImage src = src_in;
    if (src.format() == QImage::Format_ARGB32)
        src.reinterpretAsFormat(QImage::Format_RGB32);
    else if (src.format() != QImage::Format_RGB32)
        src = src.convertToFormat(QImage::Format_RGB32);
    if (src.isNull())
        return false;
    // out starts from dst's image, but when that is the source or shares its pixels it is cleared,
    // so the result is built apart from the pixels being read.
    QImage out = std::move(dst);
    if (&src_in == &dst || out.cacheKey() == src.cacheKey())
        out = QImage();
    if (!prepare_rgb32(out, w, h))
        return false;

    const int sw = src.width(), sh = src.height();
    // Output pixels plus the source rows read, bounded by the output height; e.g. a 1000 × 600
    // output alone reaches the 600,000 threshold.
    const qint64 work = qint64(w) * h + qint64(sw) * std::min(sh, h);
    // Threads only pay off once a picture costs milliseconds.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = work >= 600000 ? std::min(max_threads_, cores) : 1;
    if (!quality) {
        std::vector<int> xmap(static_cast<size_t>(w));
        // Example: sw = 3 and w = 2 map x = 0 to column 0 and x = 1 to column 2.
        for (int x = 0; x < w; ++x)
            xmap[size_t(x)] =
                int(std::min<qint64>(sw - 1, (qint64(2 * x + 1) * sw) / (2 * qint64(w))));
        split_rows(h, threads, [&](int a, int b) { nearest_rows(src, out, xmap, a, b); });
    } else if (sw == w && sh == h) {
        // Same size in quality mode: a plain copy with alpha forced opaque.
        for (int y = 0; y < h; ++y) {
            const auto* s = reinterpret_cast<const quint32*>(src.constScanLine(y));
            auto* d = reinterpret_cast<quint32*>(out.scanLine(y));
            for (int x = 0; x < w; ++x)
                d[x] = s[x] | 0xFF000000u;
        }
    } else {
        Axis ax, ay;
        // The horizontal axis is built only when the width changes; build_quads serves the AVX2
        // horizontal kernel.
        if (sw != w) {
            ax.build(sw, w);
            ax.build_quads();
        }
        if (sh != h)
            ay.build(sh, h);
        const Job job{&src, &out, sw != w ? &ax : nullptr, sh != h ? &ay : nullptr,
                      resolve(kernels_)};
        split_rows(h, threads, [&](int a, int b) { lanczos_rows(job, a, b); });
    }
    dst = std::move(out);
    return true;
}

// Resizes img in place with a default Resampler; img is left untouched when the resize fails.
bool REDIMENSIONNEMENT_PAR_INTERPOLATION(QImage& img, int w, int h, bool quality)
{
    QImage out;
    if (!Resampler().resize(img, out, w, h, quality))
        return false;
    img = std::move(out);
    return true;
}

} // namespace mxz
