/*
 * Builds the mixer's two lookup tables: VolumeTables scales a sample byte before it is summed, and
 * ClipTable turns the finished sum into an output byte. ClipTable depends on Amplification and
 * StereoOutput and must be rebuilt when either changes.
 */
#include "music/sb/mixer_tables.h"

#include "music/driver_state.h"
#include "platform/program_data.h"

namespace music {

PROGRAM_STATE int8_t VolumeTables[VolumeLevels][256];
PROGRAM_STATE uint8_t ClipTable[SumLevels];
#if MUSIC_MIXER_LANES
PROGRAM_STATE ClipRamp ClipTableRamp;
#endif

namespace {

constexpr uint8_t AmplificationBits = 0x7F;
constexpr uint32_t SmallestAmplification = 16;
constexpr uint32_t LargestStereoAmplification = 127;

// The slope in 1/128: the two halves of a stereo pair each carry about half
// the channels, so stereo is made louder by 11/8.
uint32_t Slope() {
    uint32_t slope = Amplification & AmplificationBits;
    // At least 16 keeps the ramp within the table: 32768 / 16 = 2048 sums, all of it.
    if (slope < SmallestAmplification) slope = SmallestAmplification;
    if (StereoOutput) {
        slope = slope * 11 / 8;
        // Stereo 100 becomes 137 and is held at 127.
        if (slope >= LargestStereoAmplification) slope = LargestStereoAmplification;
    }
    return slope;
}

}  // namespace

void BuildVolumeTables() {
    for (int volume = 0; volume < VolumeLevels; ++volume) {
        for (int byte = 0; byte < 256; ++byte) {
            // Byte 128 is silence; byte 127 at volume 32 gives -32 / 64 = 0, not -1.
            VolumeTables[volume][byte] = static_cast<int8_t>((byte - 128) * volume / 64);  // C++ truncates toward zero
        }
    }
}

void BuildClipTable() {
    const uint32_t width = 32768 / Slope();
    const uint32_t low = (SumLevels - width) / 2;
    const uint32_t high = low + width;
#if MUSIC_MIXER_LANES
    // Stored with the table so that the conversion in lanes uses the same ramp.
    ClipTableRamp = {static_cast<uint16_t>(low), static_cast<uint16_t>(width)};
#endif
    for (uint32_t sum = 0; sum < SumLevels; ++sum) {
        if (sum < low) {
            ClipTable[sum] = 0;
        } else if (sum >= high) {
            // The ramp's formula would reach 256 here, which wraps to 0 in a byte.
            ClipTable[sum] = 255;
        } else {
            // With slope 64, width is 512 and low 768, so SumZero gives 256 * 256 / 512 = 128, the
            // silence byte.
            ClipTable[sum] = static_cast<uint8_t>((sum - low) * 256 / width);
        }
    }
}

}  // namespace music
