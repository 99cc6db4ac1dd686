#include "music/sb/channel_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "music/channel_state.h"
#include "pc/machine.h"
#include "platform/memory.h"
#include "tests/music/sb/sb_fixture.h"

namespace {

using music::ChannelState;
using music::MixBuffer;
using sb_test::TestChannel;

constexpr uint16_t SampleSegment = 0x5000;

// Bytes that tell their position: 26 sample bytes, then the bytes that
// follow the sample in memory, all different from their neighbours.
std::vector<uint8_t> CountingBytes(int count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// The sum that a byte at volume 64 leaves on the zero level.
uint16_t SumOf(uint8_t byte) { return static_cast<uint16_t>(1024 + byte - 128); }

class ChannelMixer : public ::testing::Test {
protected:
    // Runs `body` with the mixer prepared and the counting bytes at the
    // sample segment.
    void Run(const std::function<void()>& body, bool stereo = false) {
        machine.Run([&] {
            sb_test::PrepareMixer(stereo);
            sb_test::PlaceBytes(SampleSegment, memory);
            for (uint16_t& sum : MixBuffer) sum = 1024;
            body();
        });
    }

    // The sums of frames [from, from + count) say that they played the
    // bytes at positions [position, position + count).
    void ExpectPlayed(int from, int count, int position) {
        for (int k = 0; k < count; ++k) {
            ASSERT_EQ(MixBuffer[from + k], SumOf(memory[static_cast<size_t>(position + k)]))
                << "frame " << from + k << " should play position " << position + k;
        }
    }

    void ExpectSilent(int from, int count) {
        for (int k = from; k < from + count; ++k) ASSERT_EQ(MixBuffer[k], 1024) << "frame " << k;
    }

    pc::Machine machine;
    std::vector<uint8_t> memory = CountingBytes(4000);
};

TEST_F(ChannelMixer, UnloopedSampleRunsPastItsEndThenStops) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 26});
        music::MixChannels(0, 400);
        // One run of min(400, (26 + 256) / 1) frames, then the end test.
        ExpectPlayed(0, 282, 0);
        ExpectSilent(282, 118);
        EXPECT_EQ(ChannelState.Playing[0], 0);
        EXPECT_EQ(ChannelState.Position[0], 282);
    });
}

TEST_F(ChannelMixer, LoopedSampleComesBackByWholeLoopLengths) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 26, .loopStart = 8, .loopEnd = 26});
        music::MixChannels(0, 400);
        ExpectPlayed(0, 282, 0);
        ExpectPlayed(282, 118, 12);  // 282 less 15 loops of 18
        EXPECT_EQ(ChannelState.Playing[0], 1);
        EXPECT_EQ(ChannelState.Position[0], 22);  // 130 less 6 loops
    });
}

TEST_F(ChannelMixer, StepBelowOneIsASingleRunWhateverTheEnd) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 26, .step = 0x8000});
        music::MixChannels(0, 400);
        for (int k = 0; k < 400; ++k) ASSERT_EQ(MixBuffer[k], SumOf(memory[static_cast<size_t>(k / 2)])) << k;
        EXPECT_EQ(ChannelState.Playing[0], 0);
        EXPECT_EQ(ChannelState.Position[0], 200);
        EXPECT_EQ(ChannelState.PositionFraction[0], 0);
    });
}

TEST_F(ChannelMixer, FractionCarriesIntoThePosition) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 2000, .loopStart = 0, .loopEnd = 2000, .step = 0x18000});
        music::MixChannels(0, 4);
        EXPECT_EQ(MixBuffer[0], SumOf(memory[0]));
        EXPECT_EQ(MixBuffer[1], SumOf(memory[1]));
        EXPECT_EQ(MixBuffer[2], SumOf(memory[3]));
        EXPECT_EQ(MixBuffer[3], SumOf(memory[4]));
        EXPECT_EQ(ChannelState.Position[0], 6);
        EXPECT_EQ(ChannelState.PositionFraction[0], 0);
    });
}

TEST_F(ChannelMixer, BlocksAreSplitInto1024FramePiecesThatReadPastTheLoopEnd) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 1000, .loopStart = 0, .loopEnd = 1000});
        music::MixChannels(0, 3000);
        ExpectPlayed(0, 1024, 0);      // the first piece's run passes the loop end
        ExpectPlayed(1024, 1024, 24);  // the next piece goes on where it ended
        ExpectPlayed(2048, 952, 48);
        EXPECT_EQ(ChannelState.Position[0], 0);  // 1000 reached at the last frame, brought back
    });
}

TEST_F(ChannelMixer, VolumeZeroAddsNothingButMovesOn) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 1000, .loopStart = 0, .loopEnd = 1000, .volume = 0});
        music::MixChannels(0, 300);
        ExpectSilent(0, 300);
        EXPECT_EQ(ChannelState.Position[0], 300);
    });
}

TEST_F(ChannelMixer, VolumeAboveTheTablesPlaysAsFullVolume) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 1000, .loopStart = 0, .loopEnd = 1000, .volume = 200});
        music::MixChannels(0, 100);
        ExpectPlayed(0, 100, 0);
    });
}

TEST_F(ChannelMixer, ChannelsThatAreNotBothEnabledAndPlayingAreSkippedAndStopped) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 1000, .loopEnd = 1000});
        sb_test::SetChannel(1, TestChannel{.length = 1000, .loopEnd = 1000});
        ChannelState.Enabled[0] = 0;
        ChannelState.Playing[1] = 0;
        music::MixChannels(0, 100);
        ExpectSilent(0, 100);
        EXPECT_EQ(ChannelState.Playing[0], 0);
        EXPECT_EQ(ChannelState.Position[0], 0);
        EXPECT_EQ(ChannelState.Position[1], 0);
    });
}

TEST_F(ChannelMixer, StereoPutsEachChannelOnItsSide) {
    Run(
        [&] {
            sb_test::SetChannel(0, TestChannel{.length = 1000, .loopEnd = 1000, .panSide = 0});
            sb_test::SetChannel(
                1, TestChannel{.sampleSegment = SampleSegment + 1, .length = 1000, .loopEnd = 1000, .panSide = 1});
            music::MixChannels(10, 50);
            for (int k = 0; k < 20; ++k) ASSERT_EQ(MixBuffer[k], 1024) << "before the cursor";
            for (int frame = 0; frame < 50; ++frame) {
                ASSERT_EQ(MixBuffer[20 + 2 * frame], SumOf(memory[static_cast<size_t>(frame)])) << frame;
                ASSERT_EQ(MixBuffer[21 + 2 * frame], SumOf(memory[static_cast<size_t>(16 + frame)])) << frame;
            }
            EXPECT_EQ(MixBuffer[120], 1024);
        },
        true);
}

TEST_F(ChannelMixer, StepLongerThanTheMarginStillAdvances) {
    Run([&] {
        sb_test::SetChannel(0, TestChannel{.length = 10, .loopStart = 0, .loopEnd = 10, .step = 300u << 16});
        music::MixChannels(0, 5);
        // Every run is one frame: 300 is past the end and comes back to 0.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(MixBuffer[k], SumOf(memory[0])) << k;
        EXPECT_EQ(ChannelState.Position[0], 0);
        EXPECT_EQ(ChannelState.Playing[0], 1);
    });
}

TEST_F(ChannelMixer, PositionWrapsWithinTheSamplesSegment) {
    Run([&] {
        const uint16_t segment = 0x6000;
        sb_test::PlaceBytes(segment, CountingBytes(16));                        // what offsets 0.. hold
        sb_test::PlaceBytes(segment + 0x1000, std::vector<uint8_t>(16, 0x00));  // the next 64 KiB: never read
        for (uint16_t offset = 0xFFF8; offset != 0; ++offset) platform::WriteFar8({segment, offset}, 0xF0);
        sb_test::SetChannel(0, TestChannel{.sampleSegment = segment, .length = 0xFFFF});
        ChannelState.Position[0] = 0xFFF8;
        music::MixChannels(0, 20);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(MixBuffer[k], SumOf(0xF0)) << k;
        ExpectPlayed(8, 12, 0);
        EXPECT_EQ(ChannelState.Position[0], 12);
    });
}

// A run ends up to 256 bytes past the end; with the end near 64 KiB that
// carries the 16-bit position round to the segment's start, which still
// counts as past the end.
TEST_F(ChannelMixer, RunPastTheLastOffsetHasReachedTheEnd) {
    struct Case {
        const char* name;
        uint16_t loopStart;
        uint16_t loopEnd;
        int playsFrom;  // after the run: -1 for silence
    };
    const Case cases[] = {
        {"one-shot", 0, 0, -1},
        {"looped 32768..65535", 32768, 0xFFFF, 0xFF00 + 511 - 32767},
    };
    // The first half one level, the second half bytes that tell their position.
    memory = CountingBytes(0x10000);
    std::fill(memory.begin(), memory.begin() + 0x8000, uint8_t{0x10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&] {
            sb_test::SetChannel(0, TestChannel{.length = 0xFFFF, .loopStart = c.loopStart, .loopEnd = c.loopEnd});
            ChannelState.Position[0] = 0xFF00;
            music::MixChannels(0, 1000);
            // One run of 0xFF + 256 frames, the last 255 of them read at 0 on.
            ExpectPlayed(0, 256, 0xFF00);
            if (c.playsFrom < 0) {
                ExpectSilent(511, 489);
                EXPECT_EQ(ChannelState.Playing[0], 0);
            } else {
                ExpectPlayed(511, 489, c.playsFrom);
                EXPECT_EQ(ChannelState.Playing[0], 1);
                EXPECT_EQ(ChannelState.Position[0], c.playsFrom + 489);
            }
        });
    }
}

TEST_F(ChannelMixer, LoopThatNeverComesBackBelowItsEndEndsTheSample) {
    Run([&] {
        // Loop start 3 beyond loop end 1: each "loop" moves the odd position
        // on by 2, so it never gets below 1.
        sb_test::SetChannel(0, TestChannel{.length = 100, .loopStart = 3, .loopEnd = 1});
        music::MixChannels(0, 300);
        ExpectPlayed(0, 257, 0);
        ExpectSilent(257, 43);
        EXPECT_EQ(ChannelState.Playing[0], 0);
    });
}

}  // namespace
