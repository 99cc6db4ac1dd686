// One interrupt per display frame, shortly before each vertical retrace:
// PIT channel 0 as a one-shot of 985/1024 of a measured frame, re-armed at
// the start of every retrace. The BIOS clock is still called, about 17.5
// times a second.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

namespace display {

extern volatile uint16_t FrameCounter;
// Display frames not yet taken up by the show's AnimationStepper: the timer
// adds one per display frame.
extern volatile uint16_t AnimationBacklog;
extern uint16_t TimerCount;
extern uint16_t ChainAccumulator;
extern platform::FarAddress PreviousTimerHandler;

void InstallFrameTimer();
void RemoveFrameTimer();
void FrameTimerInterrupt();

}  // namespace display
