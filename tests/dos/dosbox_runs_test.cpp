// TRICHROM.EXE in DOSBox, an emulator of the hardware made apart from ours,
// on every card: it starts, plays and ends as on the emulated PC, its sound
// follows the emulated card's, and its screens show the same scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ostream>
#include <sstream>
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
void PrintTo(const Card& card, std::ostream* out) { *out << card.options; }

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

// --- the measurements

// TRICHROM.EXE /FRAMES /PROFILE, ended by a key at the first frame: the
// summary after the show, and the profile's counts, one per 8-byte slice of
// the code segment, with samples in them; the machine as the show found it
// (AFTER.COM, loaded where the program and its clock interrupt were, runs).
TEST(DosMeasurementTest, TheSwitchesReportTheFramesAndWhereTheTimeWent) {
    const DosboxResult run = RunDosbox("measurements", "--device gus --keys x --timeout 90 -- /FRAMES /PROFILE");
    ASSERT_EQ(run.status, 0) << ReadFile(run.work + "/run.log");
    EXPECT_EQ(run.returnCode, "rc 0");
    EXPECT_EQ(run.after, "mode 03 key 78");
    unsigned drawn = 0, shown = 0, whole = 0, tenth = 0, rows = 0;
    const size_t at = run.output.find("trichrome: ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const char* summary = "trichrome: %u frames drawn in %u display frames (%u.%u per second), %u rows";
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, summary, &drawn, &shown, &whole, &tenth, &rows), 5) << run.output;
    EXPECT_GE(drawn, 1u);
    const std::string profile = ReadFile(run.work + "/c/PROFILE.BIN");
    ASSERT_EQ(profile.size(), 0x10000u / 8 * 4);
    uint64_t samples = 0;
    for (size_t i = 0; i < profile.size(); i += 4) {
        uint32_t count;
        std::memcpy(&count, profile.data() + i, 4);
        samples += count;
    }
    EXPECT_GT(samples, 0u);
}

// --- the sound

struct SoundMatch {
    Alignment whole;
    int skipMilliseconds = 0;  // into DOSBox's recording, before its first window
    std::vector<Alignment> pieces;
    long Milliseconds() const { return whole.offset * 50 + skipMilliseconds; }
};

// DOSBox's recording against the emulated card's output as heard: their
// best offset over the recording, to 10 ms (the windows of DOSBox's
// envelope start that far into it), and each ten-second piece's around it.
SoundMatch MatchSound(const std::string& dosboxWav, const std::string& hostWav) {
    const std::vector<double> host = WavEnvelope(hostWav);
    const long tenSeconds = static_cast<long>(10 / EnvelopeWindowSeconds);
    SoundMatch match;
    std::vector<double> best;
    for (int skip = 0; skip < 50; skip += 10) {
        std::vector<double> dosbox = WavEnvelope(dosboxWav, skip / 1000.0);
        if (dosbox.size() < 400 || host.size() < 400) return match;
        const Alignment whole = BestAlignment(host, dosbox, tenSeconds, dosbox.size());
        if (whole.correlation > match.whole.correlation) {
            match.whole = whole;
            match.skipMilliseconds = skip;
            best = std::move(dosbox);
        }
    }
    // Within a quarter second of it: the music repeats itself, so a piece may
    // match a repeat further away about as well.
    match.pieces = PieceAlignments(host, best, match.whole.offset, 5, static_cast<size_t>(tenSeconds));
    return match;
}

// Every piece finds the same offset within one row of the music (about
// 64 ms; one 50 ms window).
void ExpectSteadyOffset(const SoundMatch& match) {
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
    ::testing::Test::RecordProperty("offset_ms", std::to_string(match.Milliseconds()));
    std::printf("envelope correlation %.3f at an offset of %ld ms; pieces (offset in windows/correlation):%s\n",
                match.whole.correlation, match.Milliseconds(), pieces.c_str());
}

// At their best offset the envelopes correlate at 0.9 or better, steadily.
void ExpectTheSameMusic(const SoundMatch& match) {
    EXPECT_GE(match.whole.correlation, 0.9);
    ExpectSteadyOffset(match);
}

class DosSoundTest : public ::testing::TestWithParam<Card> {};

TEST_P(DosSoundTest, TheCardPlaysTheMusicOfTheEmulatedCard) {
    const Card card = GetParam();
    const DosboxResult run =
        RecordDosbox(std::string("sound-") + card.name, std::string(card.options) + " --timeout 50", "");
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

// The frame of our captures (`captures/frame-N.png`, those there are)
// that looks most like `shot`, within two seconds of `around`.
struct SceneMatch {
    int frame = -1;
    double difference = 255;
    Screen capture;
};

SceneMatch ClosestCapture(const std::string& captures, const Screen& shot, int around) {
    SceneMatch best;
    const std::vector<double> seen = SeenBlocks(shot, 8);
    for (int frame = std::max(0, around - 140); frame <= around + 140; ++frame) {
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

// How much of `ours` the shot shows, and whether it shows anything else.
// DOSBox draws the screen as the beam goes, and the program draws into the
// page that is still shown until the next retrace, so a shot may miss part
// of what the finished page has; it never adds to it.
struct Overlap {
    double shown = 0;
    long extra = 0;
};

Overlap Compare(const std::vector<bool>& shot, const std::vector<bool>& ours) {
    long both = 0, total = 0, extra = 0;
    for (size_t i = 0; i < shot.size() && i < ours.size(); ++i) {
        total += ours[i];
        both += shot[i] && ours[i];
        extra += shot[i] && !ours[i];
    }
    return Overlap{total == 0 ? 0 : static_cast<double>(both) / static_cast<double>(total), extra};
}

// Where in DOSBox's sound recording each shot was taken: from the size the
// recording had then, which DOSBox writes in blocks of 16,384 frames, so
// the middle of the block being filled. The clock of the session is not
// good enough: on a busy machine DOSBox falls behind it.
std::vector<double> ShotSeconds(const DosboxResult& run, const std::string& wav) {
    constexpr double HalfABlock = 8192 / 44100.0;
    std::vector<double> seconds;
    std::istringstream sizes(ReadFile(run.work + "/shots.txt"));
    for (size_t size = 0; sizes >> size;) seconds.push_back(WavSecondsIn(wav, size) + HalfABlock);
    return seconds;
}

// Every tenth display frame, and every frame around the mesh's moment: the
// mesh turns fast, so a tenth frame may be posed quite unlike the shot.
constexpr char HostCaptures[] = "0-65535/10,6500-7500";

// One run to the show's end without a key, on the GUS: return code 0 and
// text mode; the music of the emulated GUS all through, at a steady offset;
// and screens, at moments found through that offset, of the first credit,
// of the logo, and of the mesh over the second texture, each like our
// capture of that moment. Three shots a second apart for each moment; the
// best one counts.
TEST(DosWholeShowTest, PlaysToItsEndWithTheSoundAndTheScenesOfTheEmulatedPc) {
    const int moments[] = {12, 42, 100};
    const std::string shots = "11 12 13 41 42 43 99 100 101";
    const DosboxResult run = RecordDosbox("whole-show", "--device gus --timeout 300", shots);
    ASSERT_EQ(run.status, 0) << ReadFile(run.work + "/run.log");
    EXPECT_EQ(run.returnCode, "rc 0");
    EXPECT_EQ(run.after, "mode 03 key 00");

    const std::string host = TestFolder("whole-show-host");
    ASSERT_EQ(RunHostShow(host, std::string("--device gus --wav host.wav --trace trace.jsonl --capture-dir captures "
                                            "--capture-frames ") +
                                    HostCaptures),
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
    ASSERT_EQ(pngs.size(), 3 * std::size(moments));
    const std::string trace = ReadFile(host + "/trace.jsonl");
    const std::vector<double> shotSeconds = ShotSeconds(run, wavs[0]);
    ASSERT_EQ(shotSeconds.size(), pngs.size()) << ReadFile(run.work + "/shots.txt");
    const auto best = [&](int moment, auto score) {
        double bestScore = -1;
        for (int k = 0; k < 3; ++k) {
            Screen shot;
            const int n = 3 * moment + k;
            EXPECT_TRUE(ReadScreen(pngs[n], shot)) << pngs[n];
            const double seconds =
                shotSeconds[n] - sound.Milliseconds() / 1000.0 - static_cast<double>(onset) * EnvelopeWindowSeconds;
            const SceneMatch match = ClosestCapture(host + "/captures", shot, static_cast<int>(seconds * DisplayHertz));
            if (match.frame < 0) continue;
            bestScore = std::max(bestScore, score(shot, match));
        }
        return bestScore;
    };
    // The credit line and the logo: what the shot shows of them lies where
    // ours has them, and at least nine tenths of ours is there.
    const auto maskScore = [](uint8_t first, uint8_t last, int top, int bottom) {
        return [=](const Screen& shot, const SceneMatch& match) {
            const Overlap o = Compare(Rows(IndexMask(shot, first, last), top, bottom),
                                      Rows(IndexMask(match.capture, first, last), top, bottom));
            return o.extra == 0 ? o.shown : 0.0;
        };
    };
    EXPECT_GE(best(0, maskScore(241, 247, 192, 208)), 0.9) << "the first credit";
    EXPECT_GE(best(1, maskScore(208, 239, 0, 400)), 0.9) << "the logo";
    // The mesh over the second texture: the picture as seen is close to ours.
    const int meshFliesIn = FrameOfEvent(trace, 14);
    std::string meshMatches;
    EXPECT_GE(best(2,
                   [&](const Screen&, const SceneMatch& match) {
                       meshMatches += " frame " + std::to_string(match.frame) + " difference " +
                                      std::to_string(match.difference).substr(0, 5) + ";";
                       return match.frame >= meshFliesIn && match.difference < 6 ? 1.0 : 0.0;
                   }),
              1.0)
        << "the mesh over the second texture (it flies in at frame " << meshFliesIn << "); closest:" << meshMatches;
    std::printf("mesh shots, the closest of our captures:%s\n", meshMatches.c_str());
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
