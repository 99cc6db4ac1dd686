// Captures read back: an indexed PNG as the scan-out it was made from, an
// RGB one as its bytes.
#pragma once
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/view/dac_colour.h"
#include "pc/display_frame.h"

namespace host {

struct PngFile {
    int width = 0, height = 0, colourType = -1, bitDepth = 0;
    std::vector<uint8_t> rows;      // as in the file, row after row
    std::vector<png_color> palette;
};

inline bool ReadPngFile(const std::filesystem::path& path, PngFile& png) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(p, f);
    png_read_info(p, info);
    png.width = static_cast<int>(png_get_image_width(p, info));
    png.height = static_cast<int>(png_get_image_height(p, info));
    png.colourType = png_get_color_type(p, info);
    png.bitDepth = png_get_bit_depth(p, info);
    png_colorp palette = nullptr;
    int colours = 0;
    if (png.colourType == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(p, info, &palette, &colours);
    png.palette.assign(palette, palette + colours);
    const size_t rowBytes = png_get_rowbytes(p, info);
    png.rows.resize(rowBytes * png.height);
    for (int y = 0; y < png.height; ++y) png_read_row(p, &png.rows[y * rowBytes], nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    std::fclose(f);
    return true;
}

// The 6-bit DAC is the palette's 8-bit colours scaled back.
inline bool ReadCapture(const std::filesystem::path& path, pc::DisplayFrame& frame) {
    PngFile png;
    if (!ReadPngFile(path, png) || png.colourType != PNG_COLOR_TYPE_PALETTE || png.bitDepth != 8) return false;
    frame.textMode = false;
    frame.width = png.width;
    frame.height = png.height;
    frame.lineRepeat = 1;
    frame.pixels = png.rows;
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
    PngFile png;
    if (!ReadPngFile(path, png) || png.colourType != PNG_COLOR_TYPE_RGB || png.bitDepth != 8) return false;
    width = png.width;
    height = png.height;
    rgb = std::move(png.rows);
    return true;
}

}  // namespace host
