#pragma once
#include "album/ace/ace_bit_reader.h"

#include <array>
#include <cstdint>

namespace mxz::ace {

// A prefix code decoded by one table lookup on the next `max_width` bits.
//
// How a code travels in the stream: 9 bits give the number of code lengths
// minus one, then 4 bits a base length and 4 bits the size of a small
// alphabet; that alphabet's own lengths follow as 3-bit numbers and form a
// code of at most 7 bits.  Each symbol of it is either a value below the
// alphabet size, or (the last symbol) a run of 4..19 repetitions read from 4
// more bits.  The values are differences modulo the alphabet size from the
// previous length; every non-zero result is then raised by the base length.
//
// Codes are assigned by sorting the symbols by length, longest first, with a
// particular quicksort whose order among equal lengths is part of the format,
// and handing out table slots from the shortest end.  A code with fewer than
// two used symbols gets its symbol a length of one.
class AceHuffman
{
public:
    static constexpr int kMaxWidthLimit = 11;
    static constexpr int kMaxSymbols = 512;

    // Reads a code of `num_codes` symbols whose lengths never exceed
    // `max_width`; false when the description is malformed.
    bool read(AceBitReader& in, int max_width, int num_codes);

    // Decodes one symbol; needs at least max_width bits refilled.  Returns -1
    // for a bit pattern that no symbol owns.
    int decode(AceBitReader& in) const
    {
        const std::uint16_t e = table_[in.peek(max_width_)];
        const int len = e >> 9;
        if (len == 0)
            return -1;
        in.skip(len);
        return e & 0x1FF;
    }

    // The symbol the next bits would give, without consuming them (-1 when
    // none does).
    int peek_symbol(const AceBitReader& in) const
    {
        const std::uint16_t e = table_[in.peek(max_width_)];
        return (e >> 9) == 0 ? -1 : (e & 0x1FF);
    }

    int max_width() const { return max_width_; }

    // Builds the table from lengths (exposed for the small alphabet above).
    // `lengths` may be changed: a lone symbol's length becomes one.
    bool build(std::uint8_t* lengths, int count, int max_width);

private:
    std::array<std::uint16_t, 1u << kMaxWidthLimit> table_{};
    int max_width_ = 1;
};

} // namespace mxz::ace
