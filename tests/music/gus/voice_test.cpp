// The voice operations, register by register, and what the card makes of
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/channel_state.h"
#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "platform/cpu.h"
#include "tests/music/gus/gf1_log.h"
#include "tests/music/gus/gus_fixture.h"

namespace {

using gus_test::Gf1Log;
using Texts = std::vector<std::string>;

constexpr uint8_t Voice = 3;

// Runs `operation` on a machine whose card has been reset, and returns the
// card accesses it made.
Texts Record(const std::function<void()>& prepare, const std::function<void()>& operation) {
    pc::Machine m(gus_test::MachineWith());
    Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::UseCard();
        music::GusReset();
        prepare();
        // The reset runs before `prepare` so that it cannot undo what a case sets up, and clearing
        // the log after both leaves just the accesses of `operation` in the result.
        log.Clear();
        operation();
    });
    return log.Texts();
}

struct FrequencyCase {
    uint16_t period;
    Texts writes;
};

class GusFrequency : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(GusFrequency, IsTheQuotientOf376764AndThePeriod) {
    const Texts texts = Record([] {}, [] { music::GusSetFrequency(Voice, GetParam().period); });
    Texts expected = {"sel 3"};
    expected.insert(expected.end(), GetParam().writes.begin(), GetParam().writes.end());
    EXPECT_EQ(texts, expected);
}

// The fraction is dropped: 376764 / 907 = 415.4 gives 415, which is 0x019F. Period 6 is the
// smallest whose quotient fits in 16 bits; 5 would give 75,352 and 0 has no quotient. For these
// two the voice is still selected, but its frequency is left as it was.
INSTANTIATE_TEST_SUITE_P(Periods, GusFrequency,
                         ::testing::Values(FrequencyCase{1712, {"w16 01 00DC"}},  // 220
                                           FrequencyCase{907, {"w16 01 019F"}},   // 415
                                           FrequencyCase{6, {"w16 01 F54A"}},     // 62,794
                                           FrequencyCase{5, {}},                  // would not fit
                                           FrequencyCase{0, {}}));

struct VolumeCase {
    const char* name;
    uint16_t current;
    uint16_t level;
    Texts ramp;  // after the ramp stop and the read of the current volume
};

class GusVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(GusVolume, RampsFromTheCurrentVolume) {
    const VolumeCase& c = GetParam();
    const Texts texts = Record(
        [&] {
            music::GusSelectVoice(Voice);
            // Register 0x09 takes all 16 bits of the volume, while the operation reads it back
            // through 0x89 as its high byte, so 0xEF40 is seen as 0xEF.
            music::GusWrite16(0x09, c.current);
        },
        [&] { music::GusSetVolume(Voice, c.level); });
    // A ramp that may still be running is stopped first, so that the volume read next stands
    // still. The control is written twice with a delay between.
    Texts expected = {"sel 3", "w8 0D 03", "delay", "w8 0D 03", "r8 89"};
    expected.insert(expected.end(), c.ramp.begin(), c.ramp.end());
    EXPECT_EQ(texts, expected);
}

// Register 0x07 takes the lower bound and 0x08 the higher one, whichever way the ramp runs; bit
// 0x40 of the control sends it downwards. From 0xEF40 down to 0x1770 the bounds are 17 and EF with
// control 40, and from 0x1770 up to 0xE028 they are 17 and E0 with control 00. High bytes decide,
// so 0xD4F8 to 0xD408 starts no ramp.
INSTANTIATE_TEST_SUITE_P(
    Levels, GusVolume,
    ::testing::Values(
        VolumeCase{
            "DownToSilence", 0xEF40, 0x1770, {"w8 07 17", "w8 08 EF", "w8 06 3F", "w8 0D 40", "delay", "w8 0D 40"}},
        VolumeCase{"UpToHalf", 0x1770, 0xE028, {"w8 07 17", "w8 08 E0", "w8 06 3F", "w8 0D 00", "delay", "w8 0D 00"}},
        VolumeCase{"NoteCut", 0xEF40, 0x4E20, {"w8 07 4E", "w8 08 EF", "w8 06 3F", "w8 0D 40", "delay", "w8 0D 40"}},
        VolumeCase{"SameHighByte", 0xD4F8, 0xD408, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ramp really runs on the card, in the direction it was given, and ends.
TEST(GusSetVolume, TheCardReachesTheLevel) {
    pc::Machine m(gus_test::MachineWith());
    m.Run([&] {
        gus_test::UseCard();
        music::GusReset();
        // The second and third levels start where the ramp before them ended, which gives one way
        // down and one way up.
        for (uint16_t level : {uint16_t{0xEF40}, uint16_t{0x1770}, uint16_t{0xC380}}) {
            music::GusSetVolume(Voice, level);
            gus_test::IdleFor(m, 5 * pc::Millisecond);
            music::GusSelectVoice(Voice);
            EXPECT_EQ(music::GusRead8(0x89), level >> 8);
            EXPECT_EQ(music::GusRead8(0x8D) & 0x01, 1) << "the ramp has stopped";
        }
    });
}

// Each address is split over two registers: its bits from 7 up, then its low 7 bits shifted left
// by 9. The voice starts at 5000 + 0x300 = 5768 = 45 * 128 + 8, hence 002D and 1000. The loop
// start 5284 = 41 * 128 + 36 gives 0029 and 4800. As 0x300 is a multiple of 128, both cases share
// the low word 1000.
TEST(GusStartVoice, LoadsTheSampleAddressesAndRunsTheVoice) {
    struct StartCase {
        uint16_t voiceMode;
        uint16_t position;
        const char* addressHigh;
    };
    for (const StartCase& c : {StartCase{0x08, 0x300, "w16 0A 002D"}, StartCase{0x00, 0, "w16 0A 0027"}}) {
        const Texts texts = Record(
            [&] {
                music::DramSamples[2] = {
                    .DramStart = 5000, .DramLoopStart = 5284, .DramEnd = 5602, .VoiceMode = c.voiceMode};
                music::ChannelState.Position[Voice] = c.position;
            },
            [] { music::GusStartVoice(Voice, 2); });
        const std::string mode = c.voiceMode ? "w8 00 08" : "w8 00 00";
        // The mode is written last because it sets the voice running, and by then the position and
        // both bounds must be in place.
        const Texts expected = {"sel 3",       c.addressHigh, "w16 0B 1000", "w16 02 0029", "w16 03 4800",
                                "w16 04 002B", "w16 05 C400", mode,          "delay",       mode};
        EXPECT_EQ(texts, expected) << "position " << c.position;
    }
}

// Register 0x80 reads back what 0x00 holds. The stop bits are added to it, 08 | 03 = 0B, so the
// loop bit outlives the stop.
TEST(GusStopVoice, SetsTheStopBitsOnWhatTheVoiceControlHolds) {
    const Texts texts = Record(
        [] {
            music::GusSelectVoice(Voice);
            music::GusWrite8(0x00, 0x08);
        },
        [] { music::GusStopVoice(Voice); });
    EXPECT_EQ(texts, (Texts{"sel 3", "r8 80", "w8 00 0B", "delay", "w8 00 0B"}));
}

TEST(GusSetPan, WritesThePanPosition) {
    EXPECT_EQ(Record([] {}, [] { music::GusSetPan(Voice, 12); }), (Texts{"sel 3", "w8 0C 0C"}));
}

// Every select-and-access pair holds interrupts off and enables them at its end.
TEST(GusRegisterAccess, EnablesInterruptsAfterEachPair) {
    pc::Machine m(gus_test::MachineWith());
    Gf1Log log(m, gus_test::CardPort);
    std::vector<bool> enabledAfter;
    m.Run([&] {
        gus_test::UseCard();
        const std::vector<std::function<void()>> accesses = {
            [] { music::GusSelectVoice(1); }, [] { music::GusWrite8(0x0C, 3); }, [] { music::GusWrite16(0x01, 400); },
            [] { music::GusRead8(0x8D); }};
        for (const auto& access : accesses) {
            // Starting with interrupts off shows that an access enables them itself instead of
            // restoring the caller's state, so a caller cannot keep them off across two accesses.
            platform::DisableInterrupts();
            access();
            enabledAfter.push_back(m.interruptFlag());
        }
    });
    EXPECT_EQ(enabledAfter, std::vector<bool>(4, true));
    for (const auto& operation : log.Operations()) EXPECT_FALSE(operation.interruptsEnabled) << operation.text;
}

}  // namespace
