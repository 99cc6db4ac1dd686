// The frame pipeline and the two waits that run it. The show script only
// sets parameters and waits; every frame is rendered inside a wait.
#pragma once
#include <cstdint>

namespace show {

// Display frames not yet taken up by the AnimationStepper: the frame timer
// adds one per display frame.
extern volatile uint16_t AnimationBacklog;

// Added to the BaseEntry's position x per animation step; set by the script.
extern int32_t ObjectVelocity;

void FrameLoop();
void AnimationStepper();

// Both render at least one frame and end the show when a key is waiting.
void WaitFrames(uint16_t frames);
void WaitRow(uint16_t row);

}  // namespace show
