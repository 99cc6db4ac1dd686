// A PNG file as libpng reads it back, for tests to compare with what they
// wrote: its size, colour type, palette and rows of pixels.
#pragma once
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace host {

struct ReadPng {
    bool complete = false;  // read to its end, checksums and all
    int width = 0, height = 0, colourType = -1, bitDepth = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_color> palette;
};

// A file that is not there or not whole reads back as not complete.
ReadPng ReadBack(const std::filesystem::path& path);

}  // namespace host
