/*
 * Exercises the watch that notices a show stuck waiting for a music row, and the message that
 * explains why the card is silent. The watch is fed one event, row and time per frame and keeps
 * the start of the current stretch between calls. The message is worked out from the menu's choice
 * in the `show` globals, the jumpers in `Options` and the interrupt controller's masks.
 */
#include "host/row_wait_watch.h"

#include <gtest/gtest.h>

#include "show/device_config.h"

namespace host {
namespace {

using pc::Second;

// Event 0 is followed by a wait for row 128; event 13 by a wait of frames.
constexpr int16_t BeforeRow128 = 0;
constexpr int16_t BeforeFrames = 13;

struct Frame {
    int16_t event;
    uint16_t row;
    pc::Time at;
};

// Only the last frame's answer counts; the earlier ones build up the watch's state.
bool StalledAtLast(const std::vector<Frame>& frames) {
    RowWaitWatch watch;
    bool stalled = false;
    for (const Frame& f : frames) stalled = watch.Stalled(f.event, f.row, f.at);
    return stalled;
}

TEST(RowWaitWatch, OnlyAWaitOnARowWithNoRowForTheLimitIsStalled) {
    // The limit is inclusive: one tick short of 30 seconds is not stalled, exactly 30 seconds is.
    EXPECT_FALSE(StalledAtLast({{BeforeRow128, 5, 0}, {BeforeRow128, 5, 30 * Second - 1}}));
    EXPECT_TRUE(StalledAtLast({{BeforeRow128, 5, 0}, {BeforeRow128, 5, 30 * Second}}));
    // Row 6 arrives at 20 s, so at 40 s only 20 seconds have passed without a new row.
    EXPECT_FALSE(StalledAtLast({{BeforeRow128, 5, 0}, {BeforeRow128, 6, 20 * Second}, {BeforeRow128, 6, 40 * Second}}))
        << "a new row starts the stretch again";
    EXPECT_FALSE(StalledAtLast({{BeforeFrames, 5, 0}, {BeforeFrames, 5, 60 * Second}})) << "a wait for frames ends";
    EXPECT_FALSE(StalledAtLast({{BeforeRow128, 128, 0}, {BeforeRow128, 128, 60 * Second}})) << "the row has come";
    // The row stands at 5 for 40 seconds, but the wait for a row begins at 20 s, so only 20 of
    // them count.
    EXPECT_FALSE(StalledAtLast({{BeforeFrames, 5, 0}, {BeforeRow128, 5, 20 * Second}, {BeforeRow128, 5, 40 * Second}}))
        << "the stretch starts with the wait";
}

struct ReasonCase {
    uint8_t deviceCode;
    uint16_t menuPort;
    uint8_t menuIrq;
    CardJumpers jumpers;
    uint8_t masterMask, slaveMask;
    const char* reason;
};

TEST(RowWaitWatch, TheReasonNamesWhatDiffersFromTheMenu) {
    // A set mask bit blocks its interrupt. The slave's bit 7 is IRQ 15, so 0x80 blocks that, and
    // 0x04 on the master blocks IRQ 2. On an AT, a card's IRQ 2 arrives as IRQ 9, the slave's bit
    // 1; 0xFD leaves just that bit clear, so the masks are not to blame in the last case.
    const ReasonCase cases[] = {
        {show::GravisUltrasound,
         0x240,
         5,
         {false, 0x240, 5},
         0,
         0,
         "the card did not answer at 240h, IRQ 5, where the menu named the Gravis UltraSound: none is installed "
         "(--gus none)"},
        {show::SoundBlasterPro,
         0x230,
         7,
         {true, 0x220, 7},
         0,
         0,
         "the card did not answer at 230h, IRQ 7, where the menu named the Sound Blaster Pro: it sits at 220h, IRQ 7 "
         "(--sb 220,7)"},
        {show::SoundBlaster,
         0x220,
         15,
         {true, 0x220, 15},
         0x00,
         0x80,
         "the Sound Blaster at 220h, IRQ 15 gets no interrupt: IRQ 15 stays masked at the interrupt controller"},
        {show::SoundBlaster,
         0x220,
         2,
         {true, 0x220, 2},
         0x04,
         0x00,
         "the Sound Blaster at 220h, IRQ 2 gets no interrupt: IRQ 2 stays masked at the interrupt controller"},
        {show::SoundBlaster,
         0x220,
         2,
         {true, 0x220, 2},
         0x00,
         0xFD,
         "the Sound Blaster at 220h, IRQ 2 stopped answering"},
    };
    for (const ReasonCase& c : cases) {
        // These are globals that outlive the test, so every case sets all three.
        show::DeviceCode = c.deviceCode;
        show::DevicePort = c.menuPort;
        show::DeviceIrq = c.menuIrq;
        Options options;
        (c.deviceCode == show::GravisUltrasound ? options.gus : options.sb) = c.jumpers;
        // A new controller for each case, so no mask carries over from the one before.
        pc::Pic pic;
        pic.Out(pc::Pic::MasterMaskPort, c.masterMask);
        pic.Out(pc::Pic::SlaveMaskPort, c.slaveMask);
        EXPECT_EQ(SilentCardReason(options, pic), c.reason);
    }
}

}  // namespace
}  // namespace host
