#include "engine3d/face_sort.h"

#include "engine3d/face_sort_keys.h"
#include "engine3d/rasteriser_lanes.h"
#include "platform/program_data.h"

namespace engine3d {

PROGRAM_STATE uint32_t SortScratch[SortScratchCapacity];

namespace {

// Eleven stable binary passes, one per key bit from bit 21 up, order the
// entries exactly as a stable sort on the whole key. A stable counting pass
// gives that same order: one pass when the keys of the list span at most 64
// values (a single object's faces do), else two, on the key's lower six and
// upper five bits.
constexpr int LowDigitBits = 6;
constexpr int HighDigitBits = 5;
constexpr int MaxBuckets = 1 << LowDigitBits;

ListedKeys ListKeys() {
#if ENGINE_FACE_LANES
    return ListedKeysInLanes();
#else
    return ListedKeysOneByOne();
#endif
}

// A digit of an entry: ((entry >> shift) - offset) & mask.
struct Digit {
    int shift;
    uint32_t offset;
    uint32_t mask;
    uint32_t Of(uint32_t entry) const { return ((entry >> shift) - offset) & mask; }
};

// Moves n entries from `from` to `to`, stably ordered by the digit.
void CountingPass(const uint32_t* from, uint32_t* to, int n, Digit digit) {
    uint16_t start[MaxBuckets] = {};
    for (int i = 0; i < n; ++i) ++start[digit.Of(from[i])];
    uint16_t position = 0;
    for (uint32_t b = 0; b <= digit.mask; ++b) {
        const uint16_t count = start[b];
        start[b] = position;
        position = static_cast<uint16_t>(position + count);
    }
    for (int i = 0; i < n; ++i) to[start[digit.Of(from[i])]++] = from[i];
}

}  // namespace

void SortFaceList() {
    if (FaceCount == 0) return;
    const ListedKeys keys = ListKeys();
    const int n = keys.count;
    const uint32_t lowest = keys.lowest, highest = keys.highest;
    if (highest - lowest < MaxBuckets) {
        CountingPass(FaceList, SortScratch, n, Digit{FirstKeyBit, lowest, MaxBuckets - 1});
        for (int i = 0; i < n; ++i) FaceList[i] = SortScratch[i];
    } else {
        CountingPass(FaceList, SortScratch, n, Digit{FirstKeyBit, 0, (1u << LowDigitBits) - 1});
        CountingPass(SortScratch, FaceList, n, Digit{FirstKeyBit + LowDigitBits, 0, (1u << HighDigitBits) - 1});
    }
    FaceList[n] = FaceListEnd;
}

}  // namespace engine3d
