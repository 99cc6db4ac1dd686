// The web build's PNG writer, read back by libpng: the same size, palette
// and pixels as written, across the 64 KiB stored blocks.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/png_writer.h"
#include "tests/host/png_read_back.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Removes the picture after each test even when none was written: fs::remove returns false for a
// missing file and does not throw.
class StoredPng : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side from overwriting each other's
    // picture.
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
        // The second term matters at width 256: 256 x 7 is a multiple of 256, so with i * 7 alone
        // all rows would be the same and a misplaced one would go unseen.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
        std::array<uint8_t, 768> dac{};
        // Neighbouring components differ, so swapped colours would show: entry 0 is 0, 1, 2 and
        // entry 21 is 63, 0, 1.
        for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
        ASSERT_TRUE(WriteIndexedPng(path.string(), size.width, size.height, pixels, dac));
        const ReadPng r = ReadBack(path);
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
        // Red and green together hold the index, so no two of the 21280 pixels are alike.
        pixels[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(255 - i % 251)};
    }
    ASSERT_TRUE(WriteRgbPng(path.string(), 160, 133, pixels));
    const ReadPng r = ReadBack(path);
    EXPECT_EQ(r.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(r.pixels.size(), pixels.size() * 3);
    EXPECT_EQ(0, std::memcmp(r.pixels.data(), pixels.data(), r.pixels.size()));
}

TEST_F(StoredPng, AFileThatCannotBeWrittenFails) {
    // Four pixels fit the 2 x 2 size, so it is the missing folder that has to make the call fail.
    EXPECT_FALSE(WriteIndexedPng("/nonexistent-folder/frame.png", 2, 2, std::vector<uint8_t>(4), {}));
}

}  // namespace
}  // namespace host
