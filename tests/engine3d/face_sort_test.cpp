/*
 * Checks that SortFaceList puts the entries of FaceList in ascending order of their key, the top
 * 11 bits, and keeps entries with equal keys in their listed order. SetList fills the global list
 * and FaceCount, the sort works in place, and ListEntries copies the result out for comparison.
 * Larger lists are compared with std::stable_sort on the same key.
 */
#include "engine3d/face_sort.h"

#include <algorithm>
#include <random>

#include "engine_fixture.h"

namespace engine3d_test {
namespace {

using engine3d::FaceCount;
using engine3d::FaceList;

// Each entry holds its depth sum in the high half and its starting position in the low half, so
// the order of ties shows after sorting. The end marker goes right behind the last entry, so
// FaceList needs room for one more than the given sums.
void SetList(const std::vector<uint16_t>& depthSums) {
    FaceCount = static_cast<uint16_t>(depthSums.size());
    for (size_t k = 0; k < depthSums.size(); ++k)
        FaceList[k] = (uint32_t{depthSums[k]} << 16) | static_cast<uint32_t>(k);
    FaceList[depthSums.size()] = engine3d::FaceListEnd;
}

std::vector<uint32_t> ListEntries() { return std::vector<uint32_t>(FaceList, FaceList + FaceCount); }

TEST(FaceSortTest, OrdersByDepthSumAboveItsFiveLowBitsKeepingTies) {
    const struct {
        std::vector<uint16_t> depthSums;
        std::vector<uint32_t> slotsAfter;
    } cases[] = {
        {{0xC000, 0xC01F, 0xC020}, {0, 1, 2}},
        {{0xC020, 0xC01F, 0xC000}, {1, 2, 0}},  // 0xC01F and 0xC000 tie
        {{0xC100, 0xC000, 0xC0E0}, {1, 2, 0}},
        {{0xFFFF, 0x0000, 0x8000, 0x7FFF}, {1, 3, 2, 0}},
    };
    // In the first two cases 0xC000 and 0xC01F both give key 0x600 and 0xC020 gives 0x601, so the
    // first two keep whichever order they came in. The last case has keys 2047, 0, 1024 and 1023,
    // which come out right only if compared as unsigned.
    for (const auto& c : cases) {
        SetList(c.depthSums);
        engine3d::SortFaceList();
        std::vector<uint32_t> slots;
        for (uint32_t e : ListEntries()) slots.push_back(e & 0xFFFF);
        EXPECT_EQ(slots, c.slotsAfter);
        EXPECT_EQ(FaceList[FaceCount], engine3d::FaceListEnd);
    }
}

TEST(FaceSortTest, EmptyListIsLeftAlone) {
    SetList({});
    // This entry lies behind the end marker and would show a write past an empty list.
    FaceList[1] = 0x11112222;
    engine3d::SortFaceList();
    EXPECT_EQ(FaceList[0], engine3d::FaceListEnd);
    EXPECT_EQ(FaceList[1], 0x11112222u);
}

// A full list of random depths comes out as a stable sort by DepthSum >> 5.
TEST(FaceSortTest, FullListMatchesAStableSort) {
    std::mt19937 random(3);
    std::vector<uint16_t> depthSums(engine3d::MaxListedFaces);
    // These sums run from 0xB000 to 0xC7FF, which is 192 different keys, so a list of 599 faces
    // must contain ties.
    for (uint16_t& d : depthSums) d = static_cast<uint16_t>(0xB000 + random() % 0x1800);
    SetList(depthSums);
    std::vector<uint32_t> expected = ListEntries();
    // Shifting by 21 drops the 16 slot bits and the five low bits of the depth sum.
    std::stable_sort(expected.begin(), expected.end(), [](uint32_t a, uint32_t b) { return (a >> 21) < (b >> 21); });

    engine3d::SortFaceList();
    EXPECT_EQ(ListEntries(), expected);
    EXPECT_EQ(FaceList[FaceCount], engine3d::FaceListEnd);
}

// Lists whose keys span few values (one object's faces, sorted in one pass)
// and many (sorted in two), against a stable sort.
TEST(FaceSortTest, AnySpanOfKeysMatchesAStableSort) {
    std::mt19937 random(5);
    for (const int span : {1, 2, 63, 64, 65, 300, 2048}) {
        for (const int count : {1, 2, 17, engine3d::MaxListedFaces}) {
            // The highest key is at most lowest + span - 1 = 2047, so the key shifted left by 5
            // still fits in 16 bits. With span 1 all entries tie and the list must come out
            // unchanged.
            const auto lowest = static_cast<uint32_t>(random() % (2049 - span));
            std::vector<uint16_t> depthSums(count);
            for (uint16_t& d : depthSums)
                d = static_cast<uint16_t>(((lowest + random() % span) << 5) | (random() & 31));
            SetList(depthSums);
            std::vector<uint32_t> expected = ListEntries();
            std::stable_sort(expected.begin(), expected.end(),
                             [](uint32_t a, uint32_t b) { return (a >> 21) < (b >> 21); });

            engine3d::SortFaceList();
            EXPECT_EQ(ListEntries(), expected) << "span " << span << ", count " << count;
            EXPECT_EQ(FaceList[FaceCount], engine3d::FaceListEnd);
        }
    }
}

}  // namespace
}  // namespace engine3d_test
