#include "engine3d/face_sort_keys.h"

#include "engine3d/face_list.h"

namespace engine3d {

ListedKeys ListedKeysFrom(int first, ListedKeys keys) {
    // From the widest span down, not from entry 0: every entry is read
    // through an index, as the list may lie beyond a 16-bit displacement.
    int n = first;
    while (n < FaceCount && (FaceList[n] & FaceListEndBit) == 0) {
        const uint32_t key = SortKeyOf(FaceList[n]);
        keys.lowest = key < keys.lowest ? key : keys.lowest;
        keys.highest = key > keys.highest ? key : keys.highest;
        ++n;
    }
    keys.count = n;
    return keys;
}

}  // namespace engine3d
