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
double PitchRatio(uint8_t note) { return std::pow(2.0, ((note >> 4) * 12 + (note & 0x0F) - 48) / 12.0); }

// What a channel plays as the walk goes on.
struct Voice {
    uint8_t instrument = 0;
    bool sounding = false;
    int volume = 0;
    int slideParam = 0;
    size_t noteStart = 0;
    double rate = 0;      // sample bytes a second at the pitch of the note
    double position = 0;  // sample bytes played since the note started, loops unrolled
};

// A channel at the start of a row, after the row's cells.
struct RowStart {
    int volume = 0;
    double position = 0, rate = 0;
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

    const Sample& SampleOf(const Voice& voice) const { return module_.samples.at(voice.instrument - 1); }

    void Channel(int channel) {
        Voice voice;
        std::vector<RowStart> rows(order_.size());
        for (size_t i = 0; i < order_.size(); ++i) {
            Cell& cell = At(i, channel);
            if (voice.sounding && !SampleOf(voice).looped && voice.position >= SampleOf(voice).data.size()) {
                voice.sounding = false;  // the sample has played to its end
            }
            if (IsNote(cell.note) && Glides(voice, cell)) {
                cell.instrument = 0;
                cell.command = 'G';
                cell.info = Shape(voice.instrument).glide;
                if (cell.volume == voice.volume) cell.volume = -1;
            }
            if (cell.note == NoteOff || (IsNote(cell.note) && cell.command != 'G')) {
                if (voice.sounding) Release(channel, voice, i, rows);
                Start(voice, cell, i);
            } else if (IsNote(cell.note) && voice.instrument != 0) {
                voice.rate = SampleOf(voice).c2Speed * PitchRatio(cell.note);  // it glides there
            }
            if (cell.volume >= 0) voice.volume = cell.volume;
            rows[i] = {voice.volume, voice.position, voice.rate};
            if (cell.command == 'D') Slide(voice, cell.info, order_[i].speed);
            voice.position += order_[i].seconds * voice.rate;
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
            voice.volume = SampleOf(voice).volume;
        } else if (cell.volume < 0) {
            throw std::runtime_error("a note without instrument or volume follows a fade-out");
        }
        voice.noteStart = index;
        voice.position = 0;
        voice.rate = SampleOf(voice).c2Speed * PitchRatio(cell.note);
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

    // Largest magnitude of a sample's bytes over a span of positions. Once
    // the span reaches a loop the whole loop counts: pitch effects make the
    // place in it uncertain.
    static int Amplitude(const Sample& sample, double from, double to) {
        const size_t size = sample.data.size();
        size_t first = static_cast<size_t>(std::max(0.0, from));
        size_t end = static_cast<size_t>(std::max(0.0, to)) + 1;
        if (sample.looped && end > sample.loopStart) {
            first = std::min<size_t>(first, sample.loopStart);
            end = size;
        }
        int largest = 0;
        for (size_t at = first; at < std::min(end, size); ++at) {
            largest = std::max(largest, std::abs(sample.data[at] - 128));
        }
        return largest;
    }

    // Loudness of the sample over row i and one tick after it.
    int RowAmplitude(const Sample& sample, const RowStart& start, const PlayedRow& row) const {
        return Amplitude(sample, start.position, start.position + (row.seconds + row.seconds / row.speed) * start.rate);
    }

    // Fades the sounding note over up to `releaseRows` free rows before row
    // `cut` (a short note from its own row on). A row's slide steps on tick
    // calls 2..speed; the step of the last call before the cut is never
    // heard, since the cut falls at the same moment. Each row slides as fast
    // as the sample's loudness there allows for jumps of at most `limit`;
    // the smallest limit for which the note is also cut at most that much
    // wins.
    void Release(int channel, const Voice& voice, size_t cut, const std::vector<RowStart>& rows) {
        size_t first = cut;
        while (first > voice.noteStart && cut - first < static_cast<size_t>(Shape(voice.instrument).releaseRows)) {
            const Cell& cell = At(first - 1, channel);
            if (first - 1 == voice.noteStart ? cell.command != 0 : !cell.IsEmpty()) break;
            --first;
        }
        if (first == cut) return;
        const Sample& sample = SampleOf(voice);
        const PlayedRow& last = order_[cut - 1];
        const double lastTick = last.seconds / last.speed * rows[cut - 1].rate;
        const int cutAmplitude = Amplitude(sample, voice.position - lastTick, voice.position);
        std::vector<int> slides;
        for (double limit = 0.25; limit < 64; limit += 0.25) {
            slides.clear();
            int volume = rows[first].volume;
            for (size_t i = first; i < cut; ++i) {
                const int loudest = std::max(1, RowAmplitude(sample, rows[i], order_[i]));
                const int slide = std::min<int>(MaxSlide, limit * 64 / loudest);
                const int heard = std::max(0, order_[i].speed - (i + 1 == cut ? 2 : 1));
                slides.push_back(slide);
                volume = std::max(0, volume - heard * slide);
            }
            if (cutAmplitude * volume / 64.0 <= limit) break;
        }
        for (size_t i = first; i < cut; ++i) {
            if (slides[i - first] == 0) continue;
            Cell& cell = At(i, channel);
            cell.command = 'D';
            cell.info = static_cast<uint8_t>(slides[i - first]);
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
