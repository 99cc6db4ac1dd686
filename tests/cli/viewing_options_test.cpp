// The options of how the screen is shown and kept.
#include "host/options.h"

#include <gtest/gtest.h>

#include "tests/cli/parse_arguments.h"

namespace host {
namespace {

// Both option sets are parsed from scratch, so the second one changes only what its arguments
// name. Every refused list must also leave the offending option's name in error.
TEST(ViewingOptions, ChooseTheViewsTheVideoAndTheProgress) {
    std::string error;
    const auto defaults = Parse({}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->view, View::Mixed);
    EXPECT_EQ(defaults->captureView, View::Scanlines);
    EXPECT_EQ(defaults->captureDir, "captures");
    EXPECT_EQ(defaults->videoWidth, 960);
    EXPECT_EQ(defaults->videoHeight, 720);
    EXPECT_FALSE(defaults->quiet);

    const auto o = Parse({"--view", "scanlines", "--capture-view", "mixed", "--video", "a b;c.mkv", "--video-size",
                          "1440x1080", "--quiet"},
                         error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->view, View::Scanlines);
    EXPECT_EQ(o->captureView, View::Mixed);
    EXPECT_EQ(o->videoFile, "a b;c.mkv");  // as given, never through a shell
    EXPECT_EQ(o->videoWidth, 1440);
    EXPECT_EQ(o->videoHeight, 1080);
    EXPECT_TRUE(o->quiet);

    // Each list fails in one way: a view name that is not accepted, a value missing at the end of
    // the list, or a size without its height.
    const std::vector<std::vector<std::string>> refused = {
        {"--view", "crt"}, {"--view"}, {"--capture-view", "indexed"}, {"--video"}, {"--video-size", "960"},
    };
    for (const auto& args : refused) {
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

TEST(ViewingOptions, VideoSizesAreEvenAndWithinReach) {
    struct Case {
        const char* text;
        int width, height;  // 0: refused
    };
    // The limits are probed from both sides: 16 and 8192 pass, while 14 and 8194 fail although
    // they are even, and 961 fails as odd. Only a lower-case x separates the numbers, with no
    // sign, space or tail, but leading zeros are read as decimal.
    const Case cases[] = {
        {"960x720", 960, 720}, {"16x16", 16, 16},       {"8192x8192", 8192, 8192}, {"640x480", 640, 480},
        {"961x720", 0, 0},     {"14x16", 0, 0},         {"8194x720", 0, 0},        {"x720", 0, 0},
        {"960x", 0, 0},        {"960X720", 0, 0},       {"+960x720", 0, 0},        {"960x720x1", 0, 0},
        {" 960x720", 0, 0},    {"0960x0720", 960, 720}, {"99999x720", 0, 0},       {"", 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        // A zero width in the table stands for an expected false. What a refused text leaves in w
        // and h is not checked.
        EXPECT_EQ(ParseVideoSize(c.text, w, h), c.width != 0) << c.text;
        if (c.width != 0) {
            EXPECT_EQ(w, c.width) << c.text;
            EXPECT_EQ(h, c.height) << c.text;
        }
    }
}

}  // namespace
}  // namespace host
