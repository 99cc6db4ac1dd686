// The effects between rows reach the card through the voice operations:
// slides and vibrato as frequency writes, volume slides and the note cut as
// ramps, retrigger and note delay as voice restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/music_call.h"
#include "tests/music/gus/gf1_log.h"
#include "tests/music/gus/gus_fixture.h"

namespace {

using Texts = std::vector<std::string>;

struct EffectCase {
    const char* name;
    char command;
    uint8_t info;
    const char* prefix;  // of the voice 0 operations looked at
    Texts expected;      // from start through tick 5 of the first row
};

void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.name; }

// Row 0: C-4 (period 1712, frequency 220) with the command, at speed 6;
// start, then the first five ticks.
Texts VoiceZeroDuringTheFirstRow(char command, uint8_t info) {
    music_test::Pattern pattern;
    pattern.At(0, music_test::On(0).Note(music_test::NoteByte(4, 0), 1).Command(command, info));
    const music_test::Instrument looped{.sample = gus_test::Ramp(400), .loopStart = 0, .loopEnd = 400, .looped = true};
    pc::Machine m(gus_test::MachineWith(music_test::BuildS3m(gus_test::PlanWith({looped}, pattern)).bytes));
    gus_test::Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        log.Clear();
        music::MusicCall(music::MusicFunction::StartPlayback);
        gus_test::IdleFor(m, 100 * pc::Millisecond);  // ticks at 10, 30, 50, 70 and 90 ms
    });
    return log.OnVoice(0);
}

class GusEffects : public ::testing::TestWithParam<EffectCase> {};

TEST_P(GusEffects, ReachTheVoice) {
    const EffectCase& c = GetParam();
    Texts seen;
    for (const std::string& text : VoiceZeroDuringTheFirstRow(c.command, c.info)) {
        if (text.rfind(c.prefix, 0) == 0) seen.push_back(text);
    }
    EXPECT_EQ(seen, c.expected);
}

// Tick 1 of a row does no slide and no vibrato step; ticks 2 to 5 do.
INSTANTIATE_TEST_SUITE_P(
    Commands, GusEffects,
    ::testing::Values(
        EffectCase{"SlideDown",
                   'E',
                   0x08,
                   "w16 01",
                   {"w16 01 00DC", "w16 01 00D8", "w16 01 00D4", "w16 01 00D0", "w16 01 00CC"}},  // periods + 32
        EffectCase{"SlideUp",
                   'F',
                   0x08,
                   "w16 01",
                   {"w16 01 00DC", "w16 01 00E0", "w16 01 00E4", "w16 01 00E9", "w16 01 00ED"}},  // periods - 32
        EffectCase{"VolumeSlideDown",
                   'D',
                   0x04,
                   "w8 07",
                   {"w8 07 17", "w8 07 ED", "w8 07 EB", "w8 07 EA", "w8 07 E8"}},  // 64, then 60, 56, 52, 48
        EffectCase{"NoteCutOnTick3", 'S', 0xC3, "w8 07", {"w8 07 17", "w8 07 4E"}},
        EffectCase{"RetriggerOnTick3",
                   'Q',
                   0x03,
                   "w8 00",
                   {"w8 00 03", "w8 00 03", "w8 00 08", "w8 00 08", "w8 00 0B", "w8 00 0B", "w8 00 08", "w8 00 08"}},
        // Held back at the row, started on tick 2: the row apply neither stops nor starts it.
        EffectCase{"NoteDelayToTick2", 'S', 0xD2, "w8 00", {"w8 00 03", "w8 00 03", "w8 00 08", "w8 00 08"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GusEffects, VibratoMovesThePitchAroundThePeriodFromTick2) {
    Texts frequencies;
    for (const std::string& text : VoiceZeroDuringTheFirstRow('H', 0x44)) {
        if (text.rfind("w16 01", 0) == 0) frequencies.push_back(text);
    }
    ASSERT_EQ(frequencies.size(), 5u);
    EXPECT_EQ(frequencies[0], "w16 01 00DC");
    EXPECT_NE(std::count(frequencies.begin(), frequencies.end(), "w16 01 00DC"), 5);
}

TEST(GusEffects, TempoSetsTheTimer) {
    music_test::Pattern pattern;
    pattern.At(0, music_test::On(0).Command('T', 96));  // 38 ticks: q = 164
    pc::Machine m(gus_test::MachineWith(
        music_test::BuildS3m(gus_test::PlanWith({{.sample = gus_test::Ramp(100)}}, pattern)).bytes));
    gus_test::Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        log.Clear();
        music::MusicCall(music::MusicFunction::StartPlayback);
    });
    EXPECT_EQ(log.Matching("w8 46"), (Texts{"w8 46 5B", "w8 46 5B"})) << "at the row, then at start";
}

}  // namespace
