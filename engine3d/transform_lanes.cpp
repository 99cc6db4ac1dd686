#include "engine3d/transform.h"

#include "engine3d/rasteriser_lanes.h"

#if ENGINE_FACE_LANES

#include <cstring>

#include "engine3d/frame_vertices.h"
#include "engine3d/mesh_block.h"
#include "engine3d/wrapping.h"

namespace engine3d {

namespace {

constexpr int Lanes = 4;

// A matrix entry in every lane.
struct LaneMatrix {
    __m128i m[3][3];
};

// What the transform of one object adds to every vertex.
struct LaneOffsets {
    __m128i pivot[3];
    __m128i translation[3];  // x 256: position units to rotated units
};

// A vector of four signed 32-bit lanes, and the same with lanes 1 and 3
// moved to 0 and 2, as the 32 x 32-bit multiplier takes them.
struct Coordinate {
    __m128i even, odd;
};

Coordinate Split(__m128i v) { return Coordinate{v, _mm_srli_epi64(v, 32)}; }

// m0 x0 + m1 x1 + m2 x2 in each lane, wrapping at 32 bits: the low 32 bits
// of the 64-bit products and sums are the wrapped ones.
__m128i WrapDotLanes(const __m128i (&m)[3], const Coordinate (&v)[3]) {
    __m128i even = _mm_mul_epu32(m[0], v[0].even), odd = _mm_mul_epu32(m[0], v[0].odd);
    even = _mm_add_epi64(even, _mm_mul_epu32(m[1], v[1].even));
    odd = _mm_add_epi64(odd, _mm_mul_epu32(m[1], v[1].odd));
    even = _mm_add_epi64(even, _mm_mul_epu32(m[2], v[2].even));
    odd = _mm_add_epi64(odd, _mm_mul_epu32(m[2], v[2].odd));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
}

// Four x, y, z records of 16-bit words as three vectors of signed 32-bit
// lanes. Reads two bytes past the fourth record.
void LoadRecords(const uint16_t* words, __m128i (&out)[3]) {
    const __m128i r0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words));
    const __m128i r1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words + 3));
    const __m128i r2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words + 6));
    const __m128i r3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words + 9));
    // x0 x1 y0 y1 z0 z1 and x2 x3 y2 y3 z2 z3, then x0..x3 y0..y3 and z0..z3.
    const __m128i first = _mm_unpacklo_epi16(r0, r1), second = _mm_unpacklo_epi16(r2, r3);
    const __m128i xy = _mm_unpacklo_epi32(first, second), z = _mm_unpackhi_epi32(first, second);
    out[0] = _mm_srai_epi32(_mm_unpacklo_epi16(xy, xy), 16);
    out[1] = _mm_srai_epi32(_mm_unpackhi_epi16(xy, xy), 16);
    out[2] = _mm_srai_epi32(_mm_unpacklo_epi16(z, z), 16);
}

// Four vertices' results, as the arrays hold them.
struct LaneVertices {
    __m128i screen;    // ScreenX in the low four words, ScreenY in the high four
    __m128i depthKey;  // in the low four words
    __m128i envCoord;
};

// trunc(n / depth) wrapped to 32 bits, two lanes, for quotients below 2^52;
// the division is the one the plain projection does.
// Quotients of 32 bits or more, which the show never makes, one by one.
[[gnu::noinline]] __m128i WrappedQuotients(__m128d q) {
    double quotients[2];
    _mm_storeu_pd(quotients, q);
    return _mm_setr_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(quotients[0]))),
                          static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(quotients[1]))), 0, 0);
}

inline __m128i QuotientPair(__m128d n, __m128d depth) {
    const __m128d q = _mm_div_pd(n, depth);
    const __m128i truncated = _mm_cvttpd_epi32(q);
    // Beyond 32 bits the conversion gives 0x80000000; so does -2^31 itself.
    const __m128i beyond = _mm_cmpeq_epi32(truncated, _mm_set1_epi32(static_cast<int>(0x80000000u)));
    if ((_mm_movemask_ps(_mm_castsi128_ps(beyond)) & 3) == 0) return truncated;
    return WrappedQuotients(q);
}

// ((v x 256) / depth) >> 1 and 0 where the depth is 0, in four lanes.
[[gnu::always_inline]] inline __m128i ProjectLanes(__m128i v, __m128i depth, __m128i depthZero) {
    const __m128i divisor = _mm_or_si128(depth, _mm_and_si128(depthZero, _mm_set1_epi32(1)));
    const __m128d scale = _mm_set1_pd(256.0);
    const __m128i high = _mm_shuffle_epi32(v, 0xEE), divisorHigh = _mm_shuffle_epi32(divisor, 0xEE);
    const __m128i low = QuotientPair(_mm_mul_pd(_mm_cvtepi32_pd(v), scale), _mm_cvtepi32_pd(divisor));
    const __m128i upper = QuotientPair(_mm_mul_pd(_mm_cvtepi32_pd(high), scale), _mm_cvtepi32_pd(divisorHigh));
    return _mm_andnot_si128(depthZero, _mm_srai_epi32(_mm_unpacklo_epi64(low, upper), 1));
}

// The low 16 bits of each lane, packed into words.
__m128i LowWords(__m128i a, __m128i b) {
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
}

[[gnu::always_inline]] inline LaneVertices TransformLanes(const uint16_t* vertexWords, const uint16_t* normalWords,
                                                          const LaneMatrix& matrix, const LaneOffsets& offsets) {
    LaneVertices out;
    if (normalWords != nullptr) {
        __m128i n[3];
        LoadRecords(normalWords, n);
        const Coordinate normal[3] = {Split(n[0]), Split(n[1]), Split(n[2])};
        const __m128i a = WrapDotLanes(matrix.m[0], normal), b = WrapDotLanes(matrix.m[1], normal);
        const __m128i packed =
            _mm_or_si128(_mm_and_si128(a, _mm_set1_epi32(static_cast<int>(0xFFFF0000u))), _mm_srli_epi32(b, 16));
        out.envCoord = _mm_add_epi32(packed, _mm_set1_epi32(static_cast<int>(EnvCoordOrigin)));
    } else {
        out.envCoord = _mm_set1_epi32(static_cast<int>(EnvCoordOrigin));
    }

    __m128i v[3];
    LoadRecords(vertexWords, v);
    const Coordinate w[3] = {Split(_mm_add_epi32(v[0], offsets.pivot[0])), Split(_mm_add_epi32(v[1], offsets.pivot[1])),
                             Split(_mm_add_epi32(v[2], offsets.pivot[2]))};
    const __m128i x = WrapDotLanes(matrix.m[0], w), y = WrapDotLanes(matrix.m[1], w), z = WrapDotLanes(matrix.m[2], w);
    // Taken before the translation, so the sort order does not depend on
    // where the object is.
    const __m128i key = _mm_add_epi32(_mm_srai_epi32(z, 20), _mm_set1_epi32(0x4000));
    out.depthKey = _mm_packs_epi32(key, key);

    const __m128i depth = _mm_sub_epi32(z, offsets.translation[2]);
    const __m128i depthZero = _mm_cmpeq_epi32(depth, _mm_setzero_si128());
    const __m128i screenX = _mm_add_epi32(ProjectLanes(_mm_add_epi32(x, offsets.translation[0]), depth, depthZero),
                                          _mm_set1_epi32(ScreenCentreX));
    const __m128i screenY = _mm_add_epi32(ProjectLanes(_mm_add_epi32(y, offsets.translation[1]), depth, depthZero),
                                          _mm_set1_epi32(ScreenCentreY));
    out.screen = LowWords(screenX, screenY);
    return out;
}

void StoreLanes(const LaneVertices& v, int g) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&ScreenX[g]), v.screen);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&ScreenY[g]), _mm_unpackhi_epi64(v.screen, v.screen));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&DepthKey[g]), v.depthKey);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&EnvCoord[g]), v.envCoord);
}

}  // namespace

void TransformObjectVerticesInLanes(const uint16_t* mesh) {
    LaneMatrix matrix;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) matrix.m[r][c] = _mm_set1_epi32(RotationMatrix[r][c]);
    }
    const Vector32 pivot = CurrentPivotOffset;
    const LaneOffsets offsets{{_mm_set1_epi32(pivot.x), _mm_set1_epi32(pivot.y), _mm_set1_epi32(pivot.z)},
                              {_mm_set1_epi32(WrapMul(Translation.x, 256)), _mm_set1_epi32(WrapMul(Translation.y, 256)),
                               _mm_set1_epi32(WrapMul(Translation.z, 256))}};
    const auto [vertices, normals, base, count] = VerticesToTransform(mesh);
    const bool hasNormals = normals != nullptr;

    // Four at a time while the records read end before the mesh's last one.
    int i = 0;
    for (; i + Lanes < count; i += Lanes) {
        StoreLanes(TransformLanes(vertices + 3 * i, hasNormals ? normals + 3 * i : nullptr, matrix, offsets), base + i);
    }
    // The rest from copies, made whole with zeros.
    const int rest = count - i;
    if (rest <= 0) return;
    uint16_t vertexCopy[3 * Lanes + 1] = {}, normalCopy[3 * Lanes + 1] = {};
    std::memcpy(vertexCopy, vertices + 3 * i, sizeof(uint16_t) * 3 * rest);
    if (hasNormals) std::memcpy(normalCopy, normals + 3 * i, sizeof(uint16_t) * 3 * rest);
    const LaneVertices v = TransformLanes(vertexCopy, hasNormals ? normalCopy : nullptr, matrix, offsets);
    int16_t screen[2 * Lanes];
    uint16_t depthKey[2 * Lanes];
    uint32_t envCoord[Lanes];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(screen), v.screen);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(depthKey), v.depthKey);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(envCoord), v.envCoord);
    const int g = base + i;
    std::memcpy(&ScreenX[g], screen, sizeof(int16_t) * rest);
    std::memcpy(&ScreenY[g], screen + Lanes, sizeof(int16_t) * rest);
    std::memcpy(&DepthKey[g], depthKey, sizeof(uint16_t) * rest);
    std::memcpy(&EnvCoord[g], envCoord, sizeof(uint32_t) * rest);
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
