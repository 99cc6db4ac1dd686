// How large the steps of each channel's gain are in the output of our mixer:
// each gain change times the sound it applies to. The sound comes from
// libopenmpt rendering the channel alone from a copy of the module in which
// every volume is 64 (default volumes, volume column, no D slides), so that
// it shows the sample as the mixer reads it, whatever the volume.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/assets/module/channel_gain.h"

namespace module_check {

struct GainStep {
    GainChange change;
    double sum = 0;  // size of the step in our mixer's sum
};

// The module with every volume at 64 and no volume slides.
std::vector<uint8_t> AtFullVolume(const std::vector<uint8_t>& module, const S3m& parsed);

// Every gain change of the song's channels with the size of its step.
std::vector<GainStep> MeasureGainSteps(const std::vector<uint8_t>& module, const S3m& parsed, const SongWalk& walk,
                                       int mixRate);

}  // namespace module_check
