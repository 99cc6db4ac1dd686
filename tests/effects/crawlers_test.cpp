// The crawlers: their random start and their two ways of moving.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/crawlers.h"
#include "effects/random_bits.h"
#include "surfaces/texture.h"

namespace {

using effects::CrawlerMode;
using effects::CrawlerTable;
using surfaces::Texture;

std::vector<uint8_t> TextureCopy() { return {Texture, Texture + surfaces::TextureBytes}; }

// Each coordinate wraps on its own, so (256, 10) is column 0 of row 10, not of row 11, and row 256
// is row 0.
uint8_t& TexelAt(int x, int y) { return Texture[(y & 255) * 256 + (x & 255)]; }

// The Texture, the crawler table and the settings are globals that outlive a test, so SetUp puts
// back the ones the tests depend on.
class CrawlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A texture of group 0 levels that differ from texel to texel.
        for (int i = 0; i < surfaces::TextureBytes; ++i) Texture[i] = static_cast<uint8_t>((i * 7 + (i >> 8)) & 31);
        // InitCrawlers draws from this state; without the restart, its table would depend on which
        // tests ran before.
        effects::RandomState = effects::RandomSeed;
        effects::CrawlersEnabled = 1;
        effects::CrawlerWriteMode = CrawlerMode::Swap;
        // Nothing moves until a test raises the count.
        effects::CrawlerCount = 0;
    }

    // Crawler 0 alone, at (x, y) with velocity (dx, dy), its block saved.
    static void PlaceFirst(uint8_t x, uint8_t y, uint8_t dx, uint8_t dy) {
        // Has to come first, as it writes start values into the table that the lines below replace
        // for crawler 0.
        effects::InitCrawlers();
        effects::Crawler& crawler = CrawlerTable[0];
        // Row in the high byte, column in the low one: (255, 10) is 0x0AFF. The velocity is packed
        // likewise, with 0xFF for -1.
        crawler.position = static_cast<uint16_t>(y << 8 | x);
        crawler.velocity = static_cast<uint16_t>(dy << 8 | dx);
        // The block is 3 x 3, row by row: k = 5 is the texel at (x + 2, y + 1). These must be the
        // texture's real values, because moving on puts them back.
        for (int k = 0; k < 9; ++k) crawler.saved[k] = TexelAt(x + k % 3, y + k / 3);
        effects::CrawlerCount = 1;
    }
};

TEST(RandomBits, FirstBitsAreTheSeedsLowBitsReversed) {
    effects::RandomState = effects::RandomSeed;
    // The same 16 bits appear below as crawler 0's start: row 200 and column 30 make 0xC81E.
    EXPECT_EQ(effects::RandomBits(16), 0xC81E);
    effects::RandomState = 1;
    EXPECT_EQ(effects::RandomBits(1), 1);
    EXPECT_EQ(effects::RandomState, 0u);
    // Bit 10 XOR bit 15 enters at the top.
    effects::RandomState = 1u << 10;
    // The set bit moves down from 10 to 9, and its XOR with the clear bit 15 puts a 1 into bit 31.
    effects::RandomBits(1);
    EXPECT_EQ(effects::RandomState, (1u << 9) | (1u << 31));
}

TEST_F(CrawlersTest, SeedGivesTheListedStartPositions) {
    effects::InitCrawlers();
    struct Start {
        int index, x, y, dx, dy;
    };
    const Start cases[] = {{0, 30, 200, -1, 0}, {1, 12, 231, 1, 0},   {2, 104, 112, -1, 0},
                           {3, 215, 231, 0, 1}, {4, 211, 241, 0, -1}, {59, 59, 252, -1, 0}};
    for (const Start& c : cases) {
        const effects::Crawler& crawler = CrawlerTable[c.index];
        EXPECT_EQ(crawler.position, (c.y << 8) | c.x) << "crawler " << c.index;
        // Masking turns -1 into 255, so a step of (-1, 0) is 0x00FF and one of (0, -1) is 0xFF00.
        EXPECT_EQ(crawler.velocity, ((c.dy & 255) << 8) | (c.dx & 255)) << "crawler " << c.index;
    }
    // Depends on how many bits were drawn in all, so a draw too many or too few shows here even if
    // the listed crawlers match.
    EXPECT_EQ(effects::RandomState, 0x22B62DE5u);
}

TEST_F(CrawlersTest, StartSavesTheBlockAndDrawsNothing) {
    const std::vector<uint8_t> before = TextureCopy();
    effects::InitCrawlers();
    EXPECT_EQ(TextureCopy(), before);
    // Crawler 59 at (59, 252): its block wraps into rows 254, 255 and 0.
    const effects::Crawler& crawler = CrawlerTable[59];
    for (int k = 0; k < 9; ++k) EXPECT_EQ(crawler.saved[k], TexelAt(59 + k % 3, 252 + k / 3)) << k;
}

TEST_F(CrawlersTest, NothingMovesWithCountZeroOrWhenDisabled) {
    effects::InitCrawlers();
    const std::vector<uint8_t> before = TextureCopy();
    // The crawlers are enabled but the count is 0; the second call has the count at 60 and only
    // the flag against it. Each condition is thus tested alone.
    effects::MoveCrawlers();
    EXPECT_EQ(TextureCopy(), before);
    effects::CrawlerCount = 60;
    effects::CrawlersEnabled = 0;
    effects::MoveCrawlers();
    EXPECT_EQ(TextureCopy(), before);
    EXPECT_EQ(CrawlerTable[0].position, (200 << 8) | 30);
}

TEST_F(CrawlersTest, CrawlerWrapsFromColumn255ToColumn0) {
    PlaceFirst(255, 10, 1, 0);
    effects::MoveCrawlers();
    // Adding 1 to the whole word would turn 0x0AFF into 0x0B00, which is row 11; the column has to
    // wrap by itself to give 0x0A00.
    EXPECT_EQ(CrawlerTable[0].position, (10 << 8) | 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(TexelAt(k % 3, 10 + k / 3), effects::CrawlerPattern[k] + 0x21) << k;
}

TEST_F(CrawlersTest, RowsWrapWithoutCarryingIntoTheColumn) {
    PlaceFirst(7, 0, 0, 0xFF);
    effects::MoveCrawlers();
    // Row 0 plus 0xFF is 255, while column 7 stays as it was: 0x0007 becomes 0xFF07.
    EXPECT_EQ(CrawlerTable[0].position, (255 << 8) | 7);
    EXPECT_EQ(TexelAt(8, 0), 0x23);  // the block's centre wraps to row 0
}

TEST_F(CrawlersTest, SwapLeavesOnlyTheCurrentBlockChanged) {
    const std::vector<uint8_t> before = TextureCopy();
    PlaceFirst(100, 50, 0xFF, 0);
    // Forty steps left take it from column 100 to 60. Successive blocks share two columns, so the
    // old texels must return before the next block is saved.
    for (int frame = 0; frame < 40; ++frame) effects::MoveCrawlers();
    const effects::Crawler& crawler = CrawlerTable[0];
    ASSERT_EQ(crawler.position, (50 << 8) | 60);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool inBlock = x >= 60 && x < 63 && y >= 50 && y < 53;
            if (inBlock) {
                const int k = (y - 50) * 3 + (x - 60);
                ASSERT_EQ(TexelAt(x, y), effects::CrawlerPattern[k] + 0x21) << x << ", " << y;
                // A mark saved by mistake would show here: SetUp's texels lie in 0..31, and the
                // marks begin at 0x21.
                ASSERT_EQ(crawler.saved[k], before[y * 256 + x]) << x << ", " << y;
            } else {
                ASSERT_EQ(TexelAt(x, y), before[y * 256 + x]) << x << ", " << y;
            }
        }
    }
}

TEST_F(CrawlersTest, PaintLeavesABandOfThePatternsLeftColumn) {
    effects::CrawlerWriteMode = CrawlerMode::Paint;
    PlaceFirst(20, 80, 1, 0);
    for (int frame = 0; frame < 30; ++frame) effects::MoveCrawlers();
    // Behind the crawler (now at column 50), every column reads 33, 34, 33.
    for (int x = 21; x < 50; ++x) {
        EXPECT_EQ(TexelAt(x, 80), 33) << x;
        EXPECT_EQ(TexelAt(x, 81), 34) << x;
        EXPECT_EQ(TexelAt(x, 82), 33) << x;
    }
    // The start's texels, saved before any mark, come back at the first restore.
    EXPECT_EQ(TexelAt(20, 81), static_cast<uint8_t>((((81 * 256 + 20) * 7) + 81) & 31));
}

TEST_F(CrawlersTest, CrawlersMoveInOrderAndSeeEachOthersMarks) {
    // Crawler 0 steps from (10, 10) onto (11..13, 10..12); crawler 1 then
    // steps from (14, 10) onto (13..15, 10..12) and saves 0's right column.
    PlaceFirst(10, 10, 1, 0);
    // Set up after PlaceFirst, which would otherwise overwrite this record and set the count back
    // to 1.
    effects::Crawler& second = CrawlerTable[1];
    second.position = (10 << 8) | 14;
    second.velocity = 0x00FF;
    for (int k = 0; k < 9; ++k) second.saved[k] = TexelAt(14 + k % 3, 10 + k / 3);
    effects::CrawlerCount = 2;
    // The outcome depends on the order: had crawler 1 gone first, it would have saved plain texels
    // of 31 or less from column 13.
    effects::MoveCrawlers();
    EXPECT_EQ(second.saved[0], 0x21);  // (13, 10): crawler 0's top-right cell
    EXPECT_EQ(second.saved[3], 0x22);  // (13, 11): crawler 0's right middle cell
    EXPECT_EQ(TexelAt(13, 11), 0x22);  // now crawler 1's left middle cell
    EXPECT_EQ(TexelAt(12, 11), 0x23);  // crawler 0's centre
    EXPECT_EQ(TexelAt(14, 11), 0x23);  // crawler 1's centre
}

TEST_F(CrawlersTest, RecordsBeyondTheCountKeepTheirStartTexels) {
    effects::InitCrawlers();
    const effects::Crawler last = CrawlerTable[59];
    effects::CrawlerCount = 5;
    for (int frame = 0; frame < 10; ++frame) effects::MoveCrawlers();
    // Compares position, velocity and saved texels at once, while crawlers 0 to 4 move.
    EXPECT_EQ(std::memcmp(&CrawlerTable[59], &last, sizeof last), 0);
}

}  // namespace
