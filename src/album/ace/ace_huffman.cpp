/*
 * Builds the single-lookup decoding table of AceHuffman from code lengths, and reads the packed
 * description of those lengths from the bit stream. read() first builds a small code for the
 * length alphabet with build(). It then decodes differences and zero runs through that code, turns
 * them into absolute lengths and calls build() again for the real code. build() orders the symbols
 * with sort_descending and fills table slots from the shortest code onward; decode() and
 * peek_symbol() index that table.
 */
#include "album/ace/ace_huffman.h"

#include <utility>

namespace mxz::ace {

namespace {

// Descending sort of (key, value) pairs.  The partition scheme (pivot taken
// from the right end, both scans crossing, two-element ranges settled by one
// comparison) decides the order of equal keys, which the encoder relied on
// when it assigned codes; a different sort would give different codes.
// Each item packs its key above its symbol, so a swap moves one word.
void sort_descending(std::uint32_t* items, int left, int right)
{
    auto key = [items](int i) { return items[i] >> 16; };
    int lo = left;
    int hi = right;
    // The pivot is the rightmost key, and each scan is bounded by its end of the range so it
    // cannot run past it.
    const std::uint32_t pivot = key(right);
    for (;;) {
        while (lo < right && key(lo) > pivot)
            ++lo;
        while (hi > left && key(hi) < pivot)
            --hi;
        if (lo <= hi) {
            std::swap(items[lo], items[hi]);
            ++lo;
            --hi;
        }
        if (lo >= hi)
            break;
    }
    if (left < hi) {
        if (left < hi - 1)
            sort_descending(items, left, hi);
        else if (key(left) < key(hi))
            std::swap(items[left], items[hi]);
    }
    if (right > lo) {
        if (lo < right - 1)
            sort_descending(items, lo, right);
        else if (key(lo) < key(right))
            std::swap(items[lo], items[right]);
    }
}

} // namespace

bool AceHuffman::build(std::uint8_t* lengths, int count, int max_width)
{
    if (count < 1 || count > kMaxSymbols || max_width < 1 || max_width > kMaxWidthLimit)
        return false;
    max_width_ = max_width;
    std::uint32_t items[kMaxSymbols];
    // The symbol index sits in the low 16 bits and the length above it, so comparing keys sorts by
    // length.
    for (int i = 0; i < count; ++i)
        items[i] = (static_cast<std::uint32_t>(lengths[i]) << 16) | static_cast<std::uint32_t>(i);
    sort_descending(items, 0, count - 1);
    auto keys = [&items](int i) { return static_cast<int>(items[i] >> 16); };
    auto symbols = [&items](int i) { return static_cast<int>(items[i] & 0xFFFFu); };

    int used = 0;
    while (used < count && keys(used) != 0)
        ++used;
    if (used < 2) {
        lengths[symbols(0)] = 1;
        if (used == 0)
            used = 1;
    }

    const int table_size = 1 << max_width;
    int next = 0;
    // Working from the shortest length up, a length L takes 2^(max_width - L) consecutive slots:
    // with max_width 3 and lengths 1, 2, 2 the symbols get slots 0..3, 4..5 and 6..7. Once the
    // table is full the loop stops, and longer symbols get no slot.
    for (int i = used - 1; i >= 0 && next < table_size; --i) {
        if (keys(i) > max_width)
            return false;
        const int n = 1 << (max_width - keys(i));
        // An oversubscribed set of lengths would overflow the table.
        if (next + n > table_size)
            return false;
        const int sym = symbols(i);
        const std::uint16_t entry =
            static_cast<std::uint16_t>((static_cast<unsigned>(lengths[sym]) << 9) | sym);
        for (int k = 0; k < n; ++k)
            table_[next + k] = entry;
        next += n;
    }
    for (int k = next; k < table_size; ++k)
        table_[k] = 0; // owned by no symbol
    return true;
}

bool AceHuffman::read(AceBitReader& in, int max_width, int num_codes)
{
    constexpr int kSmallWidth = 7;
    if (num_codes + 1 > kMaxSymbols)
        return false;
    int count = static_cast<int>(in.read(9)) + 1;
    if (count > num_codes + 1)
        count = num_codes + 1;
    // alphabet is the index of the small code's last symbol, the one that means a zero run;
    // alphabet + 1 lengths of the small code follow.
    const int base = static_cast<int>(in.read(4));
    const int alphabet = static_cast<int>(in.read(4));

    std::uint8_t small_lengths[16] = {};
    for (int i = 0; i <= alphabet; ++i)
        small_lengths[i] = static_cast<std::uint8_t>(in.read(3));
    AceHuffman small;
    if (!small.build(small_lengths, alphabet + 1, kSmallWidth))
        return false;

    std::uint8_t lengths[kMaxSymbols] = {};
    int pos = 0;
    while (pos < count) {
        // Checked on each round, so exhausted input ends the loop.
        if (in.overrun())
            return false;
        in.refill();
        const int code = small.decode(in);
        if (code < 0)
            return false;
        if (code < alphabet) {
            lengths[pos++] = static_cast<std::uint8_t>(code);
        } else {
            int run = static_cast<int>(in.read(4)) + 4;
            while (run-- > 0 && pos < count)
                lengths[pos++] = 0;
        }
    }
    // Turns the differences into lengths: with alphabet 5 and base 2, the values 1, 0, 4 give 1,
    // 1, 0 and then the lengths 3, 3, 0. With alphabet 0 every value was a run, so nothing is
    // accumulated and the modulo never divides by zero.
    if (alphabet > 0)
        for (int i = 1; i < count; ++i)
            lengths[i] = static_cast<std::uint8_t>((lengths[i] + lengths[i - 1]) % alphabet);
    for (int i = 0; i < count; ++i)
        if (lengths[i] > 0)
            lengths[i] = static_cast<std::uint8_t>(lengths[i] + base);
    return build(lengths, count, max_width);
}

} // namespace mxz::ace
