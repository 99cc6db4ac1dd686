/*
 * Keeps PIT channel 0 in step with the display. InstallFrameTimer measures a frame; each interrupt
 * then sends DisplayStart to the CRTC, waits for the retrace, arms the next one-shot and runs
 * PerFrameRoutine. A mode 0 count runs out once, so the timer goes on only because
 * FrameTimerInterrupt writes it again. RemoveFrameTimer needs the handler that InstallFrameTimer
 * saved.
 */
#include "display/frame_timer.h"

#include "display/palette_fader.h"
#include "display/video_mode.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/program_data.h"
#include "platform/vga.h"

namespace display {

PROGRAM_STATE volatile uint16_t FrameCounter;
PROGRAM_STATE volatile uint16_t AnimationBacklog;
PROGRAM_STATE uint16_t TimerCount;
PROGRAM_STATE uint16_t ChainAccumulator;
PROGRAM_STATE platform::FarAddress PreviousTimerHandler;

namespace {

constexpr uint8_t TimerVector = 0x08;
constexpr uint8_t SquareWaveControl = 0x36;  // channel 0, low then high byte, mode 3
constexpr uint8_t OneShotControl = 0x30;     // channel 0, low then high byte, mode 0
constexpr uint8_t LatchControl = 0x00;
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint8_t RetraceBit = 0x08;
constexpr uint8_t StartAddressHigh = 0x0C, StartAddressLow = 0x0D;

// Waits out a retrace already under way first; otherwise a call in the middle of one would not
// measure from its start.
void WaitForRetraceStart() {
    while (platform::VgaInputStatus1() & RetraceBit) {}
    WaitForRetrace();
}

void WriteCount(uint16_t count) {
    platform::PitWriteChannel0(static_cast<uint8_t>(count));
    platform::PitWriteChannel0(static_cast<uint8_t>(count >> 8));
}

void StartStandardRate() {
    platform::PitControl(SquareWaveControl);
    WriteCount(0);  // 65,536
}

}  // namespace

// Interrupts go off before the vector changes: a BIOS tick right after the
// change would run the frame timer before TimerCount is measured.
void InstallFrameTimer() {
    PreviousTimerHandler = platform::ReadInterruptVector(TimerVector);
    const platform::FarAddress handler = platform::HandlerAddress(FrameTimerInterrupt);
    platform::DisableInterrupts();
    platform::WriteInterruptVector(TimerVector, handler);
    WaitForRetraceStart();
    StartStandardRate();
    WaitForRetraceStart();
    platform::PitControl(LatchControl);
    const uint16_t low = platform::PitReadChannel0();
    const uint16_t latched = static_cast<uint16_t>(low | platform::PitReadChannel0() << 8);
    // The square wave counts by two: 65,536 - L is twice one frame's clocks.
    const uint32_t twiceFrame = (65536u - latched) % 65536u;
    // 985/2048 of the doubled count is 985/1024 of a frame. At 70 Hz a frame is about 17,025
    // clocks: 34,050 * 985 / 2048 = 16,376, some 650 clocks before the retrace.
    TimerCount = static_cast<uint16_t>(twiceFrame * 985u / 2048u);
    WaitForRetraceStart();
    platform::PitControl(OneShotControl);
    WriteCount(TimerCount);
    ChainAccumulator = 0;
    platform::EnableInterrupts();
}

void FrameTimerInterrupt() {
    platform::PicMasterCommand(EndOfInterrupt);
    FrameCounter = static_cast<uint16_t>(FrameCounter + 1);
    const uint16_t start = DisplayStart;
    // The index goes in the low byte, the value in the high byte: start 0x1234 gives 0x120C, then
    // 0x340D.
    platform::VgaCrtcWrite(static_cast<uint16_t>((start & 0xFF00) | StartAddressHigh));
    platform::VgaCrtcWrite(static_cast<uint16_t>((start & 0x00FF) << 8 | StartAddressLow));
    WaitForRetrace();
    platform::PitControl(OneShotControl);
    WriteCount(TimerCount);
    AnimationBacklog = static_cast<uint16_t>(AnimationBacklog + 1);
    PerFrameRoutine();
    // The carry out of 16 bits marks 65,536 clocks, one BIOS tick. With TimerCount 16,376 the
    // fifth sum is 81,880: it chains and keeps 16,344.
    const uint32_t sum = uint32_t{ChainAccumulator} + TimerCount;
    ChainAccumulator = static_cast<uint16_t>(sum);
    if (sum > 0xFFFF) platform::ChainInterrupt(PreviousTimerHandler);
}

void RemoveFrameTimer() {
    // The vector goes back before the rate, since a late FrameTimerInterrupt would put channel 0
    // into one-shot mode again.
    platform::DisableInterrupts();
    platform::WriteInterruptVector(TimerVector, PreviousTimerHandler);
    platform::EnableInterrupts();
    WaitForRetraceStart();
    StartStandardRate();
    WaitForRetraceStart();
}

}  // namespace display
