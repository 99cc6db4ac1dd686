#include "assets/module/note_shaping.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace module_generator {
namespace {

// The largest per-tick step of D0y: D0F would also step once at the row start.
constexpr int MaxSlide = 14;

bool IsNote(uint8_t note) { return note < NoteOff; }

// Playback rate of a note relative to C-4.
double PitchRatio(uint8_t note) {
    return std::pow(2.0, ((note >> 4) * 12 + (note & 0x0F) - 48) / 12.0);
}

// What a channel plays as the walk goes on.
struct Voice {
    uint8_t instrument = 0;
    bool sounding = false;
    int volume = 0;
    int slideParam = 0;
    size_t noteStart = 0;
    double noteSeconds = 0;  // played so far
    double noteLength = 0;   // seconds until an unlooped sample ends
};

class Shaper {
public:
    Shaper(Module& module, const std::vector<NoteShape>& shapes)
        : module_(module), shapes_(shapes), order_(PlayOrder(module)) {}

    void Run() {
        std::set<int> seen;
        for (const PlayedRow& row : order_) {
            if (row.row == 0 && !seen.insert(row.pattern).second) {
                throw std::runtime_error("pattern " + module_.patterns[row.pattern].name +
                                         " plays twice: its note ends cannot be shaped");
            }
        }
        for (int channel = 0; channel < MaxChannels; ++channel) Channel(channel);
    }

private:
    Cell& At(size_t index, int channel) {
        return module_.patterns[order_[index].pattern].rows[order_[index].row][channel];
    }

    const NoteShape& Shape(uint8_t instrument) const {
        static const NoteShape none;
        return instrument > 0 && instrument <= shapes_.size() ? shapes_[instrument - 1] : none;
    }

    int DefaultVolume(uint8_t instrument) const { return module_.samples.at(instrument - 1).volume; }

    void Channel(int channel) {
        Voice voice;
        std::vector<int> volumeAt(order_.size(), 0);  // after each row's cells
        for (size_t i = 0; i < order_.size(); ++i) {
            Cell& cell = At(i, channel);
            if (voice.sounding && voice.noteLength > 0 && voice.noteSeconds >= voice.noteLength) {
                voice.sounding = false;  // the sample has played to its end
            }
            if (IsNote(cell.note) && Glides(voice, cell)) {
                cell.instrument = 0;
                cell.command = 'G';
                cell.info = Shape(voice.instrument).glide;
                if (cell.volume == voice.volume) cell.volume = -1;
            } else if (cell.note == NoteOff || (IsNote(cell.note) && cell.command != 'G')) {
                if (voice.sounding) Release(channel, voice, i, volumeAt);
                Start(voice, cell, i);
            }
            if (cell.volume >= 0) voice.volume = cell.volume;
            if (cell.command == 'D') Slide(voice, cell.info, order_[i].speed);
            volumeAt[i] = voice.volume;
            voice.noteSeconds += order_[i].seconds;
        }
    }

    bool Glides(const Voice& voice, const Cell& cell) const {
        return voice.sounding && voice.volume > 0 && cell.command == 0 && cell.instrument != 0 &&
               cell.instrument == voice.instrument && Shape(cell.instrument).glide > 0;
    }

    void Start(Voice& voice, const Cell& cell, size_t index) {
        voice.sounding = cell.note != NoteOff;
        if (!voice.sounding) return;
        if (cell.instrument != 0) {
            voice.instrument = cell.instrument;
            voice.volume = DefaultVolume(cell.instrument);
        } else if (cell.volume < 0) {
            throw std::runtime_error("a note without instrument or volume follows a fade-out");
        }
        voice.noteStart = index;
        voice.noteSeconds = 0;
        const Sample& sample = module_.samples.at(voice.instrument - 1);
        voice.noteLength = sample.looped ? 0 : sample.data.size() / (sample.c2Speed * PitchRatio(cell.note));
    }

    // The volume slide as the player runs it over a row: at once for D0F,
    // then on tick calls 2..speed, once only for the fine forms.
    static void Slide(Voice& voice, uint8_t info, int speed) {
        if (info) voice.slideParam = info;
        const int v = voice.slideParam, up = v >> 4, down = v & 0x0F;
        if (v == 0x0F) voice.volume = std::max(0, voice.volume - 15);
        for (int call = 2; call <= speed; ++call) {
            const bool once = v > 0xF0 || (up && down);
            if (v > 0xF0) voice.volume -= down;
            else if (up && down) voice.volume += up;
            else voice.volume += v < 0x10 ? -v : up;
            voice.volume = std::clamp(voice.volume, 0, 64);
            if (once) break;
        }
    }

    // Fades the sounding note over the free rows before row `cut`: each row's
    // slide steps on its second and third tick, and the step on the last
    // tick before the cut is never heard, so n rows give 2n - 1 steps. Equal
    // steps with the rest no larger than one step keep every jump small.
    void Release(int channel, const Voice& voice, size_t cut, const std::vector<int>& volumeAt) {
        const int rows = Shape(voice.instrument).releaseRows;
        size_t first = cut;
        while (first > voice.noteStart + 1 && cut - first < static_cast<size_t>(rows) &&
               At(first - 1, channel).IsEmpty()) {
            --first;
        }
        if (first == cut) return;
        const int volume = volumeAt[first - 1];
        const int steps = 2 * static_cast<int>(cut - first) - 1;
        const int step = std::clamp((volume + steps) / (steps + 1), 1, MaxSlide);
        for (size_t i = first; i < cut; ++i) {
            Cell& cell = At(i, channel);
            cell.command = 'D';
            cell.info = static_cast<uint8_t>(step);
        }
    }

    Module& module_;
    const std::vector<NoteShape>& shapes_;
    std::vector<PlayedRow> order_;
};

}  // namespace

std::vector<PlayedRow> PlayOrder(const Module& module) {
    std::vector<PlayedRow> order;
    int speed = module.initialSpeed, tempo = module.initialTempo;
    for (uint8_t entry : module.orders) {
        if (entry == OrderEnd) break;
        if (entry >= module.patterns.size()) continue;
        const Pattern& pattern = module.patterns[entry];
        for (int row = 0; row < RowsPerPattern; ++row) {
            bool ends = false;
            for (const Cell& cell : pattern.rows[row]) {
                if (cell.command == 'A') speed = cell.info;
                if (cell.command == 'T') tempo = cell.info;
                if (cell.command == 'B' || cell.command == 'C') ends = true;
            }
            if (speed == 0) return order;
            order.push_back({entry, row, speed, speed * 2.5 / tempo});
            if (ends) break;
        }
    }
    return order;
}

void ShapeNoteEnds(Module& module, const std::vector<NoteShape>& shapes) { Shaper(module, shapes).Run(); }

}  // namespace module_generator
