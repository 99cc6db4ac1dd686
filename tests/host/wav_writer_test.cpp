/*
 * Sends samples through WavWriter into a real file in the temporary folder, then reads the file
 * back and compares its header and data byte by byte. The fixture gives each test its own path and
 * deletes the file afterwards. A writer must be closed or destroyed before its file is read, since
 * only then is the header sure to match the data. Besides plain writing, the tests cover draining
 * a card's ring, a change of format midway, and output cut short by a size limit or a full disk.
 */
#include "host/wav_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace host {
namespace {

// A file that cannot be opened comes back empty, which the size check in ExpectHeader then
// catches.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// Reads a little-endian number of up to four bytes, starting from its last byte: 0x10 0x27 gives
// 0x27 << 8 | 0x10 = 10000. The caller makes sure that the bytes exist.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// The 44-byte header of a PCM WAV file, checked field by field.
void ExpectHeader(const std::vector<uint8_t>& file, const WavFormat& f, uint32_t dataBytes) {
    // The fields below are read at fixed offsets without further checks, so a shorter file has to
    // stop here.
    ASSERT_GE(file.size(), WavWriter::HeaderBytes);
    const uint32_t blockAlign = f.channels * f.bits / 8;
    EXPECT_EQ(Tag(file, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes, but includes a pad byte.
    EXPECT_EQ(Le(file, 4, 4), file.size() - 8);
    EXPECT_EQ(Tag(file, 8), "WAVE");
    EXPECT_EQ(Tag(file, 12), "fmt ");
    EXPECT_EQ(Le(file, 16, 4), 16u);
    EXPECT_EQ(Le(file, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Le(file, 22, 2), static_cast<uint32_t>(f.channels));
    EXPECT_EQ(Le(file, 24, 4), f.sampleRate);
    EXPECT_EQ(Le(file, 28, 4), f.sampleRate * blockAlign) << "bytes per second";
    EXPECT_EQ(Le(file, 32, 2), blockAlign);
    EXPECT_EQ(Le(file, 34, 2), static_cast<uint32_t>(f.bits));
    EXPECT_EQ(Tag(file, 36), "data");
    EXPECT_EQ(Le(file, 40, 4), dataBytes);
    // The data size above leaves the pad byte out: 5 data bytes make a file of 44 + 5 + 1 = 50.
    EXPECT_EQ(file.size(), WavWriter::HeaderBytes + dataBytes + (dataBytes & 1)) << "padded to an even size";
}

class WavWriterTest : public ::testing::Test {
protected:
    // ctest runs the cases side by side: each its own file.
    std::string path =
        ::testing::TempDir() + "wav_writer_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(WavWriterTest, HeaderAndDataForEachWayACardIsHeard) {
    struct Case {
        const char* name;
        WavFormat format;
        std::vector<int16_t> samples;
        std::vector<uint8_t> data;
    };
    // An 8-bit sample is the high byte of the 16-bit one, moved up by 128: -32768 becomes 0x00,
    // 256 becomes 0x81 and -256 becomes 0x7F. 16-bit samples keep their value, low byte first.
    const Case cases[] = {
        {"Sound Blaster, odd length", {20000, 1, 8}, {0, -32768, 32512, 256, -256}, {0x80, 0x00, 0xFF, 0x81, 0x7F}},
        {"Pro in stereo", {10000, 2, 8}, {0, 256, -512, 512}, {0x80, 0x81, 0x7E, 0x82}},
        {"GF1", {38588, 2, 16}, {1, -2}, {0x01, 0x00, 0xFE, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        {
            WavWriter w;
            ASSERT_TRUE(w.Open(path, error)) << error;
            // The count is in samples, not frames: two are one stereo frame or two mono ones.
            w.Write(c.samples.data(), 2, c.format);  // in two pieces
            w.Write(c.samples.data() + 2, c.samples.size() - 2, c.format);
            EXPECT_EQ(w.frames(), c.samples.size() / c.format.channels);
            ASSERT_TRUE(w.Close(error)) << error;
        }
        const auto file = ReadFile(path);
        ExpectHeader(file, c.format, static_cast<uint32_t>(c.data.size()));
        // Taking just the expected length leaves out the pad byte after the five-byte case.
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.begin() + 44 + c.data.size()), c.data);
    }
}

TEST_F(WavWriterTest, DrainsTheCardsRingAndRelaysIt) {
    pc::AudioOutput card, relay;
    card.SetFormat({10000, 2});
    const int16_t samples[] = {pc::SampleFromUnsigned8(0x10), pc::SampleFromUnsigned8(0x20),
                               pc::SampleFromUnsigned8(0x30), pc::SampleFromUnsigned8(0x40)};
    std::string error;
    {
        WavWriter w;
        ASSERT_TRUE(w.Open(path, error));
        // Two rounds show that a second drain appends only what is new and repeats nothing.
        card.ring.Write(samples, 2);
        w.Drain(card, &relay);
        card.ring.Write(samples + 2, 2);
        w.Drain(card, &relay);
        EXPECT_EQ(card.ring.Available(), 0u);
    }  // the destructor finishes the file
    const auto file = ReadFile(path);
    ExpectHeader(file, {10000, 2, 8}, 4);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.end()), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40}));
    int16_t relayed[4];
    ASSERT_EQ(relay.ring.Read(relayed, 4), 4u);
    EXPECT_EQ(std::vector<int16_t>(relayed, relayed + 4), std::vector<int16_t>(samples, samples + 4));
    // The relay takes over the card's format along with its samples.
    EXPECT_EQ(relay.channels.load(), 2);
    EXPECT_EQ(relay.sampleRate.load(), 10000);
}

TEST_F(WavWriterTest, ARunWithoutSoundIsAnEmptyFileInTheCardsFormat) {
    pc::AudioOutput card;
    card.SetFormat({20000, 1});
    std::string error;
    WavWriter w;
    ASSERT_TRUE(w.Open(path, error));
    // No sample ever arrives, so the header's format can only come from the card itself.
    w.Drain(card);
    ASSERT_TRUE(w.Close(error));
    ExpectHeader(ReadFile(path), {20000, 1, 8}, 0);
}

TEST_F(WavWriterTest, ALaterLayoutIsConvertedToTheFirst) {
    std::string error;
    WavWriter w;
    ASSERT_TRUE(w.Open(path, error));
    const int16_t mono[] = {256};
    const int16_t stereo[] = {256, 768};
    w.Write(stereo, 2, {10000, 2, 8});
    // The mono sample goes to both channels, giving the last 0x81 0x81. The header keeps the first
    // rate, and the one mono frame stays one frame although its rate is twice as high.
    w.Write(mono, 1, {20000, 1, 8});
    EXPECT_TRUE(w.formatChanged());
    ASSERT_TRUE(w.Close(error));
    const auto file = ReadFile(path);
    ExpectHeader(file, {10000, 2, 8}, 4);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.end()), (std::vector<uint8_t>{0x81, 0x83, 0x81, 0x81}));
}

// Past what its 32-bit sizes can count, the file stops in whole frames and
// its close says so (a header that wrapped would describe another length).
TEST_F(WavWriterTest, SoundPastTheLimitIsLeftOutAndReported) {
    std::string error;
    // With room for 10 data bytes, two 4-byte frames fit and a third does not, so 8 bytes remain
    // and the second write adds none.
    WavWriter w(10);
    ASSERT_TRUE(w.Open(path, error));
    const int16_t stereo[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // 4 frames of 4 bytes
    w.Write(stereo, 8, {38587, 2, 16});
    w.Write(stereo, 8, {38587, 2, 16});
    EXPECT_FALSE(w.Close(error));
    EXPECT_NE(error.find("4 GiB"), std::string::npos) << error;
    ExpectHeader(ReadFile(path), {38587, 2, 16}, 8);
}

TEST_F(WavWriterTest, AnUnwritablePathIsReported) {
    std::string error;
    WavWriter w;
    EXPECT_FALSE(w.Open("/nonexistent-folder/x.wav", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// The most a file may grow to in this process for a while, as a disk that
// fills up at that size.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The signal's default action would end the test process, so it is ignored before the
        // limit takes effect.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered. The hard one stays as it was, because an ordinary
        // process could not raise it again in the destructor.
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        // Comes after the old limit is back, so that no write can meet the lowered limit with the
        // default action in place.
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

// The header counts whole frames that the file holds, and a pad byte that
// found no room costs a frame rather than a chunk of the wrong size.
TEST_F(WavWriterTest, ADiskThatFillsUpLeavesAHeaderThatSaysWhatTheFileHolds) {
    struct Case {
        const char* name;
        WavFormat format;
        size_t roomForData;  // bytes after the header
        uint32_t dataKept;
    };
    // 1001 mono bytes would fit but their pad byte would not, so one frame goes and 1000 stay. In
    // 1002 bytes there is room for 250 whole 4-byte frames, and in 999 for 499 of 2 bytes.
    const Case cases[] = {
        {"8-bit mono, no room for the pad byte", {20000, 1, 8}, 1001, 1000},
        {"16-bit stereo, a frame cut in two", {38587, 2, 16}, 1002, 1000},
        {"8-bit stereo, room for all but the last", {10000, 2, 8}, 999, 998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        {
            // Declared before the writer and so destroyed after it: all the writer does to the
            // file, its closing included, happens under the limit.
            const FileSizeLimit full(WavWriter::HeaderBytes + c.roomForData);
            WavWriter w;
            ASSERT_TRUE(w.Open(path, error)) << error;
            const std::vector<int16_t> samples(200000, 256);
            w.Write(samples.data(), samples.size(), c.format);
            // The failure has to surface here, yet the header must still be brought into line with
            // the data that was kept.
            EXPECT_FALSE(w.Close(error));
            EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
        }
        const auto file = ReadFile(path);
        ExpectHeader(file, c.format, c.dataKept);
    }
}

}  // namespace
}  // namespace host
