/*
 * Computes the archive's CRC-32 eight bytes at a time with sliced lookup tables, which are built
 * once and shared.
 */
#include "album/ace/ace_crc.h"

#include <array>
#include <cstring>

namespace mxz::ace {

namespace {

// Eight tables so that the hot path folds eight input bytes per step.
struct CrcTables
{
    std::array<std::array<std::uint32_t, 256>, 8> t{};

    CrcTables()
    {
        // Table 0 is the usual bytewise table for the reflected polynomial: the effect of one byte
        // on a zero register.
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i;
            for (int k = 0; k < 8; ++k)
                r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : (r >> 1);
            t[0][i] = r;
        }
        // Each later table pushes the previous one through one more zero byte, so t[k][i] is the
        // effect of byte i when k more bytes follow it.
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    }
};

const CrcTables& tables()
{
    // A function-local static is built on first use, and C++ makes that first build happen only
    // once even across threads.
    static const CrcTables tabs;
    return tabs;
}

} // namespace

std::uint32_t crc_update(std::uint32_t crc, const void* data, std::size_t size)
{
    const auto& t = tables().t;
    auto p = static_cast<const unsigned char*>(data);
    while (size >= 8) {
        std::uint32_t lo;
        std::uint32_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        // The four-byte register lines up with the first four input bytes, so it is folded into
        // them before the lookups.
        lo ^= crc; // little-endian host assumed (x86-64, arm64 Linux)
        // The byte at offset 0 has seven bytes after it and uses t[7]; the byte at offset 7 uses
        // t[0].
        crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^
              t[4][lo >> 24] ^ t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^
              t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    // The last 0 to 7 bytes go through the plain bytewise step.
    while (size--)
        crc = t[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
    return crc;
}

} // namespace mxz::ace
