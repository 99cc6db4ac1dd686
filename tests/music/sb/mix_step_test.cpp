/*
 * Checks how a mixing step turns the channels' sums into bytes of the DMA buffer, and at which
 * frames it runs the sequencer's ticks. The output tests put the next tick far off, play one
 * constant byte on the channels and read the buffer back. The tick tests load a small module at
 * 100 frames a tick, run several steps in a row and compare the rows started, the frames left in
 * the tick or the frame count seen at each row. The mixer has to be prepared before channels are
 * set or a module is loaded.
 */
#include "music/sb/mix_step.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "music/module/module_loader.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "music/sequencer.h"
#include "pc/machine.h"
#include "platform/memory.h"
#include "tests/music/s3m_builder.h"
#include "tests/music/sb/sb_fixture.h"

namespace {

using sb_test::TestChannel;

constexpr uint16_t SampleSegment = 0x5000;
// More frames than a step here mixes (4,096 at most), so no tick comes due and the channels keep
// what the test gave them.
constexpr uint16_t NoTickSoon = 0xFFFF;

struct OutputCase {
    const char* name;
    int channels;
    uint8_t sampleByte;
    uint8_t volume;
    bool stereo;
    // The byte that every sum converts to. At volume 64 a channel adds its byte less 128 to the
    // zero level 1024: one channel on 0xFF makes 1151, and entry 1151 of the clip table is 175.
    uint8_t expected;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class MixStepOutput : public ::testing::TestWithParam<OutputCase> {};

// Every channel plays the same looped byte; the whole buffer holds the
// converted sum.
TEST_P(MixStepOutput, ConvertsTheSumsThroughTheClipTable) {
    const OutputCase c = GetParam();
    pc::Machine m;
    m.Run([&] {
        sb_test::PrepareMixer(c.stereo);
        // Twice the sample's length, because a run may read up to 256 bytes past the loop end;
        // those bytes must hold the same value or the sums would vary.
        sb_test::PlaceBytes(SampleSegment, std::vector<uint8_t>(2048, c.sampleByte));
        for (int channel = 0; channel < c.channels; ++channel) {
            // Odd and even channels take opposite sides, so eight channels in stereo are four a
            // side: 1024 + 4 x 127 = 1532, still high enough to give 255 on both.
            sb_test::SetChannel(channel, TestChannel{.sampleSegment = SampleSegment,
                                                     .length = 1024,
                                                     .loopEnd = 1024,
                                                     .volume = c.volume,
                                                     .panSide = static_cast<uint8_t>(channel & 1)});
        }
        music::SamplesLeftInTick = NoTickSoon;
        music::MixStep(0, 4096);
        const std::vector<uint8_t> bytes = sb_test::DmaBufferBytes(0, 4096);
        EXPECT_EQ(bytes, std::vector<uint8_t>(4096, c.expected));
    });
}

// Eight channels just fit the table's 2048 entries: their sums are 0 at the lowest and 2040 at the
// highest. Thirty-two do not: the highest is 5088, and the lowest, -3072, is held in 16 bits as
// 62464, which must still come out as 0 and not as a large sum.
INSTANTIATE_TEST_SUITE_P(Cases, MixStepOutput,
                         ::testing::Values(OutputCase{"Silence", 0, 0x00, 64, false, 128},
                                           OutputCase{"OneChannelAtFullVolume", 1, 0xFF, 64, false, 175},
                                           OutputCase{"EightChannelsLowest", 8, 0x00, 64, false, 0},
                                           OutputCase{"EightChannelsHighest", 8, 0xFF, 64, false, 255},
                                           OutputCase{"StereoSilence", 0, 0x00, 64, true, 128},
                                           OutputCase{"StereoEightChannelsHighest", 8, 0xFF, 64, true, 255},
                                           // Sums beyond the table's range are clipped at its ends.
                                           OutputCase{"ThirtyTwoChannelsHighest", 32, 0xFF, 64, false, 255},
                                           OutputCase{"ThirtyTwoChannelsLowest", 32, 0x00, 64, false, 0}),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

TEST(MixStep, WritesOnlyItsPartOfTheBuffer) {
    pc::Machine m;
    m.Run([] {
        sb_test::PrepareMixer(false);
        sb_test::PlaceBytes(SampleSegment, std::vector<uint8_t>(2048, 0xFF));
        sb_test::SetChannel(0, TestChannel{.length = 1024, .loopEnd = 1024});
        music::SamplesLeftInTick = NoTickSoon;
        music::MixStep(1000, 96);
        // The four bytes on either side must keep the silence level 0x80; a step that started
        // early or ran on would leave 175 there.
        EXPECT_EQ(sb_test::DmaBufferBytes(996, 4), std::vector<uint8_t>(4, 0x80));
        EXPECT_EQ(sb_test::DmaBufferBytes(1000, 96), std::vector<uint8_t>(96, 175));
        EXPECT_EQ(sb_test::DmaBufferBytes(1096, 4), std::vector<uint8_t>(4, 0x80));
        EXPECT_EQ(music::SamplesLeftInTick, NoTickSoon - 96);
    });
}

// A module at speed 1, so that every tick starts a row and RowCounter
// counts the ticks; tempo 125 (50 ticks a second) at MixRate 5,000 gives
// 100 frames a tick.
std::vector<uint8_t> TickCountingModule() {
    music_test::ModulePlan plan;
    plan.speed = 1;
    plan.tempo = 125;
    plan.orders = {0, 0xFF};
    // One pattern of empty rows is enough: it has 64, and the longest case runs 40 ticks at one
    // row each.
    plan.patterns.resize(1);
    plan.instruments.push_back(music_test::Instrument{.sample = music_test::SquareWave(100)});
    return music_test::BuildS3m(plan).bytes;
}

struct TickCase {
    const char* name;
    bool stereo;
    std::vector<uint16_t> steps;  // byte counts of consecutive steps from offset 0
    uint16_t ticks;               // ticks run by them
    // 0 means that the steps ended right on a boundary, with the tick still to be run.
    uint16_t framesLeftInTick;
};

void PrintTo(const TickCase& c, std::ostream* out) { *out << c.name; }

class MixStepTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(MixStepTicks, RunExactlyEverySamplesPerTickFrames) {
    const TickCase c = GetParam();
    pc::Machine m(sb_test::WithModule(TickCountingModule()));
    m.Run([&] {
        sb_test::PrepareMixer(c.stereo);
        ASSERT_FALSE(music::LoadModule(platform::EmbeddedModuleSegment()));
        // Set before StartSequencer so that the tick length comes out as 100 frames; the counts in
        // the cases all rest on that, hence the assertion below.
        music::MixRate = 5000;
        music::StartSequencer();
        ASSERT_EQ(music::SamplesPerTick, 100);
        // Taken after StartSequencer, which has already started the first row and left a full tick
        // of 100 frames to mix, so only rows started by the steps are counted.
        const uint16_t rowsBefore = music::RowCounter;
        uint16_t offset = 0;
        for (uint16_t count : c.steps) {
            music::MixStep(offset, count);
            offset = static_cast<uint16_t>(offset + count);
        }
        EXPECT_EQ(music::RowCounter - rowsBefore, c.ticks);
        EXPECT_EQ(music::SamplesLeftInTick, c.framesLeftInTick);
    });
}

// The steps count bytes but ticks count frames, and a stereo frame takes two bytes: 150 + 150
// bytes are 75 + 75 frames, so one tick falls at 100 and 50 frames remain. The whole mono buffer
// is 4,096 frames: 40 ticks, then 96 frames into the next, which leaves 4.
INSTANTIATE_TEST_SUITE_P(Cases, MixStepTicks,
                         ::testing::Values(TickCase{"WithinOneTick", false, {60}, 0, 40},
                                           TickCase{"AcrossTwoBoundaries", false, {250}, 2, 50},
                                           TickCase{"AcrossSteps", false, {60, 60, 60}, 1, 20},
                                           // A step that ends on the boundary leaves the tick to the next step.
                                           TickCase{"EndingOnTheBoundary", false, {100}, 0, 0},
                                           TickCase{"TickAtTheNextStepsStart", false, {100, 4}, 1, 96},
                                           TickCase{"StereoCountsFrames", true, {400}, 1, 0},
                                           TickCase{"StereoAcrossSteps", true, {150, 150}, 1, 50},
                                           TickCase{"WholeBuffer", false, {4096}, 40, 4}),
                         [](const ::testing::TestParamInfo<TickCase>& info) { return info.param.name; });

// Each tick sees FramesMixed at the frames mixed before it, in whichever
// step it falls and however the steps divide the frames.
TEST(MixStep, EachTickSeesTheFramesMixedBeforeIt) {
    // Static so that the hook, a lambda without captures, can reach it; cleared because it would
    // otherwise keep its entries if the test ran again in the same process.
    static std::vector<uint32_t> seen;
    seen.clear();
    pc::Machine m(sb_test::WithModule(TickCountingModule()));
    m.Run([&] {
        sb_test::PrepareMixer(true);
        ASSERT_FALSE(music::LoadModule(platform::EmbeddedModuleSegment()));
        music::MixRate = 5000;
        // Installed before StartSequencer, which starts the first row itself; that row gives the 0
        // at the head of the expected list.
        music::RowStartHook = [] { seen.push_back(music::FramesMixed); };
        music::StartSequencer();
        music::MixStep(0, 500);   // 250 frames: ticks at 100 and 200
        music::MixStep(500, 2);   // 251
        music::MixStep(502, 98);  // 300, at the step's end: left to the next
        music::MixStep(600, 4);   // the tick at 300, then 302
        EXPECT_EQ(music::FramesMixed, 302u);
    });
    // At speed 1 each tick starts a row, so the hook's entries are the ticks' frame positions.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 100, 200, 300}));
}

}  // namespace
