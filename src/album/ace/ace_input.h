#pragma once
#include "album/ace/ace_volume.h"

#include <cstdint>
#include <vector>

namespace mxz::ace {

// Where a piece of an entry's packed data lies: an entry split over volumes
// has one piece per volume, read back to back.
struct AceSegment
{
    const AceVolume* volume = nullptr;
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// The packed bytes of one entry as a single stream, read in large blocks.
class AceInput
{
public:
    explicit AceInput(std::vector<AceSegment> segments);

    // Next block of bytes; empty (size 0) at the end or on a read error.
    // The pointer stays valid until the next call.
    const std::uint8_t* next_block(std::size_t& size);

    // True when a volume returned fewer bytes than its header promised.
    bool short_read() const { return short_read_; }

private:
    std::vector<AceSegment> segments_;
    std::size_t segment_ = 0;
    std::int64_t done_in_segment_ = 0;
    std::vector<std::uint8_t> buffer_;
    bool short_read_ = false;
};

} // namespace mxz::ace
