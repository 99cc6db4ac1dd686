/*
 * Checks the two lookup stages of the mixer: volume tables, which scale a sample byte to a signed
 * amount, and the clip table, which turns a sum of such amounts into an output byte. The clip
 * table depends on the amplification and on mono or stereo, so these are set before it is built.
 * Where the lane conversion is compiled in, it is held to the same table for every 16-bit sum.
 */
#include "music/sb/mixer_tables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "music/driver_state.h"
#include "music/sb/sum_lanes.h"
#include "pc/machine.h"

namespace {

using music::ClipTable;
using music::VolumeTables;

TEST(VolumeTables, ScaleTowardZero) {
    pc::Machine m;
    m.Run([] {
        music::BuildVolumeTables();
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(VolumeTables[0][i], 0) << i;
            EXPECT_EQ(VolumeTables[64][i], i - 128) << i;
            // The value is (i - 128) / 64 with the fraction dropped: -128 gives -2, -127 to -64
            // give -1, -63 to 63 give 0, and 64 up gives 1.
            const int expected = i == 0 ? -2 : i <= 64 ? -1 : i <= 191 ? 0 : 1;
            EXPECT_EQ(VolumeTables[1][i], expected) << i;
        }
        EXPECT_EQ(VolumeTables[32][0], -64);
        EXPECT_EQ(VolumeTables[32][255], 63);
        // 127 x 33 / 64 is 65.48, so -65 is expected; rounding down, as an arithmetic shift does,
        // would give -66.
        EXPECT_EQ(VolumeTables[33][1], -(127 * 33 / 64));
    });
}

struct ClipCase {
    uint8_t amplification;
    bool stereo;
    uint32_t width;  // the sums that the slope spans
    uint32_t low;
};

void PrintTo(const ClipCase& c, std::ostream* out) {
    *out << "amplification " << int{c.amplification} << (c.stereo ? " stereo" : " mono");
}

class ClipTableShape : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTableShape, RisesFromLowOverItsWidth) {
    const ClipCase c = GetParam();
    pc::Machine m;
    m.Run([&] {
        music::Amplification = c.amplification;
        music::StereoOutput = c.stereo;
        music::BuildClipTable();
        if (c.low > 0) { EXPECT_EQ(ClipTable[c.low - 1], 0); }
        EXPECT_EQ(ClipTable[c.low], 0);
        // Every width here is above 256, so this is 0: the slope needs more than one sum to rise
        // by one.
        EXPECT_EQ(ClipTable[c.low + 1], 256 / c.width);
        EXPECT_EQ(ClipTable[1024], 128) << "the zero level is silence for every amplification";
        EXPECT_EQ(ClipTable[c.low + c.width - 1], (c.width - 1) * 256 / c.width);
        // Skipped when the slope ends at 2048, one past the last entry.
        if (c.low + c.width < 2048) { EXPECT_EQ(ClipTable[c.low + c.width], 255); }
        EXPECT_EQ(ClipTable[2047], c.low + c.width <= 2047 ? 255 : (2047 - c.low) * 256 / c.width);
        for (int j = 1; j < 2048; ++j) ASSERT_GE(ClipTable[j], ClipTable[j - 1]) << j;
    });
}

// The widths fit 32768 / amplification, and low fits (2048 - width) / 2, both rounded down. For 22
// that is 1489 and 279; the zero level is then 745 x 256 / 1489 = 128, where a low of 280 would
// give 127.
INSTANTIATE_TEST_SUITE_P(Amplifications, ClipTableShape,
                         ::testing::Values(ClipCase{48, false, 682, 683},  // the default
                                           ClipCase{48, true, 496, 776},   // 48 x 11 / 8 = 66
                                           ClipCase{0, false, 2048, 0},    // below 16: as 16
                                           ClipCase{128, false, 2048, 0},  // only the low seven bits count
                                           ClipCase{127, false, 258, 895},
                                           ClipCase{127, true, 258, 895},    // 174 capped at 127
                                           ClipCase{15, true, 1489, 279}));  // 16 x 11 / 8 = 22

TEST(ClipTable, DefaultGivesTheWorkedValues) {
    pc::Machine m;
    m.Run([] {
        // With width 682 from 683, sum 1151 gives 468 x 256 / 682 = 175. The test sets no
        // amplification itself, so it needs the load-time value in place.
        music::BuildClipTable();  // Amplification 48 from load time, mono
        EXPECT_EQ(ClipTable[1024 + 127], 175);
        EXPECT_EQ(ClipTable[1024 + 128], 176);
        EXPECT_EQ(ClipTable[1024 - 341], 0);
        EXPECT_EQ(ClipTable[1024 + 341], 255);
    });
}

#if MUSIC_MIXER_LANES
// Every 16-bit sum, under every amplification in mono and stereo: the bytes
// in lanes are the table's, with sums beyond it clipped at its ends.
TEST(ClipTable, ConversionInLanesGivesTheTablesBytes) {
    pc::Machine m;
    m.Run([] {
        std::vector<uint16_t> sums(65536);
        for (size_t j = 0; j < sums.size(); ++j) sums[j] = static_cast<uint16_t>(j);
        std::vector<uint8_t> bytes(sums.size());
        for (const bool stereo : {false, true}) {
            for (int amplification = 0; amplification < 128; ++amplification) {
                music::Amplification = static_cast<uint8_t>(amplification);
                music::StereoOutput = stereo;
                music::BuildClipTable();
                for (size_t from = 0; from < sums.size(); from += 4096) {
                    // The result must equal the count passed in, so no sums of the block may be
                    // left over.
                    ASSERT_EQ(music::ConvertSumsInLanes(&sums[from], &bytes[from], 4096), 4096);
                }
                for (size_t j = 0; j < sums.size(); ++j) {
                    // Sums with bit 15 set stand for negative ones and take entry 0; 2048 to 32767
                    // take the last entry.
                    const size_t entry = j < 2048 ? j : (j & 0x8000) ? 0 : 2047;
                    ASSERT_EQ(bytes[j], ClipTable[entry])
                        << "sum " << j << " amplification " << amplification << (stereo ? " stereo" : " mono");
                }
            }
        }
    });
}
#endif

}  // namespace
