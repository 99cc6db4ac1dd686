// The song against the show script's row waits, timed as the show's
// sequencer plays it at 20,000 samples a second.
#include <gtest/gtest.h>

#include "tests/assets/module/show_module_fixture.h"

namespace module_check {
namespace {

constexpr double DisplayFramesPerSecond = 70.09;

// Seconds from the start until RowCounter reaches n (the n-th row starts).
double SecondsAt(int rowCounter) {
    return ShowWalk().rows.at(rowCounter - 1).startSample / static_cast<double>(ShowMixRate);
}

TEST(ShowTimeline, FadeOutsEndBeforeTheirRowWaitsDo) {
    struct Fade {
        int fromRow, toRow, frames;
    };
    // Event 12 fades out over 235 display frames, event 18 over 373.
    for (const Fade& fade : {Fade{1280, 1328, 235}, Fade{2112, 2162, 373}}) {
        EXPECT_GE(SecondsAt(fade.toRow) - SecondsAt(fade.fromRow), fade.frames / DisplayFramesPerSecond)
            << "rows " << fade.fromRow << " to " << fade.toRow;
    }
}

TEST(ShowTimeline, EachScriptRowEndsAPattern) {
    // The music changes with the script: the row that makes RowCounter one of
    // the script's values is the last of its pattern.
    for (int rowCounter : {64, 128, 192, 256, 320, 384, 448, 512, 576, 768, 1088, 1280, 1328, 2112}) {
        const PlayedRow& next = ShowWalk().rows.at(rowCounter);
        EXPECT_EQ(next.row, 0) << "RowCounter " << rowCounter;
        EXPECT_NE(next.pattern, ShowWalk().rows.at(rowCounter - 1).pattern) << "RowCounter " << rowCounter;
    }
}

TEST(ShowTimeline, BothThemesPlaySixteenRowsASecond) {
    struct Span {
        int first, end;
    };
    for (const Span& span : {Span{0, 1280}, Span{1328, 2112}}) {
        for (int i = span.first; i < span.end; ++i) {
            ASSERT_EQ(ShowWalk().rows[i].speed, 3) << "row " << i;
            ASSERT_EQ(ShowWalk().rows[i].tempo, 120) << "row " << i;
        }
    }
    for (int i : {1290, 2140}) EXPECT_GT(ShowWalk().rows[i].speed, 3) << "fade row " << i;
}

}  // namespace
}  // namespace module_check
