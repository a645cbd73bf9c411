/*
 * Presents the packed bytes of one entry as a sequence of blocks read into one reused buffer, even
 * when those bytes lie in segments of different volumes. next_block() works through the segments
 * in order, resuming each one at done_in_segment_ and skipping empty ones.
 */
#include "album/ace/ace_input.h"

namespace mxz::ace {

namespace {
constexpr std::size_t kBlock = 1u << 16;
}

AceInput::AceInput(std::vector<AceSegment> segments) : segments_(std::move(segments))
{
    // Most entries of a comic are far smaller than a block.
    std::int64_t total = 0;
    for (const AceSegment& s : segments_)
        total += s.length > 0 ? s.length : 0;
    // The extra byte keeps the buffer non-empty even when every segment is empty.
    buffer_.resize(total < static_cast<std::int64_t>(kBlock) ? static_cast<std::size_t>(total) + 1
                                                             : kBlock);
}

const std::uint8_t* AceInput::next_block(std::size_t& size)
{
    size = 0;
    while (segment_ < segments_.size()) {
        const AceSegment& s = segments_[segment_];
        const std::int64_t left = s.length - done_in_segment_;
        if (left <= 0 || s.volume == nullptr) {
            ++segment_;
            done_in_segment_ = 0;
            continue;
        }
        const auto cap = static_cast<std::int64_t>(buffer_.size());
        const std::int64_t want = left < cap ? left : cap;
        const std::int64_t got =
            s.volume->read_at(s.offset + done_in_segment_, buffer_.data(), want);
        // A failed or empty read ends the whole stream: later calls find no segment left and
        // return null.
        if (got <= 0) {
            short_read_ = true;
            segment_ = segments_.size();
            return nullptr;
        }
        done_in_segment_ += got;
        size = static_cast<std::size_t>(got);
        return buffer_.data();
    }
    return nullptr;
}

} // namespace mxz::ace
