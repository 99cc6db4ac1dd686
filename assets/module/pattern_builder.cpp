/*
 * Turns the order list into numbered patterns, expanding each pattern's track uses into a fixed
 * grid of cells. BuildSong builds a pattern when the order list first names it and reuses its
 * number afterwards. Within a pattern the track cells go in first, then its commands, then the
 * break that ends a short one, because a command may only take a cell whose command column is
 * still free. A mistake throws, so no partial Song is returned.
 */
#include "assets/module/pattern_builder.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace module_generator {
namespace {

[[noreturn]] void Fail(const PatternDef& pattern, const std::string& message) {
    throw std::runtime_error("pattern " + pattern.name + " (line " + std::to_string(pattern.line) + "): " + message);
}

uint8_t Transposed(const PatternDef& pattern, uint8_t note, int semitones) {
    if (note >= NoteOff || semitones == 0) return note;
    // Octave and semitone become one count so that a carry crosses the octave: 0x4B up 1 gives 4 *
    // 12 + 11 + 1 = 60, packed again as 0x50. NoteOff and NoNote have already returned, as they
    // are not pitches.
    const int linear = (note >> 4) * 12 + (note & 0x0F) + semitones;
    if (linear < 0 || linear >= 8 * 12) Fail(pattern, "transposed note out of range");
    return static_cast<uint8_t>((linear / 12) << 4 | linear % 12);
}

int Scaled(int volume, int percent) { return std::min(64, static_cast<int>(std::lround(volume * percent / 100.0))); }

Cell UseCell(const PatternDef& pattern, const TrackCell& source, const TrackUse& use,
             const std::vector<int>& defaultVolumes) {
    Cell cell = source.cell;
    if (!source.drum) cell.note = Transposed(pattern, cell.note, use.transpose);
    // This precedes the volume step, so that a note without a volume scales the default of the
    // instrument it ends up with.
    if (use.instrument != 0 && cell.instrument != 0) cell.instrument = use.instrument;
    if (use.volumePercent != 100) {
        if (cell.volume >= 0) {
            cell.volume = Scaled(cell.volume, use.volumePercent);
        } else if (cell.instrument != 0 && cell.note < NoteOff) {
            cell.volume = Scaled(defaultVolumes.at(cell.instrument - 1), use.volumePercent);
        }
    }
    return cell;
}

void PlaceControl(const PatternDef& def, Pattern& pattern, int channels, const ControlCommand& control) {
    if (control.row < 0 || control.row >= def.rows) Fail(def, "command outside the pattern's rows");
    for (int channel = 0; channel < channels; ++channel) {
        Cell& cell = pattern.rows[control.row][channel];
        if (cell.command != 0) continue;
        cell.command = control.command;
        cell.info = control.info;
        return;
    }
    Fail(def, "no free channel for a command on row " + std::to_string(control.row));
}

Pattern BuildPattern(const Score& score, const PatternDef& def, const std::vector<int>& defaultVolumes) {
    Pattern pattern;
    pattern.name = def.name;
    for (const auto& [channel, uses] : def.channels) {
        int row = 0;
        for (const TrackUse& use : uses) {
            if (use.track.empty()) {
                row += use.rows;
                continue;
            }
            const Track& track = score.tracks.at(use.track);
            TrackUse scaled = use;
            // The two percentages multiply and the fraction is dropped: 75 and 50 give 37.
            scaled.volumePercent = use.volumePercent * def.volumePercent / 100;
            for (const TrackCell& source : track.cells) {
                const int at = row + use.delay + source.row;
                if (at >= def.rows) continue;  // a delayed echo is cut; an overlong track fails below
                // The whole cell is replaced: where a delayed use runs on into the next one, the
                // later use's cell wins.
                pattern.rows[at][channel] = UseCell(def, source, scaled, defaultVolumes);
            }
            // The delay is not counted, so an echo does not shift the uses after it.
            row += track.rows;
        }
        if (row > def.rows) Fail(def, "channel " + std::to_string(channel) + " has " + std::to_string(row) + " rows");
    }
    const int channels = static_cast<int>(score.channelSettings.size());
    for (const ControlCommand& control : def.controls) PlaceControl(def, pattern, channels, control);
    if (def.rows < RowsPerPattern) PlaceControl(def, pattern, channels, {def.rows - 1, 'C', 0});
    return pattern;
}

}  // namespace

Song BuildSong(const Score& score, const std::vector<int>& defaultVolumes) {
    Song song;
    std::map<std::string, uint8_t> numbers;
    for (const std::string& name : score.order) {
        if (!numbers.count(name)) {
            const PatternDef* def = nullptr;
            for (const PatternDef& candidate : score.patterns) {
                if (candidate.name == name) def = &candidate;
            }
            if (!def) throw std::runtime_error("order names no pattern " + name);
            numbers[name] = static_cast<uint8_t>(song.patterns.size());
            song.patterns.push_back(BuildPattern(score, *def, defaultVolumes));
        }
        song.orders.push_back(numbers[name]);
    }
    // Numbers stay at 0xFC or below, clear of OrderEnd. A number that wrapped in the cast above is
    // caught here too.
    if (song.patterns.size() > 0xFD) throw std::runtime_error("too many patterns");
    song.orders.push_back(OrderEnd);
    song.orders.push_back(OrderEnd);
    return song;
}

}  // namespace module_generator
