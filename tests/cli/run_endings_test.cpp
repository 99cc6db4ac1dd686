// How a headless run ends when nothing in it ends the show: a card that
// never answers where the menu named it, a signal, a disk that fills up;
// and a window run where there is no display. Every file left is whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// The header's sizes say what the file holds: whole frames, the chunk
// padded to an even size.
void ExpectTruthfulWav(const fs::path& path) {
    const std::string wav = ReadFile(path);
    ASSERT_GE(wav.size(), 44u);
    const uint32_t data = Le32(wav, 40);
    const uint32_t blockAlign = static_cast<uint8_t>(wav[32]) | static_cast<uint8_t>(wav[33]) << 8;
    EXPECT_EQ(wav.size(), 44u + data + (data & 1)) << path;
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8) << path;
    ASSERT_GT(blockAlign, 0u);
    EXPECT_EQ(data % blockAlign, 0u) << path;
}

// Every line a whole trace line, the last ended by its newline; returns
// the last frame.
long ExpectWholeTrace(const fs::path& path) {
    const std::string text = ReadFile(path);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line is whole";
    const std::regex line(R"(\{"frame":(\d+),"row":(\d+),"brightness":(-?\d+),"event":(-?\d+),"presented":(\d+)\})");
    long last = -1;
    for (const std::string& l : Lines(text)) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(l, m, line)) << l;
        if (!m.empty()) last = std::stol(m[1]);
    }
    return last;
}

// Nothing but whole frame-NNNNNN.png files: no temporary ones left.
size_t ExpectWholeCaptures(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(frame-\d{6}\.png)"))) << name;
        const Png png = ReadPng(entry.path());
        EXPECT_TRUE(png.complete && png.width == 320 && png.height == 400) << name;
        ++count;
    }
    return count;
}

struct SilentCard {
    const char* name;
    const char* arguments;
    const char* why;
};

class SilentCardRun : public HeadlessRun, public ::testing::WithParamInterface<SilentCard> {};

// The script waits for a row the card never brings: after 30 s of emulated
// time (2,100 display frames) with no row, the run says why and ends like
// the menu's wait for a key.
TEST_P(SilentCardRun, EndsWithStatusTwoAndSaysWhy) {
    ASSERT_EQ(Run(std::string("--headless ") + GetParam().arguments + " --trace " + (dir / "t.jsonl").string()), 2);
    const std::vector<std::string> lines = Lines(Errors());
    ASSERT_EQ(lines.size(), 1u) << Errors();
    EXPECT_NE(lines[0].find("no music row for 30 s while the show waits for row 128: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().why), std::string::npos) << lines[0];
    const long last = ExpectWholeTrace(dir / "t.jsonl");
    EXPECT_GT(last, 2100);
    EXPECT_LT(last, 2200);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SilentCardRun,
    ::testing::Values(SilentCard{"OtherPort", "--device sb --port 230",
                                 "did not answer at 230h, IRQ 7, where the menu named the Sound Blaster: it sits at "
                                 "220h, IRQ 7 (--sb 220,7)"},
                      SilentCard{"OtherIrq", "--device sb --irq 5",
                                 "did not answer at 220h, IRQ 5, where the menu named the Sound Blaster: it sits at "
                                 "220h, IRQ 7 (--sb 220,7)"},
                      SilentCard{"NoCard", "--device gus --gus none",
                                 "Gravis UltraSound: none is installed (--gus none)"},
                      SilentCard{"LineMasked", "--device sb --sb 220,11",
                                 "the Sound Blaster at 220h, IRQ 11 gets no interrupt: IRQ 11 stays masked"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key that --key-at will press still comes: the run waits for it.
TEST_F(HeadlessRun, ASilentCardWaitsForTheKeyAtItsFrame) {
    ASSERT_EQ(Run("--headless --device sb --port 230 --key-at 2500 --trace " + (dir / "t.jsonl").string()), 0);
    EXPECT_TRUE(Errors().empty()) << Errors();
    EXPECT_GE(ExpectWholeTrace(dir / "t.jsonl"), 2500);
}

struct StopSignalCase {
    int signal;
    int status;
    const char* name;
};

class StopSignalRun : public HeadlessRun, public ::testing::WithParamInterface<StopSignalCase> {};

// The signal comes while a capture of every frame, the WAV and the trace are
// being written; the run ends after its frame with all of them whole.
TEST_P(StopSignalRun, EndsTheRunAsAKeyWouldWithEveryFileWhole) {
    const pid_t run = StartTrichrome(
        {"--headless", "--device", "sb", "--wav", (dir / "m.wav").string(), "--trace", (dir / "t.jsonl").string(),
         "--capture-frames", "0-65535", "--capture-dir", (dir / "cap").string()},
        dir / "stderr.txt");
    // Until a few hundred frames are on their way out (the trace is buffered).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    auto traced = [&] {
        std::error_code ec;
        const auto size = fs::file_size(dir / "t.jsonl", ec);
        return !ec && size >= 16384;
    };
    while (!traced() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(run, GetParam().signal);
    ASSERT_EQ(WaitFor(run), GetParam().status);
    EXPECT_NE(Errors().find(std::string("trichrome: stopped by ") + GetParam().name), std::string::npos) << Errors();
    ExpectTruthfulWav(dir / "m.wav");
    EXPECT_GT(fs::file_size(dir / "m.wav"), 44u);
    const long last = ExpectWholeTrace(dir / "t.jsonl");
    EXPECT_GT(last, 200);
    EXPECT_LT(last, 9000) << "stopped, not played to the end";
    EXPECT_GE(ExpectWholeCaptures(dir / "cap"), static_cast<size_t>(last));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalRun,
                         ::testing::Values(StopSignalCase{SIGINT, 130, "SIGINT"},
                                           StopSignalCase{SIGTERM, 143, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up under the WAV: one message, the run stopped there,
// and a header that claims only the sound the file holds.
TEST_F(HeadlessRun, AFullDiskStopsTheRunAtTheFirstFailure) {
    constexpr uint64_t Limit = 200000;  // about 10 s of the Sound Blaster's sound
    Launch launch;
    launch.fileSizeLimit = Limit;
    const pid_t run = StartTrichrome(
        {"--headless", "--device", "sb", "--wav", (dir / "m.wav").string(), "--trace", (dir / "t.jsonl").string(),
         "--capture-frames", "0-65535/100", "--capture-dir", (dir / "cap").string()},
        dir / "stderr.txt", launch);
    ASSERT_EQ(WaitFor(run), 1);
    const std::vector<std::string> lines = Lines(Errors());
    ASSERT_EQ(lines.size(), 1u) << Errors();
    EXPECT_EQ(lines[0], "trichrome: cannot write " + (dir / "m.wav").string() + ": File too large");
    ExpectTruthfulWav(dir / "m.wav");
    EXPECT_LE(fs::file_size(dir / "m.wav"), Limit);
    EXPECT_GT(fs::file_size(dir / "m.wav"), Limit - 70000) << "up to one flush of sound short of the limit";
    const long last = ExpectWholeTrace(dir / "t.jsonl");
    EXPECT_LT(last, 1100) << "stopped at the failure, about 10 s in";
    ExpectWholeCaptures(dir / "cap");
}

// A capture too large for the disk, written while the run goes on: the
// first such frame is the one named, every frame before it is whole, and
// the run stops a few frames after it.
TEST_F(HeadlessRun, ACaptureThatCannotBeWrittenStopsTheRunAtTheFirstFailure) {
    Launch launch;
    launch.fileSizeLimit = 30000;  // the picture's frames take about 29 to 32 KB
    const pid_t run = StartTrichrome({"--headless", "--device", "none", "--trace", (dir / "t.jsonl").string(),
                                      "--capture-frames", "0-65535", "--capture-dir", (dir / "cap").string()},
                                     dir / "stderr.txt", launch);
    ASSERT_EQ(WaitFor(run), 1);
    const std::vector<std::string> lines = Lines(Errors());
    ASSERT_EQ(lines.size(), 1u) << Errors();
    std::smatch m;
    const std::string folder = (dir / "cap").string();
    ASSERT_TRUE(std::regex_match(
        lines[0], m, std::regex("trichrome: cannot write " + folder + R"(/frame-(\d{6})\.png: File too large)")))
        << lines[0];
    const int failed = std::stoi(m[1]);
    for (int frame = 0; frame < failed; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        EXPECT_TRUE(ReadPng(dir / "cap" / name).complete) << name;
    }
    ExpectWholeCaptures(dir / "cap");
    EXPECT_LT(ExpectWholeTrace(dir / "t.jsonl"), failed + 100) << "stopped a few frames after the failure";
}

// Two runs capturing into one folder at once: each picture is one run's
// whole file, renamed into place, never a mix of both.
TEST_F(HeadlessRun, TwoRunsIntoOneCaptureFolderLeaveWholePictures) {
    const std::vector<std::string> arguments = {"--headless", "--device",      "none",
                                                "--key-at",   "200",           "--capture-frames",
                                                "0-199",      "--capture-dir", (dir / "cap").string()};
    const pid_t first = StartTrichrome(arguments, dir / "first.txt");
    const pid_t second = StartTrichrome(arguments, dir / "second.txt");
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_EQ(WaitFor(second), 0);
    EXPECT_EQ(ExpectWholeCaptures(dir / "cap"), 200u);
}

// SDL falls back to a driver that shows nothing; without a display the
// window run says so and ends with status 3, unless that driver is asked for.
TEST_F(HeadlessRun, AWindowRunWithoutADisplayEndsWithStatusThree) {
    Launch noDisplay;
    noDisplay.environment = {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};
    ASSERT_EQ(WaitFor(StartTrichrome({"--device", "none", "--key-at", "20"}, dir / "stderr.txt", noDisplay)), 3);
    EXPECT_NE(Errors().find("trichrome: no window: "), std::string::npos) << Errors();

    Launch asked;
    asked.environment = {
        {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    EXPECT_EQ(WaitFor(StartTrichrome({"--device", "none", "--key-at", "20"}, dir / "stderr.txt", asked)), 0)
        << Errors();
}

}  // namespace
