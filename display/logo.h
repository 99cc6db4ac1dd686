// The logo overlay: a fixed disc in the upper right corner of every
// presented page, in colours 208 to 239, which the fader never touches.
#pragma once
#include <cstdint>

namespace display {

// Set at program start; the show script turns it off and on again.
extern uint8_t LogoEnabled;

// Writes every pixel of the logo into the page at `pageBase`, plane by plane,
// when LogoEnabled is set. Leaves the map mask on plane 3.
void DrawLogo(uint16_t pageBase);

}  // namespace display
