// The web build's PNG writer, read back by libpng: the same size, palette
// and pixels as written, across the 64 KiB stored blocks.
#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/png_writer.h"

namespace host {
namespace {

namespace fs = std::filesystem;

struct Read {
    int width = 0, height = 0, colourType = -1;
    std::vector<uint8_t> pixels;
    std::vector<png_color> palette;
};

Read ReadBack(const fs::path& path) {
    Read r;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return r;
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        std::fclose(f);
        return Read{};
    }
    png_init_io(p, f);
    png_read_info(p, info);
    r.width = static_cast<int>(png_get_image_width(p, info));
    r.height = static_cast<int>(png_get_image_height(p, info));
    r.colourType = png_get_color_type(p, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(p, info, &colours, &count)) r.palette.assign(colours, colours + count);
    const size_t rowBytes = png_get_rowbytes(p, info);
    r.pixels.resize(rowBytes * r.height);
    for (int y = 0; y < r.height; ++y) png_read_row(p, &r.pixels[rowBytes * y], nullptr);
    png_read_end(p, nullptr);  // checks the data's checksum
    png_destroy_read_struct(&p, &info, nullptr);
    std::fclose(f);
    return r;
}

class StoredPng : public ::testing::Test {
protected:
    fs::path path = fs::temp_directory_path() / ("trichrome-stored-" + std::to_string(::getpid()) + ".png");
    void TearDown() override { fs::remove(path); }
};

TEST_F(StoredPng, AnIndexedScreenReadsBackExactly) {
    struct Size {
        int width, height;
    };
    // Rows of filter byte and pixels: two stored blocks, one small one, exactly one and exactly two full ones.
    for (const Size size : {Size{320, 400}, Size{1, 1}, Size{256, 255}, Size{256, 510}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::vector<uint8_t> pixels(static_cast<size_t>(size.width) * size.height);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
        std::array<uint8_t, 768> dac{};
        for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
        ASSERT_TRUE(WriteIndexedPng(path.string(), size.width, size.height, pixels, dac));
        const Read r = ReadBack(path);
        EXPECT_EQ(r.width, size.width);
        EXPECT_EQ(r.height, size.height);
        EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(r.pixels, pixels);
        ASSERT_EQ(r.palette.size(), 256u);
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(r.palette[c].red, ScaleDacComponent(dac[c * 3]));
            EXPECT_EQ(r.palette[c].green, ScaleDacComponent(dac[c * 3 + 1]));
            EXPECT_EQ(r.palette[c].blue, ScaleDacComponent(dac[c * 3 + 2]));
        }
    }
}

TEST_F(StoredPng, AnRgbPictureReadsBackExactly) {
    std::vector<RgbPixel> pixels(160 * 133);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(255 - i % 251)};
    }
    ASSERT_TRUE(WriteRgbPng(path.string(), 160, 133, pixels));
    const Read r = ReadBack(path);
    EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(r.pixels.size(), pixels.size() * 3);
    EXPECT_EQ(0, std::memcmp(r.pixels.data(), pixels.data(), r.pixels.size()));
}

TEST_F(StoredPng, AFileThatCannotBeWrittenFails) {
    EXPECT_FALSE(WriteIndexedPng("/nonexistent-folder/frame.png", 2, 2, std::vector<uint8_t>(4), {}));
}

}  // namespace
}  // namespace host
