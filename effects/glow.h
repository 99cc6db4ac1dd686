// Soft coloured glows added with saturation onto the RgbBuffer.
#pragma once
#include <cstdint>

namespace effects {

// Per-intensity colour steps: the ramp of a component at intensity j is
// ((j * step) mod 65,536) >> 8.
struct GlowSteps {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// Adds one 64 x 64 glow whose centre lies near (x, y), drawn from sprite
// `size` (nothing below 0, sprite 31 above 31). Each component of a covered
// pixel becomes min(63, value + ramp[s] + s) for the sprite intensity s.
// The RgbBuffer's components must lie in 0..63, as the blend leaves them.
void DrawGlow(int16_t x, int16_t y, int16_t size, const GlowSteps& steps);

}  // namespace effects
