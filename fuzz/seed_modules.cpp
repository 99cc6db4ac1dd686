// fuzz_seed_writer FOLDER: writes the small modules that, with the show's
// own, seed the module fuzzer. Each reaches a different part of the player:
// the commands and their edge values, the volume column, note offs, loops
// and jumps, every channel, and the slowest and fastest tempos.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/music/s3m_builder.h"

namespace {

using music_test::Cell;
using music_test::Instrument;
using music_test::ModulePlan;
using music_test::NoteByte;
using music_test::On;
using music_test::Pattern;

Instrument Looped(int length) {
    return Instrument{.sample = music_test::SquareWave(length),
                      .loopStart = 0,
                      .loopEnd = static_cast<uint32_t>(length),
                      .looped = true};
}

Instrument OneShot(int length) { return Instrument{.sample = music_test::SquareWave(length, 8)}; }

ModulePlan Plan(int channels, uint8_t speed, uint8_t tempo) {
    ModulePlan plan;
    plan.channelSettings.clear();
    for (int c = 0; c < channels; ++c) plan.channelSettings.push_back(static_cast<uint8_t>(c % 16));
    plan.speed = speed;
    plan.tempo = tempo;
    plan.orders = {0, 0xFF};
    plan.instruments = {Looped(400), OneShot(3000), Instrument{}};
    plan.patterns.resize(1);
    return plan;
}

// Every command letter on its own row, with a small and a large info byte.
ModulePlan EveryCommand() {
    ModulePlan plan = Plan(4, 3, 125);
    Pattern& p = plan.patterns[0];
    for (int letter = 0; letter < 26; ++letter) {
        const char command = static_cast<char>('A' + letter);
        if (command == 'A' || command == 'B' || command == 'C') continue;  // kept for their own seeds
        p.At(2 * letter, On(0).Note(NoteByte(4, letter % 12), 1).Command(command, 0x37));
        p.At(2 * letter + 1, On(1).Note(NoteByte(5, letter % 12), 2).Command(command, 0xF1));
    }
    return plan;
}

// The S subcommands, note offs, cuts, delays and the volume column.
ModulePlan SpecialsAndVolumes() {
    ModulePlan plan = Plan(3, 6, 125);
    Pattern& p = plan.patterns[0];
    for (int low = 0; low < 16; ++low) {
        p.At(low, On(0).Note(NoteByte(3, low % 12), 1).Command('S', static_cast<uint8_t>(0xC0 | low)));
        p.At(16 + low, On(1).Note(NoteByte(6, 0), 2).Command('S', static_cast<uint8_t>(0xD0 | low)));
        p.At(32 + low, On(2).Note(NoteByte(2, 11), 1).Volume(static_cast<uint8_t>(low * 8)));
    }
    p.At(48, On(0).Note(music_test::NoteOffByte));
    p.At(49, On(1).Note(NoteByte(4, 0), 3));  // an instrument without a sample
    p.At(50, On(2).Note(NoteByte(4, 0), 9));  // beyond the instruments
    p.At(51, On(0).Command('S', 0xE3));
    return plan;
}

// Loops, jumps and breaks across three patterns and an order marker.
ModulePlan LoopsAndJumps() {
    ModulePlan plan = Plan(2, 2, 150);
    plan.orders = {0, 0xFE, 1, 2, 1, 0xFF};
    plan.patterns.resize(3);
    plan.patterns[0].At(0, On(0).Note(NoteByte(4, 0), 1).Command('S', 0xB0));
    plan.patterns[0].At(4, On(1).Command('S', 0xB2));
    plan.patterns[0].At(8, On(0).Command('C', 0x10));
    plan.patterns[1].At(3, On(0).Note(NoteByte(4, 4), 2).Command('A', 1));
    plan.patterns[1].At(6, On(1).Command('B', 3));
    plan.patterns[2].At(1, On(0).Command('A', 0));  // speed 0 holds the song
    return plan;
}

// Pitches at the ends of the range, slides and portamento into them.
ModulePlan PitchExtremes() {
    ModulePlan plan = Plan(2, 4, 125);
    Pattern& p = plan.patterns[0];
    p.At(0, On(0).Note(NoteByte(0, 0), 1).Command('E', 0xFF));
    p.At(8, On(1).Note(NoteByte(9, 11), 1).Command('F', 0xFF));
    p.At(16, On(0).Note(NoteByte(7, 0), 1).Command('G', 0xFF));
    p.At(24, On(1).Note(NoteByte(1, 0), 2).Command('O', 0xFF));
    p.At(32, On(0).Note(NoteByte(4, 0), 1).Command('H', 0xFF));
    p.At(40, On(1).Note(NoteByte(4, 0), 1).Command('Q', 0x01));
    p.At(48, On(0).Note(NoteByte(4, 0), 1).Command('J', 0xFF));
    return plan;
}

// Every channel with a note on every row, at the fastest tempo.
ModulePlan ThirtyTwoChannels() {
    ModulePlan plan = Plan(32, 1, 255);
    for (int row = 0; row < 64; ++row) {
        for (int c = 0; c < 32; ++c) plan.patterns[0].At(row, On(c).Note(NoteByte(4, (row + c) % 12), 1).Volume(99));
    }
    return plan;
}

// The slowest tempos: the header's 3, and T's 32 from row 0.
ModulePlan SlowTempos() {
    ModulePlan plan = Plan(8, 1, 3);
    plan.patterns[0].At(0, On(0).Note(NoteByte(4, 0), 1).Command('T', 0x20));
    plan.patterns[0].At(2, On(1).Note(NoteByte(4, 7), 1).Command('T', 0x3E));
    return plan;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer FOLDER\n");
        return 2;
    }
    const std::pair<const char*, std::function<ModulePlan()>> seeds[] = {
        {"every_command", EveryCommand},    {"specials_and_volumes", SpecialsAndVolumes},
        {"loops_and_jumps", LoopsAndJumps}, {"pitch_extremes", PitchExtremes},
        {"32_channels", ThirtyTwoChannels}, {"slow_tempos", SlowTempos},
    };
    for (const auto& [name, plan] : seeds) Write(std::string(argv[1]) + "/" + name + ".s3m", BuildS3m(plan()).bytes);
    return 0;
}
