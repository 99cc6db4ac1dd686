#include "engine3d/face_list.h"

#include "engine3d/face_list_records.h"
#include "engine3d/wide_instructions.h"

#if ENGINE_WIDE_INSTRUCTIONS

#include <immintrin.h>

#include "engine3d/mesh_block.h"
#include "engine3d/object_table.h"

ENGINE_AVX512_BEGIN

namespace engine3d {

namespace {

constexpr int Lanes = 8;

// The listing's settings for one object, in lanes.
struct EightRule {
    __m512i indexLimit;  // vertex indices at or beyond it were not projected
    __m512i base;        // the VertexBase
    __m512i recordBase;  // 4 x the VertexBase
    __m512i material;    // the material base
    __mmask8 flip;       // every lane for cull sense 0: a cross product of 0 or more lists the face
};

// Eight faces, one per 64-bit lane of records, as in the listing in lanes:
// each its face record's three words, then its DepthSum. tested has a bit
// for each face whose three vertices were projected, listed for each of
// those that is turned to the viewer.
struct EightFaces {
    __m512i records;
    __mmask8 tested;
    __mmask8 listed;
};

// Bit 4 i + 1 of a word mask for each face i whose words 1, 2 and 3 are set.
__mmask8 AllThreeReferences(__mmask32 words) {
    const uint32_t m = _cvtmask32_u32(words);
    return static_cast<__mmask8>(_pext_u32(m & (m >> 1) & (m >> 2), 0x22222222u));
}

// The vertex records of one corner (1 to 3, as the face words).
__m512i Corner(__m512i vertices, int corner) {
    const __m512i index =
        _mm512_and_si512(_mm512_maskz_srli_epi64(All8, vertices, 16 * corner), _mm512_set1_epi64(0xFFFF));
    return _mm512_mask_i64gather_epi64(_mm512_setzero_si512(), All8, index, VertexRecord, 8);
}

EightFaces ShapeEight(const uint16_t* faceWords, __mmask8 present, const EightRule& rule) {
    // Per face: material, then three references (vertex index x 4).
    const __m512i words = _mm512_maskz_loadu_epi64(present, faceWords);
    const __m512i indices = _mm512_srli_epi16(words, 2);
    const __mmask32 projected = _mm512_cmplt_epi16_mask(indices, rule.indexLimit);
    // Faces left out are gathered from vertex 0, whatever it holds.
    const __m512i vertices = _mm512_maskz_add_epi16(projected, indices, rule.base);
    const __m512i a = Corner(vertices, 1), b = Corner(vertices, 2), c = Corner(vertices, 3);

    // The cross product of the screen edges, every step wrapping at 16 bits:
    // dx1 x dy2 in word 0, dy1 x dx2 in word 1.
    const __m512i ab = _mm512_sub_epi16(b, a), ac = _mm512_sub_epi16(c, a);
    const __m512i products = _mm512_mullo_epi16(ab, _mm512_maskz_rol_epi32(All16, ac, 16));
    const __m512i cross = _mm512_sub_epi16(products, _mm512_maskz_srli_epi32(All16, products, 16));
    const __mmask8 negative = _mm512_test_epi64_mask(cross, _mm512_set1_epi64(0x8000));

    // The references moved down a word: frame vertex number x 4, the third
    // with the material slot; the DepthSum in the top word.
    const __m512i references = _mm512_add_epi16(
        _mm512_and_si512(_mm512_maskz_srli_epi64(All8, words, 16), _mm512_set1_epi16(static_cast<short>(0xFFFC))),
        rule.recordBase);
    const __m512i slot = _mm512_and_si512(_mm512_maskz_slli_epi64(All8, _mm512_add_epi16(words, rule.material), 32),
                                          _mm512_set1_epi64(int64_t{3} << 32));
    const __m512i depthSum = _mm512_maskz_slli_epi64(All8, _mm512_add_epi16(_mm512_add_epi16(a, b), c), 16);
    const __m512i records =
        _mm512_mask_blend_epi16(_cvtu32_mask32(0x88888888u), _mm512_or_si512(references, slot), depthSum);
    const __mmask8 tested = present & AllThreeReferences(projected);
    return EightFaces{records, tested, static_cast<__mmask8>(tested & (negative ^ rule.flip))};
}

// The last face tested when it is not listed: as one by one, it was
// written to the slot after the listed ones.
__mmask8 TrailingFace(const EightFaces& f) {
    const uint32_t tested = f.tested;
    const uint32_t last = tested == 0 ? 0 : 0x80000000u >> __builtin_clz(tested);
    return static_cast<__mmask8>(last & ~static_cast<uint32_t>(f.listed));
}

__mmask32 FirstWords(int n) { return _cvtu32_mask32(n >= 32 ? ~0u : (1u << n) - 1); }

// The listed faces, and the trailing one, to slots count onward at once.
void WriteEight(const EightFaces& f, int count) {
    const __mmask8 written = f.listed | TrailingFace(f);
    const int n = __builtin_popcount(written);
    const __m512i kept = _mm512_maskz_compress_epi64(written, f.records);
    alignas(64) static constexpr uint16_t ThreeWords[32] = {
        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30, 0, 0, 0, 0, 0, 0, 0, 0};
    const __m512i faceRecords = _mm512_permutexvar_epi16(_mm512_load_si512(ThreeWords), kept);
    _mm512_mask_storeu_epi16(&FaceRecords[count][0], FirstWords(3 * n), faceRecords);
    const __m256i depthSums = _mm512_maskz_cvtepi64_epi32(All8, _mm512_maskz_srli_epi64(All8, kept, 32));
    const __m256i slots = _mm256_add_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i entries =
        _mm256_or_si256(_mm256_and_si256(depthSums, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u))), slots);
    _mm256_mask_storeu_epi32(&FaceList[count], static_cast<__mmask8>((1u << n) - 1), entries);
}

// One face after another, stopping where the list is full.
int WriteOneByOne(const EightFaces& f, int count) {
    alignas(64) uint64_t records[Lanes];
    _mm512_store_si512(records, f.records);
    for (int i = 0; i < Lanes && count < MaxListedFaces; ++i) {
        if ((f.tested >> i & 1) == 0) continue;
        WriteFace(records[i], count);
        count += f.listed >> i & 1;
    }
    return count;
}

}  // namespace

void ListObjectFacesInEight(const uint16_t* mesh) {
    const auto [base, vertexCount, indexLimit, faceCount, faces] = BeginObjectListing(mesh);
    const EightRule rule{_mm512_set1_epi16(static_cast<short>(indexLimit)), _mm512_set1_epi16(static_cast<short>(base)),
                         _mm512_set1_epi16(static_cast<short>(base * 4)),
                         _mm512_set1_epi16(static_cast<short>(CurrentMaterialBase)),
                         static_cast<__mmask8>(CurrentCullSense == 0 ? 0xFF : 0)};

    int count = FaceCount;
    for (int j = 0; j < faceCount && count < MaxListedFaces; j += Lanes) {
        const int left = faceCount - j;
        const auto present = static_cast<__mmask8>(left >= Lanes ? 0xFF : (1u << left) - 1);
        const EightFaces f = ShapeEight(&faces[4 * j], present, rule);
        const int listed = __builtin_popcount(f.listed);
        // The list filling up within these eight stops the listing at the
        // face that fills it.
        if (count + listed < MaxListedFaces) {
            WriteEight(f, count);
            count += listed;
        } else {
            count = WriteOneByOne(f, count);
        }
    }
    FaceCount = static_cast<uint16_t>(count);
    VertexBase = static_cast<uint16_t>(base + vertexCount);
}

}  // namespace engine3d

ENGINE_AVX512_END

#endif  // ENGINE_WIDE_INSTRUCTIONS
