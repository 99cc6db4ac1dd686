// Builds small S3M modules for the tests: a header, an order list,
// instruments with their samples and packed patterns.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace music_test {

constexpr uint8_t NoteOffByte = 0xFE;
constexpr uint8_t EmptyNote = 0xFF;

// Note byte of a semitone (0 = C .. 11 = B) in an octave.
constexpr uint8_t NoteByte(int octave, int semitone) { return static_cast<uint8_t>(octave << 4 | semitone); }

struct Cell {
    uint8_t channel = 0;
    bool hasNote = false;
    uint8_t note = EmptyNote;
    uint8_t instrument = 0;
    bool hasVolume = false;
    uint8_t volume = 0;
    bool hasCommand = false;
    uint8_t command = 0;
    uint8_t info = 0;

    Cell& Note(uint8_t noteByte, uint8_t instrumentNumber = 0);
    Cell& Volume(uint8_t value);
    Cell& Command(char letter, uint8_t infoByte);  // 'A'..'Z'
    Cell& CommandNumber(uint8_t number, uint8_t infoByte);
};

// A cell on a channel; chain Note, Volume and Command to fill it.
Cell On(int channel);

struct Pattern {
    std::array<std::vector<Cell>, 64> rows;
    Pattern& At(int row, const Cell& cell);
};

struct Instrument {
    std::vector<uint8_t> sample;  // unsigned 8-bit
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    bool looped = false;
    uint8_t volume = 64;
    uint32_t c2Speed = 8363;
};

struct ModulePlan {
    std::vector<uint8_t> channelSettings{0x00, 0x08};  // the rest are 0xFF
    uint8_t speed = 6;
    uint8_t tempo = 125;
    std::vector<uint8_t> orders;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
};

// The file, and where its parts lie (byte offsets from its start).
struct S3mImage {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> instrumentHeaders;
    std::vector<uint32_t> patterns;
    std::vector<uint32_t> samples;
};

S3mImage BuildS3m(const ModulePlan& plan);

// A sample of `length` bytes of a square wave, for instruments that must
// sound in a reference player.
std::vector<uint8_t> SquareWave(int length, int period = 32);

}  // namespace music_test
