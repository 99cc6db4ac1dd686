// The state of the music interface that belongs to no single output driver:
// the decoded device code, where the card sits, and what start and the
// timer callback have taken over.
#pragma once
#include <cstdint>

#include "music/interrupt_slot.h"

namespace music {

// DeviceKind: the low six bits of the device code.
constexpr uint8_t SoundBlasterKind = 0;
constexpr uint8_t GusKind = 1;
constexpr uint8_t SoundBlasterProKind = 2;

constexpr uint8_t DefaultAmplification = 48;

struct TimerCallbackRecord {
    platform::FarAddress routine;
    uint16_t rate;       // Hz
    InterruptSlot slot;  // IRQ 0's vector and the handler it had
    bool TimerCallbackInstalled;
};

extern uint8_t DeviceKind;
extern bool StereoOutput;  // Sound Blaster Pro only
extern uint16_t DevicePort;
extern uint8_t DeviceIrq;
extern uint8_t RateIndex;  // as initialise was given it; stop sets the rate again
extern uint8_t Amplification;
extern bool PlaybackStarted;
extern InterruptSlot DeviceVectorSlot;
extern TimerCallbackRecord TimerCallback;

}  // namespace music
