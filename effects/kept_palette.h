// A copy of the TexturePalette, to tell whether tables built from it are
// still good: it changes seldom, and comparing it costs far less than
// building them.
#pragma once
#include <cstring>

#include "effects/byte_vectors.h"
#include "surfaces/texture.h"

namespace effects {

struct KeptPalette {
    surfaces::PaletteEntry entries[surfaces::TexturePaletteSize];
    bool kept;

    bool SameAsPalette() const {
        static_assert(sizeof entries % VectorBytes == 0);
        const auto* copy = reinterpret_cast<const uint8_t*>(entries);
        const auto* now = reinterpret_cast<const uint8_t*>(surfaces::TexturePalette);
        Longs4 differences{};
        for (unsigned i = 0; i < sizeof entries; i += VectorBytes) {
            differences |= LoadVector<Longs4>(copy + i) ^ LoadVector<Longs4>(now + i);
        }
        return (differences[0] | differences[1] | differences[2] | differences[3]) == 0;
    }

    // True, with the copy taken anew, when the palette differs from the
    // copy or none was taken yet.
    bool Renew() {
        if (kept && SameAsPalette()) return false;
        std::memcpy(entries, surfaces::TexturePalette, sizeof entries);
        kept = true;
        return true;
    }
};

}  // namespace effects
