// The PNG writer, read back by libpng: the same size, palette and pixels as
// written, for pictures that exercise the compression's every path: runs of
// every length (the longest a match holds and over), no runs at all, runs
// across rows and blocks, one colour, one pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

#include "host/png_deflate.h"
#include "host/png_writer.h"
#include "tests/host/png_read_back.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class PngWriter : public ::testing::Test {
protected:
    // The process id keeps test runs going on at the same time from writing each other's file.
    fs::path path = fs::temp_directory_path() / ("trichrome-png-" + std::to_string(::getpid()) + ".png");
    void TearDown() override { fs::remove(path); }
};

struct Picture {
    const char* name;
    int width, height;
    std::function<uint8_t(size_t i, int x, int y)> pixel;
};

// Bits 13 to 20 of the product: scattered values that depend on `i` alone, so a failing picture
// comes out the same on the next run.
uint8_t Noise(size_t i) { return static_cast<uint8_t>((i * 2654435761u) >> 13); }

TEST_F(PngWriter, AnIndexedPictureReadsBackExactly) {
    const Picture pictures[] = {
        {"the screen's size, gradients and noise", 320, 400,
         [](size_t i, int x, int y) { return static_cast<uint8_t>(y % 50 < 25 ? x / 3 + y : Noise(i)); }},
        {"one colour: runs across rows and blocks", 320, 400, [](size_t, int, int) { return uint8_t{7}; }},
        {"runs of every length from 1 to 300", 640, 200,
         [](size_t i, int, int) {
             size_t start = 0, length = 1;
             while (start + length <= i) start += length++ % 300 + 1;
             // A pixel's value depends only on where its run starts. As 37 is odd, two starts give
             // the same byte only when they lie a multiple of 256 apart.
             return static_cast<uint8_t>(start * 37);
         }},
        {"no runs: every byte unlike its neighbour", 256, 255, [](size_t i, int, int) { return Noise(i); }},
        {"one pixel", 1, 1, [](size_t, int, int) { return uint8_t{200}; }},
        {"a steady ramp (one filtered byte over and over)", 300, 3,
         [](size_t, int x, int) { return static_cast<uint8_t>(x * 5); }},
    };
    std::array<uint8_t, 768> dac{};
    // Components stay within the DAC's six bits, 0 to 63. Colour 21 gets 63, 0, 1 and colour 22
    // gets 2, 3, 4, so swapped channels or a shifted palette would show.
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> pixels(static_cast<size_t>(p.width) * p.height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = p.pixel(i, static_cast<int>(i % p.width), static_cast<int>(i / p.width));
        ASSERT_TRUE(WriteIndexedPng(path.string(), p.width, p.height, pixels, dac));
        const ReadPng r = ReadBack(path);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.width, p.width);
        EXPECT_EQ(r.height, p.height);
        EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_PALETTE);
        // The rows read back are `rowBytes` long, so equal vectors also prove one byte a pixel,
        // which is a bit depth of 8.
        EXPECT_EQ(r.pixels, pixels);
        // An assertion that ends the test, because the loop below indexes all 256 entries.
        ASSERT_EQ(r.palette.size(), 256u);
        for (int c = 0; c < 256; ++c) {
            // The expected value comes from the writer's own scaling function, so this checks the
            // order and place of the components, not the scale itself.
            EXPECT_EQ(r.palette[c].red, ScaleDacComponent(dac[c * 3]));
            EXPECT_EQ(r.palette[c].green, ScaleDacComponent(dac[c * 3 + 1]));
            EXPECT_EQ(r.palette[c].blue, ScaleDacComponent(dac[c * 3 + 2]));
        }
    }
}

TEST_F(PngWriter, AnRgbPictureReadsBackExactly) {
    std::vector<RgbPixel> pixels(160 * 133);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Stretches of 350 equal pixels alternate with 350 changing ones. Rows are 160 wide, so
        // the stretches cross row ends. Pixel 350, the first changing one, is 94, 1, 156.
        pixels[i] = i % 700 < 350 ? RgbPixel{10, 20, 30}
                                  : RgbPixel{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                             static_cast<uint8_t>(255 - i % 251)};
    }
    ASSERT_TRUE(WriteRgbPng(path.string(), 160, 133, pixels));
    const ReadPng r = ReadBack(path);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(r.pixels.size(), pixels.size() * 3);
    // Comparing raw memory relies on `RgbPixel` being three bytes, red, green, blue, without
    // padding.
    EXPECT_EQ(0, std::memcmp(r.pixels.data(), pixels.data(), r.pixels.size()));
}

// Runs make the file small: a picture of one colour takes a few kilobytes
// (a few symbols a row), not the 128 KB of its pixels.
TEST_F(PngWriter, RunsOfOneColourTakeLittleRoom) {
    ASSERT_TRUE(WriteIndexedPng(path.string(), 320, 400, std::vector<uint8_t>(320 * 400, 3), {}));
    // The limit has to cover the 768 bytes of palette too, which leaves about eight bytes for each
    // of the 400 rows.
    EXPECT_LT(fs::file_size(path), 4000u);
}

TEST_F(PngWriter, AFileThatCannotBeWrittenFails) {
    std::string error;
    // The folder does not exist, so the file cannot be created, and the message has to name the
    // path that failed.
    EXPECT_FALSE(WriteIndexedPng("/nonexistent-folder/frame.png", 2, 2, std::vector<uint8_t>(4), {}, &error));
    EXPECT_NE(error.find("/nonexistent-folder/frame.png"), std::string::npos) << error;
}

TEST(Adler32, MatchesTheChecksumsOfKnownTexts) {
    const auto of = [](const std::string& s) { return Adler32(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
    // The low sum starts at 1 and the high sum at 0, so no bytes at all give 1.
    EXPECT_EQ(of(""), 1u);
    EXPECT_EQ(of("Wikipedia"), 0x11E60398u);
    // Past the bytes whose sums the checksum can leave unreduced.
    std::vector<uint8_t> ones(100000, 0xFF);
    // The plain form of the checksum, reduced after every byte, so neither sum can overflow. Left
    // unreduced over these 100,000 bytes of 255, `b` would pass 10^12, far more than 32 bits hold.
    uint32_t a = 1, b = 0;
    for (uint8_t v : ones) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Adler32(ones.data(), ones.size()), b << 16 | a);
}

}  // namespace
}  // namespace host
