// Turns the machine's screen into RGB pixels for the window.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/display_frame.h"

namespace host {

extern const uint8_t ConsoleFont[256][16];

// The text-mode cursor's time on, and then off.
constexpr uint32_t CursorBlinkMilliseconds = 266;

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// Graphics modes through the DAC; text mode as 80 x 25 cells of 8 x 16 with
// the 16 text colours and a blinking cursor (`blinkOn`).
void RenderFrame(const pc::DisplayFrame& frame, bool blinkOn, RgbImage& image);

}  // namespace host
