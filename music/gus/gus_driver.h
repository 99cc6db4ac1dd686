// The Gravis UltraSound's operations: the card's set-up and timer, the
// samples in its memory, and the voices that play the channels (voice v
// plays channel v).
#pragma once
#include <cstdint>

#include "music/player_state.h"

namespace music {

// The card level of each channel volume 0..64.
extern const uint16_t GusVolumeTable[65];

// The level to which the row apply turns voices down (GusVolumeTable[0]).
constexpr uint16_t GusSilentLevel = 0x1770;

// Where an instrument's sample lies in the card's memory.
struct DramSample {
    uint32_t DramStart;  // 20 bits used
    uint32_t DramLoopStart;
    uint32_t DramEnd;
    uint16_t VoiceMode;  // voice control to start it: looped or one shot
};

extern DramSample DramSamples[MaxInstruments];

// The timer interrupts GusInterruptsPerTick times a tick (2, or more for
// the slowest tempos); GusInterruptPhase counts them round, and a tick runs
// when it becomes 1.
extern uint8_t GusInterruptsPerTick;
extern uint8_t GusInterruptPhase;
// Set while a tick runs inside the handler; GusTickMissed when another came
// due meanwhile, to be caught up.
extern uint8_t GusTickRunning;
extern uint8_t GusTickMissed;

// Resets the card: voices and ramps stopped, 16 active voices, output on.
void GusReset();

// Timer 1 at GusInterruptsPerTick interrupts per tick; unmasks DeviceIrq.
void GusSetTimer(uint16_t ticksPerSecond);
void GusTimerOff();

// The card's interrupt: acknowledges it and runs a tick at the first of
// each tick's interrupts, unless the last tick still runs.
void GusTimerInterrupt();
// Puts it on DeviceIrq's vector, keeping the one there in DeviceVectorSlot.
void GusInstallTimerInterrupt();

// Copies every instrument's sample, and the 512 bytes after it, into DRAM.
void GusUpload();

void GusSetPan(uint8_t voice, uint8_t pan);  // 0 left .. 15 right
// Periods of 5 or less are not sent.
void GusSetFrequency(uint8_t voice, uint16_t period);
// Ramps the voice from its current volume to `level`.
void GusSetVolume(uint8_t voice, uint16_t level);
// The instrument's sample from the channel's Position.
void GusStartVoice(uint8_t voice, uint8_t instrument);
void GusStopVoice(uint8_t voice);

// After a row's cells: passes the channels' new notes, stops and volumes on
// to their voices.
void GusApplyRow();

}  // namespace music
