// A small S3M reader for the tests, written from the format alone (it shares
// no code with the generator): the header, the instruments and the unpacked
// pattern cells.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace module_check {

struct Cell {
    int note = -1;       // -1 none, 0xFE note off, else octave << 4 | semitone
    int instrument = 0;  // 0 none
    int volume = -1;     // -1 none
    int command = 0;     // 0 none, 1..26 = A..Z
    int info = 0;
};

struct Instrument {
    int type = 0;
    uint32_t dataOffset = 0;  // bytes from the start of the file
    uint32_t length = 0, loopStart = 0, loopEnd = 0;
    int volume = 0, flags = 0;
    uint32_t c2Speed = 0;
    bool Looped() const { return flags & 1; }
};

struct S3m {
    int orderCount = 0, instrumentCount = 0, patternCount = 0;
    int initialSpeed = 0, initialTempo = 0;
    int sampleFormat = 0;
    std::array<uint8_t, 32> channelSettings{};
    std::vector<uint8_t> orders;
    std::vector<Instrument> instruments;
    std::vector<std::array<std::array<Cell, 32>, 64>> patterns;
    std::vector<uint32_t> patternOffsets;
};

// Reads the module; an inconsistent file (a pointer, a length or a packed
// row outside the data) yields an error message in `error` instead.
S3m ReadS3m(const uint8_t* data, size_t size, std::string& error);

}  // namespace module_check
