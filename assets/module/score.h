// The score as read from its text file: instruments with their synthesis
// parameters, a drum kit, tracks of cells, patterns built from tracks, and
// the order list. Names are resolved to instrument slots while reading.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "assets/module/s3m_module.h"

namespace module_generator {

struct InstrumentDef {
    std::string name;
    std::string kind;                           // the synthesis routine
    std::map<std::string, std::string> params;  // key=value pairs of the score
    int line = 0;
};

// A cell of a track. A new note without an explicit volume gets the
// instrument's default volume, or that volume scaled when the pattern asks.
struct TrackCell {
    int row = 0;
    Cell cell;
    bool drum = false;  // from the kit: not transposed
};

struct Track {
    std::string name;
    int rows = 0;
    std::vector<TrackCell> cells;
};

// One use of a track in a pattern: transposed by semitones, volumes scaled
// by percent, notes moved to another instrument, delayed by rows (cells that
// the delay pushes past the pattern's end are dropped). An empty track name
// stands for rows of silence.
struct TrackUse {
    std::string track;
    int rows = 0;  // for silence only
    int transpose = 0;
    int volumePercent = 100;
    uint8_t instrument = 0;  // 0: the track's own
    int delay = 0;
};

struct ControlCommand {
    int row = 0;
    char command = 0;
    uint8_t info = 0;
};

struct PatternDef {
    std::string name;
    int rows = RowsPerPattern;  // fewer: a pattern break ends it early
    int volumePercent = 100;    // applied to every track use
    std::map<int, std::vector<TrackUse>> channels;
    std::vector<ControlCommand> controls;
    int line = 0;
};

struct Score {
    std::string title;
    int speed = 6;
    int tempo = 125;
    int globalVolume = 64;
    int masterVolume = 0xB0;
    std::vector<uint8_t> channelSettings;
    std::vector<InstrumentDef> instruments;  // slot = index + 1
    std::map<std::string, Track> tracks;
    std::vector<PatternDef> patterns;
    std::vector<std::string> order;
};

// Reads a score; throws std::runtime_error naming the line of a mistake.
Score ParseScore(const std::string& text);

}  // namespace module_generator
