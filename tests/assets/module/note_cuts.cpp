#include "tests/assets/module/note_cuts.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/assets/module/openmpt_render.h"

namespace module_check {
namespace {

constexpr int CommandD = 4;

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }

// Largest magnitude of a rendering between two sample positions.
double Peak(const Rendering& rendering, long long first, long long end) {
    first = std::max(0LL, first);
    end = std::min<long long>(end, rendering.samples.size());
    float peak = 0;
    for (long long i = first; i < end; ++i) peak = std::max(peak, std::abs(rendering.samples[i]));
    return peak;
}

}  // namespace

std::vector<uint8_t> AtFullVolume(const std::vector<uint8_t>& module, const S3m& parsed) {
    std::vector<uint8_t> copy = module;
    const size_t pointers = 0x60 + parsed.orderCount;
    for (int i = 0; i < parsed.instrumentCount; ++i) copy.at(Word(copy, pointers + 2 * i) * 16u + 0x1C) = 64;
    for (uint32_t offset : parsed.patternOffsets) {
        size_t p = offset + 2;
        for (int row = 0; row < 64; ++row) {
            for (uint8_t mask = copy.at(p++); mask != 0; mask = copy.at(p++)) {
                if (mask & 0x20) p += 2;
                if (mask & 0x40) copy.at(p++) = 64;
                if (mask & 0x80) {
                    if (copy.at(p) == CommandD) copy.at(p) = copy.at(p + 1) = 0;
                    p += 2;
                }
            }
        }
    }
    return copy;
}

std::vector<GainStep> MeasureGainSteps(const std::vector<uint8_t>& module, const S3m& parsed, const SongWalk& walk,
                                       int mixRate) {
    const std::vector<uint8_t> full = AtFullVolume(module, parsed);
    const double unit = MixSumPerUnit(module, mixRate);
    std::vector<GainStep> steps;
    // The module's channels, each rendered alone.
    int used = 0;
    while (used < 32 && parsed.channelSettings[used] < 0x80) ++used;
    std::vector<Rendering> channels;
    for (int c = 0; c < used; ++c) {
        std::set<int> others;
        for (int o = 0; o < used; ++o) {
            if (o != c) others.insert(o);
        }
        channels.push_back(RenderWithOpenmpt(full, mixRate, others));
    }
    for (const GainChange& change : ChannelGainChanges(parsed, walk)) {
        if (change.channel >= static_cast<int>(channels.size())) continue;
        const Rendering& sound = channels[change.channel];
        if (change.playedRow >= static_cast<int>(sound.rows.size())) continue;
        const PlayedRow& row = walk.rows[change.playedRow];
        const long long tick = std::lround(mixRate * 2.5 / row.tempo);  // libopenmpt's tick
        // A row's start is seen up to one render block late.
        const long long at = sound.rows[change.playedRow].sample - RenderBlock + change.tick * tick;
        // A cut meets the note in its last tick; a step is measured over the
        // ticks around it (the players time ticks a little differently), but
        // not past its row, where the next note may start.
        const long long rowEnd = sound.rows[change.playedRow].sample - RenderBlock + row.speed * tick;
        const double level = change.cut        ? Peak(sound, at - tick, at)
                             : change.tick > 0 ? Peak(sound, at - tick, std::min(at + tick, rowEnd))
                                               : Peak(sound, at - tick, at + tick);
        steps.push_back({change, level * unit * std::abs(change.before - change.after) / 64.0});
    }
    return steps;
}

}  // namespace module_check
