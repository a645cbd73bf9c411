#pragma once
#include <cstddef>
#include <cstdint>

namespace mxz::ace {

// The archive's checksum is the reflected CRC-32 (polynomial 0xEDB88320)
// started at 0xFFFFFFFF and, unlike zip's, never inverted at the end.
// Headers keep only its low 16 bits.
constexpr std::uint32_t kCrcStart = 0xFFFFFFFFu;

std::uint32_t crc_update(std::uint32_t crc, const void* data, std::size_t size);

inline std::uint16_t header_crc(const void* data, std::size_t size)
{
    return static_cast<std::uint16_t>(crc_update(kCrcStart, data, size) & 0xFFFFu);
}

} // namespace mxz::ace
