// The card's reset, write by write, and the state it leaves the card in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "tests/music/gus/gf1_log.h"
#include "tests/music/gus/gus_fixture.h"

namespace {

using Texts = std::vector<std::string>;

std::string Select(int voice) { return "sel " + std::to_string(voice); }

// The whole reset as the log shows it. All 32 voices are stopped, from 31 down, but just the first
// 16 get a ramp rate and the quiet volume 1770. The status registers are read both before and
// after the voices are stopped, while P+006 is read once, ahead of the first round.
Texts ResetWrites() {
    Texts texts = {"w8 4C 00", "delay", "w8 4C 01", "delay", "w8 41 00", "w8 45 00", "w8 49 00", "w8 0E CF"};
    const Texts clearStatus = {"r8 C1", "r8 C9", "r8 8F"};
    texts.push_back("in P+006");
    texts.insert(texts.end(), clearStatus.begin(), clearStatus.end());
    for (int voice = 31; voice >= 0; --voice) texts.insert(texts.end(), {Select(voice), "w8 00 03", "w8 0D 03"});
    texts.insert(texts.end(), clearStatus.begin(), clearStatus.end());
    texts.push_back("w8 4C 07");
    for (int voice = 0; voice < 16; ++voice) texts.insert(texts.end(), {Select(voice), "w8 06 3F", "w16 09 1770"});
    texts.push_back("out P+000 01");
    return texts;
}

TEST(GusReset, WritesTheResetSequence) {
    pc::Machine m(gus_test::MachineWith());
    gus_test::Gf1Log log(m, gus_test::CardPort);
    m.Run([&] {
        gus_test::UseCard();
        music::GusReset();
    });
    const Texts expected = ResetWrites();
    // Comparing the entire log also catches an extra write, a changed order or a missing pause,
    // which would show as "unsettled".
    EXPECT_EQ(log.Texts(), expected);
}

// A voice that was playing and ramping is stopped, and sits at the quiet level.
TEST(GusReset, StopsEveryVoice) {
    pc::Machine m(gus_test::MachineWith());
    m.Run([&] {
        gus_test::UseCard();
        // Puts the card in a known state; the reset under test is the second one, after voice 4
        // has been started and its volume set.
        music::GusReset();
        music::DramSamples[0] = {.DramStart = 0, .DramLoopStart = 0, .DramEnd = 1000, .VoiceMode = 0x08};
        music::GusSetFrequency(4, 400);
        music::GusStartVoice(4, 0);
        music::GusSetVolume(4, 0xEF40);
        music::GusReset();
        music::GusSelectVoice(4);
        // A voice register is read at its write number plus 80 hex, so these are 00, 0D, 09 and
        // 0E. The low two bits of both controls are the stop bits, and 17 is the high byte of the
        // quiet volume 1770.
        EXPECT_EQ(music::GusRead8(0x80) & 0x03, 0x03);
        EXPECT_EQ(music::GusRead8(0x8D) & 0x03, 0x03);
        EXPECT_EQ(music::GusRead8(0x89), 0x17);
        EXPECT_EQ(music::GusRead8(0x8E), 0xCF);
    });
}

}  // namespace
