// Refilling DmaBuffer behind the DMA controller's read position.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "music/player_state.h"
#include "music/sb/dma_channel.h"
#include "music/sb/output_buffer.h"
#include "music/sb/sb_output.h"
#include "pc/machine.h"
#include "platform/memory.h"
#include "tests/music_sb/sb_fixture.h"

namespace {

// Holds the sample that channel 0 plays: 2048 bytes of 0xFF, twice its length of 1024.
constexpr uint16_t SampleSegment = 0x5000;
// Differs from Mixed, so a byte of the buffer tells by its value whether the fill reached it.
constexpr uint8_t Untouched = 0x11;
constexpr uint8_t Mixed = 175;  // a channel at volume 64 on the byte 0xFF
// The countdown starts far above the 4096 bytes of the buffer, so no tick falls inside a fill and
// the count drops by exactly the frames mixed.
constexpr uint16_t NoTickSoon = 0xFFFF;

struct FillCase {
    const char* name;
    uint16_t fillPosition;
    uint32_t bytesTaken;      // by the card since the transfer began
    uint16_t newPosition;
    std::vector<std::pair<uint16_t, uint16_t>> mixedRanges;  // [from, to)
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class SbFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(SbFill, MixesFromFillPositionUpToTheDmaPosition) {
    const FillCase c = GetParam();
    pc::Machine m;
    m.Run([&] {
        sb_test::PrepareMixer(false);
        sb_test::PlaceBytes(SampleSegment, std::vector<uint8_t>(2048, 0xFF));
        sb_test::SetChannel(0, sb_test::TestChannel{.length = 1024, .loopEnd = 1024});
        for (uint16_t k = 0; k < music::DmaBufferBytes; ++k) {
            platform::WriteFar8({music::DmaBufferSegment, k}, Untouched);
        }
        music::ProgramDmaChannel();
        uint8_t byte;
        // The card's reads are what move the DMA position. They follow ProgramDmaChannel, which
        // starts the transfer: 4096 + 100 bytes taken leave the position at 100, past one reload.
        for (uint32_t i = 0; i < c.bytesTaken; ++i) ASSERT_TRUE(m.dma().TakeByte(byte));
        music::FillPosition = c.fillPosition;
        music::SamplesLeftInTick = NoTickSoon;

        music::SbFill();

        EXPECT_EQ(music::FillPosition, c.newPosition);
        const std::vector<uint8_t> bytes = sb_test::DmaBufferBytes(0, music::DmaBufferBytes);
        uint16_t mixedFrames = 0;
        for (uint16_t k = 0; k < music::DmaBufferBytes; ++k) {
            bool inRange = false;
            for (const auto& [from, to] : c.mixedRanges) inRange = inRange || (k >= from && k < to);
            ASSERT_EQ(bytes[k], inRange ? Mixed : Untouched) << "offset " << k;
            mixedFrames = static_cast<uint16_t>(mixedFrames + inRange);
        }
        // One byte of output is one frame here, so "AcrossTheWrap" must take 96 + 100 = 196 from
        // the countdown.
        EXPECT_EQ(music::SamplesLeftInTick, NoTickSoon - mixedFrames);
    });
}

// The target is the DMA position rounded down to a multiple of 4: 2002 gives 2000, while 1003
// gives 1000, which is the fill position itself, so that fill must leave the buffer and the
// countdown alone.
INSTANTIATE_TEST_SUITE_P(
    Positions, SbFill,
    ::testing::Values(FillCase{"Ahead", 1000, 2002, 2000, {{1000, 2000}}},  // to a multiple of 4
                      FillCase{"UnderFourBytesOn", 1000, 1003, 1000, {}},
                      FillCase{"AcrossTheWrap", 4000, 4096 + 100, 100, {{4000, 4096}, {0, 100}}},
                      FillCase{"ExactlyAtTheWrap", 4000, 4096, 0, {{4000, 4096}}},
                      FillCase{"FromTheStartAfterAWholeBuffer", 0, 4096 + 8, 8, {{0, 8}}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

}  // namespace
