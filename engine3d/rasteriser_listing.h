// The FaceList read in order, up to its end marker: each entry's face slot,
// its face record's three frame vertex numbers and its material's texture.
#pragma once
#include <cstdint>

#include "engine3d/face_list.h"
#include "engine3d/rasteriser.h"
#include "engine3d/wrapping.h"

namespace engine3d {

// draw(a, b, c, texture) for every listed face; an entry that names no face
// record is passed over. Always inlined, so that draw is inlined too, and
// compiled for the instructions of the function that uses it.
template <typename Draw>
[[gnu::always_inline]] inline void ForEachListedFace(Draw draw) {
    for (int i = 0; i < FaceListCapacity; ++i) {
        const uint16_t k = LowerHalf(FaceList[i]);
        if (k == 0xFFFF) break;
        if (k >= FaceRecordCapacity) continue;
        const uint16_t(&record)[3] = FaceRecords[k];
        const int slot = record[2] & 3;
        draw(static_cast<uint16_t>(record[0] >> 2), static_cast<uint16_t>(record[1] >> 2),
             static_cast<uint16_t>(record[2] >> 2), FaceTextureTable[slot]);
    }
}

}  // namespace engine3d
