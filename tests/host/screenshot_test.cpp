// The window's screenshots: numbered after the highest in the folder, never
// over a file that is there, both pictures of a graphics screen and the
// mixed one of a text screen; and the pictures the capture files hold.
#include "host/screenshot.h"

#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/frame_files.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("trichrome-shots-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        screen.textMode = false;
        screen.width = 320;
        screen.height = 400;
        screen.pixels.assign(320 * 400, 1);
        screen.dac[3] = 63;  // colour 1 red
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Width, height and PNG colour type from the header.
    static std::tuple<int, int, int> Header(const fs::path& path) {
        const std::string png = Read(path);
        if (png.size() < 26) return {0, 0, -1};
        auto be32 = [&](size_t at) {
            return static_cast<int>(static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
                                    static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]));
        };
        return {be32(16), be32(20), static_cast<uint8_t>(png[25])};
    }
    fs::path dir;
    pc::DisplayFrame screen;
};

TEST_F(ScreenshotTest, NumbersGoOnFromTheHighestAndNothingIsWrittenOver) {
    Screenshot saved;
    std::string error;
    ASSERT_TRUE(SaveScreenshot(dir.string(), screen, saved, error)) << error;
    EXPECT_EQ(saved.indexedPath, (dir / "screenshot-0001.png").string());
    EXPECT_EQ(saved.mixedPath, (dir / "screenshot-0001-mixed.png").string());
    EXPECT_EQ(Header(saved.indexedPath), std::make_tuple(320, 400, PNG_COLOR_TYPE_PALETTE));
    EXPECT_EQ(Header(saved.mixedPath), std::make_tuple(MixedStillWidth, MixedStillHeight, PNG_COLOR_TYPE_RGB));

    // Someone else's files: a higher number, and the mixed name of the next.
    std::ofstream(dir / "screenshot-0007.png") << "mine";
    std::ofstream(dir / "screenshot-0008-mixed.png") << "also mine";
    ASSERT_TRUE(SaveScreenshot(dir.string(), screen, saved, error)) << error;
    EXPECT_EQ(saved.indexedPath, (dir / "screenshot-0009.png").string());
    EXPECT_EQ(Read(dir / "screenshot-0007.png"), "mine");
    EXPECT_EQ(Read(dir / "screenshot-0008-mixed.png"), "also mine");
    EXPECT_FALSE(fs::exists(dir / "screenshot-0008.png")) << "a pair keeps one number";

    // No temporary files are left behind.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().rfind("screenshot-", 0), 0u) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 6);
}

TEST_F(ScreenshotTest, ATextScreenHasOnlyItsMixedPicture) {
    pc::DisplayFrame text;  // text mode
    Screenshot saved;
    std::string error;
    ASSERT_TRUE(SaveScreenshot(dir.string(), text, saved, error)) << error;
    EXPECT_TRUE(saved.indexedPath.empty());
    EXPECT_EQ(Header(saved.mixedPath), std::make_tuple(MixedStillWidth, MixedStillHeight, PNG_COLOR_TYPE_RGB));
}

TEST_F(ScreenshotTest, APathThroughAFileSaysSo) {
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "x";
    Screenshot saved;
    std::string error;
    EXPECT_FALSE(SaveScreenshot((dir / "file" / "shots").string(), screen, saved, error));
    EXPECT_NE(error.find("cannot save"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
