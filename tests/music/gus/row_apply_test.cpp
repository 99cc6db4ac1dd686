// The row apply's four passes: turn down, stop, start, set volumes, each
// over the channels in order, and a disabled channel that only ever turns
// down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/channel_state.h"
#include "music/gus/gus_driver.h"
#include "music/gus/gus_ports.h"
#include "music/music_call.h"
#include "music/player_state.h"
#include "tests/music/gus/gf1_log.h"
#include "tests/music/gus/gus_fixture.h"

namespace {

using gus_test::Gf1Log;
using Texts = std::vector<std::string>;

struct ChannelSetUp {
    uint8_t enabled;
    uint8_t voiceFlags;
    uint16_t cardVolume;  // where the voice's volume stands
};

// Needs UseCard first, since the reset goes to the port set there. The reset must come before the
// loop: it writes 1770 to the voices' volumes and would wipe out each case's cardVolume. Every
// channel plays instrument 0, the sample described in DramSamples[0].
void SetUpChannels(const std::vector<ChannelSetUp>& channels) {
    music::GusReset();
    music::DramSamples[0] = {.DramStart = 0, .DramLoopStart = 100, .DramEnd = 900, .VoiceMode = 0x08};
    music::ChannelCount = static_cast<uint8_t>(channels.size());
    for (size_t c = 0; c < channels.size(); ++c) {
        music::ChannelState.Enabled[c] = channels[c].enabled;
        music::ChannelState.VoiceFlags[c] = channels[c].voiceFlags;
        music::ChannelState.Period[c] = 1712;
        music::ChannelState.Instrument[c] = 0;
        music::ChannelState.Volume[c] = 64;
        music::GusSelectVoice(static_cast<uint8_t>(c));
        music::GusWrite16(0x09, channels[c].cardVolume);
    }
}

// The voices in the order they were selected, repeats kept, so that a pass selecting one voice
// twice shows as two entries.
std::vector<int> SelectedVoices(const Texts& texts) {
    std::vector<int> voices;
    for (const std::string& text : texts) {
        if (text.rfind("sel ", 0) == 0) voices.push_back(std::stoi(text.substr(4)));
    }
    return voices;
}

// Counts whole texts, not prefixes as Matching does: "w8 00 0B" does not count as "w8 00 08".
int Count(const Texts& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(GusApplyRow, RunsItsFourPassesInChannelOrder) {
    using namespace music;
    pc::Machine m(gus_test::MachineWith());
    Gf1Log log(m, gus_test::CardPort);
    std::vector<uint8_t> flagsAfter;
    m.Run([&] {
        gus_test::UseCard();
        // Pass 1 turns down the voices that restart or stop and those of disabled channels, flags
        // or not: 0, 1, 3 and 4. Channel 2 has just a new volume, so its voice plays on untouched
        // until pass 4.
        SetUpChannels({{0, RestartVoice | VolumeChanged, 0xEF40},  // disabled
                       {1, RestartVoice | VolumeChanged, 0xEF40},  // a new note
                       {1, VolumeChanged, 0xEF40},                 // a volume
                       {1, StopVoice, 0xEF40},                     // a note off
                       {0, 0, 0xEF40}});                           // disabled, nothing new
        log.Clear();
        GusApplyRow();
        flagsAfter.assign(ChannelState.VoiceFlags, ChannelState.VoiceFlags + 5);
    });
    const Texts texts = log.Texts();
    //  pass 1: 0 1 3 4; pass 2: 1 (poll) 1 (stop), 3 3; pass 3: 1 (frequency) 1 (start); pass 4: 1 2
    EXPECT_EQ(SelectedVoices(texts), (std::vector<int>{0, 1, 3, 4, 1, 1, 3, 3, 1, 1, 1, 2}));
    // The enabled channels' flags are used up, while channel 0 keeps its own, as the passes that
    // clear them skip a disabled channel.
    EXPECT_EQ(flagsAfter, (std::vector<uint8_t>{RestartVoice | VolumeChanged, 0, 0, 0, 0}));

    const Texts disabled = log.OnVoice(0);
    // The ramp is halted, the volume read, and a downward ramp set from there: EF, the high byte
    // of EF40, is its upper bound and 17, from the quiet level 1770, its lower. The control is
    // written twice because the GF1 updates that register itself and can overwrite a single write.
    EXPECT_EQ(disabled,
              (Texts{"w8 0D 03", "w8 0D 03", "r8 89", "w8 07 17", "w8 08 EF", "w8 06 3F", "w8 0D 40", "w8 0D 40"}));
    const Texts newNote = log.OnVoice(1);
    EXPECT_EQ(Count(newNote, "w16 01 00DC"), 1);
    EXPECT_EQ(Count(newNote, "w8 00 08"), 2) << "started once, with the double write";
    EXPECT_EQ(Count(log.OnVoice(3), "w8 00 08"), 0) << "a note off only stops";
    // The stop sets bits 03 in the control it has read back, so a voice with the loop bit 08 gets
    // 0B and one without gets 03. Either way the double write makes two.
    EXPECT_EQ(Count(log.OnVoice(3), "w8 00 03") + Count(log.OnVoice(3), "w8 00 0B"), 2) << "stopped";
}

// Pass 2 polls the ramp down until it has stopped, at most 20 times.
TEST(GusApplyRow, WaitsABoundedWhileForTheRampDown) {
    struct PollCase {
        uint16_t cardVolume;
        int polls;
    };
    // A voice at 1770 is already at the quiet level, so the first poll finds its ramp stopped.
    // From EF40 the ramp is still running at the 20th poll, and the limit ends the wait.
    for (const PollCase& c : {PollCase{0x1770, 1}, PollCase{0xEF40, 20}}) {
        pc::Machine m(gus_test::MachineWith());
        Gf1Log log(m, gus_test::CardPort);
        m.Run([&] {
            gus_test::UseCard();
            SetUpChannels({{1, music::StopVoice, c.cardVolume}});
            log.Clear();
            music::GusApplyRow();
        });
        const Texts texts = log.OnVoice(0);
        EXPECT_EQ(Count(texts, "r8 8D"), c.polls) << std::hex << c.cardVolume;
        // The base of the reverse match points just past the last poll, so the rest is what
        // follows the wait. It is the same in both cases: the voice is stopped even when its ramp
        // has not finished.
        const auto lastPoll = std::find(texts.rbegin(), texts.rend(), "r8 8D").base();
        EXPECT_EQ(Texts(lastPoll, texts.end()), (Texts{"w8 0D 03", "w8 0D 03", "r8 80", "w8 00 03", "w8 00 03"}));
    }
}

// Channel 1 is disabled in the module's settings but carries notes on
// every other row: at every row its voice turns down, and it never starts.
TEST(GusApplyRow, TurnsADisabledChannelDownAtEveryRowAndNeverStartsIt) {
    music_test::Pattern pattern;
    for (int row = 0; row < 64; ++row) {
        pattern.At(row, music_test::On(0).Note(music_test::NoteByte(4, row % 12), 1));
        if (row % 2 == 0) pattern.At(row, music_test::On(1).Note(music_test::NoteByte(5, row % 12), 1).Volume(50));
    }
    auto plan = gus_test::PlanWith({{.sample = gus_test::Ramp(2000), .loopStart = 0, .loopEnd = 2000, .looped = true}},
                                   pattern);
    // The top bit of 88 marks channel 1 as disabled.
    plan.channelSettings = {0x00, 0x88};
    // Two ticks make a row of 40.32 ms, so about a dozen rows fit in the 500 ms, inside the one
    // pattern of 64.
    plan.speed = 2;
    pc::Machine m(gus_test::MachineWith(music_test::BuildS3m(plan).bytes));
    Gf1Log log(m, gus_test::CardPort);
    int rows = 0;
    m.Run([&] {
        gus_test::InitialiseAndLoad();
        // Cleared before start, not after, since start plays the first row and RowCounter counts
        // it; the per-row counts below depend on both covering the same rows.
        log.Clear();
        music::MusicCall(music::MusicFunction::StartPlayback);
        gus_test::IdleFor(m, 500 * pc::Millisecond);
        rows = music::RowCounter;
    });
    ASSERT_GE(rows, 10);
    const Texts disabled = log.OnVoice(1);
    EXPECT_EQ(Count(disabled, "r8 89"), rows) << "one turn-down a row, nothing else reads the volume";
    // The voice still stands at the reset's quiet level, so turning it down needs no ramp bounds
    // or rate, unlike the voice at EF40 in the first test. A frequency, volume or voice control
    // write here would mean a later pass had touched the channel.
    for (const std::string& text : disabled) { EXPECT_TRUE(text.rfind("w8 0D", 0) == 0 || text == "r8 89") << text; }
    const Texts enabled = log.OnVoice(0);
    // Twice the rows, because each start writes the voice control twice.
    EXPECT_EQ(Count(enabled, "w8 00 08"), 2 * rows) << "a note started at every row";
}

}  // namespace
