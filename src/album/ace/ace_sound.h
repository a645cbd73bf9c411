#pragma once
#include "album/ace/ace_bit_reader.h"
#include "album/ace/ace_huffman.h"
#include "album/ace/ace_mode.h"

#include <array>
#include <cstdint>

namespace mxz::ace {

// The 2.0 sound coder: samples of 8 bits, interleaved over up to three
// channels depending on the variant (8-bit mono; 16-bit as low/high byte
// channels; two 32-bit layouts).  Each channel predicts its next byte from
// the last ones with four adaptive coefficients and codes the difference,
// folded to a non-negative number, with one of three codes per channel:
// zero runs (symbols below 32) are coded apart from the values, and the
// value code switches to a second table when recent values were large.
// Codes come in blocks (all tables, then a 15-bit symbol count); symbol 288
// switches the coding mode.
class AceSound
{
public:
    // Starts afresh for one of the Sound modes.
    void reset(int kind);

    // Decodes up to `want` bytes into `out`; stops after a mode switch.
    std::size_t decode(AceBitReader& in, std::uint8_t* out, std::size_t want, AceMode& mode,
                       bool& switched);

    bool failed() const { return failed_; }

private:
    struct Channel
    {
        int pred_dif_count[2] = {};
        int last_pred_dif_count[2] = {};
        int dif_history[4] = {};
        int coefficient[4] = {};
        int error_sum[9] = {};
        unsigned byte_count = 0;
        int last_byte = 0;
        int last_delta = 0;
        int adapt_count = 0;
        int adapt_use = 0;
        int state = 0;
        int code = 0;
    };

    // Next folded difference for a channel, -1 after a mode switch, -2 on
    // damaged data.
    int next_value(AceBitReader& in, int channel, AceMode& mode);
    int predicted(const Channel& c) const;
    void adjust(Channel& c, int sample);

    std::array<Channel, 3> channels_{};
    std::array<AceHuffman, 9> codes_{};
    int code_count_ = 3;
    int variant_ = 0;
    std::uint32_t block_left_ = 0;
    bool failed_ = false;
};

} // namespace mxz::ace
