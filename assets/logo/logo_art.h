// The picture on the logo's disc: a steel coin with a bevelled rim, and on
// its brushed face three interlaced gold rings, one for each of the
// picture's three colours.
#pragma once
#include <array>
#include <cstdint>

#include "assets/logo/disc_shape.h"

namespace logo {

using LogoPixels = std::array<std::array<uint8_t, assets::LogoWidth>, assets::LogoHeight>;

// Colours 208 to 239 inside the runs, 0 outside.
LogoPixels PaintLogo(const DiscRuns& runs);

}  // namespace logo
