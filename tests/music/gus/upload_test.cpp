// The samples in the card's memory: where each lies, how it loops, its
// bytes signed, with the 512 bytes that follow it in the module, and the
// DRAM address writes of the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/gus/gus_driver.h"
#include "music/module/module_layout.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "platform/memory.h"
#include "tests/music/gus/gf1_log.h"
#include "tests/music/gus/gus_fixture.h"

namespace music {
void PrintTo(const DramSample& s, std::ostream* out) {
    *out << "{" << s.DramStart << ", " << s.DramLoopStart << ", " << s.DramEnd << ", " << s.VoiceMode << "}";
}
}  // namespace music

namespace {

using music_test::Instrument;
using Texts = std::vector<std::string>;

struct Placement {
    uint32_t start, loopStart, end;
    uint16_t voiceMode;
};

bool operator==(const music::DramSample& a, const Placement& b) {
    return a.DramStart == b.start && a.DramLoopStart == b.loopStart && a.DramEnd == b.end && a.VoiceMode == b.voiceMode;
}

// Each sample's bytes and the 512 after them in memory, flipped to signed,
// at the sample's DRAM address.
void ExpectSamplesInDram(int instruments) {
    for (int i = 0; i < instruments; ++i) {
        const uint16_t header = music::InstrumentHeader(static_cast<uint8_t>(i));
        const uint16_t length = platform::ReadFar16({header, music::SampleLengthOffset});
        if (length == 0) continue;
        const auto data = static_cast<uint16_t>(music::ModuleBase + platform::ReadFar16({header, 0x0E}));
        const uint32_t start = music::DramSamples[i].DramStart;
        for (uint32_t k = 0; k < length + 512u; ++k) {
            const uint8_t byte =
                platform::ReadFar8({static_cast<uint16_t>(data + (k >> 4)), static_cast<uint16_t>(k & 15)});
            ASSERT_EQ(gus_test::PeekDram(start + k), static_cast<uint8_t>(byte ^ 0x80))
                << "instrument " << i << ", byte " << k;
        }
    }
}

// Instruments: 3,092 bytes without loop; none; 884 without loop; looped
// 284..602 of 604, which lands at 5,000.
std::vector<Instrument> MixedInstruments() {
    return {Instrument{.sample = gus_test::Ramp(3092, 1)}, Instrument{}, Instrument{.sample = gus_test::Ramp(884, 2)},
            Instrument{.sample = gus_test::Ramp(604, 3), .loopStart = 284, .loopEnd = 602, .looped = true}};
}

TEST(GusUpload, PlacesEachSampleAfterThePreviousOneAndItsFollowingBytes) {
    pc::Machine m(gus_test::MachineWith(music_test::BuildS3m(gus_test::PlanWith(MixedInstruments())).bytes));
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        EXPECT_EQ(music::DramSamples[0], (Placement{0, 0, 3092, 0x00}));
        EXPECT_EQ(music::DramSamples[1], (Placement{0, 0, 0, 0x00})) << "no sample, no address";
        EXPECT_EQ(music::DramSamples[2], (Placement{3604, 3604, 4488, 0x00}));
        EXPECT_EQ(music::DramSamples[3], (Placement{5000, 5284, 5602, 0x08}));
        ExpectSamplesInDram(4);
    });
}

// An instrument without a sample keeps the addresses it had; only its mode
// is set.
TEST(GusUpload, LeavesTheAddressesOfAnEmptyInstrument) {
    pc::Machine m(gus_test::MachineWith(music_test::BuildS3m(gus_test::PlanWith({Instrument{}})).bytes));
    m.Run([&] {
        music::DramSamples[0] = {.DramStart = 7, .DramLoopStart = 8, .DramEnd = 9, .VoiceMode = 0x08};
        gus_test::InitialiseAndLoad();
        EXPECT_EQ(music::DramSamples[0], (Placement{7, 8, 9, 0x00}));
    });
}

// The copy writes the address's bits 16 and up once, and again whenever
// the low 16 bits wrap.
TEST(GusUpload, WritesTheHighAddressAgainWhenTheLowWordWraps) {
    const std::vector<Instrument> instruments = {Instrument{.sample = gus_test::Ramp(65000)},
                                                 Instrument{.sample = gus_test::Ramp(100, 5)}};
    pc::Machine m(gus_test::MachineWith(music_test::BuildS3m(gus_test::PlanWith(instruments)).bytes));
    gus_test::Gf1Log log(m, gus_test::CardPort);
    Texts texts, highAddressWrites;
    m.Run([&] {
        music::MusicCall(music::MusicFunction::Initialise,
                         {.deviceCode = gus_test::GusDeviceCode, .port = gus_test::CardPort, .irq = gus_test::CardIrq});
        log.Clear();
        music::MusicCall(music::MusicFunction::LoadModule, {.moduleSegment = platform::EmbeddedModuleSegment()});
        texts = log.Texts();
        highAddressWrites = log.Matching("w8 44");
        EXPECT_EQ(music::DramSamples[1].DramStart, 65512u);
        ExpectSamplesInDram(2);
    });
    EXPECT_EQ(highAddressWrites, (Texts{"w8 44 00", "w8 44 00", "w8 44 01"}));
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "w8 44 00");
    EXPECT_EQ(texts[1], "w16 43 0000");
    EXPECT_EQ(texts[2].substr(0, 10), "out P+107 ");
    EXPECT_EQ(texts[3], "w16 43 0001");
    const auto wrap = std::find(texts.begin(), texts.end(), "w16 43 FFFF");
    ASSERT_LT(wrap + 3, texts.end());
    EXPECT_EQ(wrap[2], "w8 44 01");
    EXPECT_EQ(wrap[3], "w16 43 0000");
}

// The show's module: every sample in DRAM one after another, each with the
// bytes that the module carries after it.
TEST(GusUpload, PlacesTheShowModulesSamplesOneAfterAnother) {
    pc::Machine m(gus_test::MachineWith(gus_test::ShowModuleFile()));
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        uint32_t next = 0;
        for (int i = 0; i < music::UsableInstrumentCount(); ++i) {
            const uint16_t length = platform::ReadFar16({music::InstrumentHeader(static_cast<uint8_t>(i)), 0x10});
            if (length == 0) continue;
            EXPECT_EQ(music::DramSamples[i].DramStart, next) << "instrument " << i;
            next += length + 512u;
        }
        EXPECT_GT(next, 512u * 8);
        ExpectSamplesInDram(music::UsableInstrumentCount());
    });
}

}  // namespace
