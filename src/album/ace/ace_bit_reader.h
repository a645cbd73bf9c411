#pragma once
#include "album/ace/ace_input.h"

#include <cstdint>
#include <cstring>

namespace mxz::ace {

// Packed data is a sequence of 32-bit little-endian words whose bits are
// taken from the most significant end.  The reader keeps up to 64 bits
// left-aligned in a register; past the end of the data it supplies zero
// words, and after a couple of them it reports an overrun, so every decoding
// loop that checks `overrun()` ends even on garbage.
class AceBitReader
{
public:
    explicit AceBitReader(AceInput& input) : input_(input) {}

    // Makes at least 33 bits available.
    void refill()
    {
        while (count_ <= 32) {
            std::uint32_t word;
            if (end_ - pos_ >= 4) {
                std::memcpy(&word, pos_, 4); // little-endian host
                pos_ += 4;
            } else {
                word = slow_word();
            }
            bits_ |= static_cast<std::uint64_t>(word) << (32 - count_);
            count_ += 32;
        }
    }

    // The next `n` bits (1..32) without consuming them; needs refill() first.
    std::uint32_t peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
    void skip(int n)
    {
        bits_ <<= n;
        count_ -= n;
    }

    // Reads `n` bits, 0..32.
    std::uint32_t read(int n)
    {
        if (n == 0)
            return 0;
        refill();
        const std::uint32_t v = peek(n);
        skip(n);
        return v;
    }

    bool overrun() const { return padding_words_ > kPaddingAllowed; }
    bool input_failed() const { return input_.short_read(); }

private:
    static constexpr int kPaddingAllowed = 2;

    std::uint32_t slow_word();

    AceInput& input_;
    const std::uint8_t* pos_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::uint64_t bits_ = 0;
    int count_ = 0;
    int padding_words_ = 0;
    bool exhausted_ = false;
};

} // namespace mxz::ace
