/*
 * Checks a file that is written under a temporary name and takes its final name at `Commit`. Each
 * test works in a folder of its own, so counting the entries there shows whether a temporary file
 * was left. The order is `Open`, write, `Commit`; an object destroyed without a commit has to
 * clean up after itself.
 */
#include "host/replacing_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("replacing_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, which would upset the counts.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t Entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }
    fs::path folder;
};

// Until its commit a reader finds the old file (or none), never a part.
TEST_F(ReplacingFileTest, TheFileAppearsWholeAtItsCommitOnly) {
    const fs::path target = folder / "frame.png";
    std::ofstream(target) << "old";
    {
        ReplacingFile file(target.string());
        FILE* f = file.Open();
        ASSERT_NE(f, nullptr) << file.error();
        std::fputs("new, whole", f);
        // Pushes the text out of stdio's buffer, so the old content read next is not merely due to
        // nothing having been written yet.
        std::fflush(f);
        EXPECT_EQ(Read(target), "old");
        ASSERT_TRUE(file.Commit()) << file.error();
    }
    EXPECT_EQ(Read(target), "new, whole");
    EXPECT_EQ(Entries(), 1u) << "no temporary file left";
}

TEST_F(ReplacingFileTest, AFileNeverCommittedLeavesNothing) {
    {
        ReplacingFile file((folder / "frame.png").string());
        ASSERT_NE(file.Open(), nullptr);
    }
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(ReplacingFileTest, AFolderThatTakesNoFilesIsReported) {
    ReplacingFile file((folder / "missing" / "frame.png").string());
    EXPECT_EQ(file.Open(), nullptr);
    EXPECT_NE(file.error().find("frame.png"), std::string::npos) << file.error();
    // A commit after a failed `Open` has to report failure too.
    EXPECT_FALSE(file.Commit());
}

}  // namespace
}  // namespace host
