#include "engine3d/transform.h"

#include "engine3d/exact_division.h"
#include "engine3d/frame_vertices.h"
#include "engine3d/mesh_block.h"
#include "engine3d/wrapping.h"
#include "platform/program_data.h"
#include "surfaces/sine_table.h"

namespace engine3d {

PROGRAM_STATE int32_t RotationMatrix[3][3];
PROGRAM_STATE uint16_t EffectiveAngles[3];
PROGRAM_STATE Vector32 Translation;

namespace {

constexpr int ProjectionMultiplier = 256;
constexpr int PositionScale = 256;  // position units to rotated units

int TableIndex(uint16_t angle) { return (angle >> 5) & (surfaces::SineTableSize - 1); }

// The cosine in 1.15.
int32_t CosineOf(uint16_t angle) { return surfaces::SineTable[TableIndex(angle)] >> 15; }

// Minus the sine in 1.15: the entry a quarter turn later.
int32_t MinusSineOf(uint16_t angle) {
    return surfaces::SineTable[(TableIndex(angle) + 512) & (surfaces::SineTableSize - 1)] >> 15;
}

// The matrix, copied out for the vertex loop: stores into the projected
// vertex arrays could otherwise alias it and force it to be read again.
struct Matrix {
    int32_t m[3][3];
};

// Bits 16..31 of the rotated normal's first two coordinates, offset so that
// a zero normal points at the middle of the environment-map area.
uint32_t EnvironmentCoordinate(const Matrix& matrix, Vector16 normal) {
    const int32_t a = WrapDot(matrix.m[0], normal.x, normal.y, normal.z);
    const int32_t b = WrapDot(matrix.m[1], normal.x, normal.y, normal.z);
    return Pack(UpperHalf(static_cast<uint32_t>(a)), UpperHalf(static_cast<uint32_t>(b))) + EnvCoordOrigin;
}

// ((v * 256) / depth) >> 1: a 64-bit product, a quotient kept to 32 bits.
// A vertex in the eye plane (depth 0) never occurs in the show; it is put
// on the view axis.
int32_t Project(int32_t v, int32_t depth) {
    if (depth == 0) return 0;
    const auto quotient = static_cast<int32_t>(DivideTruncating(int64_t{v} * ProjectionMultiplier, depth));
    return quotient >> 1;
}

}  // namespace

void BuildRotationMatrix(uint16_t first, uint16_t second, uint16_t third) {
    const int32_t kA = CosineOf(first), sA = MinusSineOf(first);
    const int32_t kB = CosineOf(second), sB = MinusSineOf(second);
    const int32_t kC = CosineOf(third), sC = MinusSineOf(third);
    const int32_t p = WrapMul(kB, kA) >> 15;
    const int32_t q = WrapMul(sB, kA) >> 15;

    int32_t(&m)[3][3] = RotationMatrix;
    // Where a sum is negated, the negation comes before the flooring shift.
    m[0][0] = WrapSub(WrapMul(sB, sC), WrapMul(p, kC)) >> 15;
    m[0][1] = WrapMul(sA, kC) >> 15;
    m[0][2] = WrapAdd(WrapMul(kB, sC), WrapMul(q, kC)) >> 15;
    m[1][0] = WrapNeg(WrapAdd(WrapMul(sB, kC), WrapMul(p, sC))) >> 15;
    m[1][1] = WrapMul(sA, sC) >> 15;
    m[1][2] = WrapNeg(WrapSub(WrapMul(kB, kC), WrapMul(q, sC))) >> 15;
    m[2][0] = WrapMul(WrapNeg(kB), sA) >> 15;
    m[2][1] = WrapNeg(kA);
    m[2][2] = WrapMul(sB, sA) >> 15;
}

void SetupBaseTransform() {
    for (int i = 0; i < 3; ++i) EffectiveAngles[i] = BaseEntry.angles[i];
    Translation = BaseEntry.position;
}

VertexRun VerticesToTransform(const uint16_t* mesh) {
    const int base = VertexBase;
    // Vertices beyond the frame arrays are dropped.
    const int count = MeshVertexCount(mesh) < MaxFrameVertices - base ? MeshVertexCount(mesh) : MaxFrameVertices - base;
    return VertexRun{mesh + mesh[MeshVertexArrayWord] / 2,
                     MeshHasNormals(mesh) ? mesh + mesh[MeshNormalArrayWord] / 2 : nullptr, base, count};
}

void TransformObjectVertices(const uint16_t* mesh) {
    const Matrix matrix{{{RotationMatrix[0][0], RotationMatrix[0][1], RotationMatrix[0][2]},
                         {RotationMatrix[1][0], RotationMatrix[1][1], RotationMatrix[1][2]},
                         {RotationMatrix[2][0], RotationMatrix[2][1], RotationMatrix[2][2]}}};
    const int32_t(&m)[3][3] = matrix.m;
    const bool hasNormals = MeshHasNormals(mesh);
    const Vector32 pivot = CurrentPivotOffset;
    const int32_t tx = WrapMul(Translation.x, PositionScale);
    const int32_t ty = WrapMul(Translation.y, PositionScale);
    const int32_t tz = WrapMul(Translation.z, PositionScale);
    const VertexRun run = VerticesToTransform(mesh);
    for (int i = 0; i < run.count; ++i) {
        const int g = run.base + i;
        EnvCoord[g] = hasNormals ? EnvironmentCoordinate(matrix, MeshNormal(mesh, i)) : EnvCoordOrigin;

        const Vector16 v = MeshVertex(mesh, i);
        const int32_t wx = WrapAdd(v.x, pivot.x);
        const int32_t wy = WrapAdd(v.y, pivot.y);
        const int32_t wz = WrapAdd(v.z, pivot.z);
        const int32_t x = WrapDot(m[0], wx, wy, wz);
        const int32_t y = WrapDot(m[1], wx, wy, wz);
        const int32_t z = WrapDot(m[2], wx, wy, wz);

        // Taken before the translation, so the sort order does not depend
        // on where the object is.
        DepthKey[g] = static_cast<uint16_t>((z >> 20) + 0x4000);

        const int32_t depth = WrapSub(z, tz);
        ScreenX[g] = static_cast<int16_t>(Project(WrapAdd(x, tx), depth) + ScreenCentreX);
        ScreenY[g] = static_cast<int16_t>(Project(WrapAdd(y, ty), depth) + ScreenCentreY);
    }
}

}  // namespace engine3d
