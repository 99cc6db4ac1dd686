/*
 * Interleaves the separate screen and depth arrays into one record per vertex, then hands a face
 * listing its object's ranges. The object's vertices must already be projected when
 * BeginObjectListing runs, and VertexBase must still be that object's own: ListObjectFacesInLanes
 * moves it on only at its end.
 */
#include "engine3d/face_list_records.h"

#if ENGINE_FACE_LANES

#include "engine3d/mesh_block.h"
#include "platform/program_data.h"

namespace engine3d {

PROGRAM_STATE uint64_t VertexRecord[MaxFrameVertices];

void PackVertexRecords(int first, int end) {
    const __m128i zero = _mm_setzero_si128();
    int g = first;
    for (; g + 8 <= end; g += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ScreenX[g]));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ScreenY[g]));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&DepthKey[g]));
        const __m128i xyLow = _mm_unpacklo_epi16(x, y), xyHigh = _mm_unpackhi_epi16(x, y);
        const __m128i dLow = _mm_unpacklo_epi16(d, zero), dHigh = _mm_unpackhi_epi16(d, zero);
        auto* out = reinterpret_cast<__m128i*>(&VertexRecord[g]);
        _mm_storeu_si128(out, _mm_unpacklo_epi32(xyLow, dLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(xyLow, dLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(xyHigh, dHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(xyHigh, dHigh));
    }
    // Up to seven vertices remain. The casts to uint16_t keep a negative x or y from spreading
    // sign bits over the words above.
    for (; g < end; ++g) {
        VertexRecord[g] = uint64_t{static_cast<uint16_t>(ScreenX[g])} |
                          uint64_t{static_cast<uint16_t>(ScreenY[g])} << 16 | uint64_t{DepthKey[g]} << 32;
    }
}

ObjectListing BeginObjectListing(const uint16_t* mesh) {
    const int base = VertexBase;
    const int vertexCount = MeshVertexCount(mesh);
    // With base 490 and 20 vertices the end is held at 500, which gives an indexLimit of 10.
    const int projectedEnd = base + vertexCount < MaxFrameVertices ? base + vertexCount : MaxFrameVertices;
    PackVertexRecords(base, projectedEnd);
    return ObjectListing{base, vertexCount, projectedEnd > base ? projectedEnd - base : 0, MeshFaceCount(mesh),
                         MeshFaceWords(mesh, 0)};
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
