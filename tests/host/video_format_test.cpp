// The video file's make-up from its name, and the picture's 4:3 area.
#include "host/video/picture_encoder.h"
#include "host/video/video_format.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(VideoFormat, TheFileNameChoosesContainerAndCodecs) {
    struct Case {
        const char* name;
        const char* container;
        bool lossless;
    };
    // The upper-case name inside a folder shows that neither letter case nor the path before the
    // extension affects the choice.
    for (const Case c : {Case{"show.mkv", "matroska", true}, Case{"a/b.MKV", "matroska", true},
                         Case{"show.mp4", "mp4", false}, Case{"show.webm", "webm", false}}) {
        std::string error;
        const VideoFormat* format = ChooseVideoFormat(c.name, error);
        ASSERT_NE(format, nullptr) << c.name << ": " << error;
        EXPECT_STREQ(format->container, c.container) << c.name;
        EXPECT_EQ(format->lossless, c.lossless) << c.name;
    }
    // Only a known extension at the very end counts: "mkv" has no dot, "show.mkv.bak" ends in
    // another one and ".mp" is cut short. Each gives null and an error that mentions .mkv.
    for (const char* name : {"show.avi", "show", "mkv", "show.mkv.bak", ".mp"}) {
        std::string error;
        EXPECT_EQ(ChooseVideoFormat(name, error), nullptr) << name;
        EXPECT_NE(error.find(".mkv"), std::string::npos) << error;
    }
}

TEST(VideoFormat, ThePictureKeepsFourByThreeInAnySize) {
    struct Case {
        int width, height;
        PictureArea area;
    };
    // At 1920x1080 the full height allows 1080 * 4 / 3 = 1440 columns, which leaves (1920 - 1440)
    // / 2 = 240 on the left. At 100x74 the width of 98.67 comes down to the even 98, and the left
    // edge of 1 to the even 0.
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},    {1920, 1080, {240, 0, 1440, 1080}}, {640, 640, {0, 80, 640, 480}},
        {1280, 720, {160, 0, 960, 720}}, {100, 74, {0, 0, 98, 74}},          {16, 16, {0, 2, 16, 12}},
    };
    for (const Case& c : cases) {
        const PictureArea a = FourByThreeArea(c.width, c.height);
        EXPECT_EQ(a.x, c.area.x) << c.width << "x" << c.height;
        EXPECT_EQ(a.y, c.area.y) << c.width << "x" << c.height;
        EXPECT_EQ(a.width, c.area.width) << c.width << "x" << c.height;
        EXPECT_EQ(a.height, c.area.height) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace host
