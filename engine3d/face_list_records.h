// What the listings in vector lanes share: each projected vertex as one
// 8-byte record, and a listed face as one 64-bit record.
#pragma once
#include <cstdint>

#include "engine3d/rasteriser_lanes.h"

#if ENGINE_FACE_LANES

#include <cstring>

#include "engine3d/face_list.h"
#include "engine3d/frame_vertices.h"

namespace engine3d {

// Screen x, screen y and depth key in 16-bit lanes, then 0, so that one
// load brings all a face needs of a vertex.
extern uint64_t VertexRecord[MaxFrameVertices];

// The records of frame vertices first .. end - 1.
void PackVertexRecords(int first, int end);

// An object's listing as both lane ways begin it: its vertices from the
// VertexBase on, packed into records; indices at or beyond indexLimit were
// not projected.
struct ObjectListing {
    int base;
    int vertexCount;
    int indexLimit;
    int faceCount;
    const uint16_t* faces;
};
ObjectListing BeginObjectListing(const uint16_t* mesh);

// A face as its record's three words (the references, the third with the
// material slot), then its DepthSum: written to slot k as the plain listing
// writes it.
inline void WriteFace(uint64_t record, int k) {
    const auto references = static_cast<uint32_t>(record);
    std::memcpy(&FaceRecords[k][0], &references, 4);
    FaceRecords[k][2] = static_cast<uint16_t>(record >> 32);
    FaceList[k] = (static_cast<uint32_t>(record >> 32) & 0xFFFF0000u) | static_cast<uint32_t>(k);
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
