// The capture writer: files the same whatever its threads, the earliest
// failure reported and nothing written after it, a bounded queue.
#include "host/capture_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <thread>

#include "tests/host/png_read_back.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A screen's picture: runs of one colour, as the show's are, broken by
// noise that takes every difference from the left pixel, wrap-around too.
struct Picture {
    int width, height;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> dac;
};

Picture MakePicture(unsigned seed) {
    std::mt19937 random(seed);
    Picture p{320 - static_cast<int>(seed % 7), 40 + static_cast<int>(seed % 5), {}, {}};
    for (auto& level : p.dac) level = static_cast<uint8_t>(random() % 64);
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    uint8_t colour = 0;
    for (auto& pixel : p.pixels) {
        if (random() % 8 == 0) colour = static_cast<uint8_t>(random());
        pixel = colour;
    }
    return p;
}

std::vector<RgbPixel> MakeRgb(const Picture& p) {
    std::vector<RgbPixel> rgb;
    for (uint8_t index : p.pixels) rgb.push_back({p.dac[index * 3u], index, static_cast<uint8_t>(255 - index)});
    return rgb;
}

std::string Name(int i, const char* kind) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%03d.png", kind, i);
    return name;
}

class CaptureWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("capture_writer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Many pictures, indexed and RGB, into `into` by a writer with `workers`.
    void WriteMany(int workers, const fs::path& into) {
        fs::create_directories(into);
        CaptureWriter writer(workers);
        for (int i = 0; i < Pictures; ++i) {
            Picture p = MakePicture(static_cast<unsigned>(i));
            writer.WriteRgbPng((into / Name(i, "rgb")).string(), p.width, p.height, MakeRgb(p));
            writer.WriteIndexedPng((into / Name(i, "indexed")).string(), p.width, p.height, std::move(p.pixels), p.dac);
        }
        writer.Finish();
        EXPECT_EQ(writer.Failure(), std::nullopt);
    }

    static constexpr int Pictures = 24;
    fs::path folder;
};

// The pixels and palette come back as given, and each file's bytes are the
// same whether the caller's thread wrote it or one of several threads did.
TEST_F(CaptureWriterTest, FilesAreTheSameBytesWhateverTheThreads) {
    WriteMany(0, folder / "alone");
    for (int workers : {1, 4}) {
        const fs::path threaded = folder / ("workers-" + std::to_string(workers));
        WriteMany(workers, threaded);
        for (int i = 0; i < Pictures; ++i) {
            for (const char* kind : {"indexed", "rgb"}) {
                const std::string alone = Bytes(folder / "alone" / Name(i, kind));
                ASSERT_FALSE(alone.empty()) << Name(i, kind);
                EXPECT_EQ(alone, Bytes(threaded / Name(i, kind))) << workers << " workers, " << Name(i, kind);
            }
        }
    }
    for (int i = 0; i < Pictures; ++i) {
        const Picture p = MakePicture(static_cast<unsigned>(i));
        const ReadPng indexed = ReadBack(folder / "alone" / Name(i, "indexed"));
        ASSERT_TRUE(indexed.complete);
        EXPECT_EQ(indexed.colourType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(indexed.width, p.width);
        EXPECT_EQ(indexed.height, p.height);
        EXPECT_EQ(indexed.pixels, p.pixels) << i;
        ASSERT_EQ(indexed.palette.size(), 256u);
        for (int c = 0; c < 256; ++c) {
            const png_color& colour = indexed.palette[c];
            EXPECT_EQ((std::array{colour.red, colour.green, colour.blue}),
                      (std::array{ScaleDacComponent(p.dac[c * 3]), ScaleDacComponent(p.dac[c * 3 + 1]),
                                  ScaleDacComponent(p.dac[c * 3 + 2])}))
                << "picture " << i << " colour " << c;
        }

        const ReadPng rgb = ReadBack(folder / "alone" / Name(i, "rgb"));
        ASSERT_TRUE(rgb.complete);
        EXPECT_EQ(rgb.colourType, PNG_COLOR_TYPE_RGB);
        const std::vector<RgbPixel> expected = MakeRgb(p);
        const auto* bytes = reinterpret_cast<const uint8_t*>(expected.data());
        EXPECT_EQ(rgb.pixels, std::vector<uint8_t>(bytes, bytes + expected.size() * 3)) << i;
    }
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u * 2 * Pictures) << "no temporary files left";
}

// A file that cannot be written, later ones given meanwhile, and the
// earliest failure as the one reported; nothing is written after it.
TEST_F(CaptureWriterTest, TheEarliestFailureIsReportedAndNothingAfterItIsWritten) {
    struct Case {
        int workers;
        std::vector<int> failing;  // pictures given into a folder that is not there
    };
    for (const Case& c : {Case{0, {5}}, Case{1, {5}}, Case{4, {5}}, Case{4, {5, 6, 7}}, Case{4, {0, 1}}}) {
        SCOPED_TRACE(::testing::Message() << c.workers << " workers, first failing " << c.failing[0]);
        const fs::path into = folder / "out";
        fs::remove_all(into);
        fs::create_directories(into);
        CaptureWriter writer(c.workers);
        auto path = [&](int i) {
            const bool fails = std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end();
            return ((fails ? folder / "missing" : into) / Name(i, "indexed")).string();
        };
        for (int i = 0; i < Pictures; ++i) {
            Picture p = MakePicture(static_cast<unsigned>(i));
            writer.WriteIndexedPng(path(i), p.width, p.height, std::move(p.pixels), p.dac);
        }
        writer.Finish();
        const auto failure = writer.Failure();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(*failure, "cannot write " + path(c.failing[0]) + ": No such file or directory");
        for (int i = 0; i < c.failing[0]; ++i) EXPECT_TRUE(ReadBack(into / Name(i, "indexed")).complete) << i;
        // Given after the failure is known: dropped.
        Picture p = MakePicture(99);
        writer.WriteIndexedPng((into / "late.png").string(), p.width, p.height, std::move(p.pixels), p.dac);
        writer.Finish();
        EXPECT_FALSE(fs::exists(into / "late.png"));
        EXPECT_EQ(writer.Failure(), failure);
    }
}

// A write that waits until it is let go, then succeeds or fails.
struct HeldWrite {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    CaptureWriter::Write Make(bool succeeds, std::string message = "") {
        return [this, succeeds, message](std::string& error) {
            started = true;
            released.wait();
            if (!succeeds) error = message;
            return succeeds;
        };
    }
};

// A write that fails at once; `done` once the writer has had time to note it.
CaptureWriter::Write Failing(std::string message, std::atomic<bool>& done) {
    return [message, &done](std::string& error) {
        error = message;
        done = true;
        return false;
    };
}

void AwaitFailure(const std::atomic<bool>& done) {
    while (!done) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // its worker takes the lock and notes it
}

// A failure is not reported while a file given before it is still being
// written: that one may fail too, and then its failure is the first. The
// question waits for it.
TEST_F(CaptureWriterTest, AFailureWaitsForTheFilesGivenBeforeIt) {
    for (const bool earlierFails : {false, true}) {
        SCOPED_TRACE(earlierFails ? "the earlier one fails too" : "the earlier one is written");
        HeldWrite held;
        CaptureWriter writer(2);
        writer.Queue(held.Make(!earlierFails, "first"));
        while (!held.started) std::this_thread::yield();
        std::atomic<bool> secondFailed{false};
        writer.Queue(Failing("second", secondFailed));
        AwaitFailure(secondFailed);
        auto asked = std::async(std::launch::async, [&] { return writer.Failure(); });
        EXPECT_EQ(asked.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
            << "it answers only once the earlier file is done";
        held.release.set_value();
        EXPECT_EQ(asked.get(), earlierFails ? "first" : "second");
        writer.Finish();
        EXPECT_EQ(writer.Failure(), earlierFails ? "first" : "second");
    }
}

// With its worker held, the writer takes a few more files and then keeps
// the caller waiting until there is room.
TEST_F(CaptureWriterTest, TheQueueIsBounded) {
    HeldWrite held;
    CaptureWriter writer(1);
    writer.Queue(held.Make(true));
    std::atomic<int> taken{0};
    std::thread caller([&] {
        for (int i = 0; i < 20; ++i) {
            writer.Queue([](std::string&) { return true; });
            ++taken;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(taken.load(), 0);
    EXPECT_LT(taken.load(), 10);
    held.release.set_value();
    caller.join();
    writer.Finish();
    EXPECT_EQ(taken.load(), 20);
    EXPECT_EQ(writer.Failure(), std::nullopt);
}

}  // namespace
}  // namespace host
