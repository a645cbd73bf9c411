#pragma once
#include "album/ace/ace_bit_reader.h"
#include "album/ace/ace_mode.h"

#include <cstdint>
#include <vector>

namespace mxz::ace {

// The 2.0 picture coder.  A run starts with the line width and the number of
// interleaved planes (Golomb-Rice codes with 12 and 2 low bits).  Each line
// is announced by a 1 bit (a 0 bit switches the coding mode instead).  Every
// pixel is predicted from its left, upper and upper-left neighbours with the
// predictor (left, up, their mean, or the gradient) that has erred least in
// its context; contexts come from the quantised neighbour differences.  The
// error is a signed Golomb-Rice code whose parameter follows the context's
// mean error.  Planes after the first may be coded relative to the previous
// plane.
class AcePicture
{
public:
    AcePicture();

    // Reads the run's geometry and resets the contexts; false when absurd.
    bool reset(AceBitReader& in);

    std::size_t decode(AceBitReader& in, std::uint8_t* out, std::size_t want, AceMode& mode,
                       bool& switched);

    bool failed() const { return failed_; }

private:
    struct Context
    {
        int used = 0;
        int predictor = 0;
        int average = 4;
        int errors[4] = {};
    };

    bool decode_line(AceBitReader& in);
    int predict(int which) const;
    int pixel(AceBitReader& in, Context& ctx);

    int width_ = 0;
    int planes_ = 0;
    std::vector<Context> contexts_;
    std::vector<std::uint8_t> last_;
    std::vector<std::uint8_t> line_;
    std::size_t line_pos_ = 0;
    int a_ = 0, b_ = 0, c_ = 0, d_ = 0, x_ = 0;
    int dif_width_[256] = {};
    int quant_[511] = {};
    bool failed_ = false;
};

} // namespace mxz::ace
