// Captures read back: an indexed PNG as the scan-out it was made from, an
// RGB one as its bytes.
#pragma once
#include <filesystem>
#include <vector>

#include "host/view/dac_colour.h"
#include "pc/display_frame.h"
#include "tests/host/png_read_back.h"

namespace host {

// The 6-bit DAC is the palette's 8-bit colours scaled back.
inline bool ReadCapture(const std::filesystem::path& path, pc::DisplayFrame& frame) {
    const ReadPng png = ReadBack(path);
    if (!png.complete || png.colourType != PNG_COLOR_TYPE_PALETTE || png.bitDepth != 8) return false;
    frame.textMode = false;
    frame.width = png.width;
    frame.height = png.height;
    frame.lineRepeat = 1;
    frame.pixels = png.pixels;
    for (size_t c = 0; c < png.palette.size(); ++c) {
        const uint8_t rgb[3] = {png.palette[c].red, png.palette[c].green, png.palette[c].blue};
        for (int k = 0; k < 3; ++k) {
            for (uint8_t v = 0; v < 64; ++v) {
                if (ScaleDacComponent(v) == rgb[k]) frame.dac[c * 3 + k] = v;
            }
        }
    }
    return true;
}

// An 8-bit RGB PNG's rows, three bytes a pixel.
inline bool ReadRgbPng(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    ReadPng png = ReadBack(path);
    if (!png.complete || png.colourType != PNG_COLOR_TYPE_RGB || png.bitDepth != 8) return false;
    width = png.width;
    height = png.height;
    rgb = std::move(png.pixels);
    return true;
}

}  // namespace host
