// The module's header, order list and commands: what the show's player and
// script rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "assets/module/show_module.h"
#include "tests/assets/module/show_module_fixture.h"

namespace module_check {
namespace {

TEST(ShowModule, HasTheEightChannelsOfTheShow) {
    // Bit 3 puts a channel on the right: 0x09 is 8 + 1, so channels 1, 2, 5 and 6 play there,
    // while the low three bits count up from 0 to 7. 0xFF marks a channel as unused.
    const uint8_t expected[8] = {0x00, 0x09, 0x0A, 0x03, 0x04, 0x0D, 0x0E, 0x07};
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(ShowS3m().channelSettings[i], i < 8 ? expected[i] : 0xFF) << "channel " << i;
    }
}

TEST(ShowModule, IsWellUnder200KiBWithUnsignedSamples) {
    EXPECT_LT(ShowModuleBytes().size(), 160u * 1024);
    EXPECT_EQ(ShowS3m().sampleFormat, 2);
}

TEST(ShowModule, OrderListNamesAtLeast34PatternsThenTwoEnds) {
    const S3m& module = ShowS3m();
    ASSERT_GE(module.orderCount, 36);
    // The entries before the two ends must be real pattern numbers, since CommandsUsed indexes the
    // patterns with them directly.
    for (int i = 0; i < module.orderCount - 2; ++i) {
        EXPECT_LT(module.orders[i], module.patternCount) << "order " << i;
    }
    EXPECT_EQ(module.orders[module.orderCount - 2], 0xFF);
    EXPECT_EQ(module.orders[module.orderCount - 1], 0xFF);
}

TEST(ShowModule, FirstRowPlaysAtSpeed3Tempo120) {
    ASSERT_FALSE(ShowWalk().rows.empty());
    EXPECT_EQ(ShowWalk().rows[0].speed, 3);
    EXPECT_EQ(ShowWalk().rows[0].tempo, 120);
}

TEST(ShowModule, HoldsAtSpeed0OnRow52OfTheLastPatternAfterTheShow) {
    const S3m& module = ShowS3m();
    const SongWalk& walk = ShowWalk();
    ASSERT_TRUE(walk.reachedSpeedZero);
    // Two end markers follow the last pattern, so its order is third from the end: 33 in a list of
    // 36.
    EXPECT_EQ(walk.speedZeroRow.order, module.orderCount - 3);
    EXPECT_EQ(walk.speedZeroRow.row, 52);
    // The last section ends at played row 2162, so the hold must come later than that.
    EXPECT_GT(walk.rows.size(), 2162u);
    EXPECT_FALSE(walk.usesLoopsOrDelays);
}

// Commands by letter over every cell of every pattern the order list names.
std::map<char, std::set<int>> CommandsUsed() {
    std::map<char, std::set<int>> used;
    const S3m& module = ShowS3m();
    for (int i = 0; i < module.orderCount - 2; ++i) {
        for (const auto& row : module.patterns[module.orders[i]]) {
            for (const Cell& cell : row) {
                // Command 1 is A, so 20 becomes 'A' + 19 = 'T'; 0 means no command. The set keeps
                // each info value once, in ascending order.
                if (cell.command) used[static_cast<char>('A' + cell.command - 1)].insert(cell.info);
            }
        }
    }
    return used;
}

TEST(ShowModule, UsesTheShowsCommandsAndOnlyC00ForBreaks) {
    const auto used = CommandsUsed();
    std::string letters;
    // The map iterates in letter order, so the string comes out sorted, and an added or dropped
    // command fails the comparison.
    for (const auto& [letter, infos] : used) letters += letter;
    EXPECT_EQ(letters, "ACDEFGHJT");
    EXPECT_EQ(used.at('C'), std::set<int>{0});
}

TEST(ShowModule, TempoAndSpeedCommandsStayPlayable) {
    const auto used = CommandsUsed();
    // Ticks per second in whole numbers: tempo 3 gives 150 / 125 = 1, while tempo 2 would give 0.
    for (int tempo : used.at('T')) EXPECT_GE(tempo * 50 / 125, 1) << "T" << tempo;
    EXPECT_EQ(*used.at('A').begin(), 0);  // the final hold
    // The set is sorted, so the value after 0 is the smallest speed at which rows still advance.
    EXPECT_GE(*std::next(used.at('A').begin()), 3);
}

TEST(ShowModule, CellsStayInsideThePlayersDataModel) {
    const S3m& module = ShowS3m();
    for (int p = 0; p < module.patternCount; ++p) {
        for (int r = 0; r < 64; ++r) {
            for (int c = 0; c < 32; ++c) {
                const Cell& cell = module.patterns[p][r][c];
                const std::string where =
                    "pattern " + std::to_string(p) + " row " + std::to_string(r) + " channel " + std::to_string(c);
                if (c >= 8) { EXPECT_TRUE(cell.note < 0 && cell.command == 0 && cell.volume < 0) << where; }
                // The low nibble is the semitone, 0 to 11, so 0x4B passes and 0x4C fails. 0xFE is
                // the note cut and has no semitone.
                if (cell.note >= 0 && cell.note != 0xFE) { EXPECT_LE(cell.note & 0x0F, 11) << where; }
                EXPECT_LE(cell.instrument, module.instrumentCount) << where;
                EXPECT_LE(cell.volume, 64) << where;
                EXPECT_LE(cell.command, 26) << where;
            }
        }
    }
}

TEST(ShowModule, ImageStartsOnAParagraphAndEndsWithTheTail) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(assets::ShowModule) % 16, 0u);
    EXPECT_EQ(assets::ShowModule[assets::ShowModuleSize], 0x83);
    // The loop starts at 1 because the tail's first byte has its own value, checked above.
    for (uint32_t i = 1; i < assets::ShowModuleTailSize; ++i) {
        ASSERT_EQ(assets::ShowModule[assets::ShowModuleSize + i], 0x80) << "tail byte " << i;
    }
}

TEST(ShowModule, WrittenFileIsTheEmbeddedModule) {
    std::ifstream in(TRICHROME_S3M_FILE, std::ios::binary);
    ASSERT_TRUE(in) << TRICHROME_S3M_FILE;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, ShowModuleBytes());
}

}  // namespace
}  // namespace module_check
