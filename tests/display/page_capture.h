// The screen pixels of one page of the unchained 320 x 400 mode, read from
// the machine's planes.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace display {

constexpr int PageColumns = 320;
constexpr int PageScanlines = 400;

struct PageImage {
    std::vector<uint8_t> pixels;  // row-major, one colour index per screen pixel
    uint8_t at(int x, int s) const { return pixels[s * PageColumns + x]; }
};

inline PageImage CapturePage(pc::Machine& machine, uint16_t base) {
    PageImage page{std::vector<uint8_t>(PageColumns * PageScanlines)};
    for (int s = 0; s < PageScanlines; ++s) {
        for (int x = 0; x < PageColumns; ++x) {
            page.pixels[s * PageColumns + x] = machine.vga().plane(x % 4, static_cast<uint16_t>(base + s * 80 + x / 4));
        }
    }
    return page;
}

}  // namespace display
