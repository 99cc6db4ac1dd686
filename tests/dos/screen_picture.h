// A screen as an indexed PNG (the emulated PC's captures, DOSBox's
// screenshots), and the picture the eye sees in it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dos_test {

struct Screen {
    int width = 0, height = 0;           // 320 x 400; DOSBox's double-width shots are halved
    std::vector<uint8_t> pixels;         // palette indices, row after row
    std::array<uint8_t, 768> palette{};  // 8-bit red, green, blue
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False when the file is not an 8-bit indexed PNG of 320 x 400 (or 640 x 400).
bool ReadScreen(const std::string& path, Screen& screen);

// The working picture as seen: each picture row's red, green and blue
// scanlines mixed (each component from the DAC colour of its own line),
// averaged over blocks of `block` x `block` picture pixels.
std::vector<double> SeenBlocks(const Screen& screen, int block);

// Mean absolute difference of two block pictures, 0..255.
double BlockDifference(const std::vector<double>& a, const std::vector<double>& b);

// The pixels of `screen` whose indices lie in [first, last], as a mask.
std::vector<bool> IndexMask(const Screen& screen, uint8_t first, uint8_t last);

}  // namespace dos_test
