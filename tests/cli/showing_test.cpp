// What a headless run shows and keeps besides the video: captures in the
// mixed view, and a progress line on a terminal and nowhere else.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/frame_files.h"
#include "host/view/screen_view.h"
#include "tests/cli/capture_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The process number and the test's name are both in
// the path, so tests running at the same time do not delete each other's files.
class Showing : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("trichrome-showing-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs trichrome with a terminal for its output; returns all it wrote.
    static std::string RunOnATerminal(const std::vector<std::string>& arguments, int& status) {
        // The pointers lead into the caller's strings, which outlive the call; execv needs the
        // null at the end.
        std::vector<char*> argv{const_cast<char*>(TRICHROME_EXECUTABLE)};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int terminal = -1;
        // The child gets the new terminal as its standard input, output and error, so the text
        // read back mixes both output streams.
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        // execv comes back only if it failed. _exit then ends the copy of the test process without
        // running its exit handlers or flushing buffers it shares with the parent.
        if (child == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        std::string text;
        char buffer[4096];
        // Reading comes before waiting, or a child with much to say could block on a full
        // terminal. Linux reports the far end's closing as an error rather than as end of file, so
        // either ends the loop.
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        ::close(terminal);
        int wstatus = 0;
        ::waitpid(child, &wstatus, 0);
        // A child killed by a signal gives -1, which no exit status can equal.
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        return text;
    }

    fs::path dir;
};

TEST_F(Showing, CapturesInTheMixedViewAreThePictureOfTheIndexedOnes) {
    int status = 0;
    for (const char* view : {"scanlines", "mixed"}) {
        // The two runs differ only in view and folder, so frame 150 has to hold the same picture
        // in both.
        RunOnATerminal({"--headless", "--device", "sb", "--key-at", "200", "--capture-frames", "150", "--capture-view",
                        view, "--capture-dir", (dir / view).string()},
                       status);
        ASSERT_EQ(status, 0) << view;
    }
    pc::DisplayFrame indexed;
    ASSERT_TRUE(ReadCapture(dir / "scanlines" / "frame-000150.png", indexed));
    int width = 0, height = 0;
    std::vector<uint8_t> mixed;
    ASSERT_TRUE(ReadRgbPng(dir / "mixed" / "frame-000150.png", width, height, mixed));
    ASSERT_EQ(width, MixedStillWidth);
    ASSERT_EQ(height, MixedStillHeight);
    ViewRenderer views;
    ViewImage expected;
    // The indexed capture is drawn here at the still's size, as the expected picture for the mixed
    // file.
    views.RenderScaled(indexed, View::Mixed, MixedStillWidth, MixedStillHeight, expected);
    std::vector<uint8_t> rgb;
    for (const uint32_t p : expected.pixels) {
        rgb.insert(rgb.end(), {Xrgb8888.Red(p), Xrgb8888.Green(p), Xrgb8888.Blue(p)});
    }
    EXPECT_EQ(mixed, rgb);
}

TEST_F(Showing, TheProgressLineIsForATerminalOnly) {
    const std::vector<std::string> run = {
        "--headless", "--device", "sb", "--key-at", "300", "--wav", (dir / "a.wav").string()};
    int status = 0;
    const std::string seen = RunOnATerminal(run, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(seen.find("\rframe "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" of about 300, "), std::string::npos) << seen;
    ASSERT_GE(seen.size(), 4u);
    // Four characters: a return to the line's start, then the escape sequence that erases to its
    // end.
    EXPECT_EQ(seen.substr(seen.size() - 4), "\r\033[K") << "cleared at the end";

    std::vector<std::string> quiet = run;
    quiet.push_back("--quiet");
    // An exact comparison, so even the clearing sequence must be absent.
    EXPECT_EQ(RunOnATerminal(quiet, status), "");
    EXPECT_EQ(status, 0);

    // Into a file (or a pipe), not a byte of it.
    const std::string command = std::string(TRICHROME_EXECUTABLE) + " --headless --device sb --key-at 300 --wav " +
                                (dir / "b.wav").string() + " >" + (dir / "out.txt").string() + " 2>&1";
    // Both streams go into the file, so its size of zero speaks for standard error too.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(fs::file_size(dir / "out.txt"), 0u);
}

}  // namespace
}  // namespace host
