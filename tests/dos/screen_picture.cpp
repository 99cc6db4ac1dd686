#include "tests/dos/screen_picture.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace dos_test {

namespace {

// A picture pixel covers 2 screen columns and 3 scanlines: 160 * 2 = 320, but 133 * 3 = 399, so
// the last of the 400 lines is never looked at.
constexpr int PictureWidth = 160, PictureHeight = 133;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadScreen(const std::string& path, Screen& screen) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const auto width = static_cast<int>(png_get_image_width(png, info));
    const auto height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int count = 0;
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8 &&
                         png_get_PLTE(png, info, &colours, &count);
    if (!indexed || height != 400 || (width != 320 && width != 640)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height);
    std::vector<png_bytep> pointers(height);
    for (int y = 0; y < height; ++y) pointers[y] = &rows[static_cast<size_t>(y) * width];
    png_read_image(png, pointers.data());
    png_destroy_read_struct(&png, &info, nullptr);

    // Either 1 or 2 after the width check above. At 640 wide, x = 100 reads column 200 and the odd
    // columns are dropped.
    const int step = width / 320;
    screen.width = 320;
    screen.height = 400;
    screen.pixels.resize(320 * 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 320; ++x) screen.pixels[y * 320 + x] = rows[static_cast<size_t>(y) * width + x * step];
    }
    screen.palette.fill(0);
    for (int i = 0; i < count && i < 256; ++i) {
        screen.palette[3 * i] = colours[i].red;
        screen.palette[3 * i + 1] = colours[i].green;
        screen.palette[3 * i + 2] = colours[i].blue;
    }
    return true;
}

std::vector<double> SeenBlocks(const Screen& screen, int block) {
    // Pixels that don't fill a whole block are left out: block 10 gives 16 x 13 blocks and ignores
    // picture rows 130 to 132. A block of 0 would divide by zero.
    const int across = PictureWidth / block, down = PictureHeight / block;
    std::vector<double> blocks(static_cast<size_t>(across * down * 3), 0.0);
    for (int y = 0; y < down * block; ++y) {
        for (int x = 0; x < across * block; ++x) {
            const size_t b = static_cast<size_t>(((y / block) * across + x / block) * 3);
            for (int c = 0; c < 3; ++c) blocks[b + c] += screen.palette[3 * screen.At(2 * x, 3 * y + c) + c];
        }
    }
    for (double& v : blocks) v /= block * block;
    return blocks;
}

double BlockDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::fabs(a[i] - b[i]);
    // An empty picture scores the largest difference, so it can't pass for a match.
    return a.empty() ? 255 : sum / static_cast<double>(a.size());
}

std::vector<bool> IndexMask(const Screen& screen, uint8_t first, uint8_t last) {
    std::vector<bool> mask(screen.pixels.size());
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = screen.pixels[i] >= first && screen.pixels[i] <= last;
    return mask;
}

}  // namespace dos_test
