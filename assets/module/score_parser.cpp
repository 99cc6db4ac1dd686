// The score language, line by line; '#' at the start of a word begins a comment:
//
//   title "text"          speed N        tempo N       global N     master 0xNN
//   channels 00 09 ...    the channel settings in hex, one per channel used
//   instrument NAME KIND key=value ...       slots are numbered in this order
//   kit LETTER INSTRUMENT NOTE [VOLUME]      a letter for step strings
//   track NAME [ROWS] [inst=INSTRUMENT] [vol=N]  ...tokens...  end
//                         (with ROWS, a track of another length is a mistake)
//   pattern NAME [ROWS] [from PATTERN] [volume=P]  ...channel lines...  end
//                         (volume=P scales the volumes of all its tracks)
//   order NAME NAME ...
//
// Track tokens, each taking one row unless it says :N:
//   .  .N             one or N empty rows
//   |k...s...|        step string: one row per character, '.' empty, letters from the kit
//   C4 F#3 Bb5 ^ =    a note, a note off, or no note (for a volume or command alone)
//     :N              the token lasts N rows
//     vN              volume column
//     @NAME           instrument other than the track's
//     /Xhh            command X with info hh on the first row; /Xhh+ on every
//                     row of the token, /Xhh- on every row but the first,
//                     /Xhh*N on rows N, 2N, ... of the token
// A note with command G is a portamento target and names no instrument.
//
// Channel lines of a pattern: CHANNEL USE USE ..., the uses laid one after
// another from row 0; a use is TRACK[+N|-N][%P][@INSTRUMENT][>D] (transposed
// by N semitones, volumes scaled to P percent, played on another instrument,
// delayed by D rows and cut at the pattern's end, as an echo) or .N (N empty
// rows). `cmd ROW Xhh` puts a
// command on the first channel that has none on that row. A pattern of fewer
// than 64 rows ends with a pattern break on its last row.
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "assets/module/score.h"

namespace module_generator {
namespace {

struct KitEntry {
    uint8_t note;
    uint8_t instrument;
    int volume;
};

class Parser {
public:
    explicit Parser(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) lines_.push_back(line);
    }

    Score Parse() {
        for (next_ = 0; next_ < lines_.size();) {
            std::vector<std::string> words = NextLine();
            if (!words.empty()) Statement(words);
        }
        return score_;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw std::runtime_error("score line " + std::to_string(lineNumber_) + ": " + message);
    }

    std::vector<std::string> NextLine() {
        lineNumber_ = static_cast<int>(next_) + 1;
        std::string line = lines_[next_++];
        std::vector<std::string> words;
        std::string word;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            if (!quoted && c == '#' && word.empty()) break;  // a comment; '#' inside a word is a sharp
            if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(word);
        return words;
    }

    int Number(const std::string& word, int base = 10) const {
        size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(word, &used, base);
        } catch (...) { used = 0; }
        if (used != word.size() || word.empty()) Fail("not a number: " + word);
        return value;
    }

    void Statement(const std::vector<std::string>& w) {
        const std::string& keyword = w[0];
        if (keyword == "title" && w.size() == 2) score_.title = w[1];
        else if (keyword == "speed" && w.size() == 2) score_.speed = Number(w[1]);
        else if (keyword == "tempo" && w.size() == 2) score_.tempo = Number(w[1]);
        else if (keyword == "global" && w.size() == 2) score_.globalVolume = Number(w[1]);
        else if (keyword == "master" && w.size() == 2) score_.masterVolume = Number(w[1], 16);
        else if (keyword == "channels") {
            for (size_t i = 1; i < w.size(); ++i) score_.channelSettings.push_back(Number(w[i], 16));
        } else if (keyword == "instrument" && w.size() >= 3) Instrument(w);
        else if (keyword == "kit" && (w.size() == 4 || w.size() == 5)) Kit(w);
        else if (keyword == "track" && w.size() >= 2) TrackBlock(w);
        else if (keyword == "pattern" && w.size() >= 2) PatternBlock(w);
        else if (keyword == "order") score_.order.insert(score_.order.end(), w.begin() + 1, w.end());
        else Fail("cannot read '" + keyword + "' here");
    }

    void Instrument(const std::vector<std::string>& w) {
        InstrumentDef def{w[1], w[2], {}, lineNumber_};
        for (size_t i = 3; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            if (eq == std::string::npos) Fail("expected key=value: " + w[i]);
            def.params[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        if (slots_.count(def.name)) Fail("instrument named twice: " + def.name);
        score_.instruments.push_back(def);
        slots_[def.name] = static_cast<uint8_t>(score_.instruments.size());
    }

    uint8_t Slot(const std::string& name) const {
        const auto found = slots_.find(name);
        if (found == slots_.end()) Fail("no instrument " + name);
        return found->second;
    }

    int DefaultVolume(uint8_t slot) const {
        const auto& params = score_.instruments[slot - 1].params;
        const auto found = params.find("volume");
        return found == params.end() ? 64 : Number(found->second);
    }

    uint8_t Note(const std::string& text) const {
        static const std::string letters = "C D EF G A B";
        if (text.size() < 2) Fail("not a note: " + text);
        const size_t letter = letters.find(text[0]);
        if (letter == std::string::npos || text[0] == ' ') Fail("not a note: " + text);
        int semitone = static_cast<int>(letter);
        size_t at = 1;
        if (text[at] == '#') {
            ++semitone;
            ++at;
        } else if (text[at] == 'b') {
            --semitone;
            ++at;
        }
        const int octave = Number(text.substr(at));
        const int linear = octave * 12 + semitone;
        if (linear < 0 || linear >= 8 * 12) Fail("note out of range: " + text);
        return static_cast<uint8_t>((linear / 12) << 4 | linear % 12);
    }

    void Kit(const std::vector<std::string>& w) {
        if (w[1].size() != 1 || w[1] == ".") Fail("a kit letter is one character other than '.'");
        const uint8_t slot = Slot(w[2]);
        kit_[w[1][0]] = {Note(w[3]), slot, w.size() == 5 ? Number(w[4]) : DefaultVolume(slot)};
    }

    // Collects the words of a block up to its closing `end`, each with its line.
    std::vector<std::pair<std::string, int>> BlockWords() {
        std::vector<std::pair<std::string, int>> words;
        while (next_ < lines_.size()) {
            std::vector<std::string> line = NextLine();
            if (line.size() == 1 && line[0] == "end") return words;
            for (const std::string& word : line) words.emplace_back(word, lineNumber_);
        }
        Fail("block without end");
    }

    struct TrackContext {
        Track track;
        uint8_t instrument = 0;
        int volume = -1;
    };

    // Merges a cell into the track; two notes, volumes or commands on one
    // row are a mistake of the score.
    void Put(TrackContext& context, int row, const Cell& cell, bool drum) {
        for (TrackCell& existing : context.track.cells) {
            if (existing.row != row) continue;
            Cell& merged = existing.cell;
            if ((cell.HasNoteOrInstrument() && merged.HasNoteOrInstrument()) ||
                (cell.volume >= 0 && merged.volume >= 0) || (cell.command && merged.command)) {
                Fail("two notes, volumes or commands on row " + std::to_string(row) + " of track " +
                     context.track.name);
            }
            if (cell.HasNoteOrInstrument()) {
                merged.note = cell.note;
                merged.instrument = cell.instrument;
                existing.drum = drum;
            }
            if (cell.volume >= 0) merged.volume = cell.volume;
            if (cell.command) {
                merged.command = cell.command;
                merged.info = cell.info;
            }
            return;
        }
        context.track.cells.push_back({row, cell, drum});
    }

    void TrackBlock(const std::vector<std::string>& w) {
        TrackContext context;
        context.track.name = w[1];
        int expectedRows = -1;
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i].rfind("inst=", 0) == 0) context.instrument = Slot(w[i].substr(5));
            else if (w[i].rfind("vol=", 0) == 0) context.volume = Number(w[i].substr(4));
            else if (std::isdigit(static_cast<unsigned char>(w[i][0]))) expectedRows = Number(w[i]);
            else Fail("unknown track option " + w[i]);
        }
        if (score_.tracks.count(context.track.name)) Fail("track named twice: " + context.track.name);
        int row = 0;
        const int firstLine = lineNumber_;
        for (const auto& [token, line] : BlockWords()) {
            lineNumber_ = line;
            row += Token(context, token, row);
        }
        if (expectedRows >= 0 && row != expectedRows) {
            lineNumber_ = firstLine;
            Fail("track " + context.track.name + " has " + std::to_string(row) + " rows, not " +
                 std::to_string(expectedRows));
        }
        context.track.rows = row;
        score_.tracks[context.track.name] = context.track;
    }

    int Steps(TrackContext& context, const std::string& token, int row) {
        if (token.size() < 2 || token.back() != '|') Fail("step string must end with '|': " + token);
        const std::string steps = token.substr(1, token.size() - 2);
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == '.') continue;
            const auto found = kit_.find(steps[i]);
            if (found == kit_.end()) Fail(std::string("no kit letter ") + steps[i]);
            Cell cell;
            cell.note = found->second.note;
            cell.instrument = found->second.instrument;
            cell.volume = found->second.volume;
            Put(context, row + static_cast<int>(i), cell, true);
        }
        return static_cast<int>(steps.size());
    }

    // Options begin with ':', '@', '/', or 'v' followed by a digit.
    static size_t NextOption(const std::string& token, size_t from) {
        for (size_t i = from; i < token.size(); ++i) {
            const char c = token[i];
            if (c == ':' || c == '@' || c == '/') return i;
            if (c == 'v' && i + 1 < token.size() && std::isdigit(static_cast<unsigned char>(token[i + 1]))) return i;
        }
        return token.size();
    }

    int Token(TrackContext& context, const std::string& token, int row) {
        if (token[0] == '|') return Steps(context, token, row);
        if (token[0] == '.') return token.size() == 1 ? 1 : Number(token.substr(1));

        // The head: a note, a note off or no note, up to the first option.
        size_t at = NextOption(token, 0);
        if (at == 0) Fail("token without a note, '^' or '=': " + token);
        const std::string head = token.substr(0, at);
        Cell cell;
        if (head == "^") cell.note = NoteOff;
        else if (head != "=") {
            cell.note = Note(head);
            cell.instrument = context.instrument;
            cell.volume = context.volume;
        }
        int length = 1;
        // The rows of the token a command goes on: first, first + step, ...
        // (step 0: the first only).
        struct Effect {
            char command;
            uint8_t info;
            int first, step;
        };
        std::vector<Effect> effects;
        while (at < token.size()) {
            const char option = token[at];
            const size_t end = NextOption(token, at + 1);
            const std::string value = token.substr(at + 1, end - at - 1);
            if (option == ':') length = Number(value);
            else if (option == 'v') cell.volume = Number(value);
            else if (option == '@') {
                if (cell.note == NoNote || cell.note == NoteOff) Fail("an instrument needs a note: " + token);
                cell.instrument = Slot(value);
            } else {
                if (value.size() < 3 || !std::isupper(static_cast<unsigned char>(value[0])))
                    Fail("bad command in " + token);
                const std::string spread = value.substr(3);
                Effect effect{value[0], static_cast<uint8_t>(Number(value.substr(1, 2), 16)), 0, 0};
                if (spread == "+") effect.step = 1;
                else if (spread == "-") effect.first = effect.step = 1;
                else if (!spread.empty() && spread[0] == '*') effect.first = effect.step = Number(spread.substr(1));
                else if (!spread.empty()) Fail("bad command in " + token);
                effects.push_back(effect);
            }
            at = end;
        }
        if (length < 1) Fail("a token lasts at least one row: " + token);
        if (cell.volume > 64) Fail("volume above 64: " + token);
        if (cell.note != NoNote && cell.note != NoteOff && cell.instrument == 0)
            Fail("note without instrument: " + token);
        for (const Effect& effect : effects) {
            if (effect.command == 'G') cell.instrument = 0;  // a portamento keeps the sounding sample
        }
        if (cell.note != NoNote || cell.volume >= 0) Put(context, row, cell, false);
        for (const Effect& effect : effects) {
            if (effect.first < 0 || effect.first >= length || (effect.step == 0 && effect.first > 0))
                Fail("bad command spread in " + token);
            for (int r = effect.first; r < length; r += effect.step) {
                Cell command;
                command.command = effect.command;
                command.info = effect.info;
                Put(context, row + r, command, false);
                if (effect.step == 0) break;
            }
        }
        return length;
    }

    TrackUse Use(const std::string& word) const {
        TrackUse use;
        if (word[0] == '.') {
            use.rows = Number(word.substr(1));
            return use;
        }
        const char* options = "+-%@>";
        size_t at = word.find_first_of(options);
        use.track = word.substr(0, at);
        if (!score_.tracks.count(use.track)) Fail("no track " + use.track);
        while (at < word.size()) {
            const char option = word[at];
            size_t end = word.find_first_of(options, at + 1);
            if (end == std::string::npos) end = word.size();
            const std::string value = word.substr(at + 1, end - at - 1);
            if (option == '@') use.instrument = Slot(value);
            else if (option == '%') use.volumePercent = Number(value);
            else if (option == '>') use.delay = Number(value);
            else use.transpose = option == '+' ? Number(value) : -Number(value);
            at = end;
        }
        return use;
    }

    void PatternBlock(const std::vector<std::string>& w) {
        PatternDef pattern;
        pattern.name = w[1];
        pattern.line = lineNumber_;
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "from" && i + 1 < w.size()) {
                const PatternDef& base = FindPattern(w[++i]);
                pattern.channels = base.channels;
                pattern.controls = base.controls;
            } else if (w[i].rfind("volume=", 0) == 0) {
                pattern.volumePercent = Number(w[i].substr(7));
            } else {
                pattern.rows = Number(w[i]);
            }
        }
        if (pattern.rows < 1 || pattern.rows > RowsPerPattern) Fail("a pattern has 1 to 64 rows");
        while (true) {
            if (next_ >= lines_.size()) Fail("pattern without end");
            std::vector<std::string> line = NextLine();
            if (line.empty()) continue;
            if (line.size() == 1 && line[0] == "end") break;
            if (line[0] == "cmd" && line.size() == 3 && line[2].size() == 3) {
                pattern.controls.push_back(
                    {Number(line[1]), line[2][0], static_cast<uint8_t>(Number(line[2].substr(1), 16))});
                continue;
            }
            const int channel = Number(line[0]);
            if (channel < 0 || channel >= static_cast<int>(score_.channelSettings.size()))
                Fail("no channel " + line[0]);
            std::vector<TrackUse>& uses = pattern.channels[channel];
            uses.clear();
            for (size_t i = 1; i < line.size(); ++i) uses.push_back(Use(line[i]));
        }
        for (const PatternDef& existing : score_.patterns) {
            if (existing.name == pattern.name) Fail("pattern named twice: " + pattern.name);
        }
        score_.patterns.push_back(pattern);
    }

    const PatternDef& FindPattern(const std::string& name) const {
        for (const PatternDef& pattern : score_.patterns) {
            if (pattern.name == name) return pattern;
        }
        Fail("no pattern " + name);
    }

    std::vector<std::string> lines_;
    size_t next_ = 0;
    int lineNumber_ = 0;
    Score score_;
    std::map<std::string, uint8_t> slots_;
    std::map<char, KitEntry> kit_;
};

}  // namespace

Score ParseScore(const std::string& text) { return Parser(text).Parse(); }

}  // namespace module_generator
