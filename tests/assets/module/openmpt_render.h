// Renders a module with libopenmpt, an independent player, the way our
// software mixer works: mono, no interpolation, no volume ramping. It notes
// where each row starts, and can leave channels out.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

namespace module_check {

// Frames rendered per call, and so the precision of the row starts.
constexpr int RenderBlock = 8;

struct RowStart {
    int order = 0, row = 0;
    long long sample = 0;
};

struct Rendering {
    int rate = 0;
    std::vector<float> samples;
    std::vector<RowStart> rows;  // in playing order
    double durationSeconds = 0;  // libopenmpt's estimate of the song's length
    int orders = 0, channels = 0, samplesInModule = 0;
};

// Plays the song once to its end. Channels in `muted` are silent.
Rendering RenderWithOpenmpt(const std::vector<uint8_t>& module, int rate, const std::set<int>& muted = {});

// A module of one channel and one instrument, a looped square wave of
// sample bytes 128 +- 100 that plays C-4 at `rate`, at speed 3 and tempo
// 120: each row is a packed row of channel 0 (mask, note, instrument, ...).
// Header fields that set the level come from `headerSource`.
std::vector<uint8_t> SquareWaveModule(const std::vector<uint8_t>& headerSource, int rate,
                                      const std::vector<std::vector<uint8_t>>& rows);

// The factor that turns libopenmpt's output into our mixer's 16-bit sum
// around its zero level (a sample byte 128 + d at volume 64 adds d), found by
// rendering a one-channel module of a known square wave with the same header.
double MixSumPerUnit(const std::vector<uint8_t>& headerSource, int rate);

}  // namespace module_check
