// TRICHROM.EXE in DOSBox, an emulator of the hardware made apart from ours,
// on every card: it starts, plays and ends as on the emulated PC, its sound
// follows the emulated card's, and its screens show the same scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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
    // Within a quarter second of it: the music repeats itself, so a piece may
    // match a repeat further away about as well.
    match.pieces = PieceAlignments(host, dosbox, match.whole.offset, 5, static_cast<size_t>(tenSeconds));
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
                                           Card{"SoundBlasterPro", "--device sbpro --port 220 --irq 7"},
                                           Card{"Gus", "--device gus --port 240 --irq 5"}),
                         CardName);

// --- the whole show

// The frame of our capture (every tenth display frame, `captures/frame-N.png`)
// that looks most like `shot`, within two seconds of `around`.
struct SceneMatch {
    int frame = -1;
    double difference = 255;
    Screen capture;
};

SceneMatch ClosestCapture(const std::string& captures, const Screen& shot, int around) {
    SceneMatch best;
    const std::vector<double> seen = SeenBlocks(shot, 8);
    const int first = std::max(0, (around - 140) / 10 * 10);
    for (int frame = first; frame <= around + 140; frame += 10) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        Screen capture;
        if (!ReadScreen(captures + name, capture)) continue;
        const double difference = BlockDifference(seen, SeenBlocks(capture, 8));
        if (difference < best.difference) best = SceneMatch{frame, difference, capture};
    }
    return best;
}

// The display frame of the first line of `trace` whose event is `event`.
int FrameOfEvent(const std::string& trace, int event) {
    const std::string key = "\"event\":" + std::to_string(event) + ",";
    const size_t at = trace.find(key);
    if (at == std::string::npos) return -1;
    const size_t line = trace.rfind('\n', at);
    return std::atoi(trace.c_str() + (line == std::string::npos ? 0 : line + 1) + std::strlen("{\"frame\":"));
}

// Pixels of `mask` set in the rows [top, bottom).
std::vector<bool> Rows(const std::vector<bool>& mask, int top, int bottom) {
    return std::vector<bool>(mask.begin() + top * 320, mask.begin() + bottom * 320);
}

// One run to the show's end without a key, on the GUS at the 486 setting:
// return code 0 and text mode; the music of the emulated GUS all through;
// and screens, at moments found through the sound's offset, of the first
// credit, of the logo, and of the mesh over the second texture, each like
// our capture of that moment.
TEST(DosWholeShowTest, PlaysToItsEndWithTheSoundAndTheScenesOfTheEmulatedPc) {
    const int shots[] = {12, 42, 100};
    const DosboxResult run = RecordDosbox("whole-show", "--device gus --cycles 26800 --timeout 300", "12 42 100");
    ASSERT_EQ(run.status, 0) << ReadFile(run.work + "/run.log");
    EXPECT_EQ(run.returnCode, "rc 0");
    EXPECT_EQ(run.after, "mode 03 key 00");

    const std::string host = TestFolder("whole-show-host");
    ASSERT_EQ(RunHostShow(host, "--device gus --wav host.wav --trace trace.jsonl --capture-dir captures "
                                "--capture-frames 0-65535/10"),
              0);
    const std::vector<std::string> wavs = Captures(run, ".wav");
    ASSERT_EQ(wavs.size(), 1u);
    const SoundMatch sound = MatchSound(wavs[0], host + "/host.wav");
    ExpectTheSameMusic(sound);

    // Our display frame 0 is about when our card starts to sound: the frame
    // timer starts just before the music.
    const std::vector<double> envelope = WavEnvelope(host + "/host.wav");
    size_t onset = 0;
    while (onset < envelope.size() && envelope[onset] < 0.003) ++onset;
    const std::vector<std::string> pngs = Captures(run, ".png");
    ASSERT_EQ(pngs.size(), std::size(shots));
    const std::string trace = ReadFile(host + "/trace.jsonl");
    std::vector<SceneMatch> matches;
    std::vector<Screen> screens;
    for (size_t i = 0; i < pngs.size(); ++i) {
        Screen shot;
        ASSERT_TRUE(ReadScreen(pngs[i], shot)) << pngs[i];
        const double seconds = shots[i] - (sound.whole.offset + static_cast<double>(onset)) * EnvelopeWindowSeconds;
        const auto around = static_cast<int>(seconds * DisplayHertz);
        matches.push_back(ClosestCapture(host + "/captures", shot, around));
        screens.push_back(shot);
        std::printf("shot %zu at %d s: about frame %d, closest capture %d, difference %.2f\n", i, shots[i], around,
                    matches.back().frame, matches.back().difference);
        ASSERT_GE(matches.back().frame, 0);
    }
    // The credit line, letter for letter, and the logo, pixel for pixel.
    const std::vector<bool> credit = Rows(IndexMask(screens[0], 241, 247), 192, 208);
    EXPECT_EQ(credit, Rows(IndexMask(matches[0].capture, 241, 247), 192, 208));
    EXPECT_GT(std::count(credit.begin(), credit.end(), true), 500);
    const std::vector<bool> logo = IndexMask(screens[1], 208, 239);
    EXPECT_EQ(logo, IndexMask(matches[1].capture, 208, 239));
    EXPECT_GT(std::count(logo.begin(), logo.end(), true), 1000);
    // The mesh over the second texture.
    EXPECT_GE(matches[2].frame, FrameOfEvent(trace, 14));
    for (const SceneMatch& match : matches) EXPECT_LT(match.difference, 12.0);
}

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
