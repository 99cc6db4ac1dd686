// The module's samples: sizes and loops the player can use, and sound that
// starts and ends in silence, loops without a seam, and reads silence (or
// the loop's continuation) where the mixer runs past a sample's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "assets/module/show_module.h"
#include "tests/assets/module/show_module_fixture.h"

namespace module_check {
namespace {

constexpr int Silence = 0x80;

// The image's byte at a file offset: the module, then its tail.
int ImageByte(uint32_t offset) {
    EXPECT_LT(offset, assets::ShowModuleSize + assets::ShowModuleTailSize);
    return assets::ShowModule[offset];
}

int Byte(const Instrument& sample, uint32_t index) { return ImageByte(sample.dataOffset + index); }

// The mixer plans a run to about 256 bytes past the end and can overshoot
// by up to one tick of output at the slowest tempo of the song.
uint32_t MixerOverrun() {
    int slowest = 255;
    for (const PlayedRow& row : ShowWalk().rows) slowest = std::min(slowest, row.tempo);
    const int ticksPerSecond = slowest * 50 / 125;
    return 256 + (ShowMixRate + ticksPerSecond - 1) / ticksPerSecond;
}

TEST(ShowSamples, AboutTwelvePlayableEightBitSamples) {
    const S3m& module = ShowS3m();
    EXPECT_GE(module.instrumentCount, 10);
    EXPECT_LE(module.instrumentCount, 14);
    for (int i = 0; i < module.instrumentCount; ++i) {
        const Instrument& sample = module.instruments[i];
        EXPECT_EQ(sample.type, 1) << "sample " << i;
        EXPECT_GT(sample.length, 0u) << "sample " << i;
        EXPECT_LT(sample.length, 65536u) << "sample " << i;
        EXPECT_EQ(sample.flags & 0x06, 0) << "sample " << i << " is stereo or 16-bit";
        EXPECT_EQ(sample.dataOffset % 16, 0u) << "sample " << i;
        EXPECT_LE(sample.dataOffset + sample.length, assets::ShowModuleSize) << "sample " << i;
        EXPECT_GT(sample.volume, 0) << "sample " << i;
        EXPECT_LE(sample.volume, 64) << "sample " << i;
        EXPECT_GE(sample.c2Speed, 1000u) << "sample " << i;
        EXPECT_LT(sample.c2Speed, 65536u) << "sample " << i;
        if (sample.Looped()) {
            EXPECT_LT(sample.loopStart, sample.loopEnd) << "sample " << i;
            EXPECT_LE(sample.loopEnd, sample.length) << "sample " << i;
        }
    }
}

TEST(ShowSamples, SomeSustainInLoopsAndSomeDecay) {
    int looped = 0;
    for (const Instrument& sample : ShowS3m().instruments) looped += sample.Looped();
    EXPECT_GE(looped, 3);
    EXPECT_GE(ShowS3m().instrumentCount - looped, 5);
}

TEST(ShowSamples, StartInSilenceAndUnloopedOnesEndInSilence) {
    for (int i = 0; i < ShowS3m().instrumentCount; ++i) {
        const Instrument& sample = ShowS3m().instruments[i];
        EXPECT_EQ(Byte(sample, 0), Silence) << "sample " << i;
        if (!sample.Looped()) { EXPECT_EQ(Byte(sample, sample.length - 1), Silence) << "sample " << i; }
    }
}

TEST(ShowSamples, LoopsJoinWithoutASeam) {
    for (int i = 0; i < ShowS3m().instrumentCount; ++i) {
        const Instrument& sample = ShowS3m().instruments[i];
        if (!sample.Looped()) continue;
        int largestStep = 0;
        for (uint32_t k = sample.loopStart + 1; k < sample.loopEnd; ++k) {
            largestStep = std::max(largestStep, std::abs(Byte(sample, k) - Byte(sample, k - 1)));
        }
        const int seam = std::abs(Byte(sample, sample.loopStart) - Byte(sample, sample.loopEnd - 1));
        EXPECT_LE(seam, largestStep) << "sample " << i;
    }
}

TEST(ShowSamples, MixerReadsSilenceOrTheLoopPastTheEnd) {
    const uint32_t overrun = MixerOverrun();
    for (int i = 0; i < ShowS3m().instrumentCount; ++i) {
        const Instrument& sample = ShowS3m().instruments[i];
        const uint32_t end = sample.Looped() ? sample.loopEnd : sample.length;
        const uint32_t loopLength = sample.loopEnd - sample.loopStart;
        for (uint32_t k = 0; k < overrun; ++k) {
            const int expected = sample.Looped() ? Byte(sample, sample.loopStart + k % loopLength) : Silence;
            ASSERT_EQ(Byte(sample, end + k), expected) << "sample " << i << ", byte " << k << " past its end";
        }
    }
}

}  // namespace
}  // namespace module_check
