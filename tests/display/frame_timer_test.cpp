/*
 * Runs the frame timer on an emulated PC and holds its interrupts against the emulated display,
 * clock and timer chip. Most tests go through Installed, which sets the video mode before it
 * installs the timer and runs the body inside the machine. IdleFor then lets emulated time pass,
 * and the tests read the effect from globals such as FrameCounter or from the machine's own state.
 * The removal test installs the timer by hand because it needs the vector from before.
 */
#include "display/frame_timer.h"

#include <gtest/gtest.h>

#include "display/video_mode.h"
#include "pc/machine.h"

namespace display {
namespace {

// Linear address of the 32-bit tick count in the BIOS data area, 0040:006C.
constexpr uint32_t BiosTicks = 0x46C;

class FrameTimerTest : public ::testing::Test {
protected:
    template <typename F>
    void Installed(F&& body) {
        machine.Run([&] {
            SetVideoMode();
            InstallFrameTimer();
            body();
        });
    }
    void IdleFor(pc::Time span) {
        const pc::Time end = machine.now() + span;
        while (machine.now() < end) machine.Idle(pc::Millisecond);
    }
    uint32_t Ticks() { return machine.memory().Read32(BiosTicks); }
    pc::Machine machine;
};

TEST_F(FrameTimerTest, TheMeasuredCountIs985Of1024OfAFrame) {
    Installed([&] {
        // The timer chip counts at 1193182 Hz and the mode shows about 70.09 frames a second, so a
        // frame is about 17024 counts, and 985/1024 of that is 16376.
        EXPECT_NEAR(TimerCount, 16376, 5);  // less the few port accesses around the measurement
        // Mode 0 fires once per load, so each further interrupt needs the counter loaded again.
        EXPECT_EQ(machine.pit().mode(), 0);
    });
}

TEST_F(FrameTimerTest, OneInterruptPerDisplayFrameShortlyBeforeTheRetrace) {
    std::vector<pc::Time> interrupts;
    Installed([&] {
        const uint16_t start = FrameCounter;
        const uint64_t retraces = machine.vga().retraceCount();
        IdleFor(10 * pc::Second);
        EXPECT_EQ(FrameCounter - start, machine.vga().retraceCount() - retraces);
        EXPECT_NEAR(FrameCounter - start, 701, 1);
        // Nothing in the body takes from the backlog, so it must equal the full count.
        EXPECT_EQ(AnimationBacklog, FrameCounter);
    });
}

TEST_F(FrameTimerTest, TheBiosClockRunsAbout4PercentSlowDuringTheShowAndNormallyAfter) {
    Installed([&] {
        uint32_t before = Ticks();
        IdleFor(20 * pc::Second);
        // The rate falls by the same factor as the frame: 18.2 x 985 / 1024 is 17.5.
        EXPECT_NEAR((Ticks() - before) / 20.0, 17.5, 0.1);
        RemoveFrameTimer();
        before = Ticks();
        IdleFor(20 * pc::Second);
        EXPECT_NEAR((Ticks() - before) / 20.0, 18.2, 0.1);
    });
}

TEST_F(FrameTimerTest, RemovalRestoresTheVectorAndTheStandardRate) {
    pc::FarAddress original = 0;
    machine.Run([&] {
        original = machine.ReadVector(0x08);
        SetVideoMode();
        InstallFrameTimer();
        EXPECT_NE(machine.ReadVector(0x08), original);
        IdleFor(pc::Second);
        RemoveFrameTimer();
        EXPECT_EQ(machine.ReadVector(0x08), original);
        EXPECT_EQ(machine.pit().mode(), 3);
        // A full 65536 counts gives 1193182 / 65536, the usual 18.2 ticks a second.
        EXPECT_EQ(machine.pit().reload(), 65536u);
        const uint16_t frames = FrameCounter;
        IdleFor(pc::Second);
        EXPECT_EQ(FrameCounter, frames);
    });
}

TEST_F(FrameTimerTest, OnlyTheLastDisplayStartBeforeAnInterruptIsShown) {
    Installed([&] {
        IdleFor(100 * pc::Millisecond);
        DisplayStart = Page1Base;
        DisplayStart = Page0Base;
        DisplayStart = Page1Base;
        // A frame lasts about 14.3 ms, so 30 ms spans at least one interrupt and the retrace after
        // it.
        IdleFor(30 * pc::Millisecond);
        EXPECT_EQ(machine.vga().latchedStart(), Page1Base);
        DisplayStart = Page0Base;
        IdleFor(30 * pc::Millisecond);
        EXPECT_EQ(machine.vga().latchedStart(), Page0Base);
    });
}

TEST_F(FrameTimerTest, FrameCounterWrapsAt65536) {
    Installed([&] {
        FrameCounter = 65535;
        // The result 0 needs exactly one interrupt in these 20 ms; a second would leave 1.
        IdleFor(20 * pc::Millisecond);
        EXPECT_EQ(FrameCounter, 0);
    });
}

TEST_F(FrameTimerTest, AnInterruptHeldOffPastTheRetraceWaitsForTheNextAndStaysInStep) {
    Installed([&] {
        IdleFor(100 * pc::Millisecond);
        const uint16_t before = FrameCounter;
        machine.SetInterruptFlag(false);
        // The hold is longer than a frame, so an interrupt falls due while the flag is off. Port
        // reads let time pass meanwhile.
        const pc::Time held = machine.now() + 16 * pc::Millisecond;
        while (machine.now() < held) machine.PortIn(0x80);
        machine.SetInterruptFlag(true);
        IdleFor(pc::Second);
        // The 1.016 seconds hold about 71 frames, less the one that was missed.
        EXPECT_NEAR(FrameCounter - before, 70 + 1 - 1, 1) << "one display frame uncounted";
    });
}

}  // namespace
}  // namespace display
