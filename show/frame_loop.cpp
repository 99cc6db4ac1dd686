#include "show/frame_loop.h"

#include "display/frame_timer.h"
#include "display/video_mode.h"
#include "effects/blend.h"
#include "effects/floor.h"
#include "music/player_state.h"
#include "platform/bios.h"
#include "platform/program_data.h"
#include "show/program_main.h"

namespace show {

PROGRAM_STATE volatile uint16_t AnimationBacklog;

namespace {

void EndShowOnKey() {
    if (platform::BiosKeyAvailable()) Shutdown();
}

// One step of scene motion per display frame.
void AnimationStep() {
    effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - effects::FloorRotationSpeed);
    effects::FloorPosition.x = static_cast<int32_t>(static_cast<uint32_t>(effects::FloorPosition.x) + 0x8000u);
}

}  // namespace

void FrameLoop() {
    effects::DrawFloor();
    effects::BlendBackground();
    display::PresentFrame();
    AnimationStepper();
}

// No bus access lies between the test and the decrement, so the timer
// interrupt cannot come in between: the read-modify-write is indivisible.
void AnimationStepper() {
    while (AnimationBacklog > 0) {
        AnimationStep();
        AnimationBacklog = static_cast<uint16_t>(AnimationBacklog - 1);
    }
}

void WaitFrames(uint16_t frames) {
    const auto target = static_cast<uint16_t>(display::FrameCounter + frames);
    do {
        FrameLoop();
        EndShowOnKey();
    } while (display::FrameCounter < target);
}

void WaitRow(uint16_t row) {
    do {
        FrameLoop();
        EndShowOnKey();
    } while (music::RowCounter < row);
}

}  // namespace show
