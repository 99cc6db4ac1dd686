#include "effects/crawlers.h"

#include "effects/random_bits.h"
#include "platform/program_data.h"
#include "surfaces/texture.h"

namespace effects {

PROGRAM_STATE Crawler CrawlerTable[CrawlerTableSize];
PROGRAM_STATE uint16_t CrawlerCount;
PROGRAM_STATE uint16_t CrawlerCountStep;
PROGRAM_STATE uint8_t CrawlersEnabled = 1;
PROGRAM_STATE CrawlerMode CrawlerWriteMode = CrawlerMode::Swap;

namespace {

// Indexed by two random bits: (1, 0), (0, 1), (0, -1), (-1, 0) as (dx, dy).
constexpr uint16_t Directions[4] = {0x0001, 0x0100, 0xFF00, 0x00FF};

// The Texture address of cell k of the block at position, wrapping in both
// directions.
uint16_t CellAddress(uint16_t position, int k) {
    const auto x = static_cast<uint8_t>(position + k % CrawlerBlock);
    const auto y = static_cast<uint8_t>((position >> 8) + k / CrawlerBlock);
    return static_cast<uint16_t>(y << 8 | x);
}

void SaveBlock(Crawler& crawler) {
    for (int k = 0; k < CrawlerCells; ++k) crawler.saved[k] = surfaces::Texture[CellAddress(crawler.position, k)];
}

void RestoreBlock(const Crawler& crawler) {
    for (int k = 0; k < CrawlerCells; ++k) surfaces::Texture[CellAddress(crawler.position, k)] = crawler.saved[k];
}

// Column and row move separately, each modulo 256.
void Step(Crawler& crawler) {
    const auto x = static_cast<uint8_t>(crawler.position + crawler.velocity);
    const auto y = static_cast<uint8_t>((crawler.position >> 8) + (crawler.velocity >> 8));
    crawler.position = static_cast<uint16_t>(y << 8 | x);
}

void Mark(Crawler& crawler) {
    for (int k = 0; k < CrawlerCells; ++k) {
        uint8_t& texel = surfaces::Texture[CellAddress(crawler.position, k)];
        const auto value = static_cast<uint8_t>(CrawlerPattern[k] + CrawlerColourBase);
        // Paint saves the mark itself, so the next restore leaves it behind.
        crawler.saved[k] = CrawlerWriteMode == CrawlerMode::Swap ? texel : value;
        texel = value;
    }
}

}  // namespace

void InitCrawlers() {
    for (Crawler& crawler : CrawlerTable) {
        crawler.position = RandomBits(16);
        SaveBlock(crawler);
        crawler.velocity = Directions[RandomBits(2)];
    }
}

void MoveCrawlers() {
    if (!CrawlersEnabled) return;
    // The count never passes the table's size; the bound keeps a wrong
    // count from writing past the records.
    for (int i = 0; i < CrawlerCount && i < CrawlerTableSize; ++i) {
        Crawler& crawler = CrawlerTable[i];
        RestoreBlock(crawler);
        Step(crawler);
        Mark(crawler);
    }
}

}  // namespace effects
