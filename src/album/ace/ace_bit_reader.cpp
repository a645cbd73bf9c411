/*
 * Reads the bit stream's input words, taking them from AceInput's blocks and padding with zero
 * words once the input runs out.
 */
#include "album/ace/ace_bit_reader.h"

namespace mxz::ace {

std::uint32_t AceBitReader::slow_word()
{
    // A word may straddle two blocks (or two volumes); gather it bytewise.
    std::uint32_t word = 0;
    int have = 0;
    // Bytes go in from the low end, so bytes missing at the very end leave the word's high bytes
    // zero.
    while (have < 4) {
        if (pos_ == end_) {
            if (exhausted_)
                break;
            std::size_t n = 0;
            const std::uint8_t* block = input_.next_block(n);
            if (block == nullptr || n == 0) {
                exhausted_ = true;
                break;
            }
            pos_ = block;
            end_ = block + n;
            continue;
        }
        word |= static_cast<std::uint32_t>(*pos_++) << (8 * have);
        ++have;
    }
    // Only a word with no real byte counts as padding, so a short final word is still data and
    // only the zero words after it move the reader towards overrun().
    if (have == 0)
        ++padding_words_;
    return word;
}

} // namespace mxz::ace
