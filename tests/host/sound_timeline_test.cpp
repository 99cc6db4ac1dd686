// The card's sound on the emulated clock: the lead-in before its first
// frame, a pause held at its last level, frames before the start dropped,
// a change of rate, and the rates as fractions.
#include "host/video/sound_timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

constexpr SoundRate TenKilohertz{10000, 1};
constexpr pc::Time Frame = 100 * pc::Microsecond;  // at 10 kHz

// Frames numbered from `first` (one channel).
std::vector<int16_t> Numbered(int16_t first, int count) {
    std::vector<int16_t> v;
    for (int i = 0; i < count; ++i) v.push_back(static_cast<int16_t>(first + i));
    return v;
}

TEST(SoundTimeline, PlacesEachBatchWhereTheClockSaysItSounds) {
    struct Case {
        const char* what;
        pc::Time firstNewest;   // when the first batch's newest frame sounds
        pc::Time secondNewest;  // and the second's
        std::vector<int16_t> track;
        int64_t leadIn, held, dropped;
    };
    const std::vector<int16_t> silence3(3, 0);
    const Case cases[] = {
        // Frames 1..4, then 5..8 sounding right after them.
        {"from the reset on", 3 * Frame, 7 * Frame, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, 0},
        {"silent before the card's first frame", 6 * Frame, 10 * Frame, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 0, 0},
        // The card stopped for two frames' time: its last level is held.
        {"a pause held", 3 * Frame, 9 * Frame, {1, 2, 3, 4, 4, 4, 5, 6, 7, 8}, 0, 2, 0},
        // Frames that would sound before the reset are not there.
        {"before the start", 1 * Frame, 5 * Frame, {3, 4, 5, 6, 7, 8}, 0, 0, 2},
        // The second batch claims to begin where the first already is.
        {"an overlap", 3 * Frame, 6 * Frame, {1, 2, 3, 4, 6, 7, 8}, 0, 0, 1},
        // Less than half a frame off the grid is on it.
        {"to the nearest frame", 3 * Frame + Frame / 3, 7 * Frame - Frame / 3, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SoundTimeline timeline(1);
        std::vector<int16_t> track;
        const std::vector<int16_t> a = Numbered(1, 4), b = Numbered(5, 4);
        timeline.Place(a.data(), 4, TenKilohertz, c.firstNewest, track);
        timeline.Place(b.data(), 4, TenKilohertz, c.secondNewest, track);
        EXPECT_EQ(track, c.track) << c.what;
        EXPECT_EQ(timeline.leadInFrames(), c.leadIn) << c.what;
        EXPECT_EQ(timeline.heldFrames(), c.held) << c.what;
        EXPECT_EQ(timeline.droppedFrames(), c.dropped) << c.what;
    }
}

TEST(SoundTimeline, KeepsStereoFramesWhole) {
    SoundTimeline timeline(2);
    std::vector<int16_t> track;
    const std::vector<int16_t> a{1, -1, 2, -2}, b{3, -3};
    timeline.Place(a.data(), 2, TenKilohertz, 2 * Frame, track);  // frames 1 and 2
    timeline.Place(b.data(), 1, TenKilohertz, 4 * Frame, track);  // frame 4: frame 3 held
    EXPECT_EQ(track, (std::vector<int16_t>{0, 0, 1, -1, 2, -2, 2, -2, 3, -3}));
}

// The GUS starts at 44,100 Hz and goes to 38,587.5 when the program sets
// its voices: the track goes on from the same moment at the new rate.
TEST(SoundTimeline, ARateChangeCarriesOnFromTheSameMoment) {
    SoundTimeline timeline(1);
    std::vector<int16_t> track;
    const std::vector<int16_t> a = Numbered(1, 100), b = Numbered(101, 50);
    timeline.Place(a.data(), 100, SoundRate{20000, 1}, 99 * 50 * pc::Microsecond, track);  // 0 to 4.95 ms
    // At 10 kHz the track has reached 5 ms: frame 50 next.
    timeline.Place(b.data(), 50, TenKilohertz, 99 * Frame, track);  // frames 50 to 99
    EXPECT_EQ(track.size(), 150u);
    EXPECT_EQ(timeline.heldFrames(), 0);
    EXPECT_EQ(timeline.droppedFrames(), 0);
}

TEST(SoundTimeline, RatesAreExactFractions) {
    EXPECT_EQ(SoundRateOf(20000.0), (SoundRate{20000, 1}));
    EXPECT_EQ(SoundRateOf(617400.0 / 16), (SoundRate{77175, 2}));  // the GUS with 16 voices
    EXPECT_EQ(SoundRateOf(1e6 / (256 - 206) / 2), (SoundRate{10000, 1}));
}

}  // namespace
}  // namespace host
