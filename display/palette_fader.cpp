/*
 * Fades the palette by one FadeStep per frame. PerFrameRoutine calls RunFader only while the step
 * is not 0; RunFader clamps Brightness, stops at either end, rebuilds the ramp and reloads the DAC
 * colours through it. BuildSaturationTable must have run before the first fade, as each colour
 * passes through SaturationTable.
 */
#include "display/palette_fader.h"

#include "assets/palettes/palettes.h"
#include "music/no_sound_row_clock.h"
#include "platform/program_data.h"
#include "platform/vga.h"

namespace display {

PROGRAM_STATE volatile int16_t Brightness;
PROGRAM_STATE volatile int16_t FadeStep;
PROGRAM_STATE uint8_t BrightnessRamp[64];
PROGRAM_STATE uint8_t SaturationTable[256];

namespace {

void BuildBrightnessRamp(int16_t level) {
    // Entry i becomes i * step / 256, rounded down: level 2048 gives step 128, so entry 63 is 31;
    // level 4096 gives step 256 and entry i is i.
    uint16_t step = static_cast<uint16_t>(level / 16);
    if (step > 256) step = 256;  // levels from 4096 up all show in full
    uint16_t sum = 0;
    for (uint8_t& entry : BrightnessRamp) {
        entry = static_cast<uint8_t>(sum >> 8);
        sum = static_cast<uint16_t>(sum + step);
    }
}

void LoadFadedColours() {
    platform::VgaDacWriteIndex(0);
    for (uint8_t v : assets::SourcePalette) platform::VgaDacWrite(SaturationTable[BrightnessRamp[v]]);
}

void RunFader() {
    int16_t b = static_cast<int16_t>(Brightness + FadeStep);
    if (b >= BrightnessLimit) {
        b = BrightnessLimit;
        FadeStep = 0;
    }
    if (b <= 0) {
        b = 0;
        FadeStep = 0;
    }
    Brightness = b;
    BuildBrightnessRamp(b);
    LoadFadedColours();
}

}  // namespace

void BuildSaturationTable() {
    for (int i = 0; i < 256; ++i) SaturationTable[i] = static_cast<uint8_t>(i < 63 ? i : 63);
}

void SetBrightness(int16_t level) {
    FadeStep = 0;
    Brightness = level;
}

void PerFrameRoutine() {
    if (FadeStep != 0) RunFader();
    music::StepNoSoundRowClock();
}

}  // namespace display
