// The logo: a disc in the upper right corner of the screen, one logo pixel
// per screen pixel, in the LogoPalette's colours 208 to 239.
#pragma once
#include <cstdint>

namespace assets {

// The bitmap's rectangle on the 320 x 400 screen.
constexpr int LogoLeft = 260;
constexpr int LogoTop = 10;
constexpr int LogoWidth = 52;
constexpr int LogoHeight = 94;

// 208 to 229: a ramp from black through blue-grey to white; 230 to 239:
// browns and oranges to pale yellow.
constexpr uint8_t LogoSteelFirst = 208;
constexpr uint8_t LogoSteelLast = 229;
constexpr uint8_t LogoGoldFirst = 230;
constexpr uint8_t LogoGoldLast = 239;

// Each scanline of the disc is one unbroken run of bitmap columns.
struct LogoRun {
    uint8_t first;
    uint8_t last;  // inclusive
};
extern const LogoRun LogoRuns[LogoHeight];

// Colours 208 to 239 inside the runs; 0 outside, where the screen is left as it is.
extern const uint8_t LogoBitmap[LogoHeight][LogoWidth];

}  // namespace assets
