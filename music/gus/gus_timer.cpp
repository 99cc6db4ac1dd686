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

PROGRAM_STATE uint8_t GusTickToggle;

namespace {

constexpr uint32_t Timer1StepsPerSecond = 12500;  // 80 us steps
constexpr uint8_t NonSpecificEndOfInterrupt = 0x20;

// The timer interrupts every q + 1 steps, twice per tick. Below 25 ticks a
// second q no longer fits its 8 bits and only its low bits count; a rate of
// 0, which the sequencer never sets, counts as 1.
uint8_t StepsPerInterrupt(uint16_t ticksPerSecond) {
    const uint32_t interruptsPerSecond = 2u * (ticksPerSecond == 0 ? 1u : ticksPerSecond);
    return static_cast<uint8_t>(Timer1StepsPerSecond / interruptsPerSecond);
}

}  // namespace

void GusSetTimer(uint16_t ticksPerSecond) {
    const uint8_t q = StepsPerInterrupt(ticksPerSecond);
    platform::DisableInterrupts();
    GusPortOut(MixControlPort, OutputOnLatchesOn);
    GusWrite8Held(Timer1Count, static_cast<uint8_t>(255 - q));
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

// Runs with interrupts disabled; the tick's first register access enables
// them, so the show's frame timer can come in while the tick goes on.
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
    GusTickToggle ^= 1;
    if (GusTickToggle == 1) Tick();
}

}  // namespace music
