/*
 * Checks which voice calls the sequencer makes as notes and effects play, by comparing the texts
 * that a voice recorder takes down. StartWith builds a module from the cells of row 0, loads it,
 * installs the recorder and starts the sequencer, which reads that row at once. RunTicks then
 * drives the ticks that follow, and clearing the record in between keeps row 0's calls apart from
 * theirs. One test goes without the recorder and looks at the mixing step instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/channel_state.h"
#include "music/hardware_voices.h"
#include "music/sequencer.h"
#include "tests/music/music_fixture.h"
#include "tests/music/tick_runner.h"
#include "tests/music/voice_recorder.h"

namespace music_test {
namespace {

using music::ChannelState;
using Calls = std::vector<std::string>;

class HardwareVoicesTest : public MusicTest {
protected:
    // Loads a module whose row 0 holds `cells`, installs the recorder and
    // reads row 0.
    void StartWith(const std::vector<Cell>& cells, uint8_t speed) {
        Pattern pattern;
        for (const Cell& cell : cells) pattern.At(0, cell);
        Load(SimpleModule(pattern, speed));
        // Installed after Load, because loading with a recorder in place records an upload and pan
        // calls of its own.
        InstallVoiceRecorder();
        music::StartSequencer();
    }
};

std::string Level(int voice, int volume) {
    return "SetVolume " + std::to_string(voice) + " " + std::to_string(RecorderLevel(volume));
}

TEST_F(HardwareVoicesTest, EveryRowIsAppliedToTheVoicesAfterTheVibratoEnds) {
    StartWith({On(0).Note(0x40, 1).Command('H', 0x41)}, 2);
    EXPECT_EQ(RecordedVoiceCalls(), Calls{"ApplyRow"});
    ClearRecordedVoiceCalls();
    // The row lasts 2 ticks: the first call sends the vibrato's 1715, the second puts back 1712
    // and then goes on to the next row.
    music_test::RunTicks(2);
    EXPECT_EQ(RecordedVoiceCalls(), (Calls{"SetFrequency 0 1715", "SetFrequency 0 1712", "ApplyRow"}));
}

TEST_F(HardwareVoicesTest, TempoSetsTheCardTimer) {
    // Tempo 120 gives 120 * 2 / 5 = 48 ticks per second.
    StartWith({On(1).Command('T', 120)}, 2);
    EXPECT_EQ(RecordedVoiceCalls(), (Calls{"SetTimer 48", "ApplyRow"}));
}

TEST_F(HardwareVoicesTest, EffectsSendPitchAndVolumeAsTheyChange) {
    struct Case {
        const char* name;
        Cell cell;
        Calls calls;  // over calls 1 and 2 of a row of 3 ticks
    };
    // The note plays at period 1712 and volume 40, so D02 ends at 38 and QA2 at 42. SC sends the
    // raw level 20000, not one derived from a volume. SD has to send the period before it starts
    // the voice, while Q restarts at the pitch already set.
    const Case cases[] = {
        {"D sends the volume", On(0).Note(0x40, 1).Command('D', 0x02), {Level(0, 38)}},
        {"E sends the period", On(0).Note(0x40, 1).Command('E', 0x01), {"SetFrequency 0 1716"}},
        {"G sends the period", On(0).Command('G', 0x01), {}},  // already at its target
        {"J sends each step", On(0).Note(0x40, 1).Command('J', 0x30), {"SetFrequency 0 1439", "SetFrequency 0 1711"}},
        {"SC turns the voice down", On(0).Note(0x40, 1).Command('S', 0xC2), {"SetVolume 0 20000"}},
        {"SD starts the held-back note",
         On(0).Note(0x40, 1).Command('S', 0xD2),
         {"StopVoice 0", "SetFrequency 0 1712", "StartVoice 0 0", Level(0, 40)}},
        {"Q restarts the voice",
         On(0).Note(0x40, 1).Command('Q', 0xA2),
         {"StopVoice 0", "StartVoice 0 0", Level(0, 42)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartWith({c.cell}, 3);
        ClearRecordedVoiceCalls();
        music_test::RunTicks(2);
        EXPECT_EQ(RecordedVoiceCalls(), c.calls);
    }
}

TEST_F(HardwareVoicesTest, SoftwareMixingKeepsOnlyTheStep) {
    Pattern pattern;
    pattern.At(0, On(0).Note(0x40, 1).Command('F', 0x01));
    LoadAndStart(SimpleModule(pattern, 3));
    const uint32_t before = ChannelState.Step[0];
    music_test::RunTicks(2);
    EXPECT_GT(ChannelState.Step[0], before);  // a higher pitch
    EXPECT_FALSE(music::HardwareVoicesInstalled());
}

TEST_F(HardwareVoicesTest, CellsLeaveWorkForTheRowUpdate) {
    struct Case {
        const char* name;
        Cell cell;
        int flags;
    };
    // The flags are still set after the recorded ApplyRow, so they can be read here. A note with G
    // slides from the sounding note and must not restart the voice; a held-back note leaves no
    // flag, since its tick starts it directly.
    const Case cases[] = {
        {"a new note", On(0).Note(0x40, 1), music::RestartVoice | music::VolumeChanged},
        {"a note with G", On(0).Note(0x40, 1).Command('G', 1), music::VolumeChanged},
        {"note off", On(0).Note(NoteOffByte, 0), music::StopVoice},
        {"a volume", On(0).Volume(12), music::VolumeChanged},
        {"a held-back note", On(0).Note(0x40, 1).Command('S', 0xD1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartWith({c.cell}, 3);
        EXPECT_EQ(ChannelState.VoiceFlags[0], c.flags);
    }
}

}  // namespace
}  // namespace music_test
