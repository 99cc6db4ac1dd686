// The feedback blend: how a pixel rises to and decays from a steady colour.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "assets/textures/texture_pictures.h"
#include "effects/blend.h"
#include "effects/blend_table.h"
#include "effects/byte_permutes.h"
#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "surfaces/background_buffer.h"
#include "surfaces/rgb_buffer.h"
#include "surfaces/rix_image.h"
#include "surfaces/sine_table.h"
#include "surfaces/texture.h"

namespace {

class BlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        effects::BuildBlendTable();
        std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
        std::memset(surfaces::BackgroundBuffer, 0, surfaces::BackgroundBytes);
        std::memset(surfaces::TexturePalette, 0, sizeof surfaces::TexturePalette);
    }

    // The whole background shows colour 1, of these components.
    static void ShowGrey(uint8_t level) {
        surfaces::TexturePalette[1] = {level, level, level, 0};
        std::memset(surfaces::BackgroundBuffer, 1, surfaces::BackgroundBytes);
    }

    // Values of the first pixel's red component over successive frames.
    static std::vector<int> Series(int frames) {
        std::vector<int> values;
        for (int f = 0; f < frames; ++f) {
            effects::BlendBackground();
            values.push_back(surfaces::RgbBuffer[0]);
        }
        return values;
    }
};

TEST_F(BlendTest, WhiteRisesFromBlackAndSettlesAt61) {
    ShowGrey(63);
    EXPECT_EQ(Series(10), (std::vector<int>{28, 43, 52, 56, 59, 60, 61, 61, 61, 61}));
    for (int i = 0; i < surfaces::RgbBufferBytes; ++i) ASSERT_EQ(surfaces::RgbBuffer[i], 61) << "byte " << i;
}

TEST_F(BlendTest, SteadyColoursSettleJustBelowThemselves) {
    struct Steady {
        uint8_t level;
        int settled;
    };
    const Steady cases[] = {{40, 38}, {10, 8}, {1, 0}};
    for (const Steady& c : cases) {
        std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
        ShowGrey(c.level);
        EXPECT_EQ(Series(200).back(), c.settled) << "level " << int(c.level);
    }
}

TEST_F(BlendTest, FullPixelDecaysToBlack) {
    std::memset(surfaces::RgbBuffer, 63, surfaces::RgbBufferBytes);
    ShowGrey(0);
    EXPECT_EQ(Series(8), (std::vector<int>{34, 18, 9, 4, 2, 1, 0, 0}));
}

TEST_F(BlendTest, EachPixelTakesItsOwnColoursComponents) {
    surfaces::TexturePalette[7] = {63, 0, 20, 0};
    surfaces::TexturePalette[200] = {0, 40, 63, 0};
    surfaces::BackgroundBuffer[0] = 7;
    surfaces::BackgroundBuffer[surfaces::BackgroundBytes - 1] = 200;
    surfaces::RgbBuffer[1] = 63;  // green of pixel 0, decaying
    effects::BlendBackground();
    EXPECT_EQ(surfaces::RgbBuffer[0], 28);
    EXPECT_EQ(surfaces::RgbBuffer[1], 34);
    EXPECT_EQ(surfaces::RgbBuffer[2], (29 * 20) >> 6);
    const uint8_t* last = &surfaces::RgbBuffer[surfaces::RgbBufferBytes - 3];
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(last[1], (29 * 40) >> 6);
    EXPECT_EQ(last[2], 28);
    EXPECT_EQ(surfaces::RgbBuffer[3], 0);  // pixel 1 shows colour 0, black
}

// The ways other than the table's that this machine has.
struct BlendWay {
    const char* name;
    void (*blend)();
};

std::vector<BlendWay> FastWays() {
    std::vector<BlendWay> ways{{"vectors", effects::BlendBackgroundInVectors}};
#if PROCESSOR_MAY_HAVE_AVX512
    if (effects::MachineHasBytePermutes()) ways.push_back({"byte permutes", effects::BlendBackgroundByPermutes});
#endif
    return ways;
}

// Blends the picture both by the table and the way given, from the same
// RgbBuffer; leaves the table's bytes in the RgbBuffer, returns the way's.
std::vector<uint8_t> BlendBothWays(const BlendWay& way) {
    const std::vector<uint8_t> before(surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes);
    way.blend();
    const std::vector<uint8_t> fast(surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes);
    std::memcpy(surfaces::RgbBuffer, before.data(), before.size());
    effects::BlendBackgroundByTable();
    return fast;
}

// The fast ways against the table, one read per component, over random
// pictures, palettes and colours (all components within 0..63).
TEST_F(BlendTest, FastWaysGiveTheTablesBytes) {
    for (const BlendWay& way : FastWays()) {
        std::mt19937 random(29);
        for (int trial = 0; trial < 20; ++trial) {
            for (surfaces::PaletteEntry& e : surfaces::TexturePalette) {
                e = {static_cast<uint8_t>(random() & 63), static_cast<uint8_t>(random() & 63),
                     static_cast<uint8_t>(random() & 63), 0};
            }
            for (uint8_t& b : surfaces::BackgroundBuffer) b = static_cast<uint8_t>(random());
            for (uint8_t& c : surfaces::RgbBuffer) c = static_cast<uint8_t>(random() & 63);
            // The extremes too: every old value against every new one.
            if (trial == 0) {
                for (int i = 0; i < 64 * 64; ++i) {
                    surfaces::TexturePalette[i & 63] = {static_cast<uint8_t>(i & 63),
                                                        static_cast<uint8_t>(63 - (i & 63)),
                                                        static_cast<uint8_t>(i & 63), 0};
                    surfaces::BackgroundBuffer[i] = static_cast<uint8_t>(i & 63);
                    std::memset(&surfaces::RgbBuffer[3 * i], i >> 6, 3);
                }
            }
            const std::vector<uint8_t> fast = BlendBothWays(way);
            for (int i = 0; i < surfaces::RgbBufferBytes; ++i) {
                ASSERT_EQ(fast[i], surfaces::RgbBuffer[i]) << way.name << ", trial " << trial << ", byte " << i;
            }
        }
    }
}

// Frames of the show: its texture and palette on the turning, sliding floor,
// each frame blended into the picture the frames before left, every way.
TEST_F(BlendTest, ShowFramesBlendAsTheTable) {
    surfaces::BuildSineTable();
    effects::BuildFloorRowTable();
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(assets::TexturePicture2);
    surfaces::LoadTexturePalette(picture.palette);
    surfaces::UpsampleTexture(picture.pixels);
    for (const BlendWay& way : FastWays()) {
        std::memset(surfaces::RgbBuffer, 0, surfaces::RgbBufferBytes);
        effects::FloorAngle = 0x0123;
        effects::FloorPosition = {0x00345678, 0x00800000};
        for (int frame = 0; frame < 300; ++frame) {
            effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - 7 * effects::FloorRotationSpeed);
            effects::FloorPosition.x += 0x8000;
            effects::DrawFloor();
            const std::vector<uint8_t> fast = BlendBothWays(way);
            ASSERT_EQ(fast, std::vector<uint8_t>(surfaces::RgbBuffer, surfaces::RgbBuffer + surfaces::RgbBufferBytes))
                << way.name << ", frame " << frame;
        }
    }
}

}  // namespace
