/*
 * Plays one dense test module through our sequencer and through libopenmpt and expects the same
 * rows at the same tick counts. A second test plays it at two memory segments and expects
 * identical logs. The module packs speed, tempo, jump, break, loop and delay commands among
 * channel effects, so a mistake in any row's length shifts each later entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/music/music_fixture.h"
#include "tests/music/row_log.h"
#include "tests/music/test_memory.h"

namespace music_test {
namespace {

class RowLogTest : public MusicTest {
protected:
    std::vector<RowLogEntry> OurLog(const S3mImage& image, uint16_t segment, size_t rows) {
        // A test may take several logs, and each has to start from the load-time state.
        SetUp();
        PlaceModule(image.bytes, segment);
        return SequencerRowLog(segment, {rows});
    }
};

// Four instruments that sound, eight channels as the show has them.
ModulePlan ReferenceModule() {
    ModulePlan plan;
    plan.channelSettings = {0x00, 0x09, 0x0A, 0x03, 0x04, 0x0D, 0x0E, 0x07};
    for (int i = 0; i < 4; ++i) {
        Instrument instrument;
        // Wave periods of 16, 32, 64 and 128 bytes; the second and fourth instruments loop.
        instrument.sample = SquareWave(2000, 16 << i);
        instrument.looped = i % 2 == 1;
        instrument.loopStart = 400;
        instrument.loopEnd = 2000;
        instrument.volume = static_cast<uint8_t>(32 + 8 * i);
        plan.instruments.push_back(instrument);
    }
    return plan;
}

// Every sequencing command and the channel effects, over an order list
// with 0xFE entries, ending at 0xFF.
ModulePlan SequencingModule() {
    ModulePlan plan = ReferenceModule();
    plan.orders = {0, 0xFE, 1, 2, 4, 0xFE, 3, 5, 0xFF, 0xFF};
    plan.patterns.resize(6);

    Pattern& opening = plan.patterns[0];
    opening.At(0, On(0).Command('A', 3)).At(0, On(1).Command('T', 120));
    // Rows are multiples of 4, so row % 12 is 0, 4 or 8 and stays a valid semitone.
    for (int row = 0; row < 64; row += 4) opening.At(row, On(2).Note(NoteByte(3, row % 12), 1).Command('D', 0x0F));
    opening.At(8, On(3).Note(0x40, 2).Command('E', 0x02)).At(10, On(3).Command('F', 0xF1));
    opening.At(16, On(4).Command('S', 0xB0)).At(16, On(5).Note(0x50, 3).Command('H', 0x44));
    // Sends playback back to the row 16 mark twice, so rows 16 to 19 are played three times.
    opening.At(19, On(4).Command('S', 0xB2)).At(19, On(5).Note(0x52, 3).Command('G', 0x10));
    // S 0xE2 holds row 40 for two more row lengths: 3 * 3 = 9 ticks at speed 3.
    opening.At(40, On(6).Note(0x45, 4).Command('S', 0xE2)).At(41, On(6).Command('J', 0x47));

    Pattern& breaking = plan.patterns[1];
    breaking.At(0, On(0).Note(0x30, 1).Command('K', 0x02)).At(1, On(0).Command('L', 0x20));
    breaking.At(5, On(1).Note(0x44, 2).Command('O', 0x04)).At(6, On(1).Command('Q', 0x32));
    breaking.At(9, On(2).Note(0x47, 3).Command('S', 0xC2)).At(10, On(2).Note(0x47, 3).Command('S', 0xD1));
    // Leaves the pattern after 21 of its rows and goes on at row 0 of pattern 2.
    breaking.At(20, On(3).Command('C', 0x00));

    Pattern& jumping = plan.patterns[2];
    jumping.At(0, On(0).Command('A', 4)).At(5, On(1).Command('S', 0xE1));
    jumping.At(12, On(2).Command('B', 5));  // over the 0xFE to pattern 3, past pattern 4

    Pattern& skipped = plan.patterns[4];
    // Played only if the jump above goes wrong, and then pattern 4 appears in the log.
    skipped.At(0, On(0).Command('T', 200));

    Pattern& slower = plan.patterns[3];
    slower.At(0, On(0).Command('A', 6)).At(0, On(1).Command('T', 125));
    slower.At(30, On(2).Command('A', 2)).At(30, On(3).Command('T', 150));
    slower.At(33, On(4).Command('S', 0xB0)).At(36, On(4).Command('S', 0xB1));
    // Speed is 2 since row 30, so this row lasts 4 * 2 = 8 ticks.
    slower.At(50, On(5).Command('S', 0xE3));

    Pattern& last = plan.patterns[5];
    last.At(0, On(0).Note(0x40, 1)).At(63, On(0).Note(0xFE, 0));
    return plan;
}

TEST_F(RowLogTest, OurSequencerAgreesWithLibopenmpt) {
    const S3mImage image = BuildS3m(SequencingModule());
    const std::vector<RowLogEntry> reference = ReferenceRowLog(image.bytes, 1000);
    // Our sequencer starts the song again at its end, so it is asked for just as many rows as the
    // reference has.
    const std::vector<RowLogEntry> ours = OurLog(image, ModuleSegment, reference.size());
    // The commands make 72 + 21 + 13 + 68 + 64 = 238 rows; a reference that stopped early would
    // make the comparison say little.
    ASSERT_GT(reference.size(), 200u);
    ASSERT_EQ(ours.size(), reference.size());
    const long difference = FirstDifference(ours, reference);
    EXPECT_EQ(difference, -1) << "ours: " << ours[static_cast<size_t>(difference < 0 ? 0 : difference)]
                              << "\nlibopenmpt: " << reference[static_cast<size_t>(difference < 0 ? 0 : difference)];
}

TEST_F(RowLogTest, AModuleThatWrapsAroundTheTopOfMemoryPlaysTheSame) {
    const S3mImage image = BuildS3m(SequencingModule());
    // Segment 0xFFFF begins 16 bytes below 1 MB, so everything after the module's first paragraph
    // lies past the top. 400 rows are more than one pass of the song, so the restart is compared
    // too.
    EXPECT_EQ(OurLog(image, 0xFFFF, 400), OurLog(image, ModuleSegment, 400));
}

}  // namespace
}  // namespace music_test
