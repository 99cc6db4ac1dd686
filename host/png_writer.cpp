#include "host/png_writer.h"

#include <png.h>

#include <cstdio>

namespace host {

namespace {

// One 8-bit PNG; `palette` is given for the indexed colour type only.
bool WritePng(const std::string& path, int width, int height, int colourType, const png_color* palette,
              const uint8_t* rows, size_t rowBytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::array<uint8_t, 768>& palette) {
    png_color colours[256];
    for (int c = 0; c < 256; ++c) {
        colours[c].red = ScaleDacComponent(palette[c * 3]);
        colours[c].green = ScaleDacComponent(palette[c * 3 + 1]);
        colours[c].blue = ScaleDacComponent(palette[c * 3 + 2]);
    }
    return WritePng(path, width, height, PNG_COLOR_TYPE_PALETTE, colours, pixels.data(),
                    static_cast<size_t>(width));
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<RgbPixel>& pixels) {
    static_assert(sizeof(RgbPixel) == 3);
    return WritePng(path, width, height, PNG_COLOR_TYPE_RGB, nullptr,
                    reinterpret_cast<const uint8_t*>(pixels.data()), static_cast<size_t>(width) * 3);
}

}  // namespace host
