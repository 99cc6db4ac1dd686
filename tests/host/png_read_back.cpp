/*
 * Reads a PNG through libpng row by row, header first, then palette, pixels and end. `complete` is
 * set only after the last chunk has been read, so a missing or broken file returns the struct's
 * defaults.
 */
#include "tests/host/png_read_back.h"

#include <cstdio>

namespace host {

ReadPng ReadBack(const std::filesystem::path& path) {
    ReadPng r;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return r;
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // libpng reports an error by jumping back to here with a non-zero result, so this branch
    // releases everything and returns a fresh `ReadPng` instead of a half-filled one.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        std::fclose(f);
        return ReadPng{};
    }
    png_init_io(p, f);
    png_read_info(p, info);
    r.width = static_cast<int>(png_get_image_width(p, info));
    r.height = static_cast<int>(png_get_image_height(p, info));
    r.colourType = png_get_color_type(p, info);
    r.bitDepth = png_get_bit_depth(p, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(p, info, &colours, &count)) r.palette.assign(colours, colours + count);
    const size_t rowBytes = png_get_rowbytes(p, info);
    r.pixels.resize(rowBytes * r.height);
    for (int y = 0; y < r.height; ++y) png_read_row(p, &r.pixels[rowBytes * y], nullptr);
    png_read_end(p, nullptr);  // checks the data's checksum
    r.complete = true;
    png_destroy_read_struct(&p, &info, nullptr);
    std::fclose(f);
    return r;
}

}  // namespace host
