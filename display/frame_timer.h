// One interrupt per display frame, shortly before each vertical retrace:
// PIT channel 0 as a one-shot of 985/1024 of a measured frame, re-armed at
// the start of every retrace. The BIOS clock is still called, about 17.5
// times a second.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace display {

extern volatile uint16_t FrameCounter;
extern uint16_t TimerCount;
extern uint16_t ChainAccumulator;
extern platform::FarAddress PreviousTimerHandler;

void InstallFrameTimer();
void RemoveFrameTimer();
void FrameTimerInterrupt();

}  // namespace display
