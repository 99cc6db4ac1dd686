/*
 * Plays the whole show once without sound and checks when its events ran. The suite set-up
 * records, at each retrace, the first display frame on which every event number was seen, and the
 * tests only compare these shared results with the waits in ShowScript. Rows are converted at five
 * display frames each.
 */
#include "show/show_script.h"

#include <gtest/gtest.h>

#include <map>

#include "display/frame_timer.h"
#include "display/palette_fader.h"
#include "music/player_state.h"
#include "pc/machine.h"
#include "show/program_main.h"

namespace show {
namespace {

// The whole show without sound, with the display frame at which each event
// was first seen running.
class ShowScriptTest : public ::testing::Test {
protected:
    // Run once for the suite, since each test only reads the statics filled here.
    static void SetUpTestSuite() {
        pc::Machine machine;
        machine.SetRetraceObserver([&](pc::Vga&) {
            // Only the first sighting is stored; later retraces of the same event must not
            // overwrite it.
            if (!eventFrames.count(CurrentEvent)) eventFrames[CurrentEvent] = display::FrameCounter;
            lastFrame = display::FrameCounter;
            lastBrightness = display::Brightness;
        });
        machine.PressKey(pc::KeyPress{0x05, '4'});  // no sound
        returnCode = machine.Run(ProgramMain);
        endedInTextMode = machine.vga().textMode();
        finalDac = machine.vga().dac();
    }
    static inline std::map<int, uint16_t> eventFrames;
    static inline uint16_t lastFrame = 0;
    static inline int16_t lastBrightness = 0;
    static inline int returnCode = -1;
    static inline bool endedInTextMode = false;
    static inline std::array<uint8_t, 768> finalDac{};
};

TEST_F(ShowScriptTest, TheWholeShowRunsToItsEndAndExitsWithZero) {
    EXPECT_EQ(returnCode, 0);
    EXPECT_TRUE(endedInTextMode);
    EXPECT_EQ(eventFrames.size(), static_cast<size_t>(ShowEventCount) + 1);  // and -1 before the first
    // Row 2162 at one row per five display frames, and one frame more.
    EXPECT_NEAR(lastFrame, 2162 * 5, 3);
}

TEST_F(ShowScriptTest, RowEventsRunAtTheFrameTheNoSoundRowClockImplies) {
    for (int i = 1; i < ShowEventCount; ++i) {
        const ShowEvent& e = ShowScript[i];
        // An event with a smaller limit than its predecessor may be due already when its turn
        // comes, so its row does not give its frame.
        if (e.wait != WaitKind::Row || e.until < ShowScript[i - 1].until) continue;
        EXPECT_NEAR(eventFrames[i], 5 * e.until, 2) << "event " << i;
    }
}

TEST_F(ShowScriptTest, FrameEventsRunAfterTheirCount) {
    for (int i = 14; i <= 17; ++i) {
        // The wait counts from the start of the previous event, hence the difference between
        // neighbours.
        const int waited = eventFrames[i] - eventFrames[i - 1];
        EXPECT_GE(waited, ShowScript[i].until) << "event " << i;
        EXPECT_LE(waited, ShowScript[i].until + 2) << "event " << i;
    }
}

TEST_F(ShowScriptTest, TheLastEventsRunOneFrameApart) {
    EXPECT_LE(eventFrames[20] - eventFrames[19], 2) << "row 2108 has long passed";
}

}  // namespace
}  // namespace show
