// The perspective floor: which texel each picture pixel reads.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "effects/floor.h"
#include "effects/floor_row_table.h"
#include "surfaces/background_buffer.h"
#include "surfaces/sine_table.h"
#include "surfaces/texture.h"

namespace {

using surfaces::PictureHeight;
using surfaces::PictureWidth;

// Both tables must exist before anything is drawn. FloorByFormula reads them too, so an error in a
// table can't show in the comparisons with it, only in the tests with listed texels.
class FloorTest : public ::testing::Test {
protected:
    void SetUp() override {
        surfaces::BuildSineTable();
        effects::BuildFloorRowTable();
    }

    // A texture whose texels name their own column (or row), so that the
    // floor shows where it sampled.
    static void FillTextureWithColumns() {
        for (int i = 0; i < surfaces::TextureBytes; ++i) surfaces::Texture[i] = static_cast<uint8_t>(i & 0xFF);
    }
    static void FillTextureWithRows() {
        for (int i = 0; i < surfaces::TextureBytes; ++i) surfaces::Texture[i] = static_cast<uint8_t>(i >> 8);
    }
    static void FillTextureWithNoise() {
        // A fixed start makes the noise the same on each run. The top byte is used because the low
        // bits of such a generator repeat after short periods.
        uint32_t x = 12345;
        for (int i = 0; i < surfaces::TextureBytes; ++i) {
            x = x * 1103515245u + 12345u;
            surfaces::Texture[i] = static_cast<uint8_t>(x >> 24);
        }
    }

    // Returns a copy, since the next draw overwrites the BackgroundBuffer.
    static std::vector<uint8_t> DrawAt(uint16_t angle, effects::FloorPoint position) {
        effects::FloorAngle = angle;
        effects::FloorPosition = position;
        effects::DrawFloor();
        return {surfaces::BackgroundBuffer, surfaces::BackgroundBuffer + surfaces::BackgroundBytes};
    }

    static uint8_t PixelAt(int row, int column) { return surfaces::BackgroundBuffer[row * PictureWidth + column]; }
};

struct Sample {
    uint16_t angle;
    effects::FloorPoint position;
    int row, column;
    int textureRow, textureColumn;
};

TEST_F(FloorTest, PixelsReadTheTexelsOfTheRowFormula) {
    // Column 80 is the centre. The top row goes back about 2.5 texture columns a pixel: 79 pixels
    // to the right lead from 255 to 58, and 80 to the left lead to 455, which wraps to 199. The
    // bottom row moves only about 0.4 a pixel, from 32 through 0 to 223.
    const Sample cases[] = {
        {0, {0, 0}, 0, 80, 127, 255},
        {0, {0, 0}, 0, 81, 127, 253},
        {0, {0, 0}, 0, 0, 127, 199},
        {0, {0, 0}, 0, 159, 127, 58},
        {0, {0, 0}, 132, 0, 105, 32},
        {0, {0, 0}, 132, 159, 105, 223},
        {0x800, {0, 0x800000}, 0, 80, 127, 128},
        {0x800, {0, 0x800000}, 0, 81, 125, 128},
    };
    for (const Sample& c : cases) {
        // A texel can name its column or its row but not both, so each case is drawn twice.
        FillTextureWithColumns();
        DrawAt(c.angle, c.position);
        EXPECT_EQ(PixelAt(c.row, c.column), c.textureColumn) << "row " << c.row << ", column " << c.column;
        FillTextureWithRows();
        DrawAt(c.angle, c.position);
        EXPECT_EQ(PixelAt(c.row, c.column), c.textureRow) << "row " << c.row << ", column " << c.column;
    }
}

TEST_F(FloorTest, AtAngleZeroTheTopRowRunsAlongTextureRow127) {
    FillTextureWithRows();
    DrawAt(0, {0, 0});
    for (int column = 0; column < PictureWidth; ++column) ASSERT_EQ(PixelAt(0, column), 127) << column;
}

TEST_F(FloorTest, AQuarterTurnRunsTheTopRowDownATextureColumn) {
    FillTextureWithColumns();
    // Angle 0x800 is entry 512 of the 2048 in the sine table, a quarter turn. Positions have 16
    // fraction bits, so 0x800000 is texel 128.
    DrawAt(0x800, {0, 0x800000});
    for (int column = 0; column < PictureWidth; ++column) ASSERT_EQ(PixelAt(0, column), 128) << column;
}

// Step 2.6 of the row formula, pixel by pixel, without the incremental walk
// from the centre.
std::vector<uint8_t> FloorByFormula(uint16_t angle, effects::FloorPoint position) {
    // Four angle units make one table entry: 0x1FFE gives 2047, the last.
    const int index = (angle >> 2) & 2047;
    const int64_t cosine = surfaces::SineTable[index];
    const int64_t minusSine = surfaces::SineTable[(index + 512) & 2047];
    std::vector<uint8_t> picture(surfaces::BackgroundBytes);
    for (int r = 0; r < PictureHeight; ++r) {
        const int64_t d = effects::FloorRowTable[r];
        // The product needs 64 bits; its upper half is kept.
        const auto p = static_cast<int32_t>((d * minusSine) >> 32);
        const auto q = static_cast<int32_t>((d * cosine) >> 32);
        // Unsigned sums wrap where signed ones would overflow, as with a position of 0x7FFFFFFF.
        // The 16 bits kept are 8 of texel and 8 of fraction, so the texture repeats every 256
        // texels.
        const auto u0 =
            static_cast<uint16_t>(static_cast<int32_t>(uint32_t(p) * 256u + uint32_t(position.x) + 127u) >> 8);
        const auto v0 =
            static_cast<uint16_t>(static_cast<int32_t>(uint32_t(q) * 256u + uint32_t(position.y) + 127u) >> 8);
        const auto du = static_cast<uint16_t>((127 - q) >> 8);
        // Adding 127 keeps a slightly negative p from rounding down to a step of -1: any p from
        // -127 to 128 gives 0, and the row stays level.
        const auto dv = static_cast<uint16_t>((p + 127) >> 8);
        for (int c = 0; c < PictureWidth; ++c) {
            // A backward step is held modulo 65536: -640, or 2.5 texels, is 64896, and adding that
            // and cutting to 16 bits subtracts 640.
            const auto u = static_cast<uint16_t>(u0 + (c - 80) * du);
            const auto v = static_cast<uint16_t>(v0 + (c - 80) * dv);
            picture[r * PictureWidth + c] = surfaces::Texture[(v >> 8) * 256 + (u >> 8)];
        }
    }
    return picture;
}

TEST_F(FloorTest, WholePictureEqualsTheFormulaAtManySettings) {
    FillTextureWithNoise();
    struct Setting {
        uint16_t angle;
        effects::FloorPoint position;
    };
    // Chosen for the edges: the last table entry, positions at both ends of the signed range, and
    // an angle with its unused top bits set.
    const Setting settings[] = {
        {0, {0, 0}},
        {0x1FFE, {0x00008000, 0x00800000}},
        {0x0401, {-0x12345678, 0x7FFFFFFF}},
        {0x0C37, {0x7FFFFF80, -0x00000001}},
        {0xF555, {0x00ABCDEF, 0x01000000}},
    };
    for (const Setting& s : settings) {
        EXPECT_EQ(DrawAt(s.angle, s.position), FloorByFormula(s.angle, s.position))
            << "angle " << s.angle << ", position " << s.position.x << ", " << s.position.y;
    }
}

// Every table angle, so that every step size and wrap of the columns drawn
// together occurs, both ways.
TEST_F(FloorTest, PairsAndVectorsFollowTheFormulaAtEveryAngle) {
    FillTextureWithNoise();
    // Steps of 4 visit each of the 2048 table entries once.
    for (int angle = 0; angle < 0x2000; angle += 4) {
        effects::FloorAngle = static_cast<uint16_t>(angle);
        // The position changes with the angle to vary the fractions too; the largest product, 8188
        // * 0x3579, is about 112 million and fits an int.
        effects::FloorPosition = {angle * 0x3579, 0x00800000 - angle * 0x1234};
        const std::vector<uint8_t> expected = FloorByFormula(effects::FloorAngle, effects::FloorPosition);
        effects::DrawFloorInPairs();
        ASSERT_EQ(std::vector<uint8_t>(std::begin(surfaces::BackgroundBuffer), std::end(surfaces::BackgroundBuffer)),
                  expected)
            << "in pairs, angle " << angle;
        effects::DrawFloorInVectors();
        ASSERT_EQ(std::vector<uint8_t>(std::begin(surfaces::BackgroundBuffer), std::end(surfaces::BackgroundBuffer)),
                  expected)
            << "in vectors, angle " << angle;
    }
}

TEST_F(FloorTest, WholeTurnsOfTheTextureAndTheAngleChangeNothing) {
    FillTextureWithNoise();
    const uint16_t angle = 0x0ABC;
    const effects::FloorPoint position{0x00345678, 0x00800000};
    const std::vector<uint8_t> reference = DrawAt(angle, position);
    // 0x01000000 is 256 texels, one whole texture width.
    EXPECT_EQ(DrawAt(angle, {position.x + 0x01000000, position.y}), reference);
    EXPECT_EQ(DrawAt(angle, {position.x, position.y - 0x01000000}), reference);
    // Bits 0, 1 and 13..15 of the angle are not used.
    EXPECT_EQ(DrawAt(angle | 0x0003, position), reference);
    EXPECT_EQ(DrawAt(angle | 0xE000, position), reference);
    // The next table entry must change the picture; otherwise the equalities above would prove
    // little.
    EXPECT_NE(DrawAt(angle + 4, position), reference);
}

}  // namespace
