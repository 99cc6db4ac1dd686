// Our mixer has no volume ramping: wherever a channel's gain changes at
// once, the output steps by the sound times the change. The song keeps every
// such step small: notes glide into each other or fade out before the next
// note cuts them, and the drums have died away by their next hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/assets/module/note_cuts.h"
#include "tests/assets/module/openmpt_render.h"
#include "tests/assets/module/show_module_fixture.h"

namespace module_check {
namespace {

// The largest step allowed, in our mixer's sum: about three steps of the
// mono output byte (2.7 sums each at the default amplification), four of a
// stereo side's (1.9), and 2.3 % of the range before clipping (341), 33 dB
// down. A step this small falls where the next note starts and is masked
// by it; a note cut at full loudness steps by 40 to 60.
constexpr double AudibleStep = 8;

std::vector<GainStep> Measure(const std::vector<uint8_t>& bytes, int rows) {
    std::string error;
    const S3m module = ReadS3m(bytes.data(), bytes.size(), error);
    EXPECT_EQ(error, "");
    return MeasureGainSteps(bytes, module, WalkSong(module, ShowMixRate, rows), ShowMixRate);
}

TEST(GainSteps, MeasureCutsAndSlidesOfAKnownTone) {
    // A square wave of +-100 at full volume, cut by a new note on row 4;
    // D08 on rows 6 and 7 steps three times before row 8 cuts it again.
    const std::vector<uint8_t> note = {0x20, 0x40, 1}, slide = {0x80, 4, 0x08};
    const std::vector<uint8_t> module =
        SquareWaveModule(ShowModuleBytes(), ShowMixRate, {note, {}, {}, {}, note, {}, slide, slide, note});
    struct Expected {
        int row, tick;
        bool cut;
        int before, after;
        double sum;
    };
    const Expected expected[] = {
        {4, 0, true, 64, 0, 100},    {6, 2, false, 64, 56, 12.5}, {7, 0, false, 56, 48, 12.5},
        {7, 2, false, 48, 40, 12.5}, {8, 0, true, 40, 0, 62.5},
    };
    const std::vector<GainStep> steps = Measure(module, 10);
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) {
        const GainChange& change = steps[i].change;
        EXPECT_EQ(change.playedRow, expected[i].row) << i;
        EXPECT_EQ(change.tick, expected[i].tick) << i;
        EXPECT_EQ(change.cut, expected[i].cut) << i;
        EXPECT_EQ(change.before, expected[i].before) << i;
        EXPECT_EQ(change.after, expected[i].after) << i;
        EXPECT_NEAR(steps[i].sum, expected[i].sum, expected[i].sum * 0.03) << i;
    }
}

TEST(ShowModuleClicks, NoChannelCutsOrStepsANoteAudibly) {
    const std::vector<GainStep> steps = Measure(ShowModuleBytes(), 100000);
    std::map<int, GainStep> worst;
    std::map<int, int> cuts;
    for (const GainStep& step : steps) {
        const int channel = step.change.channel;
        cuts[channel] += step.change.cut;
        if (!worst.count(channel) || step.sum > worst[channel].sum) worst[channel] = step;
    }
    for (int channel = 0; channel < 8; ++channel) {
        ASSERT_TRUE(worst.count(channel)) << "channel " << channel << " never changes its gain";
        const GainChange& change = worst[channel].change;
        const PlayedRow& row = ShowWalk().rows[change.playedRow];
        EXPECT_LT(worst[channel].sum, AudibleStep)
            << "channel " << channel << (change.cut ? ": a cut" : ": a step") << " of volume " << change.before
            << " to " << change.after << " on instrument " << change.instrument << " at order " << row.order << " row "
            << row.row << ", tick " << change.tick;
    }
    // The drums, the bass, the lead and the arpeggios all restart notes often.
    for (int channel : {0, 1, 2, 3, 5}) EXPECT_GT(cuts[channel], 100) << "channel " << channel;
}

}  // namespace
}  // namespace module_check
