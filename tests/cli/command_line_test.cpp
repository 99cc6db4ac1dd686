// What trichrome does with each kind of command line, as a user gives it:
// the exit status and the first thing it says. A bad command line is status
// 2 with the usage; an output that cannot be written is status 1 with one
// line; anything else runs as asked.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

struct Case {
    std::vector<std::string> arguments;  // after --headless; {dir} is the test's folder
    int status;
    std::string says;  // in the first line on stderr; empty: nothing at all
};

class CommandLine : public HeadlessRun {
protected:
    std::vector<std::string> InFolder(std::vector<std::string> arguments) const {
        for (std::string& a : arguments) {
            for (size_t at; (at = a.find("{dir}")) != std::string::npos;) a.replace(at, 5, dir.string());
        }
        arguments.insert(arguments.begin(), "--headless");
        return arguments;
    }

    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::string shown;
            for (const auto& a : c.arguments) shown += "'" + a + "' ";
            SCOPED_TRACE(shown);
            EXPECT_EQ(Run(InFolder(c.arguments)), c.status);
            const std::vector<std::string> lines = Lines(Errors());
            if (c.says.empty()) {
                EXPECT_TRUE(lines.empty()) << Errors();
                continue;
            }
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
            if (c.status == 2) { EXPECT_NE(Errors().find("usage: trichrome"), std::string::npos); }
            if (c.status == 1) { EXPECT_EQ(lines.size(), 1u) << "one message: " << Errors(); }
        }
    }
};

TEST_F(CommandLine, WhatIsNotAnOptionOrLacksItsValue) {
    Check({
        {{"--no-such-option"}, 2, "unknown option --no-such-option"},
        {{"--key-at=30"}, 2, "unknown option --key-at=30"},
        {{"show"}, 2, "unknown option show"},
        {{"--device"}, 2, "option --device needs a value"},
        {{"--device", "none", "--wav"}, 2, "option --wav needs a value"},
        {{"--device", "spam"}, 2, "--device must be"},
        {{"--wav", ""}, 2, "--wav needs a file name"},
        {{"--capture-dir", ""}, 2, "--capture-dir needs a folder"},
    });
}

// Hex where the README says hex, decimal where it says decimal: digits only.
TEST_F(CommandLine, NumbersOutOfRangeOrNotInTheirBase) {
    std::vector<Case> cases;
    for (const char* port : {"300", "215", "0x220", " 220", "220 ", "+220", "22A", ""}) {
        cases.push_back({{"--device", "sb", "--port", port}, 2, "--port must be"});
    }
    for (const char* irq : {"4", "16", "-7", "0x7", "7 ", "1e1"}) {
        cases.push_back({{"--device", "sb", "--irq", irq}, 2, "--irq must be"});
    }
    for (const char* frame : {"-18446744073709551615", "65536", "1e3", "0x10", ""}) {
        cases.push_back({{"--device", "none", "--key-at", frame}, 2, "--key-at needs"});
    }
    cases.push_back({{"--sb", "0x220,7"}, 2, "--sb must be"});
    cases.push_back({{"--gus", "240,05x"}, 2, "--gus must be"});
    cases.push_back({{"--sb", "220,7", "--gus", "220,5"}, 2, "--sb and --gus cannot sit at the same port"});
    Check(cases);
}

TEST_F(CommandLine, FrameListsReversedEmptyOrHuge) {
    std::vector<Case> cases;
    for (const char* list : {"5-3", "", "1,", ",1", "1,,2", "0-70000", "1-9/0", "5/2"}) {
        cases.push_back({{"--device", "none", "--capture-frames", list}, 2, "--capture-frames needs"});
    }
    // Every frame there is: those the run never shows are named at the end.
    cases.push_back(
        {{"--device", "none", "--key-at", "30", "--capture-frames", "0-65535", "--capture-dir", "{dir}/all"},
         0,
         "65505 frames were never shown, so not captured: 31-65535 (the run ended at frame 30)"});
    // The GUS's FrameCounter steps from 0 to 2.
    cases.push_back({{"--device", "gus", "--key-at", "30", "--capture-frames", "1,20", "--capture-dir", "{dir}/gus"},
                     0,
                     "1 frame was never shown, so not captured: 1 "});
    Check(cases);
    EXPECT_TRUE(ReadPng(dir / "all" / "frame-000030.png").complete);
    EXPECT_FALSE(fs::exists(dir / "all" / "frame-000031.png"));
    EXPECT_TRUE(ReadPng(dir / "gus" / "frame-000020.png").complete);
}

TEST_F(CommandLine, KeysThatNoKeyboardTypes) {
    std::vector<Case> cases;
    for (const char* keys : {"\\q", "\\", "a\\", "\\E", "\xC3\xA9", "\t"}) {
        cases.push_back({{"--device", "none", "--keys", keys}, 2, "--keys takes printable characters"});
    }
    Check(cases);
}

TEST_F(CommandLine, OutputsThatCannotBeWritten) {
    std::ofstream(dir / "file") << "not a folder";
    Check({
        {{"--device", "none", "--key-at", "30", "--wav", "/nonexistent/a.wav"}, 1, "cannot write /nonexistent/a.wav"},
        {{"--device", "none", "--key-at", "30", "--trace", "{dir}"}, 1, "cannot write " + dir.string()},
        {{"--device", "none", "--key-at", "30", "--capture-frames", "10", "--capture-dir", "{dir}/file/sub"},
         1,
         "cannot make the capture folder"},
        {{"--device", "none", "--key-at", "30", "--capture-frames", "10-20", "--capture-dir", "/proc"},
         1,
         "cannot write captures into /proc"},
        {{"--device", "none", "--key-at", "30", "--wav", "{dir}/x", "--trace", "{dir}/x"}, 2, "name the same file"},
    });
    // A folder that does not exist yet is made.
    Check({{{"--device", "none", "--key-at", "30", "--capture-frames", "10", "--capture-dir", "{dir}/new/deeper"},
            0,
            ""}});
    EXPECT_TRUE(ReadPng(dir / "new" / "deeper" / "frame-000010.png").complete);
}

// On a disk that is full from the start, the first write that fails stops
// the run: the WAV beside it holds a few frames' sound, not 40 s of it.
TEST_F(CommandLine, AnOutputOnAFullDeviceStopsTheRunAtOnce) {
    for (const char* option : {"--trace", "--console", "--io-trace", "--wav"}) {
        const std::string wav = option == std::string("--wav") ? "{dir}/unused.wav" : "{dir}/beside.wav";
        const std::vector<std::string> arguments = {"--device", "sb", "--key-at", "3000", option, "/dev/full"};
        std::vector<std::string> withWav = arguments;
        if (option != std::string("--wav")) withWav.insert(withWav.end(), {"--wav", wav});
        Check({{withWav, 1, "cannot write /dev/full: No space left on device"}});
        if (option == std::string("--wav")) continue;
        EXPECT_LT(fs::file_size(dir / "beside.wav"), 200000u) << option << ": 3000 frames would be 856,000 bytes";
    }
}

// A key beyond the show's end: the whole-show runs ask for one.
TEST_F(CommandLine, AKeyAtTheFirstFrame) { Check({{{"--device", "none", "--key-at", "0"}, 0, ""}}); }

TEST_F(CommandLine, HelpIsNoError) {
    EXPECT_EQ(Run(std::vector<std::string>{"--help"}), 0);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
