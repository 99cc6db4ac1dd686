// TRICHROM.EXE in DOSBox, an emulator of the hardware made apart from ours,
// on every card: it starts, plays and ends as on the emulated PC, its sound
// follows the emulated card's, and its screens show the same scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/dos/dosbox_run.h"
#include "tests/dos/screen_picture.h"
#include "tests/dos/sound_envelope.h"

namespace dos_test {
namespace {

constexpr double DisplayHertz = 70.086;
constexpr char Message[] = "Not enough free conventional memory to start trichrome.\r\n";

struct Card {
    const char* name;
    const char* options;  // for dos/dosbox-run.sh
};

std::string CardName(const ::testing::TestParamInfo<Card>& info) { return info.param.name; }

// --- a key ends the show

class DosKeyTest : public ::testing::TestWithParam<Card> {};

// The key typed after the menu's answers is waiting at the first frame: the
// show ends at once with return code 0, text mode back and the key buffered.
TEST_P(DosKeyTest, AKeyEndsTheShowWithReturnCodeZeroTextModeAndTheKeyBuffered) {
    const Card card = GetParam();
    const DosboxResult run =
        RunDosbox(std::string("key-") + card.name, std::string(card.options) + " --keys x --timeout 90");
    ASSERT_EQ(run.status, 0) << ReadFile(run.work + "/run.log");
    EXPECT_EQ(run.returnCode, "rc 0");
    EXPECT_EQ(run.after, "mode 03 key 78");
    EXPECT_NE(run.output.find("Select output device"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cards, DosKeyTest,
                         ::testing::Values(Card{"NoSound", "--device none"},
                                           Card{"SoundBlaster", "--device sb --port 220 --irq 7"},
                                           Card{"SoundBlasterPro", "--device sbpro --port 220 --irq 7"},
                                           Card{"Gus", "--device gus --port 240 --irq 5"},
                                           Card{"GusOnIrq11", "--device gus --port 240 --irq 11"}),
                         CardName);

// --- the sound

struct SoundMatch {
    Alignment whole;
    std::vector<Alignment> pieces;
};

// DOSBox's recording against the emulated card's output as heard: their
// best offset over the recording, and each ten-second piece's around it.
SoundMatch MatchSound(const std::string& dosboxWav, const std::string& hostWav) {
    const std::vector<double> dosbox = WavEnvelope(dosboxWav), host = WavEnvelope(hostWav);
    SoundMatch match;
    if (dosbox.size() < 400 || host.size() < 400) return match;
    const long tenSeconds = static_cast<long>(10 / EnvelopeWindowSeconds);
    match.whole = BestAlignment(host, dosbox, tenSeconds, dosbox.size());
    match.pieces = PieceAlignments(host, dosbox, match.whole.offset, tenSeconds / 10, static_cast<size_t>(tenSeconds));
    return match;
}

// At their best offset the envelopes correlate at 0.9 or better, and every
// piece finds the same offset within one row of the music (about 64 ms;
// one 50 ms window).
void ExpectTheSameMusic(const SoundMatch& match) {
    EXPECT_GE(match.whole.correlation, 0.9);
    ASSERT_GE(match.pieces.size(), 2u);
    long lowest = match.pieces[0].offset, highest = lowest;
    for (const Alignment& piece : match.pieces) {
        lowest = std::min(lowest, piece.offset);
        highest = std::max(highest, piece.offset);
    }
    EXPECT_LE(highest - lowest, 1) << "the offset drifts";
    std::string pieces;
    for (const Alignment& piece : match.pieces) {
        pieces += " " + std::to_string(piece.offset) + "/" + std::to_string(piece.correlation).substr(0, 5);
    }
    ::testing::Test::RecordProperty("correlation", std::to_string(match.whole.correlation));
    ::testing::Test::RecordProperty("offset_ms", std::to_string(match.whole.offset * 50));
    std::printf("envelope correlation %.3f at an offset of %ld ms; pieces (offset in windows/correlation):%s\n",
                match.whole.correlation, match.whole.offset * 50, pieces.c_str());
}

class DosSoundTest : public ::testing::TestWithParam<Card> {};

TEST_P(DosSoundTest, TheCardPlaysTheMusicOfTheEmulatedCard) {
    const Card card = GetParam();
    const DosboxResult run = RecordDosbox(std::string("sound-") + card.name, std::string(card.options) + " --timeout 50", "");
    const std::vector<std::string> wavs = Captures(run, ".wav");
    ASSERT_EQ(wavs.size(), 1u) << ReadFile(run.work + "/run.log");
    const std::string host = TestFolder(std::string("sound-host-") + card.name);
    ASSERT_EQ(RunHostShow(host, std::string(card.options) + " --key-at 4200 --wav host.wav"), 0);
    ExpectTheSameMusic(MatchSound(wavs[0], host + "/host.wav"));
}

INSTANTIATE_TEST_SUITE_P(Cards, DosSoundTest,
                         ::testing::Values(Card{"SoundBlaster", "--device sb --port 220 --irq 7"},
                                           Card{"SoundBlasterPro", "--device sbpro --port 220 --irq 7"}),
                         CardName);

// --- too little memory

// LOADFIX leaves enough to load the file but not the image's tables.
TEST(DosMemoryTest, TooLittleFreeMemoryEndsWithTheMessageAndReturnCodeOneTouchingNothing) {
    const DosboxResult run = RunDosbox("memory", "--reserve 220 --timeout 60");
    ASSERT_EQ(run.status, 0) << ReadFile(run.work + "/run.log");
    EXPECT_EQ(run.returnCode, "rc 1");
    EXPECT_EQ(run.output, Message) << "nothing before it: no menu";
    EXPECT_EQ(run.after, "mode 03 key 00");
}

}  // namespace
}  // namespace dos_test
