// The frame pipeline and the two waits that run it. The show script only
// sets parameters and waits; every frame is rendered inside a wait.
#pragma once
#include <cstdint>

namespace show {

// Added to the BaseEntry's position x per animation step; set by the script.
extern int32_t ObjectVelocity;

void FrameLoop();
// Takes up the frame timer's AnimationBacklog, one animation step per frame.
void AnimationStepper();

// Both render at least one frame and end the show when a key is waiting.
void WaitFrames(uint16_t frames);
void WaitRow(uint16_t row);

}  // namespace show
