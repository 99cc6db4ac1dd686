/*
 * Checks how the waiting calls of the show render frames and how scene motion keeps pace with the
 * display. Time passes inside machine.Run, where the frame timer advances FrameCounter; waits end
 * on that counter or on the music row. The counters are globals, so tests measure differences or
 * set the values they need first.
 */
#include "show/frame_loop.h"

#include <gtest/gtest.h>

#include "display/frame_timer.h"
#include "display/video_mode.h"
#include "effects/floor.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "pc/machine.h"

namespace show {
namespace {

class FrameLoopTest : public ::testing::Test {
protected:
    // The video mode and the frame timer are set up before the body, because waits finish only as
    // the timer's counters advance.
    template <typename F>
    void Showing(F&& body) {
        machine.Run([&] {
            display::SetVideoMode();
            display::InstallFrameTimer();
            body();
        });
    }
    pc::Machine machine;
};

TEST_F(FrameLoopTest, WaitFramesZeroRendersExactlyOneFrame) {
    Showing([&] {
        const uint32_t before = display::PresentedFrames;
        WaitFrames(0);
        EXPECT_EQ(display::PresentedFrames, before + 1);
    });
}

TEST_F(FrameLoopTest, WaitRowAtOrBelowTheRowCounterRendersExactlyOneFrame) {
    Showing([&] {
        music::RowCounter = 10;
        // One row already passed and one just reached: neither needs waiting, yet a frame is still
        // drawn.
        for (uint16_t row : {0, 10}) {
            const uint32_t before = display::PresentedFrames;
            WaitRow(row);
            EXPECT_EQ(display::PresentedFrames, before + 1);
        }
    });
}

TEST_F(FrameLoopTest, WaitFramesReturnsOnceTheDisplayFramesHavePassed) {
    Showing([&] {
        const uint16_t start = display::FrameCounter;
        WaitFrames(50);
        // The 16-bit cast keeps the difference right when FrameCounter wraps past 65535.
        EXPECT_GE(static_cast<uint16_t>(display::FrameCounter - start), 50);
        EXPECT_LE(static_cast<uint16_t>(display::FrameCounter - start), 52);
    });
}

TEST_F(FrameLoopTest, WaitRowFollowsTheNoSoundRowClock) {
    Showing([&] {
        music::MusicDisabled = true;
        const uint16_t start = display::FrameCounter;
        WaitRow(20);
        EXPECT_EQ(music::RowCounter, 20);
        // Without sound a row lasts five display frames, so 20 rows take 100.
        EXPECT_NEAR(static_cast<uint16_t>(display::FrameCounter - start), 100, 2);
    });
}

TEST_F(FrameLoopTest, TheStepperCatchesUpEveryDisplayFrameThatPassed) {
    machine.Run([&] {
        display::AnimationBacklog = 3;
        effects::FloorAngle = 100;
        effects::FloorPosition.x = 0;
        // A backlog of 3 makes three steps: the angle drops by 2 each time, 100 to 94, and x grows
        // by 0x8000 each time, to 0x18000.
        AnimationStepper();
        EXPECT_EQ(display::AnimationBacklog, 0);
        EXPECT_EQ(effects::FloorAngle, 94);
        EXPECT_EQ(effects::FloorPosition.x, 0x18000);
        AnimationStepper();
        EXPECT_EQ(effects::FloorAngle, 94) << "no step without a display frame";
    });
}

TEST_F(FrameLoopTest, SceneMotionKeepsToTheDisplayRate) {
    Showing([&] {
        WaitFrames(1);
        const uint16_t angle = effects::FloorAngle;
        const uint16_t start = display::FrameCounter;
        WaitFrames(100);
        const uint16_t passed = static_cast<uint16_t>(display::FrameCounter - start);
        EXPECT_EQ(static_cast<uint16_t>(angle - effects::FloorAngle), 2 * passed + 2 * display::AnimationBacklog);
    });
}

}  // namespace
}  // namespace show
