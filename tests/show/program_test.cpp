/*
 * Runs the complete program on an emulated machine and checks how it ends: return code, text mode,
 * timer vector and keys left in the buffer. Keys typed before the run answer the menu, while later
 * ones are pressed from the retrace observer, which watches FrameCounter. One test uses an image
 * too large for memory, so that the program stops before the menu.
 */
#include "show/program_main.h"

#include <gtest/gtest.h>

#include <string>

#include "display/frame_timer.h"
#include "pc/machine.h"

namespace show {
namespace {

// Runs the whole program, pressing `key` when FrameCounter reaches `frame`.
class ProgramTest : public ::testing::Test {
protected:
    // A nonzero endFrame adds a Space at that frame, for a first key that is not expected to end
    // the show.
    int RunWithKeyAt(uint16_t frame, pc::KeyPress key, uint16_t endFrame = 0) {
        // The arguments are captured by value because the machine keeps the observer after this
        // function has returned.
        machine.SetRetraceObserver([=, this](pc::Vga&) {
            const uint16_t now = display::FrameCounter;
            // Several retraces may see the same FrameCounter value, so the flag limits the key to
            // one press.
            if (now == frame && !pressed) {
                machine.PressKey(key);
                pressed = true;
            }
            if (endFrame && now == endFrame && !ended) {
                machine.PressKey(Space);
                ended = true;
            }
            lastFrame = now;
        });
        AnswerMenuWithNoSound();
        return machine.Run(ProgramMain);
    }
    void AnswerMenuWithNoSound() { machine.PressKey(pc::KeyPress{0x05, '4'}); }
    static constexpr pc::KeyPress Space{0x39, ' '};
    pc::Machine machine;
    bool pressed = false, ended = false;
    uint16_t lastFrame = 0;
};

TEST_F(ProgramTest, AKeyEndsTheShowWithTheTimerRemovedTextModeAndTheKeyStillBuffered) {
    pc::FarAddress biosTimer = 0;
    {
        pc::Machine fresh;
        // A machine that never ran the program supplies the timer vector to compare with.
        fresh.Run([&] { biosTimer = fresh.ReadVector(0x08); });
    }
    EXPECT_EQ(RunWithKeyAt(100, Space), 0);
    EXPECT_FALSE(machine.aborted());
    EXPECT_TRUE(machine.vga().textMode());
    EXPECT_EQ(machine.ReadVector(0x08), biosTimer);
    EXPECT_EQ(machine.pit().mode(), 3);
    // Mode 3 with a count of 65536 is the standard BIOS timer setting, about 18.2 ticks a second.
    EXPECT_EQ(machine.pit().reload(), 65536u);
    EXPECT_EQ(machine.keyboard().BufferedKeys(), 1);
    EXPECT_GE(lastFrame, 100);
    EXPECT_LE(lastFrame, 102) << "ends after the frame being rendered";
}

TEST_F(ProgramTest, ShiftCtrlOrAltAloneDoNotEndTheShow) {
    EXPECT_EQ(RunWithKeyAt(50, pc::KeyPress{0x2A, 0, true, 0x02}, 150), 0);
    EXPECT_GE(lastFrame, 150);
    // The one buffered key is the Space from frame 150; the shift press at frame 50 left none.
    EXPECT_EQ(machine.keyboard().BufferedKeys(), 1);
}

TEST_F(ProgramTest, AKeyTypedBeforeStartEndsTheShowAfterItsFirstFrame) {
    AnswerMenuWithNoSound();
    // The menu consumes the 4, and the Space behind it stays in the buffer for the show to find.
    machine.PressKey(Space);
    EXPECT_EQ(machine.Run(ProgramMain), 0);
    EXPECT_TRUE(machine.vga().textMode());
    EXPECT_EQ(machine.keyboard().BufferedKeys(), 1);
}

TEST_F(ProgramTest, TheProgramBlockIsCutToTheImageSoThatLaterBlocksLieBehindIt) {
    AnswerMenuWithNoSound();
    machine.PressKey(Space);
    ASSERT_EQ(machine.Run(ProgramMain), 0);
    const auto& blocks = machine.arena().blocks();
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].segment, pc::DosArena::ProgramSegment);
    EXPECT_EQ(blocks[0].paragraphs, machine.ImageParagraphs());
    EXPECT_TRUE(blocks[1].free);
}

// An image larger than the memory DOS has: the program says so and ends
// with return code 1 before the menu, installing nothing.
TEST(ProgramMemoryTest, ABlockThatCannotHoldTheImageEndsTheProgramWithReturnCodeOne) {
    pc::MachineConfig config;
    config.moduleImage.assign(700 * 1024, 0);
    pc::Machine machine(config);
    std::string console;
    machine.SetConsoleObserver([&](uint8_t c) { console += static_cast<char>(c); });
    const pc::FarAddress timer = [&] {
        pc::Machine fresh;
        pc::FarAddress vector = 0;
        fresh.Run([&] { vector = fresh.ReadVector(0x08); });
        return vector;
    }();
    // No menu answer is typed here, as the program has to end before asking for one.
    EXPECT_EQ(machine.Run(ProgramMain), 1);
    EXPECT_EQ(console, "Not enough free conventional memory to start trichrome.\r\n");
    EXPECT_EQ(machine.ReadVector(0x08), timer);
    EXPECT_TRUE(machine.vga().textMode());
}

TEST_F(ProgramTest, TwoRunsInOneProcessBehaveAlike) {
    EXPECT_EQ(RunWithKeyAt(60, Space), 0);
    const pc::Time first = machine.now();
    // Left set, this flag would keep the observer from pressing the key in the second run.
    pressed = false;
    EXPECT_EQ(RunWithKeyAt(60, Space), 0);
    // Equal end times need both the machine clock and the program's globals to start afresh with
    // each run.
    EXPECT_EQ(machine.now(), first);
}

}  // namespace
}  // namespace show
