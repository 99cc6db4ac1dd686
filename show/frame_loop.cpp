#include "show/frame_loop.h"

#include "display/frame_timer.h"
#include "display/video_mode.h"
#include "effects/blend.h"
#include "effects/crawlers.h"
#include "effects/floor.h"
#include "effects/glow_points.h"
#include "engine3d/face_sort.h"
#include "engine3d/object_table.h"
#include "engine3d/object_walk.h"
#include "engine3d/rasteriser.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "platform/bios.h"
#include "platform/program_data.h"
#include "show/program_main.h"

namespace show {

PROGRAM_STATE int32_t ObjectVelocity;

namespace {

void EndShowOnKey() {
    if (platform::BiosKeyAvailable()) Shutdown();
}

constexpr uint16_t BaseTurn[3] = {140, 110, 60};
constexpr uint32_t FloorSlide = 0x8000;  // half a texel
constexpr uint16_t MaxCrawlers = 60;

int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// One step of scene motion per display frame.
void AnimationStep() {
    for (int i = 0; i < 3; ++i) {
        engine3d::BaseEntry.angles[i] = static_cast<uint16_t>(engine3d::BaseEntry.angles[i] + BaseTurn[i]);
    }
    engine3d::BaseEntry.position.x = WrappingAdd(engine3d::BaseEntry.position.x, ObjectVelocity);
    effects::FloorAngle = static_cast<uint16_t>(effects::FloorAngle - effects::FloorRotationSpeed);
    effects::FloorPosition.x = WrappingAdd(effects::FloorPosition.x, static_cast<int32_t>(FloorSlide));
    if (effects::CrawlerCount < MaxCrawlers) {
        effects::CrawlerCount = static_cast<uint16_t>(effects::CrawlerCount + effects::CrawlerCountStep);
    } else {
        effects::CrawlerCount = MaxCrawlers;
    }
}

void PollMusic() { music::MusicCall(music::MusicFunction::Poll); }

}  // namespace

// Four music polls spread over the frame keep the software mixer fed.
void FrameLoop() {
    engine3d::WalkObjectTable();
    engine3d::SortFaceList();
    PollMusic();
    effects::MoveCrawlers();
    effects::DrawFloor();
    PollMusic();
    engine3d::DrawFaces();
    PollMusic();
    effects::BlendBackground();
    effects::DrawGlowPoints();
    display::PresentFrame();
    PollMusic();
    AnimationStepper();
}

// The frame timer adds to the backlog between any two instructions, so the
// decrement is one instruction that reads and writes it (a locked subtract):
// a separate read and write could lose the timer's increment in between.
void AnimationStepper() {
    while (display::AnimationBacklog > 0) {
        AnimationStep();
        __atomic_fetch_sub(&display::AnimationBacklog, 1, __ATOMIC_RELAXED);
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
