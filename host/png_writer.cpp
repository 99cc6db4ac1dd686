#include "host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/replacing_file.h"

namespace host {

namespace {

// libpng's own handlers print; the caller reports a failure once, itself.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// One 8-bit PNG; `palette` is given for the indexed colour type only. It
// appears under its name only once it is complete.
bool WritePng(const std::string& path, int width, int height, int colourType, const png_color* palette,
              const uint8_t* rows, size_t rowBytes, std::string* error) {
    ReplacingFile replacing(path);
    FILE* file = replacing.Open();
    if (!file) {
        if (error) *error = replacing.error();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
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
    if (replacing.Commit()) return true;
    if (error) *error = replacing.error();
    return false;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::array<uint8_t, 768>& palette, std::string* error) {
    png_color colours[256];
    for (int c = 0; c < 256; ++c) {
        colours[c].red = ScaleDacComponent(palette[c * 3]);
        colours[c].green = ScaleDacComponent(palette[c * 3 + 1]);
        colours[c].blue = ScaleDacComponent(palette[c * 3 + 2]);
    }
    return WritePng(path, width, height, PNG_COLOR_TYPE_PALETTE, colours, pixels.data(),
                    static_cast<size_t>(width), error);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<RgbPixel>& pixels,
                 std::string* error) {
    static_assert(sizeof(RgbPixel) == 3);
    return WritePng(path, width, height, PNG_COLOR_TYPE_RGB, nullptr,
                    reinterpret_cast<const uint8_t*>(pixels.data()), static_cast<size_t>(width) * 3, error);
}

}  // namespace host
