/*
 * Decodes the LZ77 part of ACE entries into a flat window whose history survives across entries.
 * restart() sizes the window, start_entry() binds a bit reader and clears the per-entry state, and
 * decode() then writes straight into the window at pos_, returning the count so the caller can
 * read it through tail() before make_room(). Output of other modes re-enters the history through
 * append(). Tokens kept by set_aside_rest_of_block() are replayed before new blocks are read, and
 * a match cut off by the requested size resumes at the next call.
 */
#include "album/ace/ace_lz77.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace mxz::ace {

namespace {

// copy_match copies in 8-byte steps and may write up to 7 bytes past the requested end; the
// allocation adds this margin beyond end_.
constexpr std::size_t kMargin = 1024; // copies may spill a few bytes past their end
// The window slides once less than this much (1 MiB) of output area is left.
constexpr std::size_t kSlideBelow = std::size_t{1} << 20;

constexpr int kMainCodes = 284;
constexpr int kLengthCodes = 255;
constexpr int kCodeWidth = 11;
constexpr int kModeSwitch = 283;

// Copies `n` bytes from `dist` back; source and destination may overlap.
inline void copy_match(std::uint8_t* w, std::size_t dist, std::size_t n)
{
    const std::uint8_t* s = w - dist;
    // With the source at least 8 bytes back, each 8-byte step reads only bytes that are already
    // final, so overlapping long runs still repeat correctly.
    if (dist >= 8) {
        std::uint8_t* const e = w + n;
        do {
            std::memcpy(w, s, 8);
            w += 8;
            s += 8;
        } while (w < e);
    } else if (dist == 1) {
        std::memset(w, *s, n);
    } else {
        while (n--)
            *w++ = *s++;
    }
}

// The same when the source starts before anything was written: that part
// reads as zeros.
void copy_match_from_void(std::uint8_t* w, std::size_t dist, std::size_t n,
                          const std::uint8_t* valid)
{
    const std::uint8_t* s = w - dist;
    for (std::size_t k = 0; k < n; ++k)
        w[k] = s + k < valid ? 0 : s[k];
}

} // namespace

void AceLz77::FreeDeleter::operator()(std::uint8_t* p) const
{
    std::free(p);
}

AceLz77::AceLz77(int dictionary_bits)
{
    restart(dictionary_bits);
}

void AceLz77::restart(int dictionary_bits)
{
    if (dictionary_bits < kMinDictionaryBits)
        dictionary_bits = kMinDictionaryBits;
    if (dictionary_bits > kMaxDictionaryBits)
        dictionary_bits = kMaxDictionaryBits;
    // For 22 bits this gives a 4 MiB dictionary, end_ at 13 MiB, and 13 MiB + 1024 bytes
    // allocated.
    dictionary_ = std::size_t{1} << dictionary_bits;
    // The area holds at least twice the history, so a slide moves at most
    // half as much as was decoded since the last one.
    end_ = 3 * dictionary_ + kSlideBelow;
    // Only a larger need reallocates; a smaller dictionary reuses the present window.
    if (end_ + kMargin > capacity_) {
        // Not cleared: what lies before the first byte written is never read
        // (copies from there give zeros instead), and clearing megabytes for
        // every archive opened would cost more than small archives take.
        window_.reset();
        auto* p = static_cast<std::uint8_t*>(std::malloc(end_ + kMargin));
        if (p == nullptr)
            throw std::bad_alloc();
        window_.reset(p);
        capacity_ = end_ + kMargin;
    }
    // History starts empty: output begins after one dictionary's worth of bytes, all of them below
    // valid_ and so never written.
    pos_ = dictionary_;
    valid_ = pos_;
    in_ = nullptr;
}

void AceLz77::start_entry(AceBitReader& in)
{
    in_ = &in;
    block_left_ = 0;
    // Setting block_left_ to 0 makes the next decode read fresh codes; the window is left alone so
    // that solid archives keep their history.
    for (auto& h : history_)
        h = 0;
    cut_length_ = 0;
    cut_distance_ = 0;
    set_aside_.clear();
    set_aside_pos_ = 0;
    failed_ = false;
}

void AceLz77::make_room()
{
    if (end_ - pos_ >= kSlideBelow)
        return;
    // Keeps the last dictionary_ bytes at the front. A slide happens only with pos_ beyond 3 *
    // dictionary_, so the moved bytes start above 2 * dictionary_ and were all written; that is
    // why valid_ becomes 0.
    std::memmove(window_.get(), window_.get() + pos_ - dictionary_, dictionary_);
    pos_ = dictionary_;
    valid_ = 0;
}

void AceLz77::append(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        make_room();
        const std::size_t room = end_ - pos_;
        const std::size_t k = n < room ? n : room;
        std::memcpy(window_.get() + pos_, data, k);
        pos_ += k;
        data += k;
        n -= k;
    }
}

bool AceLz77::read_block()
{
    AceBitReader& in = *in_;
    if (in.overrun() || !main_.read(in, kCodeWidth, kMainCodes) ||
        !lengths_.read(in, kCodeWidth, kLengthCodes))
        return false;
    block_left_ = in.read(15);
    return !in.overrun();
}

// One symbol with its extra fields, for the slow paths.
bool AceLz77::read_token(Token& t)
{
    AceBitReader& in = *in_;
    in.refill();
    const int sym = main_.decode(in);
    if (sym < 0 || sym > kModeSwitch)
        return false;
    --block_left_;
    t.symbol = static_cast<std::uint16_t>(sym);
    if (sym < 256)
        return true;
    if (sym == kModeSwitch) {
        t.mode = AceMode::read(in);
        return true;
    }
    // Symbols 260 and 261 give distances 0 and 1; otherwise bits - 1 bits are read under the
    // implied top bit, so symbol 265 gives 16..31.
    if (sym >= 260) {
        const int bits = sym - 260;
        t.distance = bits < 2 ? static_cast<std::uint32_t>(bits)
                              : in.read(bits - 1) + (std::uint32_t{1} << (bits - 1));
    }
    in.refill();
    const int len = lengths_.decode(in);
    if (len < 0)
        return false;
    t.length_code = static_cast<std::uint16_t>(len);
    return true;
}

bool AceLz77::set_aside_rest_of_block()
{
    // The vector is emptied only when it has been fully replayed; otherwise new tokens go after
    // the ones not yet replayed.
    if (set_aside_pos_ == set_aside_.size()) {
        set_aside_.clear();
        set_aside_pos_ = 0;
    }
    while (block_left_ > 0) {
        if (in_->overrun())
            return false;
        Token t;
        if (!read_token(t))
            return false;
        set_aside_.push_back(t);
    }
    return true;
}

bool AceLz77::take_mode_switch(AceMode& mode)
{
    if (set_aside_pos_ < set_aside_.size()) {
        if (set_aside_[set_aside_pos_].symbol != kModeSwitch)
            return false;
        mode = set_aside_[set_aside_pos_++].mode;
        return true;
    }
    // A switch is taken only from the current block.
    if (block_left_ == 0)
        return false;
    in_->refill();
    // The symbol is only peeked, so any other symbol stays for decode() to read.
    if (main_.peek_symbol(*in_) != kModeSwitch)
        return false;
    Token t;
    if (!read_token(t)) {
        failed_ = true;
        return false;
    }
    mode = t.mode;
    return true;
}

std::size_t AceLz77::decode(std::size_t want, AceMode& mode, bool& switched)
{
    switched = false;
    if (failed_ || in_ == nullptr)
        return 0;
    // Output never passes end_, so the caller must have made room first.
    std::uint8_t* const start = window_.get() + pos_;
    const std::size_t room = end_ - pos_;
    std::uint8_t* const end = start + (want < room ? want : room);
    std::uint8_t* w = start;
    std::uint8_t* const base = window_.get();
    AceBitReader& in = *in_;

    auto do_copy = [&](std::size_t dist, std::size_t len) {
        const std::size_t space = static_cast<std::size_t>(end - w);
        // A match longer than the space left is cut; the next call copies the rest first, with the
        // same distance.
        if (len > space) {
            cut_length_ = len - space;
            cut_distance_ = dist;
            len = space;
        }
        // True when the source w - dist begins below valid_, where history was never written.
        if (static_cast<std::size_t>(w - base) < valid_ + dist)
            copy_match_from_void(w, dist, len, base + valid_);
        else
            copy_match(w, dist, len);
        w += len;
    };
    // Bytes produced before the failure still count and are added to pos_.
    auto fail = [&]() {
        failed_ = true;
        pos_ += static_cast<std::size_t>(w - start);
        return static_cast<std::size_t>(w - start);
    };

    if (cut_length_ > 0 && w < end) {
        const std::size_t len = cut_length_;
        cut_length_ = 0;
        do_copy(cut_distance_, len);
    }

    // Symbols decoded ahead of a sound or picture run come first.
    while (set_aside_pos_ < set_aside_.size() && w < end) {
        const Token& t = set_aside_[set_aside_pos_++];
        if (t.symbol < 256) {
            *w++ = static_cast<std::uint8_t>(t.symbol);
            continue;
        }
        // A kept switch ends this call at once, so the caller can change modes.
        if (t.symbol == kModeSwitch) {
            mode = t.mode;
            switched = true;
            pos_ += static_cast<std::size_t>(w - start);
            return static_cast<std::size_t>(w - start);
        }
        std::uint32_t dist;
        std::size_t len = t.length_code;
        if (t.symbol >= 260) {
            dist = t.distance;
            remember_distance(dist);
            len += dist <= 255 ? 2 : dist <= 8191 ? 3 : 4;
        } else {
            const int slot = t.symbol - 256;
            dist = recall_distance(slot);
            len += slot > 1 ? 3 : 2;
        }
        // The stored distance is one less than the real one, so with a 1024-byte dictionary 1023
        // is the largest accepted.
        if (dist >= dictionary_)
            return fail();
        do_copy(std::size_t{dist} + 1, len);
    }

    while (w < end) {
        if (block_left_ == 0) {
            if (!read_block())
                return fail();
            continue;
        }
        in.refill();
        const int sym = main_.decode(in);
        --block_left_;
        if (sym < 256) {
            if (sym < 0)
                return fail();
            *w++ = static_cast<std::uint8_t>(sym);
            continue;
        }
        if (sym >= kModeSwitch) {
            if (sym > kModeSwitch)
                return fail();
            mode = AceMode::read(in);
            switched = true;
            break;
        }
        std::uint32_t dist;
        std::size_t len;
        if (sym >= 260) {
            const int bits = sym - 260;
            dist = bits < 2 ? static_cast<std::uint32_t>(bits)
                            : in.read(bits - 1) + (std::uint32_t{1} << (bits - 1));
            remember_distance(dist);
            in.refill();
            const int code = lengths_.decode(in);
            if (code < 0)
                return fail();
            // For example, distance 300 with length code 5 gives 5 + 3 = 8 bytes.
            len = static_cast<std::size_t>(code) + (dist <= 255 ? 2 : dist <= 8191 ? 3 : 4);
        } else {
            const int slot = sym - 256;
            dist = recall_distance(slot);
            in.refill();
            const int code = lengths_.decode(in);
            if (code < 0)
                return fail();
            len = static_cast<std::size_t>(code) + (slot > 1 ? 3 : 2);
        }
        if (dist >= dictionary_)
            return fail();
        do_copy(std::size_t{dist} + 1, len);
        if (in.overrun())
            return fail();
    }
    pos_ += static_cast<std::size_t>(w - start);
    return static_cast<std::size_t>(w - start);
}

} // namespace mxz::ace
