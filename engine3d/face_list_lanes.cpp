#include "engine3d/face_list.h"

#include "engine3d/face_list_records.h"

#if ENGINE_FACE_LANES

#include <cstring>

#include "engine3d/mesh_block.h"
#include "engine3d/object_table.h"

namespace engine3d {

namespace {

// The records of two faces' corner (1 to 3, as the face words), one per
// 64-bit half, from their frame vertex numbers in 16-bit lanes.
template <int Corner>
__m128i CornerPair(__m128i vertices) {
    const auto g0 = static_cast<unsigned>(_mm_extract_epi16(vertices, Corner));
    const auto g1 = static_cast<unsigned>(_mm_extract_epi16(vertices, Corner + 4));
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&VertexRecord[g0]));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(&VertexRecord[g1])));
}

// The listing's settings for one object, in lanes.
struct LaneRule {
    __m128i indexLimit;  // vertex indices at or beyond it were not projected
    __m128i base;        // the VertexBase
    __m128i recordBase;  // 4 x the VertexBase
    __m128i material;    // the material base
};

// Two faces, one per 64-bit half of records: each its face record's three
// words, then its DepthSum. signs has the sign of the first face's cross
// product in bit 0, the second's in bit 2; projected has bits 2..7 set for
// a first face whose three vertices were projected, bits 10..15 for the
// second.
struct FacePair {
    __m128i records;
    int signs;
    int projected;
};

constexpr int FirstProjected = 0xFC, SecondProjected = 0xFC00;

FacePair ShapePair(const uint16_t* faceWords, const LaneRule& rule) {
    // Per face: material, then three references (vertex index x 4).
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(faceWords));
    const __m128i indices = _mm_srli_epi16(words, 2);
    const __m128i projected = _mm_cmplt_epi16(indices, rule.indexLimit);
    // Faces left out are gathered from vertex 0, whatever it holds.
    const __m128i vertices = _mm_and_si128(_mm_add_epi16(indices, rule.base), projected);
    const __m128i a = CornerPair<1>(vertices), b = CornerPair<2>(vertices), c = CornerPair<3>(vertices);

    // The cross product of the screen edges, every step wrapping at 16 bits
    // as in the plain listing: dx1 x dy2 in word 0, dy1 x dx2 in word 1.
    const __m128i ab = _mm_sub_epi16(b, a), ac = _mm_sub_epi16(c, a);
    const __m128i acSwapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ac, 0xB1), 0xB1);
    const __m128i products = _mm_mullo_epi16(ab, acSwapped);
    const __m128i cross = _mm_sub_epi16(products, _mm_srli_epi32(products, 16));
    const int signs = _mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(cross, 16)));

    // The references moved down a word: frame vertex number x 4, the third
    // with the material slot; the DepthSum moved up into the top word.
    const __m128i references = _mm_add_epi16(
        _mm_and_si128(_mm_srli_epi64(words, 16), _mm_set1_epi16(static_cast<short>(0xFFFC))), rule.recordBase);
    const __m128i slot =
        _mm_and_si128(_mm_slli_epi64(_mm_add_epi16(words, rule.material), 32), _mm_set_epi16(0, 3, 0, 0, 0, 3, 0, 0));
    const __m128i depthSum = _mm_slli_epi64(_mm_add_epi16(_mm_add_epi16(a, b), c), 16);
    const __m128i topWord = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i records =
        _mm_or_si128(_mm_andnot_si128(topWord, _mm_or_si128(references, slot)), _mm_and_si128(topWord, depthSum));
    return FacePair{records, signs, _mm_movemask_epi8(projected)};
}

}  // namespace

void ListObjectFacesInLanes(const uint16_t* mesh) {
    const auto [base, vertexCount, indexLimit, faceCount, faces] = BeginObjectListing(mesh);
    const LaneRule rule{_mm_set1_epi16(static_cast<short>(indexLimit)), _mm_set1_epi16(static_cast<short>(base)),
                        _mm_set1_epi16(static_cast<short>(base * 4)),
                        _mm_set1_epi16(static_cast<short>(CurrentMaterialBase))};
    // Sign bits set for a listed face: for cull sense 0 the face is listed
    // when its cross product is 0 or more.
    const int flip = CurrentCullSense == 0 ? 0x5 : 0;

    int count = FaceCount;
    for (int j = 0; j < faceCount && count < MaxListedFaces; j += 2) {
        // The last face alone is paired with one that is never projected.
        uint16_t last[8];
        const uint16_t* pair = &faces[4 * j];
        if (j + 1 == faceCount) {
            std::memcpy(last, pair, 8);
            std::memset(&last[4], 0xFF, 8);
            pair = last;
        }
        const FacePair p = ShapePair(pair, rule);
        const int listed = p.signs ^ flip;
        uint64_t records[2];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(records), p.records);
        // As one by one: every face tested goes to the next free slot, and
        // the count moves on when it is listed.
        if ((p.projected & FirstProjected) == FirstProjected) {
            WriteFace(records[0], count);
            count += listed & 1;
        }
        if (count < MaxListedFaces && (p.projected & SecondProjected) == SecondProjected) {
            WriteFace(records[1], count);
            count += (listed >> 2) & 1;
        }
    }
    FaceCount = static_cast<uint16_t>(count);
    VertexBase = static_cast<uint16_t>(base + vertexCount);
}

}  // namespace engine3d

#endif  // ENGINE_FACE_LANES
