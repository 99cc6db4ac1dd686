// The outline of the logo's disc: the run of columns on each scanline.
#pragma once
#include <array>

#include "assets/logo/logo_bitmap.h"

namespace logo {

struct ScreenRun {
    int first, last;  // screen columns, inclusive
};

using DiscRuns = std::array<ScreenRun, assets::LogoHeight>;

// Scanline LogoTop + i is entry i.
DiscRuns MakeDiscRuns();

// The disc's centre and radii on the screen, in pixel-centre coordinates:
// a circle on the 4:3 screen.
constexpr double DiscCentreX = 285.5;
constexpr double DiscCentreY = 56.5;
constexpr double DiscHalfWidth = 26;
constexpr double DiscHalfHeight = 47;

}  // namespace logo
