#include "engine3d/transform.h"

#include "engine3d/wide_instructions.h"

#if ENGINE_WIDE_INSTRUCTIONS

#include <immintrin.h>

#include "engine3d/frame_vertices.h"
#include "engine3d/mesh_block.h"
#include "engine3d/wrapping.h"

ENGINE_AVX512_BEGIN

namespace engine3d {

namespace {

constexpr int Lanes = 16;

// Halves of a vector, and two halves joined, in the compiler's vector
// extension for the same reason.
typedef int32_t Ints16 __attribute__((vector_size(64)));
typedef int32_t Ints8 __attribute__((vector_size(32)));

__m256i LowHalf(__m512i v) { return __m256i(__builtin_shufflevector(Ints16(v), Ints16(v), 0, 1, 2, 3, 4, 5, 6, 7)); }
__m256i HighHalf(__m512i v) {
    return __m256i(__builtin_shufflevector(Ints16(v), Ints16(v), 8, 9, 10, 11, 12, 13, 14, 15));
}
__m512i Joined(__m256i low, __m256i high) {
    return __m512i(
        __builtin_shufflevector(Ints8(low), Ints8(high), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// Sixteen x, y, z records of 16-bit words, the first count of them, as
// three vectors of signed 32-bit lanes.
struct Records {
    __m512i x, y, z;
};

__mmask32 FirstWords(int n) { return _cvtu32_mask32(n >= 32 ? ~0u : n <= 0 ? 0u : (1u << n) - 1); }

// Word 3 i + k of the two vectors, for i = 0 .. 15.
__m512i Component(__m512i low, __m512i high, int k) {
    alignas(64) uint16_t pick[32] = {};
    for (int i = 0; i < Lanes; ++i) pick[i] = static_cast<uint16_t>(3 * i + k);
    const __m512i words = _mm512_permutex2var_epi16(low, _mm512_load_si512(pick), high);
    return _mm512_maskz_cvtepi16_epi32(All16, LowHalf(words));
}

Records LoadRecords(const uint16_t* words, int count) {
    const __m512i low = _mm512_maskz_loadu_epi16(FirstWords(3 * count), words);
    const __m512i high = _mm512_maskz_loadu_epi16(FirstWords(3 * count - 32), words + 32);
    return Records{Component(low, high, 0), Component(low, high, 1), Component(low, high, 2)};
}

// m0 x + m1 y + m2 z in each lane, wrapping at 32 bits.
__m512i WrapDotLanes(const __m512i (&m)[3], const Records& v) {
    return _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(m[0], v.x), _mm512_mullo_epi32(m[1], v.y)),
                            _mm512_mullo_epi32(m[2], v.z));
}

// trunc((v x 256) / divisor), eight lanes of 32 bits from eight doubles,
// wrapped to 32 bits as the plain projection wraps its 64-bit quotient.
__m256i QuotientOctet(__m256i v, __m256i divisor) {
    const __m512d n = _mm512_mul_pd(_mm512_maskz_cvtepi32_pd(All8, v), _mm512_set1_pd(256.0));
    const __m512i whole = _mm512_maskz_cvttpd_epi64(All8, _mm512_div_pd(n, _mm512_maskz_cvtepi32_pd(All8, divisor)));
    return _mm512_maskz_cvtepi64_epi32(All8, whole);
}

// ((v x 256) / depth) >> 1, and 0 where the depth is 0.
__m512i Project(__m512i v, __m512i depth, __mmask16 depthZero) {
    const __m512i divisor = _mm512_mask_mov_epi32(depth, depthZero, _mm512_set1_epi32(1));
    const __m512i quotient =
        Joined(QuotientOctet(LowHalf(v), LowHalf(divisor)), QuotientOctet(HighHalf(v), HighHalf(divisor)));
    return _mm512_maskz_srai_epi32(static_cast<__mmask16>(~depthZero), quotient, 1);
}

struct Transform {
    __m512i matrix[3][3];
    __m512i pivot[3];
    __m512i translation[3];  // x 256: position units to rotated units
};

void TransformLanes(const Transform& t, const uint16_t* vertexWords, const uint16_t* normalWords, int count, int g) {
    const __mmask16 kept = _cvtu32_mask16((1u << count) - 1);
    __m512i envCoord = _mm512_set1_epi32(static_cast<int>(EnvCoordOrigin));
    if (normalWords != nullptr) {
        const Records n = LoadRecords(normalWords, count);
        const __m512i a = WrapDotLanes(t.matrix[0], n), b = WrapDotLanes(t.matrix[1], n);
        const __m512i packed = _mm512_or_si512(_mm512_and_si512(a, _mm512_set1_epi32(static_cast<int>(0xFFFF0000u))),
                                               _mm512_maskz_srli_epi32(All16, b, 16));
        envCoord = _mm512_add_epi32(packed, envCoord);
    }
    const Records v = LoadRecords(vertexWords, count);
    const Records w{_mm512_add_epi32(v.x, t.pivot[0]), _mm512_add_epi32(v.y, t.pivot[1]),
                    _mm512_add_epi32(v.z, t.pivot[2])};
    const __m512i x = WrapDotLanes(t.matrix[0], w), y = WrapDotLanes(t.matrix[1], w), z = WrapDotLanes(t.matrix[2], w);
    // Taken before the translation, so the sort order does not depend on
    // where the object is; kept to 16 bits with saturation.
    const __m512i key = _mm512_add_epi32(_mm512_maskz_srai_epi32(All16, z, 20), _mm512_set1_epi32(0x4000));
    const __m512i depth = _mm512_sub_epi32(z, t.translation[2]);
    const __mmask16 depthZero = _mm512_cmpeq_epi32_mask(depth, _mm512_setzero_si512());
    const __m512i screenX = _mm512_add_epi32(Project(_mm512_add_epi32(x, t.translation[0]), depth, depthZero),
                                             _mm512_set1_epi32(ScreenCentreX));
    const __m512i screenY = _mm512_add_epi32(Project(_mm512_add_epi32(y, t.translation[1]), depth, depthZero),
                                             _mm512_set1_epi32(ScreenCentreY));
    _mm512_mask_cvtepi32_storeu_epi16(&ScreenX[g], kept, screenX);
    _mm512_mask_cvtepi32_storeu_epi16(&ScreenY[g], kept, screenY);
    _mm512_mask_cvtsepi32_storeu_epi16(&DepthKey[g], kept, key);
    _mm512_mask_storeu_epi32(&EnvCoord[g], kept, envCoord);
}

}  // namespace

void TransformObjectVerticesInSixteen(const uint16_t* mesh) {
    Transform t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) t.matrix[r][c] = _mm512_set1_epi32(RotationMatrix[r][c]);
    }
    const Vector32 pivot = CurrentPivotOffset;
    t.pivot[0] = _mm512_set1_epi32(pivot.x);
    t.pivot[1] = _mm512_set1_epi32(pivot.y);
    t.pivot[2] = _mm512_set1_epi32(pivot.z);
    t.translation[0] = _mm512_set1_epi32(WrapMul(Translation.x, 256));
    t.translation[1] = _mm512_set1_epi32(WrapMul(Translation.y, 256));
    t.translation[2] = _mm512_set1_epi32(WrapMul(Translation.z, 256));
    const VertexRun run = VerticesToTransform(mesh);
    for (int i = 0; i < run.count; i += Lanes) {
        const int n = run.count - i < Lanes ? run.count - i : Lanes;
        TransformLanes(t, run.vertices + 3 * i, run.normals != nullptr ? run.normals + 3 * i : nullptr, n,
                       run.base + i);
    }
}

}  // namespace engine3d

ENGINE_AVX512_END

#endif  // ENGINE_WIDE_INSTRUCTIONS
