#include "music/driver_state.h"
#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "music/gus/gus_registers.h"
#include "music/interrupt_slot.h"
#include "music/sequencer.h"
#include "platform/cpu.h"
#include "platform/pic.h"
#include "platform/program_data.h"

namespace music {

using namespace gus;

PROGRAM_STATE uint8_t GusInterruptsPerTick = 2;
PROGRAM_STATE uint8_t GusInterruptPhase;
PROGRAM_STATE uint8_t GusTickRunning;
PROGRAM_STATE uint8_t GusTickMissed;

namespace {

constexpr uint32_t Timer1StepsPerSecond = 12500;  // 80 us steps
constexpr uint8_t FewestInterruptsPerTick = 2;
constexpr uint32_t LongestInterval = 255;  // steps, q at its largest
constexpr uint8_t NonSpecificEndOfInterrupt = 0x20;

struct TimerSetting {
    uint8_t interruptsPerTick;
    uint8_t stepsPerInterrupt;  // q: an interrupt every q + 1 steps
};

// Two interrupts per tick, or as many more as keep q within its 8 bits:
// below 25 ticks a second two would need a q above 255. A rate of 0, which
// the sequencer never sets, counts as 1.
TimerSetting TimerSettingFor(uint16_t ticksPerSecond) {
    const uint32_t rate = ticksPerSecond == 0 ? 1u : ticksPerSecond;
    uint32_t interrupts = FewestInterruptsPerTick;
    while (Timer1StepsPerSecond / (interrupts * rate) > LongestInterval) ++interrupts;
    return {static_cast<uint8_t>(interrupts), static_cast<uint8_t>(Timer1StepsPerSecond / (interrupts * rate))};
}

}  // namespace

void GusSetTimer(uint16_t ticksPerSecond) {
    const TimerSetting setting = TimerSettingFor(ticksPerSecond);
    platform::DisableInterrupts();
    GusInterruptsPerTick = setting.interruptsPerTick;
    GusPortOut(MixControlPort, OutputOnLatchesOn);
    GusWrite8Held(Timer1Count, static_cast<uint8_t>(255 - setting.stepsPerInterrupt));
    // Off before on clears a flag the timer may have raised with no handler
    // of ours there to clear it (the first row, which sets the tempo, runs
    // before the handler is in place): a flag left up holds the card's line
    // high, and the controller would never see another edge.
    GusWrite8Held(TimerControl, TimerInterruptsOff);
    GusWrite8Held(TimerControl, Timer1InterruptOn);
    GusPortOut(TimerIndexPort, TimerControlIndex);
    GusPortOut(TimerDataPort, StartTimer1);
    UnmaskIrq(DeviceIrq);
    platform::EnableInterrupts();
}

void GusTimerOff() { GusWrite8(TimerControl, TimerInterruptsOff); }

void GusInstallTimerInterrupt() {
    InstallInterruptHandler(DeviceVectorSlot, IrqVector(DeviceIrq), platform::HandlerAddress(GusTimerInterrupt));
}

namespace {

// Counts the interrupt; true when it is the first of a tick.
bool StartsTick() {
    if (++GusInterruptPhase >= GusInterruptsPerTick) GusInterruptPhase = 0;
    return GusInterruptPhase == 1;
}

}  // namespace

// Runs with interrupts disabled; the tick's first register access enables
// them, so the show's frame timer, and the card's own next interrupt, can
// come in while the tick goes on.
void GusTimerInterrupt() {
    platform::PicSlaveCommand(NonSpecificEndOfInterrupt);
    platform::PicMasterCommand(NonSpecificEndOfInterrupt);
    if (GusPortIn(IrqStatusPort) & Timer1Interrupted) {
        // Off and on again clears the timer's flag, so that it can interrupt again.
        GusPortOut(RegisterSelectPort, TimerControl);
        GusPortOut(DataBytePort, TimerInterruptsOff);
        GusPortOut(DataBytePort, Timer1InterruptOn);
    }
    GusPortOut(RegisterSelectPort, VoiceIrqSource);
    GusPortIn(DataBytePort);
    if (!StartsTick()) return;
    // A tick that comes due while the last one still runs is left to that
    // one: running it here would nest the handler without end whenever the
    // ticks take longer than the timer.
    if (GusTickRunning) {
        GusTickMissed = 1;
        return;
    }
    GusTickRunning = 1;
    Tick();
    // One missed tick is caught up; any more are dropped, so that the
    // handler always ends and the music goes on, only slower.
    if (GusTickMissed) {
        GusTickMissed = 0;
        Tick();
        GusTickMissed = 0;
    }
    GusTickRunning = 0;
}

}  // namespace music
