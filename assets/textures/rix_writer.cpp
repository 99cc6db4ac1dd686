/*
 * Spreads key colours over 32-level palette groups and packs a picture with its palette into RIX3
 * bytes. Colours stay fractional until EncodeRix rounds them to six bits.
 */
#include "assets/textures/rix_writer.h"

#include <algorithm>
#include <cmath>

namespace textures {

void FillGroup(Palette& palette, int group, const std::vector<Colour>& keys) {
    const int spans = static_cast<int>(keys.size()) - 1;
    for (int level = 0; level < 32; ++level) {
        const double at = level * spans / 31.0;
        // Needs at least two keys. Level 31 lands exactly on the last key, so the index stops one
        // short of it: with six keys, at is 5.0, key 4 and f 1, which gives keys[5].
        const int key = std::min(static_cast<int>(at), spans - 1);
        const double f = at - key;
        const Colour& a = keys[key];
        const Colour& b = keys[key + 1];
        palette[group * 32 + level] = {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f,
                                       a.blue + (b.blue - a.blue) * f};
    }
}

namespace {

// Low byte first: 128 goes out as 0x80, 0x00.
void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

uint8_t SixBit(double value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(value)), 0, 63)); }

}  // namespace

std::vector<uint8_t> EncodeRix(const Picture& picture, const Palette& palette) {
    std::vector<uint8_t> out = {'R', 'I', 'X', '3'};
    Put16(out, picture.width);
    Put16(out, picture.height);
    out.push_back(0xAF);  // palette kind
    out.push_back(0);     // storage kind
    for (const Colour& c : palette) {
        out.push_back(SixBit(c.red));
        out.push_back(SixBit(c.green));
        out.push_back(SixBit(c.blue));
    }
    out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
    return out;
}

}  // namespace textures
