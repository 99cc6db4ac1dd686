/*
 * Brings the card to a known, silent state: it pulses the reset register, turns off DMA, timer and
 * sampling control, stops the voices and only then switches on output and interrupts.
 */
#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "music/gus/gus_registers.h"

namespace music {

using namespace gus;

namespace {

constexpr int ActiveVoiceCount = 16;

// Reading them clears what the card has latched.
void ClearPendingStatus() {
    GusRead8(ReadOf(DramDmaControl));
    GusRead8(ReadOf(SamplingControl));
    GusRead8(VoiceIrqSource);
}

}  // namespace

void GusReset() {
    GusWrite8(ResetRegister, HoldInReset);
    GusDelay();
    GusWrite8(ResetRegister, Run);
    GusDelay();

    GusWrite8(DramDmaControl, 0x00);
    GusWrite8(TimerControl, TimerInterruptsOff);
    GusWrite8(SamplingControl, 0x00);
    GusWrite8(ActiveVoices, SixteenActiveVoices);

    GusPortIn(IrqStatusPort);
    ClearPendingStatus();
    // Covers all 32 voices, not just the 16 active ones. Voice registers act on the selected
    // voice, so each select must precede its writes.
    for (int voice = CardVoices - 1; voice >= 0; --voice) {
        GusSelectVoice(static_cast<uint8_t>(voice));
        GusWrite8(VoiceControl, Stopped);
        GusWrite8(RampControl, Stopped);
    }
    // Cleared again so that nothing latched while the voices were being stopped remains when
    // interrupts are enabled.
    ClearPendingStatus();

    GusWrite8(ResetRegister, RunWithOutputAndInterrupts);
    for (int voice = 0; voice < ActiveVoiceCount; ++voice) {
        GusSelectVoice(static_cast<uint8_t>(voice));
        GusWrite8(RampRate, StandardRampRate);
        // GusSetVolume ramps from the current volume, so this makes a first note rise from
        // silence.
        GusWrite16(CurrentVolume, GusSilentLevel);
    }
    GusPortOut(MixControlPort, OutputOnLatchesOff);
}

}  // namespace music
