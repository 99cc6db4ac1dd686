#include "engine3d/face_list.h"

#include "engine3d/frame_vertices.h"
#include "engine3d/mesh_block.h"
#include "engine3d/object_table.h"
#include "platform/program_data.h"

namespace engine3d {

PROGRAM_STATE uint16_t FaceRecords[FaceRecordCapacity][3];
PROGRAM_STATE uint32_t FaceList[FaceListCapacity] = {FaceListEnd};
PROGRAM_STATE uint16_t FaceCount;

namespace {

// The screen-space cross product, every difference and product wrapping at
// 16 bits: its sign tells which side of the face is turned to the viewer.
int16_t ScreenCross(const int (&g)[3]) {
    const auto dx1 = static_cast<int16_t>(ScreenX[g[1]] - ScreenX[g[0]]);
    const auto dy1 = static_cast<int16_t>(ScreenY[g[1]] - ScreenY[g[0]]);
    const auto dx2 = static_cast<int16_t>(ScreenX[g[2]] - ScreenX[g[0]]);
    const auto dy2 = static_cast<int16_t>(ScreenY[g[2]] - ScreenY[g[0]]);
    const auto a = static_cast<int16_t>(dx1 * dy2);
    const auto b = static_cast<int16_t>(dx2 * dy1);
    return static_cast<int16_t>(a - b);
}

// The face listing's settings, read once per object.
struct ListingRule {
    uint32_t listNonNegative;  // 1 for cull sense 0: a cross product of 0 or more lists the face
    uint16_t materialBase;
};

// 1 when the face is listed, computed without a branch: the test is as
// good as random from face to face.
uint32_t IsListed(int16_t cross, const ListingRule& rule) {
    const uint32_t negative = static_cast<uint16_t>(cross) >> 15;
    return negative ^ rule.listNonNegative;
}

void WriteFace(const int (&g)[3], uint16_t material, int k, const ListingRule& rule) {
    const auto slot = static_cast<uint16_t>((material + rule.materialBase) & 3);
    FaceRecords[k][0] = static_cast<uint16_t>(g[0] * 4);
    FaceRecords[k][1] = static_cast<uint16_t>(g[1] * 4);
    FaceRecords[k][2] = static_cast<uint16_t>(g[2] * 4 | slot);
    const auto depthSum = static_cast<uint16_t>(DepthKey[g[0]] + DepthKey[g[1]] + DepthKey[g[2]]);
    FaceList[k] = (uint32_t{depthSum} << 16) | static_cast<uint32_t>(k);
}

}  // namespace

void ListObjectFaces(const uint16_t* mesh) {
    const int base = VertexBase;
    const int vertexCount = MeshVertexCount(mesh);
    const int projectedEnd = base + vertexCount < MaxFrameVertices ? base + vertexCount : MaxFrameVertices;
    const int faceCount = MeshFaceCount(mesh);
    const uint16_t* faces = MeshFaceWords(mesh, 0);
    const ListingRule rule{CurrentCullSense == 0 ? 1u : 0u, CurrentMaterialBase};
    // Every face tested is written to the next free slot, and the count
    // moves on only when it is listed: the next face overwrites one left
    // out. (The slot after the last listed face may so hold a face left
    // out; the end marker replaces its FaceList entry.)
    int count = FaceCount;
    for (int j = 0; j < faceCount && count < MaxListedFaces; ++j) {
        const uint16_t* face = &faces[4 * j];
        const int g[3] = {base + face[1] / 4, base + face[2] / 4, base + face[3] / 4};
        if (g[0] >= projectedEnd || g[1] >= projectedEnd || g[2] >= projectedEnd) continue;
        const uint32_t listed = IsListed(ScreenCross(g), rule);
        WriteFace(g, face[0], count, rule);
        count += static_cast<int>(listed);
    }
    FaceCount = static_cast<uint16_t>(count);
    VertexBase = static_cast<uint16_t>(base + vertexCount);
}

void AppendFaceListEnd() { FaceList[FaceCount] = FaceListEnd; }

}  // namespace engine3d
