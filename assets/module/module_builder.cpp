/*
 * Turns a parsed score into a module ready for writing. Instrument volumes are read first because
 * laying out the song needs them; the finished patterns then give the slowest tempo, which sets
 * how much overrun each sample is encoded with. Note ends are shaped last, once both patterns and
 * samples are in place.
 */
#include "assets/module/module_builder.h"

#include <algorithm>
#include <stdexcept>

#include "assets/module/note_shaping.h"
#include "assets/module/pattern_builder.h"
#include "assets/module/sample_encoder.h"
#include "assets/module/synth.h"

namespace module_generator {
namespace {

constexpr int ShowMixRate = 20000;  // the show's software mixing rate

// Starts from the score's tempo and looks at every pattern, whether or not the orders play it.
int SlowestTempo(const Score& score, const Song& song) {
    int slowest = score.tempo;
    for (const Pattern& pattern : song.patterns) {
        for (const auto& row : pattern.rows) {
            for (const Cell& cell : row) {
                if (cell.command == 'T') slowest = std::min<int>(slowest, cell.info);
            }
        }
    }
    return slowest;
}

}  // namespace

size_t OverrunBytes(int slowestTempo, int mixRate) {
    // Truncating here and rounding up below both err towards more bytes. At 20000 Hz, tempo 125
    // gives 50 ticks and 256 + 400 = 656 bytes; tempo 33 gives 13 ticks and 256 + 1539 = 1795.
    // Tempos below 3 give no ticks and throw.
    const int ticksPerSecond = slowestTempo * 50 / 125;
    if (ticksPerSecond < 1) throw std::runtime_error("tempo too slow to play");
    return 256 + (mixRate + ticksPerSecond - 1) / ticksPerSecond;
}

Module BuildModule(const Score& score) {
    Module module;
    module.title = score.title;
    module.initialSpeed = static_cast<uint8_t>(score.speed);
    module.initialTempo = static_cast<uint8_t>(score.tempo);
    module.globalVolume = static_cast<uint8_t>(score.globalVolume);
    module.masterVolume = static_cast<uint8_t>(score.masterVolume);
    module.channelSettings.fill(0xFF);
    // Must precede the copy, which does no bounds check of its own.
    if (score.channelSettings.size() > MaxChannels) throw std::runtime_error("more than 32 channels");
    std::copy(score.channelSettings.begin(), score.channelSettings.end(), module.channelSettings.begin());

    std::vector<int> defaultVolumes;
    std::vector<SynthParams> params;
    for (const InstrumentDef& def : score.instruments) {
        params.emplace_back(def);
        defaultVolumes.push_back(static_cast<int>(params.back().Number("volume", 64)));
    }
    Song song = BuildSong(score, defaultVolumes);
    module.orders = song.orders;
    module.patterns = std::move(song.patterns);

    // The patterns have been moved out of song by now, so the scan gets a temporary Song around
    // the module's copy.
    const size_t overrun = OverrunBytes(SlowestTempo(score, Song{module.patterns, {}}), ShowMixRate);
    std::vector<NoteShape> shapes;
    for (size_t i = 0; i < score.instruments.size(); ++i) {
        const Waveform wave = Synthesize(score.instruments[i], params[i]);
        const double peak = params[i].Number("peak", 0.9);
        shapes.push_back(
            {static_cast<uint8_t>(params[i].Number("glide", 0)), static_cast<int>(params[i].Number("release", 0))});
        // Comes after the last parameter read; read any new parameter above this line.
        params[i].CheckAllUsed();
        module.samples.push_back(EncodeSample(score.instruments[i].name, wave, peak, defaultVolumes[i], overrun));
    }
    ShapeNoteEnds(module, shapes);
    return module;
}

}  // namespace module_generator
