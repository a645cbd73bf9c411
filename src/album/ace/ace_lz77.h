#pragma once
#include "album/ace/ace_bit_reader.h"
#include "album/ace/ace_huffman.h"
#include "album/ace/ace_mode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mxz::ace {

// The LZ77 coder shared by both format versions.
//
// Data comes in blocks: a main code (284 symbols) and a length code (255
// symbols), then a 15-bit symbol count.  Main symbols 0..255 are literals;
// 256..259 repeat one of the last four distances (the chosen one moves to
// the most recent place) with a length of code + 2, or + 3 for the two older
// ones; 260 + n carries an n-bit distance whose top bit is implied, and its
// length code gets + 2, + 3 or + 4 as the distance exceeds 255 or 8191;
// 283 switches the coding mode (2.0 only).  Distances are stored minus one
// and reach 4 MiB.
//
// The window is flat: the dictionary's worth of history (zeros before the
// first byte, as a reference before the start reads zeros) followed by an
// output area; when the area fills up, the history slides to the front.  It
// survives from entry to entry, which is what solid archives need.  Each
// entry states the dictionary it needs (2^10 to 2^22 bytes); a distance
// beyond the window's dictionary is damaged data.
class AceLz77
{
public:
    static constexpr int kMinDictionaryBits = 10;
    static constexpr int kMaxDictionaryBits = 22;

    explicit AceLz77(int dictionary_bits = kMaxDictionaryBits);

    // Forgets all history, as for a new archive, and sets the dictionary
    // size (the window is kept when it is large enough).
    void restart(int dictionary_bits);

    // Forgets the per-entry state (codes, block, distance history, a cut
    // copy) and reads from `in` from now on.
    void start_entry(AceBitReader& in);

    // Decodes up to `want` bytes into the window and returns how many; stops
    // early after a mode switch (`switched` set, `mode` filled), or when the
    // output area is full.  After a failure `failed()` is true.
    std::size_t decode(std::size_t want, AceMode& mode, bool& switched);

    // The last `n` bytes written.
    const std::uint8_t* tail(std::size_t n) const { return window_.get() + pos_ - n; }

    std::size_t dictionary_size() const { return dictionary_; }

    // Slides the window when the output area runs short.  Bytes returned by
    // earlier decode() calls must have been consumed.
    void make_room();

    // Adds bytes produced by another mode (or stored) to the history.
    void append(const std::uint8_t* data, std::size_t n);

    // When the next symbol of the current block is a mode switch, consumes
    // it.  Used after a DELTA run, which ends exactly where its length says.
    bool take_mode_switch(AceMode& mode);

    // The sound and picture coders read their data after the whole current
    // block; the block's remaining symbols are decoded ahead and kept for
    // when LZ77 resumes.
    bool set_aside_rest_of_block();

    bool failed() const { return failed_; }

private:
    struct Token
    {
        std::uint16_t symbol = 0;
        std::uint16_t length_code = 0;
        std::uint32_t distance = 0;
        AceMode mode;
    };

    bool read_block();
    bool read_token(Token& t);
    // The last four distances, most recent last; a recalled one moves there.
    std::uint32_t recall_distance(int slot)
    {
        const int idx = 3 - slot;
        const std::uint32_t d = history_[idx];
        for (int i = idx; i < 3; ++i)
            history_[i] = history_[i + 1];
        history_[3] = d;
        return d;
    }
    void remember_distance(std::uint32_t d)
    {
        history_[0] = history_[1];
        history_[1] = history_[2];
        history_[2] = history_[3];
        history_[3] = d;
    }

    struct FreeDeleter
    {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t[], FreeDeleter> window_;
    std::size_t dictionary_ = 0; // dictionary size
    std::size_t end_ = 0;        // end of the output area
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0;
    std::size_t valid_ = 0; // window bytes before this were never written

    AceBitReader* in_ = nullptr;
    AceHuffman main_;
    AceHuffman lengths_;
    std::uint32_t block_left_ = 0;
    std::uint32_t history_[4] = {};
    std::size_t cut_length_ = 0;
    std::size_t cut_distance_ = 0;
    std::vector<Token> set_aside_;
    std::size_t set_aside_pos_ = 0;
    bool failed_ = false;
};

} // namespace mxz::ace
