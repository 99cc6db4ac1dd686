/*
 * Plays the show from a table: for each entry RunShowScript waits for a music row or a number of
 * frames, notes the index in CurrentEvent and calls the entry's handler. Handlers mostly set
 * globals of the display, effects and engine3d code, which the frames rendered inside the next
 * wait pick up. A setting therefore holds until a later event changes it, and the order of the
 * table matters. After the last entry the program shuts down.
 */
#include "show/show_script.h"

#include "assets/textures/texture_pictures.h"
#include "display/credit_lines.h"
#include "display/logo.h"
#include "display/palette_fader.h"
#include "display/text_writer.h"
#include "effects/crawlers.h"
#include "effects/glow_points.h"
#include "engine3d/meshes.h"
#include "engine3d/object_table.h"
#include "platform/program_data.h"
#include "platform/vga.h"
#include "show/frame_loop.h"
#include "show/program_main.h"
#include "surfaces/rix_image.h"
#include "surfaces/texture.h"

namespace show {

// Set after the wait and before the handler, so during a wait it still names the previous event.
PROGRAM_STATE volatile int16_t CurrentEvent = -1;

namespace {

using engine3d::BaseEntry;
using engine3d::MainMeshObject;

// Only sets the rate and returns at once; positive steps brighten, negative ones darken.
void Fade(int16_t step) { display::FadeStep = step; }
void Credit(int line) { display::TextWriter(display::CreditLines[line]); }

// 0: fade in over the first texture, everything else still off.
void Opening() {
    MainMeshObject.pivotOffset.x = 2000;
    effects::GlowPointsOff = 1;
    Fade(16);
    display::TextVisible = 0;
    display::LogoEnabled = 0;
    MainMeshObject.mode = engine3d::ModeHidden;
    effects::CrawlerWriteMode = effects::CrawlerMode::Swap;
}

void FirstCredit() {
    Credit(1);
    display::TextVisible = 1;
}

void SecondCredit() { Credit(2); }

// The empty line leaves the text line visible but clear.
void ClearCredit() { Credit(display::EmptyCreditLine); }

void CrawlersAppear() {
    effects::CrawlerCountStep = 1;
    ClearCredit();
}

void AllCrawlersThirdCredit() {
    // Sets the count outright, whatever it has reached in the 64 rows since CrawlersAppear.
    effects::CrawlerCount = 60;
    Credit(3);
}

void FifthCredit() { Credit(5); }
void FourthCredit() { Credit(4); }

void LogoAppears() {
    display::TextVisible = 0;
    display::LogoEnabled = 1;
}

// RunShowScript calls the handler without a null test, so an event that changes nothing still
// needs a function.
void Nothing() {}

void CubeGlowsAppear() {
    engine3d::CurrentPivotOffset.x = 1000;
    effects::GlowPointsOff = 0;
}

void CrawlersPaint() { effects::CrawlerWriteMode = effects::CrawlerMode::Paint; }
// Starts 48 rows before SecondTexture, so that the picture is dark when the texture changes.
void FadeOutFirstHalf() { Fade(-70); }

// 13: black from the next display frame; the second texture replaces the first.
void SecondTexture() {
    display::SetBrightness(1);
    // Replaces the step of -70; from brightness 1, a single step of -1 reaches 0.
    Fade(-1);
    effects::CrawlersEnabled = 0;
    effects::GlowPointsOff = 1;
    // The picture must be 128 x 128: UpsampleTexture reads 16,384 indices whatever width and
    // height say.
    const surfaces::RixPicture picture = surfaces::ReadRixPicture(assets::TexturePicture2);
    surfaces::LoadTexturePalette(picture.palette);
    surfaces::UpsampleTexture(picture.pixels);
}

// 14: fade in while the mesh flies in from the side.
void MeshFliesIn() {
    Fade(40);
    // Changed while the glow points are off; they show on this mesh from TetraGlowsAppear on.
    effects::GlowPointMesh = engine3d::TetraPoints;
    MainMeshObject.mode = engine3d::ModeDrawn;
    // At one animation step per display frame, 240 steps of -5000 leave 400,000, and 160 steps of
    // -2500 then bring x to 0 just as MeshComesToRest stops it. Change start, velocities and waits
    // together.
    BaseEntry.position.x = 1600000;
    ObjectVelocity = -5000;
}

void MeshSlowsDown() { ObjectVelocity = -2500; }

void MeshComesToRest() {
    ObjectVelocity = 0;
    effects::GlowPointsOff = 1;
}

void TetraGlowsAppear() { effects::GlowPointsOff = 0; }
void FadeOutSecondHalf() { Fade(-44); }

// 19: every colour black, the logo's and the text's included.
void Blackout() {
    // The DAC moves to the next colour after three writes, so one index and 256 * 3 = 768 writes
    // cover the palette.
    platform::VgaDacWriteIndex(0);
    for (int i = 0; i < 768; ++i) platform::VgaDacWrite(0);
}

}  // namespace

// Rows are absolute, frame counts run from the previous event: moving SecondTexture also shifts
// the four events after it. Keep ShowEventCount equal to the entries, as a missing one would leave
// a null handler.
const ShowEvent ShowScript[ShowEventCount] = {
    {WaitKind::Frames, 0, Opening},  // run at once, before any wait
    {WaitKind::Row, 128, FirstCredit},        {WaitKind::Row, 192, SecondCredit},
    {WaitKind::Row, 256, CrawlersAppear},     {WaitKind::Row, 320, AllCrawlersThirdCredit},
    {WaitKind::Row, 384, FifthCredit},  // the credits run 1, 2, 3, 5, 4
    {WaitKind::Row, 448, FourthCredit},       {WaitKind::Row, 512, ClearCredit},
    {WaitKind::Row, 520, LogoAppears},        {WaitKind::Row, 576, Nothing},
    {WaitKind::Row, 768, CubeGlowsAppear},    {WaitKind::Row, 1088, CrawlersPaint},
    {WaitKind::Row, 1280, FadeOutFirstHalf},  {WaitKind::Row, 1328, SecondTexture},
    {WaitKind::Frames, 0, MeshFliesIn},       {WaitKind::Frames, 240, MeshSlowsDown},
    {WaitKind::Frames, 160, MeshComesToRest}, {WaitKind::Frames, 1280, TetraGlowsAppear},
    {WaitKind::Row, 2112, FadeOutSecondHalf}, {WaitKind::Row, 2162, Blackout},
    {WaitKind::Row, 2108, Nothing},  // already passed: one more frame, then the end
};

void RunShowScript() {
    for (int16_t i = 0; i < ShowEventCount; ++i) {
        const ShowEvent& event = ShowScript[i];
        // A wait renders at least one frame, so Opening must set its parameters before the first
        // wait.
        if (i > 0) {
            if (event.wait == WaitKind::Row) {
                WaitRow(event.until);
            } else {
                WaitFrames(event.until);
            }
        }
        CurrentEvent = i;
        event.then();
    }
    Shutdown();
}

}  // namespace show
