#include "host/view/screen_levels.h"

#include <algorithm>

#include "host/view/dac_colour.h"

namespace host {

namespace {

constexpr int InterleavedLines = 400;
constexpr int LinesPerRow = 3;  // red, green, blue

void Resize(ScreenLevels& out, int width, int height) {
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
}

}  // namespace

bool HasInterleavedRows(const pc::DisplayFrame& frame) {
    return !frame.textMode && frame.height == InterleavedLines && frame.lineRepeat == 1;
}

void ScanlineLevels(const pc::DisplayFrame& frame, ScreenLevels& out) {
    Resize(out, frame.width, frame.height);
    uint8_t* level = out.rgb.data();
    for (const uint8_t index : frame.pixels) {
        for (int c = 0; c < 3; ++c) *level++ = frame.dac[index * 3 + c] & (DacLevels - 1);
    }
}

void MixedLevels(const pc::DisplayFrame& frame, ScreenLevels& out) {
    Resize(out, frame.width, frame.height / LinesPerRow);
    // Each colour's three levels in fields of ten bits: three lines add up
    // without carrying into each other.
    uint32_t packed[256];
    for (int i = 0; i < 256; ++i) {
        packed[i] = 0;
        for (int c = 0; c < 3; ++c) packed[i] |= uint32_t{frame.dac[i * 3 + c] & (DacLevels - 1u)} << (10 * c);
    }
    const size_t w = static_cast<size_t>(frame.width);
    uint8_t* level = out.rgb.data();
    for (int row = 0; row < out.height; ++row) {
        const uint8_t* first = &frame.pixels[static_cast<size_t>(row) * LinesPerRow * w];
        const uint8_t* second = first + w;
        const uint8_t* third = second + w;
        for (size_t x = 0; x < w; ++x) {
            const uint32_t sum = packed[first[x]] + packed[second[x]] + packed[third[x]];
            for (int c = 0; c < 3; ++c) {
                *level++ = static_cast<uint8_t>(std::min<uint32_t>(sum >> (10 * c) & 1023, DacLevels - 1));
            }
        }
    }
}

}  // namespace host
