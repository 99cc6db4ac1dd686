// The trichrome program as a user runs it headless: exit status, captures
// and trace, and that two runs give identical files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

TEST_F(HeadlessRun, CapturesShowTheInterleavedPictureAndTheTraceCountsEveryFrame) {
    const auto captures = dir / "a";
    ASSERT_EQ(Run("--headless --device none --key-at 300 --capture-frames 0-299/50 --capture-dir " + captures.string() +
                  " --trace " + (dir / "a.jsonl").string()),
              0);
    for (int frame = 0; frame < 300; frame += 50) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        const Png png = ReadPng(captures / name);
        ASSERT_TRUE(png.indexed) << name;
        ASSERT_EQ(png.width, 320);
        ASSERT_EQ(png.height, 400);
        if (frame == 0) {
            // Before the frame timer's first interrupt nothing is presented
            // yet: the cleared page 0 is on display.
            for (uint8_t p : png.pixels) ASSERT_EQ(p, 0) << name;
            continue;
        }
        for (int y = 0; y < 133; ++y) {
            for (int x = 0; x < 160; ++x) {
                for (int s = 0; s < 3; ++s) {
                    const uint8_t* line = &png.pixels[static_cast<size_t>(3 * y + s) * 320];
                    ASSERT_EQ(line[2 * x] >> 6, s) << name << " row " << y << " column " << x;
                    ASSERT_EQ(line[2 * x], line[2 * x + 1]) << name;
                }
            }
        }
        for (int x = 0; x < 320; ++x) ASSERT_EQ(png.pixels[399 * 320 + x], 0) << name;
    }
    std::ifstream trace(dir / "a.jsonl");
    const std::regex line(R"(\{"frame":(\d+),"row":(\d+),"brightness":(-?\d+),"event":(-?\d+),"presented":(\d+)\})");
    std::string text;
    long expected = 1, presented = 0;
    while (std::getline(trace, text)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_EQ(std::stol(m[1]), expected++);
        EXPECT_GE(std::stol(m[5]), presented);
        presented = std::stol(m[5]);
    }
    EXPECT_GE(expected, 300);
    EXPECT_GT(presented, 250);
}

// Every frame captured, so that the pictures queue for their writers: the
// files are the same bytes whatever the threads' timing.
TEST_F(HeadlessRun, TwoRunsGiveIdenticalFiles) {
    for (const char* run : {"a", "b"}) {
        ASSERT_EQ(Run("--headless --device none --key-at 120 --capture-frames 0-119 --capture-dir " +
                      (dir / run).string() + " --trace " + (dir / run).string() + ".jsonl"),
                  0);
    }
    EXPECT_EQ(ReadFile(dir / "a.jsonl"), ReadFile(dir / "b.jsonl"));
    for (int frame = 0; frame < 120; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        const std::string a = ReadFile(dir / "a" / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, ReadFile(dir / "b" / name)) << name;
    }
}

// The show keeps in step with the music on every card: its last row event
// comes when the song's row 2162 is heard, about 138 s into the show. A key
// asked for beyond its end is named as never pressed.
class WholeShow : public HeadlessRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(WholeShow, PlaysToItsEndInStepWithTheMusic) {
    const std::string device = GetParam();
    ASSERT_EQ(Run("--headless --device " + device + " --key-at 65535 --trace " + (dir / "t.jsonl").string() +
                  " --wav " + (dir / "m.wav").string()),
              0);
    EXPECT_NE(Errors().find("the show ended by itself at frame "), std::string::npos) << Errors();
    EXPECT_NE(Errors().find(", before --key-at 65535"), std::string::npos) << Errors();
    std::ifstream trace(dir / "t.jsonl");
    std::string text, last;
    int blackoutFrame = -1;
    const std::regex line(R"(\{"frame":(\d+),"row":(\d+),"brightness":(-?\d+),"event":(-?\d+),"presented":(\d+)\})");
    while (std::getline(trace, text)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        if (blackoutFrame < 0 && std::stoi(m[4]) == 19) {
            blackoutFrame = std::stoi(m[1]);
            EXPECT_GE(std::stoi(m[2]), 2162);
        }
        last = text;
    }
    // 138 to 140 s of music at 70.09 display frames a second.
    EXPECT_GT(blackoutFrame, 9600) << last;
    EXPECT_LT(blackoutFrame, 9850) << last;
    EXPECT_GT(fs::file_size(dir / "m.wav"), 1000000u);
}

INSTANTIATE_TEST_SUITE_P(Cards, WholeShow, ::testing::Values("sb", "sbpro", "gus"));

// The frame a key is asked for may never be shown (FrameCounter goes from
// 0 to 2 with the GUS): the key comes at the first frame from it on.
TEST_F(HeadlessRun, AKeyAtAFrameNeverShownComesAtTheNext) {
    ASSERT_EQ(Run("--headless --device gus --key-at 1 --trace " + (dir / "t.jsonl").string()), 0);
    std::ifstream trace(dir / "t.jsonl");
    int lines = 0;
    for (std::string text; std::getline(trace, text);) ++lines;
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 10);
}

// Answered by keys rather than --device, the menu's GUS is what --wav
// records: its 16-bit stereo sound, not the idle Sound Blaster's nothing.
TEST_F(HeadlessRun, TheWavRecordsTheCardTheMenuChose) {
    ASSERT_EQ(Run("--headless --keys 343 --key-at 300 --wav " + (dir / "m.wav").string()), 0);
    const std::string wav = ReadFile(dir / "m.wav");
    ASSERT_GT(wav.size(), 44u + 100000u);
    EXPECT_EQ(static_cast<uint8_t>(wav[22]), 2) << "channels";
    EXPECT_EQ(static_cast<uint8_t>(wav[34]), 16) << "bits";
}

}  // namespace
