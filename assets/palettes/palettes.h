// The palettes of the interleaved-RGB picture.
#pragma once
#include <cstdint>

namespace assets {

// Red, green and blue of colours 0..191: three 64-level ramps, one per
// component, that pale towards white at their brightest levels.
extern const uint8_t SourcePalette[576];

// Red, green and blue of colours 192..255: text and logo colours, never faded.
extern const uint8_t LogoPalette[192];

}  // namespace assets
