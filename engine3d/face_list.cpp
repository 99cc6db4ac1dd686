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

bool IsListed(int16_t cross) { return CurrentCullSense == 0 ? cross >= 0 : cross < 0; }

void ListFace(const int (&g)[3], uint16_t material) {
    const int k = FaceCount;
    const auto slot = static_cast<uint16_t>((material + CurrentMaterialBase) & 3);
    FaceRecords[k][0] = static_cast<uint16_t>(g[0] * 4);
    FaceRecords[k][1] = static_cast<uint16_t>(g[1] * 4);
    FaceRecords[k][2] = static_cast<uint16_t>(g[2] * 4 | slot);
    const auto depthSum = static_cast<uint16_t>(DepthKey[g[0]] + DepthKey[g[1]] + DepthKey[g[2]]);
    FaceList[k] = (uint32_t{depthSum} << 16) | static_cast<uint32_t>(k);
    ++FaceCount;
}

}  // namespace

void ListObjectFaces(const uint16_t* mesh) {
    const int vertexCount = MeshVertexCount(mesh);
    const int projectedEnd = VertexBase + vertexCount < MaxFrameVertices ? VertexBase + vertexCount : MaxFrameVertices;
    const int faceCount = MeshFaceCount(mesh);
    for (int j = 0; j < faceCount && FaceCount < MaxListedFaces; ++j) {
        const uint16_t* face = MeshFaceWords(mesh, j);
        const int g[3] = {VertexBase + face[1] / 4, VertexBase + face[2] / 4, VertexBase + face[3] / 4};
        if (g[0] >= projectedEnd || g[1] >= projectedEnd || g[2] >= projectedEnd) continue;
        if (IsListed(ScreenCross(g))) ListFace(g, face[0]);
    }
    VertexBase = static_cast<uint16_t>(VertexBase + vertexCount);
}

void AppendFaceListEnd() { FaceList[FaceCount] = FaceListEnd; }

}  // namespace engine3d
