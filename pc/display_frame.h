// One picture as the VGA sends it out at a vertical retrace.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct TextScreen {
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;
    std::array<uint8_t, Columns * Rows * 2> cells{};  // character, attribute
    int cursorRow = 0;
    int cursorColumn = 0;
};

struct DisplayFrame {
    bool textMode = true;
    int width = 0;                   // graphics: pixels per line
    int height = 0;                  // graphics: lines
    int lineRepeat = 1;              // graphics: how often each memory row is shown
    std::vector<uint8_t> pixels;     // colour indices, row-major
    std::array<uint8_t, 768> dac{};  // 6-bit red, green, blue per colour
    TextScreen text;
    uint64_t retrace = 0;  // count of retraces since reset: the text cursor blinks by it
};

}  // namespace pc
