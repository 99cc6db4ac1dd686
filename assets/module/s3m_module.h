// The module as the generator builds it before it is written out as S3M:
// unpacked patterns of cells, the samples as 8-bit unsigned bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace module_generator {

constexpr int RowsPerPattern = 64;
constexpr int MaxChannels = 32;
constexpr uint8_t NoNote = 0xFF;
constexpr uint8_t NoteOff = 0xFE;
constexpr uint8_t OrderEnd = 0xFF;

struct Cell {
    uint8_t note = NoNote;   // octave << 4 | semitone, NoteOff or NoNote
    uint8_t instrument = 0;  // 1-based, 0 = none
    int volume = -1;         // 0..64, -1 = no volume
    char command = 0;        // 'A'..'Z', 0 = none
    uint8_t info = 0;

    bool HasNoteOrInstrument() const { return note != NoNote || instrument != 0; }
    bool IsEmpty() const { return !HasNoteOrInstrument() && volume < 0 && command == 0; }
};

struct Pattern {
    std::string name;
    std::array<std::array<Cell, MaxChannels>, RowsPerPattern> rows{};
};

struct Sample {
    std::string name;           // up to 27 characters
    std::vector<uint8_t> data;  // unsigned, 0x80 = silence; its size is the sample length
    bool looped = false;
    uint32_t loopStart = 0;  // looped samples loop from here to the end of data
    uint8_t volume = 64;
    uint32_t c2Speed = 8363;  // playback rate of note C-4
    // Bytes stored right after the sample: a player that reads past the end
    // meets silence (unlooped) or the loop's continuation (looped).
    std::vector<uint8_t> overrun;
};

struct Module {
    std::string title;
    uint8_t initialSpeed = 6;
    uint8_t initialTempo = 125;
    uint8_t globalVolume = 64;
    uint8_t masterVolume = 0xB0;  // bit 7: stereo
    std::array<uint8_t, MaxChannels> channelSettings{};
    std::vector<uint8_t> orders;  // pattern numbers, ending with OrderEnd entries
    std::vector<Sample> samples;
    std::vector<Pattern> patterns;
};

}  // namespace module_generator
