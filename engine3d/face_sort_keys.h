// What the depth sort reads before it moves anything: how many entries the
// FaceList holds and the span of their keys.
#pragma once
#include <cstdint>

namespace engine3d {

// The key is bits 21..31 of an entry (bits 5..15 of its DepthSum).
constexpr int FirstKeyBit = 21;
constexpr uint32_t HighestKey = 0xFFFFFFFFu >> FirstKeyBit;

constexpr uint32_t SortKeyOf(uint32_t entry) { return entry >> FirstKeyBit; }

// The entries before the end marker (the first entry whose lower half has
// bit 15 set, at most FaceCount of them), and their lowest and highest key;
// HighestKey and 0 when there are none.
struct ListedKeys {
    int count;
    uint32_t lowest;
    uint32_t highest;
};

// Entries from first on, the keys before them already in keys.
ListedKeys ListedKeysFrom(int first, ListedKeys keys);

inline ListedKeys ListedKeysOneByOne() { return ListedKeysFrom(0, ListedKeys{0, HighestKey, 0}); }

// The same, eight entries at a time in vector lanes (ENGINE_FACE_LANES).
ListedKeys ListedKeysInLanes();

}  // namespace engine3d
