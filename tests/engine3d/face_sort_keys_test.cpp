// The entries and key span the sort reads, in lanes against one by one.
#include "engine3d/face_sort_keys.h"

#include <random>

#include "engine3d/face_list.h"
#include "engine3d/rasteriser_lanes.h"
#include "engine_fixture.h"

#if ENGINE_FACE_LANES

namespace engine3d_test {
namespace {

using engine3d::FaceCount;
using engine3d::FaceList;

// Lists of every length around the eight lanes, with their end where
// FaceCount says, earlier (any entry with bit 15 set ends them) or nowhere
// before FaceCount, and keys over the whole range or a narrow one.
TEST(FaceSortKeysTest, LanesFindTheSameEntriesAndSpanAsOneByOne) {
    constexpr int None = -1;
    const struct {
        int count;
        int end;  // the entry that carries bit 15, None for none before count
        uint32_t keySpan;
    } cases[] = {
        {0, None, 2048},   {1, None, 2048}, {1, 0, 2048},    {7, None, 2048},   {8, None, 2048},
        {8, 7, 2048},      {9, None, 2048}, {9, 8, 2048},    {16, 3, 2048},     {16, 12, 64},
        {413, None, 40},   {413, 200, 40},  {599, None, 1},  {599, 598, 2048},  {599, 0, 2048},
    };
    std::mt19937 random(21);
    for (const auto& c : cases) {
        for (int trial = 0; trial < 4; ++trial) {
            const uint32_t lowest = static_cast<uint32_t>(random() % (2049 - c.keySpan));
            for (int k = 0; k < engine3d::FaceListCapacity; ++k) {
                const uint32_t key = lowest + static_cast<uint32_t>(random()) % c.keySpan;
                FaceList[k] = key << engine3d::FirstKeyBit | (static_cast<uint32_t>(random()) & 0x1F7FFF);
            }
            if (c.end != None) FaceList[c.end] |= engine3d::FaceListEndBit;
            FaceCount = static_cast<uint16_t>(c.count);
            const engine3d::ListedKeys expected = engine3d::ListedKeysOneByOne();
            const engine3d::ListedKeys got = engine3d::ListedKeysInLanes();
            EXPECT_EQ(got.count, expected.count) << "count " << c.count << ", end " << c.end;
            EXPECT_EQ(got.lowest, expected.lowest) << "count " << c.count << ", end " << c.end;
            EXPECT_EQ(got.highest, expected.highest) << "count " << c.count << ", end " << c.end;
        }
    }
}

}  // namespace
}  // namespace engine3d_test

#endif  // ENGINE_FACE_LANES
