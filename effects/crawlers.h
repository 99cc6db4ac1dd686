// Crawlers: 3 x 3 marks that walk across the Texture one texel per frame,
// wrapping at its edges, and so appear as specks moving over the floor.
#pragma once
#include <cstdint>

namespace effects {

constexpr int CrawlerBlock = 3;
constexpr int CrawlerCells = CrawlerBlock * CrawlerBlock;

struct Crawler {
    uint16_t position;            // low byte column x, high byte row y: the texel's address
    uint16_t velocity;            // low byte dx, high byte dy, each added modulo 256
    uint8_t saved[CrawlerCells];  // the texels under the block, row by row
};

constexpr int CrawlerTableSize = 60;
extern Crawler CrawlerTable[CrawlerTableSize];

// How many records, from the first, move each frame (0..60).
extern uint16_t CrawlerCount;
// Added to CrawlerCount once per display frame while it is below 60.
extern uint16_t CrawlerCountStep;
// While 0, the crawler step does nothing at all.
extern uint8_t CrawlersEnabled;

enum class CrawlerMode : uint8_t {
    Swap,   // puts back the texels it covered: no trace
    Paint,  // leaves its mark behind: lines
};
extern CrawlerMode CrawlerWriteMode;

// The mark's cells, row by row; a cell is written as its value plus 0x21,
// levels 1..3 of colour group 1.
constexpr uint8_t CrawlerPattern[CrawlerCells] = {0, 1, 0, 1, 2, 1, 0, 1, 0};
constexpr uint8_t CrawlerColourBase = 0x21;

// Places all 60 crawlers from the random generator and saves the texels
// under them; draws no mark. Needs the Texture built.
void InitCrawlers();

// One frame of motion for the first CrawlerCount records, in order.
void MoveCrawlers();

}  // namespace effects
