// Host side of the generators: a picture and its palette, written as RIX3.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace textures {

struct Colour {
    double red, green, blue;  // 0..63
};

// 256 colours in eight groups of 32 levels.
using Palette = std::array<Colour, 256>;

struct Picture {
    int width = 128;
    int height = 128;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(128 * 128, 0);
    uint8_t& at(int x, int y) {
        return pixels[((y % height + height) % height) * width + ((x % width + width) % width)];
    }
};

// One group's 32 levels through the key colours, spaced evenly, each
// component interpolated linearly between neighbouring keys.
void FillGroup(Palette& palette, int group, const std::vector<Colour>& keys);

std::vector<uint8_t> EncodeRix(const Picture& picture, const Palette& palette);

}  // namespace textures
