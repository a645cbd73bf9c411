#pragma once
#include <QImage>

namespace mxz {

// Resizes 32-bit pictures to an exact size, mapping the whole source onto the
// whole destination with pixel centres aligned.  Output is Format_RGB32 with
// opaque alpha (the source's alpha is ignored).
//
// Quality: separable Lanczos, a = 3 (sinc(x) * sinc(x / 3) for |x| < 3),
// stretched by the reduction factor when reducing; weights are normalised to
// sum to one, taps beyond an edge repeat the edge pixel, and results are
// rounded and clamped to 0..255.  The vertical pass runs first and feeds the
// horizontal one row by row, so there is no full-size intermediate picture.
// Weights are 14-bit fixed point and the intermediate row keeps six fraction
// bits, which keeps every result within one level of the exact filter
// computed in double precision (usually equal to it).
//
// Fast: nearest neighbour, each destination pixel copying the source pixel
// under its centre.
//
// A pass whose axis keeps its size is skipped.  Large pictures are split
// between threads (at most max_threads).
class Resampler
{
public:
    // Which inner loops run: the widest the processor offers, or narrower
    // ones (SSE2, plain C++) that give the same results; the choice exists so
    // that every variant can be checked on any machine.
    enum class Kernels
    {
        Best,
        Sse2,
        Portable
    };

    explicit Resampler(int max_threads = 2, Kernels kernels = Kernels::Best)
        : max_threads_(max_threads < 1 ? 1 : max_threads), kernels_(kernels)
    {
    }

    // Writes the resized src into dst, reusing dst's buffer when it already is
    // an unshared w x h RGB32 picture.  False (dst untouched) for an empty
    // source or a refused size.
    bool resize(const QImage& src, QImage& dst, int w, int h, bool quality) const;

private:
    int max_threads_;
    Kernels kernels_;
};

// Resizes img in place to exactly w x h; quality picks Lanczos over nearest
// neighbour.  False, img unchanged, for an empty picture or a refused size.
bool REDIMENSIONNEMENT_PAR_INTERPOLATION(QImage& img, int w, int h, bool quality);

} // namespace mxz
