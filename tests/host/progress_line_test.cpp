// The progress line: its figures, and that it draws over itself and is
// cleared at the end.
#include "host/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace host {
namespace {

TEST(ProgressLine, SaysFramesTimeSpeedAndWhatIsLeft) {
    struct Case {
        ProgressFigures figures;
        const char* text;
    };
    // The figures are frames done, frames expected, seconds of show and seconds spent. In the
    // first case 17.6 / 0.5 gives 35.2x, and the 8,466 frames left at 0.5 s per 1,234 take 3.4 s,
    // shown as 0:03. With nothing done yet both speed and time left are dropped; at the last frame
    // only the time left is.
    const Case cases[] = {
        {{1234, 9700, 17.6, 0.5}, "frame 1,234 of about 9,700, 17.6 s of the show, 35.2x real time, 0:03 left"},
        {{4850, 9700, 69.2, 60}, "frame 4,850 of about 9,700, 69.2 s of the show, 1.2x real time, 1:00 left"},
        {{0, 9700, 0, 0}, "frame 0 of about 9,700, 0.0 s of the show"},
        {{9700, 9700, 138.4, 3}, "frame 9,700 of about 9,700, 138.4 s of the show, 46.1x real time"},
        {{5, 700, 0.1, 0.01}, "frame 5 of about 700, 0.1 s of the show, 10.0x real time, 0:01 left"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatProgress(c.figures), c.text);
}

TEST(ProgressLine, DrawsOverItselfAndIsClearedAtTheEnd) {
    FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    {
        // The inner block destroys the line before the file is read, as the clearing is written at
        // the end of its life.
        ProgressLine line(terminal, 9700);
        line.Update(10, 143 * pc::Millisecond);
        line.Update(11, 157 * pc::Millisecond);  // too soon after: not shown
    }
    std::rewind(terminal);
    std::string written;
    for (int c; (c = std::fgetc(terminal)) != EOF;) written += static_cast<char>(c);
    std::fclose(terminal);
    // `rfind` from position 0 matches only at the very start.
    EXPECT_EQ(written.rfind("\rframe 10 of about 9,700, 0.1 s of the show", 0), 0u) << written;
    EXPECT_EQ(written.find("frame 11"), std::string::npos) << written;
    EXPECT_EQ(written.substr(written.size() - 4), "\r\033[K") << "cleared";
}

TEST(ProgressLine, WithoutATerminalWritesNothing) {
    // With no stream to inspect, the test is that the calls and the destructor after `Finish` all
    // cope with null.
    ProgressLine line(nullptr, 9700);
    line.Update(10, pc::Second);
    line.Finish();
    EXPECT_EQ(ProgressLine::Terminal(false), nullptr);
}

}  // namespace
}  // namespace host
