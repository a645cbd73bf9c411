#pragma once
#include "album/ace/ace_input.h"
#include "album/ace/ace_lz77.h"
#include "album/ace/ace_picture.h"
#include "album/ace/ace_sound.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mxz::ace {

// Turns one entry's packed data back into its bytes.  One decoder serves a
// whole archive in order, so that solid archives find the history of the
// previous entries.
class AceDecoder
{
public:
    enum class Method
    {
        Stored = 0,
        Lz77 = 1,
        Blocked = 2
    };
    enum class Result
    {
        Ok,
        Damaged,
        Unsupported,
        SinkFailed
    };

    // Receives the output in order; returns false to abandon the entry.
    using Sink = std::function<bool(const std::uint8_t*, std::size_t)>;

    // `dictionary_bits`: the largest dictionary the entries ask for.
    explicit AceDecoder(int dictionary_bits = AceLz77::kMaxDictionaryBits);
    ~AceDecoder();

    int dictionary_bits() const { return dictionary_bits_; }
    // Forgets the history of earlier entries (a new pass over an archive).
    void restart(int dictionary_bits);

    // Produces exactly `size` bytes unless the result says otherwise.
    Result decode(int method, std::uint64_t size, AceInput& input, const Sink& sink);

private:
    class Run;

    int dictionary_bits_;
    std::unique_ptr<AceLz77> lz_;
    std::unique_ptr<AceSound> sound_;
    std::unique_ptr<AcePicture> picture_;
};

} // namespace mxz::ace
