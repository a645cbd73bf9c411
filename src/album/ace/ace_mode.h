#pragma once
#include "album/ace/ace_bit_reader.h"

#include <cstdint>

namespace mxz::ace {

// The 2.0 format switches between coding modes inside one entry.  A switch
// is an 8-bit mode number, followed for DELTA by an 8-bit distance and a
// 17-bit length, and for EXE by an 8-bit variant.
struct AceMode
{
    enum Kind : std::uint8_t
    {
        Lz77 = 0,
        Delta = 1,
        Exe = 2,
        Sound8 = 3,
        Sound16 = 4,
        Sound32a = 5,
        Sound32b = 6,
        Picture = 7,
    };

    std::uint8_t kind = Lz77;
    std::uint8_t delta_distance = 0;
    std::uint32_t delta_length = 0;
    std::uint8_t exe_variant = 0;

    static AceMode read(AceBitReader& in)
    {
        AceMode m;
        m.kind = static_cast<std::uint8_t>(in.read(8));
        if (m.kind == Delta) {
            m.delta_distance = static_cast<std::uint8_t>(in.read(8));
            m.delta_length = in.read(17);
        } else if (m.kind == Exe) {
            m.exe_variant = static_cast<std::uint8_t>(in.read(8));
        }
        return m;
    }

    bool is_sound() const { return kind >= Sound8 && kind <= Sound32b; }
};

} // namespace mxz::ace
