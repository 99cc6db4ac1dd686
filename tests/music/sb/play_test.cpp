// trichrome-play: its command line, the files it refuses, its row log
// against libopenmpt's, and the sound it passes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets/module/show_module.h"
#include "host/play/play_session.h"
#include "tests/music/row_log.h"
#include "tests/music/s3m_builder.h"

namespace {

struct Outcome {
    // The exit status, or -1 if the program ended without one, for instance by a signal.
    int status;
    std::string firstLine;  // of what it printed
};

// A folder of one test's own for the files it hands to trichrome-play, so
// that tests running side by side (ctest -j, other build folders) never
// share one; removed with what it holds when the test ends.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the unique name over the six X's in place, so the string is copied to
        // path_ only after the call.
        std::string pattern = ::testing::TempDir() + "trichrome_play_test_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder under " << ::testing::TempDir();
        path_ = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    // The object owns the folder: a copy's destructor would remove it while the other still uses
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are handed over
    // before the player is started. Binary mode keeps them unaltered.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
    // Also reads the WAV file, since the buffer iterators skip no white space and the string may
    // hold zero bytes. A file that cannot be opened gives an empty string.
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Outcome RunPlay(const ScratchFolder& scratch, const std::string& arguments) {
    const std::string output = scratch.Path("output.txt");
    // The shell splits the arguments, so a caller quotes those that are empty or contain spaces.
    // Error output is joined to standard output, which lets firstLine catch either.
    const std::string command = std::string(TRICHROME_PLAY) + " " + arguments + " > " + output + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = ReadText(output);
    // Without a newline, find returns npos and substr takes the whole text; no output at all gives
    // an empty line, which is what a successful run is expected to show.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, text.find('\n'))};
}

std::vector<uint8_t> ShowModuleFile() { return {assets::ShowModule, assets::ShowModule + assets::ShowModuleSize}; }

// A small module that plays: one looped instrument, one pattern.
music_test::S3mImage PlayableModule() {
    // The refusal cases build on these sizes: the sample and its loop are 400 bytes long, there is
    // one instrument and one pattern, and the order list has one entry before its end mark.
    music_test::ModulePlan plan;
    plan.orders = {0, 0xFF};
    plan.patterns.resize(1);
    plan.patterns[0].At(0, music_test::On(0).Note(music_test::NoteByte(4, 0), 1));
    plan.instruments.push_back(
        music_test::Instrument{.sample = music_test::SquareWave(400), .loopStart = 0, .loopEnd = 400, .looped = true});
    return music_test::BuildS3m(plan);
}

// Low byte first, as the format stores words. Bits above the lowest 16 are dropped, and both bytes
// must already exist.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The header is 0x60 bytes long and the order list follows it, its length in the word at 0x20;
// then come the instrument pointers and the pattern pointers, two bytes each. With 2 orders and 1
// instrument they begin at 0x62 and 0x64.
size_t InstrumentPointerAt(const std::vector<uint8_t>& bytes) { return 0x60 + (bytes[0x20] | bytes[0x21] << 8); }
size_t PatternPointerAt(const std::vector<uint8_t>& bytes) { return InstrumentPointerAt(bytes) + 2 * bytes[0x22]; }

struct BrokenFile {
    const char* name;
    // Changes a fresh, playable image in place, so the damage it does is the only reason for a
    // refusal.
    std::function<void(music_test::S3mImage&)> breakIt;
    const char* message;
};

void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

class Refusal : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(Refusal, NamesWhatIsWrongAndExitsWithStatusTwo) {
    music_test::S3mImage image = PlayableModule();
    GetParam().breakIt(image);
    const ScratchFolder scratch;
    const std::string path = scratch.Path("broken.s3m");
    WriteFile(path, image.bytes);
    for (const char* device : {"sb", "gus"}) {
        const Outcome outcome =
            RunPlay(scratch, path + " --device " + device + " --seconds 1 --rows " + scratch.Path("broken_rows.txt"));
        EXPECT_EQ(outcome.status, 2) << device;
        EXPECT_EQ(outcome.firstLine, path + ": " + GetParam().message) << device;
    }
}

// The numbers in the messages follow from the playable module: 0x80000 + 1,000 = 525,288 bytes; a
// 1 in the high word of the sample length, at 0x12, makes 65,536 + 400 = 65,936; 401 is one past
// the 400 bytes of the sample and its loop. The channel settings begin at 0x40, so 0x41 is channel
// 1. In the order list at 0x60, 0xFE is an entry to skip, which leaves no pattern before 0xFF. A
// sample length equal to the file's size runs past the end because the sample starts further in.
INSTANTIATE_TEST_SUITE_P(
    Files, Refusal,
    ::testing::Values(
        BrokenFile{"TooShort", [](auto& m) { m.bytes.resize(0x50); }, "too short for an S3M header"},
        BrokenFile{"NoSignature", [](auto& m) { m.bytes[0x2C] = 'X'; }, "not an S3M module: no SCRM signature"},
        BrokenFile{"LargerThanConventionalMemory", [](auto& m) { m.bytes.resize(0x80000 + 1000); },
                   "525288 bytes: larger than the 524288 that conventional memory has room for"},
        BrokenFile{"TempoBelowThree", [](auto& m) { m.bytes[0x32] = 2; },
                   "initial tempo 2: below 3 there are no ticks"},
        BrokenFile{"GapInTheChannelSettings", [](auto& m) { m.bytes[0x41] = 0xFF, m.bytes[0x42] = 0x09; },
                   "a gap in the channel settings: channel 1 is unused but channel 2 is set"},
        BrokenFile{"MoreThan99Instruments", [](auto& m) { Put16(m.bytes, 0x22, 100); },
                   "100 instruments: more than 99"},
        BrokenFile{"OrderListPastTheEnd", [](auto& m) { Put16(m.bytes, 0x20, 60000); },
                   "the order list of 60000 entries runs past the end of the file"},
        BrokenFile{"NoEndInTheOrderList", [](auto& m) { m.bytes[0x61] = 0; }, "the order list has no end entry 0xFF"},
        BrokenFile{"NoPatternBeforeTheEnd", [](auto& m) { m.bytes[0x60] = 0xFE; },
                   "the order list names no pattern before its end"},
        BrokenFile{"InstrumentOutsideTheFile", [](auto& m) { Put16(m.bytes, InstrumentPointerAt(m.bytes), 0xFFFF); },
                   "instrument 1: its header lies outside the file"},
        BrokenFile{
            "SampleOutsideTheFile",
            [](auto& m) { Put16(m.bytes, m.instrumentHeaders[0] + 0x10, static_cast<uint32_t>(m.bytes.size())); },
            "instrument 1: its sample lies outside the file"},
        BrokenFile{"SampleLongerThan64KiB", [](auto& m) { m.bytes[m.instrumentHeaders[0] + 0x12] = 1; },
                   "instrument 1: a sample of 65936 bytes, longer than 65,535"},
        BrokenFile{"LoopEndPastTheSample", [](auto& m) { Put16(m.bytes, m.instrumentHeaders[0] + 0x18, 401); },
                   "instrument 1: its loop ends at 401, past the sample's end"},
        BrokenFile{"LoopStartAfterItsEnd", [](auto& m) { Put16(m.bytes, m.instrumentHeaders[0] + 0x14, 401); },
                   "instrument 1: its loop starts at 401, after its end"},
        BrokenFile{"PatternBeyondTheCount", [](auto& m) { m.bytes[0x60] = 3; },
                   "order entry 0 names pattern 3, but the module has 1 patterns"},
        BrokenFile{"PatternPointerZero", [](auto& m) { Put16(m.bytes, PatternPointerAt(m.bytes), 0); },
                   "pattern 0 has no data (pointer 0)"},
        BrokenFile{"PatternOutsideTheFile", [](auto& m) { Put16(m.bytes, PatternPointerAt(m.bytes), 0xFFFF); },
                   "pattern 0: its rows run past the end of the file"},
        BrokenFile{"RowsWithoutTheirEnd",
                   [](auto& m) {
                       // Every byte a cell with a note: no row ends before the file does.
                       for (size_t i = m.patterns[0] + 2; i < m.samples[0]; ++i) m.bytes[i] = 0x20;
                   },
                   "pattern 0: its rows run past the end of the file"}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return info.param.name; });

TEST(PlayCommandLine, AnswersHelpAndRefusesWhatItDoesNotKnow) {
    const ScratchFolder scratch;
    const std::string module = scratch.Path("playable.s3m");
    WriteFile(module, PlayableModule().bytes);
    std::filesystem::create_directory(scratch.Path("folder.s3m"));
    const std::string usage =
        "usage: trichrome-play FILE.s3m [--device sb|sbpro|gus] [--seconds N] [--wav FILE] [--rows FILE]";
    struct Case {
        std::string arguments;
        int status;
        std::string firstLine;
    };
    // Status 0 goes with silence, except for the help; 2 is for a command line or module that is
    // refused, 1 for a run whose output cannot be written. /dev/full can be opened but fails
    // writes with no space left, and the '' hands an empty argument through the shell.
    std::vector<Case> cases = {
        {"--help", 0, usage},
        {module + " --loud", 2, "unknown option --loud"},
        {module + " --device awe32", 2, "--device takes sb, sbpro or gus, not awe32"},
        {module + " --seconds -3", 2, "--seconds takes a number of seconds above 0, not -3"},
        {module + " --seconds", 2, "--seconds needs a value"},
        {"", 2, "no module given"},
        {scratch.Path("missing.s3m"), 2, scratch.Path("missing.s3m") + ": cannot be read"},
        {scratch.Path("folder.s3m"), 2, scratch.Path("folder.s3m") + ": cannot be read"},
        {"/dev/zero", 2, "/dev/zero: cannot be read"},  // never ends
        {module + " --seconds 0.5", 0, ""},
        {module + " --device gus --seconds 0.5", 0, ""},
        {module + " --wav " + scratch.Path("same") + " --rows " + scratch.Path("same"), 2,
         "--wav and --rows name the same file " + scratch.Path("same")},
        {module + " --wav " + module, 2, "the module and --wav name the same file " + module},
        {module + " --rows ''", 2, "--rows needs a file name"},
        {module + " --seconds 1 --wav /nonexistent/x.wav", 1,
         "cannot write /nonexistent/x.wav: No such file or directory"},
        {module + " --seconds 1 --wav /dev/full", 1, "cannot write /dev/full: No space left on device"},
        {module + " --seconds 1 --rows /dev/full", 1, "cannot write /dev/full"},
    };
    // Decimal digits, a fraction allowed: what else the C library reads as a number is refused.
    for (const std::string seconds : {"0x10", " 5", "+5", "1e3", "inf", "nan", ".5", "5.", "0", "0.0", "1,5"}) {
        // The single quotes keep the leading space of the second value inside the argument; the
        // message repeats the value as given.
        cases.push_back({module + " --seconds '" + seconds + "'", 2,
                         "--seconds takes a number of seconds above 0, not " + seconds});
    }
    for (const Case& c : cases) {
        const Outcome outcome = RunPlay(scratch, c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        EXPECT_EQ(outcome.firstLine, c.firstLine) << c.arguments;
    }
    EXPECT_EQ(RunPlay(scratch, module + " --what").firstLine, "unknown option --what");
}

struct LoggedRow {
    double time;
    int order;
    int pattern;
    int row;
};

std::vector<LoggedRow> ReadRowLog(const std::string& path) {
    std::vector<LoggedRow> rows;
    std::istringstream text(ReadText(path));
    // The four fields are separated by white space, and reading stops at the end or at the first
    // field that is no number. A log in another layout therefore yields few rows or none, which
    // the caller's demand for more than 100 rows catches.
    LoggedRow row{};
    while (text >> row.time >> row.order >> row.pattern >> row.row) rows.push_back(row);
    return rows;
}

// A tick's length on the card at `tempo`: whole frames of the mix on the
// Sound Blasters; on the GUS, n timer intervals of q + 1 steps of 80 us,
// q = 12,500 / (n ticks a second), where n is 2, or more below 25 ticks a
// second, as many as keep q within its 8 bits.
double TickSeconds(const std::string& device, int tempo) {
    // Integer division: tempo 60 gives 24 ticks a second, 63 gives 25 and 99 gives 39. The tempo
    // must be at least 3, because at 2 the result is 0 and the divisions below have no meaning.
    const int ticksPerSecond = tempo * 50 / 125;
    if (device == "gus") {
        // Tempo 125: 50 ticks, 12,500 / 100 = 125, so a tick is 2 * 126 * 80 us = 20.16 ms. Tempo
        // 60: 24 ticks, 12,500 / 48 = 260 does not fit 8 bits, but with three interrupts 12,500 /
        // 72 = 173 does, and a tick is 3 * 174 * 80 us = 41.76 ms.
        int interrupts = 2;
        while (12500 / (interrupts * ticksPerSecond) > 255) ++interrupts;
        return interrupts * (12500 / (interrupts * ticksPerSecond) + 1) * 80e-6;
    }
    // The Pro mixes in stereo, two samples a frame, at half the frame rate. At tempo 125 a tick is
    // 400 frames of 20,000 or 200 of 10,000, 20 ms either way; at tempo 99 on the sb, 20,000 / 39
    // is cut off to 512 frames.
    const double mixRate = device == "sb" ? 20000 : 10000;
    return std::floor(mixRate / ticksPerSecond) / mixRate;
}

// Our rows, their times turned into ticks at each row's tempo, against
// libopenmpt's, tick counts within one.
void ExpectRowsAgreeWithLibopenmpt(const std::vector<uint8_t>& file, const std::string& device) {
    const ScratchFolder scratch;
    const std::string module = scratch.Path("agree.s3m");
    const std::string rowsPath = scratch.Path("rows.txt");
    WriteFile(module, file);
    ASSERT_EQ(RunPlay(scratch, module + " --device " + device + " --rows " + rowsPath).status, 0);
    const std::vector<LoggedRow> ours = ReadRowLog(rowsPath);
    std::vector<int> tempos;
    // Asks for as many rows as ours has and also collects the tempo of each, which our log lacks
    // and the conversion to ticks needs.
    const std::vector<music_test::RowLogEntry> reference = music_test::ReferenceRowLog(file, ours.size(), &tempos);
    // Without a minimum, an empty log or one broken off early would agree with an equally short
    // reference.
    ASSERT_GT(ours.size(), 100u);
    ASSERT_EQ(reference.size(), ours.size());
    double ticks = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        // The time between two rows belongs to the earlier one, so it is divided by the tick
        // length at that row's tempo. At speed 6 and tempo 125 on the sb, 0.12 s / 0.02 s adds 6.
        if (i > 0) ticks += (ours[i].time - ours[i - 1].time) / TickSeconds(device, tempos[i - 1]);
        ASSERT_EQ(ours[i].order, reference[i].order) << "row " << i;
        ASSERT_EQ(ours[i].pattern, reference[i].pattern) << "row " << i;
        ASSERT_EQ(ours[i].row, reference[i].row) << "row " << i;
        // The tolerance applies to the running sum, not to each row, so a small error per row
        // would add up and fail in the end.
        ASSERT_NEAR(ticks, static_cast<double>(reference[i].ticksBefore), 1.0) << "row " << i;
    }
}

TEST(PlayRowLog, ShowModuleAgreesWithLibopenmptOnEveryCard) {
    for (const char* device : {"sb", "sbpro", "gus"}) {
        SCOPED_TRACE(device);
        ExpectRowsAgreeWithLibopenmpt(ShowModuleFile(), device);
    }
}

// Speed and tempo changes, a pattern break, a jump back that ends the song.
TEST(PlayRowLog, SequencingCommandsAgreeWithLibopenmpt) {
    // Pattern 0 plays rows 0 to 40 and breaks off to order 1, then patterns 1 and 2 run in full:
    // 41 + 64 + 64 = 169 rows. The jump in the last row leads to order 1, whose first row has been
    // played, and the song ends.
    music_test::ModulePlan plan;
    plan.orders = {0, 1, 2, 0xFF};
    plan.patterns.resize(3);
    plan.patterns[0].At(0, music_test::On(0).Note(music_test::NoteByte(4, 0), 1).Command('A', 4));
    plan.patterns[0].At(20, music_test::On(1).Command('T', 150));
    plan.patterns[0].At(40, music_test::On(0).Command('C', 0));
    plan.patterns[1].At(10, music_test::On(0).Command('A', 2).Note(music_test::NoteByte(4, 4), 1));
    plan.patterns[1].At(30, music_test::On(1).Command('T', 99));
    plan.patterns[2].At(63, music_test::On(0).Command('B', 1));
    plan.instruments.push_back(
        music_test::Instrument{.sample = music_test::SquareWave(400), .loopStart = 0, .loopEnd = 400, .looped = true});
    const std::vector<uint8_t> file = music_test::BuildS3m(plan).bytes;
    for (const char* device : {"sb", "sbpro", "gus"}) {
        SCOPED_TRACE(device);
        ExpectRowsAgreeWithLibopenmpt(file, device);
    }
}

// Below tempo 63 (25 ticks a second) the GUS timer's count no longer fits
// two interrupts a tick. Notes on every channel on every row, twice through
// one pattern; T commands on channel 0.
TEST(PlayRowLog, SlowTemposAgreeWithLibopenmpt) {
    struct Case {
        const char* name;
        int channels;
        uint8_t speed;
        uint8_t tempo;
        std::vector<std::pair<int, uint8_t>> tempoRows;
    };
    // The tempos lie on both sides of the limit: 63 gives 25 ticks and 12,500 / 50 = 250, which
    // fits two interrupts; 62 gives 24 and 260, which does not. Slower ones need more: 48 takes
    // three, 40 four and 32 five, where 12 ticks a second give 12,500 / 60 = 208.
    const Case cases[] = {
        {"8 channels at speed 1, tempo 60", 8, 1, 60, {}},
        {"32 channels at speed 6, tempo 60", 32, 6, 60, {}},
        {"T60 at row 0 after the header's 125", 8, 6, 125, {{0, 60}}},
        {"T down to 32 and back", 4, 2, 125, {{0, 62}, {8, 63}, {16, 48}, {32, 32}, {48, 125}, {56, 40}}},
    };
    for (const Case& c : cases) {
        music_test::ModulePlan plan;
        plan.channelSettings.clear();
        for (int channel = 0; channel < c.channels; ++channel) plan.channelSettings.push_back(channel % 16);
        plan.speed = c.speed;
        plan.tempo = c.tempo;
        // The same pattern at two entries gives 128 rows, enough for the helper's minimum. The
        // second pass is no repeat, as its order differs, and it starts at the tempo the first one
        // left.
        plan.orders = {0, 0, 0xFF};
        plan.patterns.resize(1);
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < c.channels; ++channel) {
                music_test::Cell cell = music_test::On(channel).Note(music_test::NoteByte(4, (row + channel) % 12), 1);
                for (const auto& [tempoRow, tempo] : c.tempoRows) {
                    if (channel == 0 && row == tempoRow) cell.Command('T', tempo);
                }
                plan.patterns[0].At(row, cell);
            }
        }
        plan.instruments.push_back(music_test::Instrument{
            .sample = music_test::SquareWave(2000), .loopStart = 0, .loopEnd = 2000, .looped = true});
        const std::vector<uint8_t> file = music_test::BuildS3m(plan).bytes;
        for (const char* device : {"sb", "sbpro", "gus"}) {
            SCOPED_TRACE(std::string(c.name) + " on " + device);
            ExpectRowsAgreeWithLibopenmpt(file, device);
        }
    }
}

// Without --seconds the song ends where a row comes round again: a pattern
// loop's next pass is not that, nor is a loop end with no start, which loops
// nothing; a loop left by a jump never counts down again.
TEST(PlaySongEnd, EndsWhenTheSongComesRound) {
    using music_test::On;
    struct Placed {
        int pattern;
        int row;
        music_test::Cell cell;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        std::vector<Placed> cells;
        size_t rows;
        int lastOrder;
    };
    // Rows 16 to 23 are played once and then twice more for the parameter 2: 64 + 2 * 8 = 80. In
    // the last case the jump in row 1 wins over the loop end beside it: 2 rows of pattern 0 and 64
    // of pattern 1 make 66, and the jump in row 63 then meets a row already played.
    const Case cases[] = {
        {"no loop", {0, 0xFF}, {}, 64, 0},
        {"loop end with no start", {0, 0xFF}, {{0, 0, On(1).Command('S', 0xB1)}}, 64, 0},
        {"rows 16..23 three times",
         {0, 0xFF},
         {{0, 16, On(1).Command('S', 0xB0)}, {0, 23, On(1).Command('S', 0xB2)}},
         80,
         0},
        {"loop end with a jump out",
         {0, 1, 0xFF},
         {{0, 0, On(1).Command('S', 0xB0)},
          {0, 1, On(1).Command('S', 0xB2)},
          {0, 1, On(0).Command('B', 1)},
          {1, 63, On(1).Command('B', 1)}},
         66,
         1},
    };
    for (const Case& c : cases) {
        music_test::ModulePlan plan;
        plan.orders = c.orders;
        plan.patterns.resize(2);
        plan.patterns[0].At(0, On(0).Note(music_test::NoteByte(4, 0), 1));
        for (const Placed& placed : c.cells) plan.patterns[placed.pattern].At(placed.row, placed.cell);
        plan.instruments.push_back(music_test::Instrument{
            .sample = music_test::SquareWave(400), .loopStart = 0, .loopEnd = 400, .looped = true});
        const std::vector<uint8_t> file = music_test::BuildS3m(plan).bytes;
        for (play::Device device : {play::Device::SoundBlaster, play::Device::Gus}) {
            SCOPED_TRACE(std::string(c.name) + (device == play::Device::Gus ? " on the GUS" : " on the Sound Blaster"));
            play::PlayOptions options;
            options.device = device;
            const play::PlayResult result =
                play::PlayModule(file, options, [](const int16_t*, size_t, const play::SoundFormat&) {});
            EXPECT_EQ(result.error, "");
            ASSERT_EQ(result.rows.size(), c.rows);
            EXPECT_EQ(result.rows.back().order, c.lastOrder);
            EXPECT_EQ(result.rows.back().row, 63);
        }
    }
}

// The start mixes a whole buffer at once, far more than one row at speed 1
// and tempo 255 (196 frames a tick at 20,000 Hz, 98 in stereo): each of its
// rows begins at its own tick, and a jump back within it ends the song there.
TEST(PlaySongEnd, RowsOfTheFirstMixEachBeginAtTheirTick) {
    music_test::ModulePlan plan;
    plan.speed = 1;
    plan.tempo = 255;
    plan.orders = {0, 0xFF};
    plan.patterns.resize(1);
    plan.patterns[0].At(0, music_test::On(0).Note(music_test::NoteByte(4, 0), 1));
    plan.patterns[0].At(5, music_test::On(1).Command('B', 0));
    plan.instruments.push_back(
        music_test::Instrument{.sample = music_test::SquareWave(400), .loopStart = 0, .loopEnd = 400, .looped = true});
    const std::vector<uint8_t> file = music_test::BuildS3m(plan).bytes;
    // 255 * 50 / 125 = 102 ticks a second; 20,000 / 102 and 10,000 / 102 are cut off to 196 and 98
    // frames.
    const std::pair<play::Device, int> cards[] = {{play::Device::SoundBlaster, 196},
                                                  {play::Device::SoundBlasterPro, 98}};
    for (const auto& [device, tick] : cards) {
        SCOPED_TRACE(tick);
        play::PlayOptions options;
        options.device = device;
        const play::PlayResult result =
            play::PlayModule(file, options, [](const int16_t*, size_t, const play::SoundFormat&) {});
        EXPECT_EQ(result.error, "");
        ASSERT_EQ(result.rows.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(result.rows[i].frame, static_cast<uint64_t>(i * tick)) << i;
            EXPECT_EQ(result.rows[i].row, i);
        }
        // The sound stops at the row that comes round, even though the first mix went on beyond
        // it.
        EXPECT_EQ(result.frames, static_cast<uint64_t>(6 * tick));
    }
}

uint32_t Little(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    // Goes from the highest byte down, so the first byte ends up in the lowest bits; the cast
    // keeps bytes from 0x80 up from being extended with their sign.
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The GUS's output as --wav writes it: 16-bit stereo at the card's rate,
// as long as asked for, and the show's music in it.
TEST(PlayWav, GusWritesTheShowModuleIn16BitStereo) {
    const ScratchFolder scratch;
    const std::string module = scratch.Path("show.s3m");
    const std::string wavPath = scratch.Path("show.wav");
    WriteFile(module, ShowModuleFile());
    ASSERT_EQ(RunPlay(scratch, module + " --device gus --seconds 3 --wav " + wavPath).status, 0);
    const std::string wav = ReadText(wavPath);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Little(wav, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Little(wav, 22, 2), 2u) << "channels";
    EXPECT_EQ(Little(wav, 24, 4), 38588u) << "617,400 / 16 voices, rounded";
    EXPECT_EQ(Little(wav, 34, 2), 16u) << "bits";
    const uint32_t dataBytes = Little(wav, 40, 4);
    ASSERT_EQ(dataBytes, wav.size() - 44);
    // Computed from the unrounded rate: 3 * 38,587.5 = 115,762.5, cut off to 115,762. The rounded
    // rate in the header would give 115,764.
    EXPECT_EQ(dataBytes / 4, static_cast<uint32_t>(3 * 617400.0 / 16)) << "frames";
    double sum = 0;
    for (size_t at = 44; at + 1 < wav.size(); at += 2) {
        const auto sample = static_cast<int16_t>(Little(wav, at, 2));
        sum += static_cast<double>(sample) * sample;
    }
    EXPECT_GT(std::sqrt(sum / (dataBytes / 2)) / 32768, 0.005) << "RMS of full scale";
}

std::vector<int16_t> PlayedSamples(const std::vector<uint8_t>& module, play::Device device, double seconds) {
    std::vector<int16_t> heard;
    play::PlayOptions options;
    options.device = device;
    options.seconds = seconds;
    const play::PlayResult result =
        play::PlayModule(module, options, [&](const int16_t* samples, size_t count, const play::SoundFormat&) {
            // Blocks are appended in the order they arrive, and count is in samples, not frames,
            // so stereo sound stays interleaved.
            heard.insert(heard.end(), samples, samples + count);
        });
    EXPECT_EQ(result.error, "");
    return heard;
}

TEST(PlaySound, ModuleWithoutNotesIsSilence) {
    music_test::ModulePlan plan;
    plan.orders = {0, 0xFF};
    plan.patterns.resize(1);
    plan.instruments.push_back(music_test::Instrument{.sample = music_test::SquareWave(100)});
    const std::vector<uint8_t> file = music_test::BuildS3m(plan).bytes;
    for (play::Device device : {play::Device::SoundBlaster, play::Device::SoundBlasterPro}) {
        const std::vector<int16_t> heard = PlayedSamples(file, device, 1.0);
        // One second is 20,000 samples on both: 20,000 mono frames, or 10,000 stereo frames of
        // two.
        EXPECT_EQ(heard.size(), 20000u);
        // The cards' 8-bit samples are unsigned with their middle at 0x80, which becomes 0 in the
        // 16-bit output.
        EXPECT_EQ(heard, std::vector<int16_t>(20000, 0)) << "0x80 throughout";
    }
}

// Modules the show never meets: all 32 channels, volumes above 64.
TEST(PlaySound, ThirtyTwoLoudChannelsPlayOnBothCards) {
    music_test::ModulePlan plan;
    plan.channelSettings.clear();
    for (int c = 0; c < 32; ++c) plan.channelSettings.push_back(static_cast<uint8_t>(c % 16));
    plan.orders = {0, 0xFF};
    plan.patterns.resize(1);
    for (int c = 0; c < 32; ++c) {
        plan.patterns[0].At(0, music_test::On(c).Note(music_test::NoteByte(3 + c % 4, c % 12), 1).Volume(99));
    }
    plan.instruments.push_back(music_test::Instrument{
        .sample = music_test::SquareWave(2000), .loopStart = 0, .loopEnd = 2000, .looped = true});
    const std::vector<uint8_t> file = music_test::BuildS3m(plan).bytes;
    for (play::Device device : {play::Device::SoundBlaster, play::Device::SoundBlasterPro}) {
        const std::vector<int16_t> heard = PlayedSamples(file, device, 1.0);
        EXPECT_EQ(heard.size(), 20000u);
        EXPECT_NE(std::count(heard.begin(), heard.end(), 0), 20000);
    }
}

// A held sine note: every step between neighbouring samples stays as small
// as the wave's own slope, also where the buffer wraps. The mixer reads past
// the loop end, so the wave goes on there, as the show's samples do.
TEST(PlaySound, NoClicksWhereTheBufferWraps) {
    music_test::ModulePlan plan;
    plan.orders = {0, 0xFF};
    plan.patterns.resize(1);
    plan.patterns[0].At(0, music_test::On(0).Note(music_test::NoteByte(3, 0), 1));
    constexpr int Loop = 256;
    // The extra 1,024 bytes are four further periods of 256, so the wave continues in phase past
    // the loop end.
    std::vector<uint8_t> sine(Loop + 1024);
    for (size_t i = 0; i < sine.size(); ++i) {
        // The values stay between 28 and 228, so the cast loses nothing, and the steepest step
        // between two sample bytes is 100 * 2 pi / 256, about 2.5.
        sine[i] = static_cast<uint8_t>(std::lround(128 + 100 * std::sin(2 * M_PI * static_cast<double>(i) / Loop)));
    }
    plan.instruments.push_back(music_test::Instrument{.sample = sine, .loopStart = 0, .loopEnd = Loop, .looped = true});
    // Two seconds pass through the buffer of about 4,000 frames some ten times, so the wrap is met
    // repeatedly.
    const std::vector<int16_t> heard = PlayedSamples(music_test::BuildS3m(plan).bytes, play::Device::SoundBlaster, 2.0);
    ASSERT_EQ(heard.size(), 40000u);
    int largestStep = 0;
    for (size_t i = 1; i < heard.size(); ++i)
        largestStep = std::max(largestStep, std::abs(heard[i] - heard[i - 1]) / 256);
    // Silence would pass the upper limit too, so some movement is required.
    EXPECT_GT(largestStep, 0);
    EXPECT_LE(largestStep, 4) << "in output bytes";
}

}  // namespace
