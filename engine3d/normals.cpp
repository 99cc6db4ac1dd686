/*
 * Computes vertex normals in two stages: one normal per face into the shared FaceNormals buffer,
 * then for each vertex the sum over the faces that refer to it, rescaled and written back into the
 * mesh. Face normals are brought to a common length first, so a large face weighs about as much in
 * the sum as a small one. Each run overwrites the buffer from its start.
 */
#include "engine3d/normals.h"

#include "platform/program_data.h"

namespace engine3d {

namespace {

constexpr int NormalLength = 2000;
constexpr int VertexNormalScale = 11;
constexpr int CoordinateShift = 6;  // keeps the cross products within 16 bits

// Needed only during start-up.
PROGRAM_STATE Vector16 FaceNormals[FaceNormalCapacity];

// Wraps to the low 16 bits: 40,000 becomes -25,536.
int16_t Low16(int32_t v) { return static_cast<int16_t>(v); }

Vector16 ShiftedVertex(const uint16_t* mesh, uint16_t reference) {
    const Vector16 v = MeshVertex(mesh, reference / 4);
    return Vector16{static_cast<int16_t>(v.x >> CoordinateShift), static_cast<int16_t>(v.y >> CoordinateShift),
                    static_cast<int16_t>(v.z >> CoordinateShift)};
}

// Compares references as stored, vertex index x 4; a face that names the vertex twice still counts
// once.
bool FaceUsesVertex(const uint16_t* face, uint32_t reference) {
    return face[1] == reference || face[2] == reference || face[3] == reference;
}

Vector16 Add16(Vector16 a, Vector16 b) { return Vector16{Low16(a.x + b.x), Low16(a.y + b.y), Low16(a.z + b.z)}; }

}  // namespace

// Settles one bit of the root per step, highest first. For n = 10, bit 4 leaves 6 with root 4; bit
// 1 then tests 5, leaving 1 with root 3.
uint32_t IntegerSquareRoot(uint32_t n) {
    uint32_t bit = 0x40000000;
    uint32_t root = 0;
    while (bit != 0) {
        const uint32_t t = bit + root;
        root >>= 1;
        if (n >= t) {
            n -= t;
            root |= bit;
        }
        bit >>= 2;
    }
    return root;
}

Vector16 NormaliseTo2000(Vector16 v) {
    // The sum is at most 3 x 2^30, which fits 32 bits only as unsigned.
    const uint32_t sq =
        static_cast<uint32_t>(v.x * v.x) + static_cast<uint32_t>(v.y * v.y) + static_cast<uint32_t>(v.z * v.z);
    uint32_t length = IntegerSquareRoot(sq);
    // The length is 0 only for the zero vector; any nonzero divisor then gives zeros without a
    // division by 0.
    if (length == 0) length = NormalLength;
    const auto divisor = static_cast<int32_t>(length);
    return Vector16{Low16(v.x * NormalLength / divisor), Low16(v.y * NormalLength / divisor),
                    Low16(v.z * NormalLength / divisor)};
}

Vector16 FaceNormal(const uint16_t* mesh, int j) {
    const uint16_t* face = MeshFaceWords(mesh, j);
    const Vector16 p0 = ShiftedVertex(mesh, face[1]);
    const Vector16 p1 = ShiftedVertex(mesh, face[2]);
    const Vector16 p2 = ShiftedVertex(mesh, face[3]);
    const int32_t e1x = Low16(p1.x - p0.x), e1y = Low16(p1.y - p0.y), e1z = Low16(p1.z - p0.z);
    const int32_t e2x = Low16(p2.x - p0.x), e2y = Low16(p2.y - p0.y), e2z = Low16(p2.z - p0.z);
    const Vector16 n{Low16(e1y * e2z - e1z * e2y), Low16(e1z * e2x - e1x * e2z), Low16(e1x * e2y - e1y * e2x)};
    return NormaliseTo2000(n);
}

void ComputeNormals(uint16_t* mesh) {
    const int faceCount = MeshFaceCount(mesh);
    if (faceCount == 0 || !MeshHasNormals(mesh) || faceCount > FaceNormalCapacity) return;

    for (int j = 0; j < faceCount; ++j) FaceNormals[j] = FaceNormal(mesh, j);

    // Every face is checked for every vertex: this runs once at start-up, so
    // no adjacency lists are worth building.
    const int vertexCount = MeshVertexCount(mesh);
    for (int v = 0; v < vertexCount; ++v) {
        Vector16 sum{0, 0, 0};
        for (int j = 0; j < faceCount; ++j) {
            if (FaceUsesVertex(MeshFaceWords(mesh, j), static_cast<uint32_t>(v) * 4)) sum = Add16(sum, FaceNormals[j]);
        }
        const Vector16 unit = NormaliseTo2000(sum);
        // The rounded-down root is never below the largest component, so none exceeds 2000 and the
        // product stays within 22,000, inside 16 bits.
        WriteMeshNormal(mesh, v,
                        Vector16{Low16(unit.x * VertexNormalScale), Low16(unit.y * VertexNormalScale),
                                 Low16(unit.z * VertexNormalScale)});
    }
}

}  // namespace engine3d
