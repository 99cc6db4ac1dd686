// Indexed 8-bit PNG files of the machine's screen. Each file appears under
// its name only once it is complete; `error`, when given, says why one
// could not be written.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// palette: 256 colours of 6-bit red, green, blue, scaled to 8 bits in the file.
bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::array<uint8_t, 768>& palette, std::string* error = nullptr);

struct RgbPixel {
    uint8_t r, g, b;
};

// An 8-bit RGB PNG, for previews of pictures that are not the screen.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<RgbPixel>& pixels,
                 std::string* error = nullptr);

// A 6-bit DAC component as an 8-bit one.
constexpr uint8_t ScaleDacComponent(uint8_t v) { return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63); }

}  // namespace host
