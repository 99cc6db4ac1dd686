#include "effects/floor.h"

#include <cstring>

#include "effects/byte_vectors.h"
#include "effects/floor_row_table.h"
#include "platform/program_data.h"
#include "surfaces/background_buffer.h"
#include "surfaces/sine_table.h"
#include "surfaces/texture.h"

namespace effects {

PROGRAM_STATE uint16_t FloorAngle;
PROGRAM_STATE FloorPoint FloorPosition;

namespace {

constexpr int CentreColumn = surfaces::PictureWidth / 2;  // 80

// 8.8 texture coordinates that wrap at 65,536.
struct TexelStep {
    uint16_t u;
    uint16_t v;
};

// The upper 32 bits of the signed 64-bit product.
int32_t HighProduct(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * b) >> 32); }

// (a + b + 127) >> 8 with 32-bit wrapping sums and an arithmetic shift,
// then taken as a 16-bit value.
uint16_t RoundedToTexels(int32_t a, int32_t b) {
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) + 127u);
    return static_cast<uint16_t>(sum >> 8);
}

// A coordinate pair as the plain loop steps it: u in the upper half of a
// 32-bit word, where it wraps as the word does and its whole texels are one
// shift away; v as it is, its bits 8..15 unaffected by what carries past bit
// 15. Both step with one 32-bit addition each.
struct TexelWalk {
    uint32_t u;
    uint32_t v;
};

uint32_t WalkU(uint16_t u) { return uint32_t{u} << 16; }

// Added, not or-ed, so that the two parts fold into the address.
uint8_t TexelAt(TexelWalk at) { return surfaces::Texture[(at.v & 0xFF00) + (at.u >> 24)]; }

// Two additions per pixel; pixels are produced in pairs and stored two at a
// time: columns 80..159 from the centre rightwards, then 79 down to 0, each
// step subtracting.
void DrawRowInPairs(uint8_t* row, TexelStep start, TexelStep step) {
    const uint32_t du = WalkU(step.u), dv = step.v;
    TexelWalk at{WalkU(start.u), start.v};
    for (int column = CentreColumn; column < surfaces::PictureWidth; column += 2) {
        uint8_t pair[2];
        pair[0] = TexelAt(at);
        at = TexelWalk{at.u + du, at.v + dv};
        pair[1] = TexelAt(at);
        at = TexelWalk{at.u + du, at.v + dv};
        std::memcpy(&row[column], pair, 2);
    }
    at = TexelWalk{WalkU(start.u), start.v};
    for (int column = CentreColumn - 1; column > 0; column -= 2) {
        uint8_t pair[2];
        at = TexelWalk{at.u - du, at.v - dv};
        pair[1] = TexelAt(at);
        at = TexelWalk{at.u - du, at.v - dv};
        pair[0] = TexelAt(at);
        std::memcpy(&row[column - 1], pair, 2);
    }
}

// Eight columns at a time, from the left: their coordinates in 16-bit
// lanes, which wrap as the coordinates do, and their texel addresses
// computed together. The result is the same: column c lies c - 80 steps
// from the centre.
constexpr int LaneCount = 8;
constexpr Words8 LaneColumns = {0, 1, 2, 3, 4, 5, 6, 7};

void DrawRowInVectors(uint8_t* row, TexelStep start, TexelStep step) {
    const Words8 first = LaneColumns - static_cast<uint16_t>(CentreColumn);
    Words8 u = first * step.u + start.u;
    Words8 v = first * step.v + start.v;
    const auto strideU = static_cast<uint16_t>(LaneCount * step.u);
    const auto strideV = static_cast<uint16_t>(LaneCount * step.v);
    for (int column = 0; column < surfaces::PictureWidth; column += LaneCount) {
        const Words8 address = (v & 0xFF00) | (u >> 8);
        // Taking words out of the vector is cheaper than taking lanes: the
        // even columns' addresses lie in the two 32-bit halves of one word,
        // the odd ones' in the other's.
        const Longs4 pairs = reinterpret_cast<Longs4>(address);
        const Quads2 even = reinterpret_cast<Quads2>(pairs & 0xFFFF);
        const Quads2 odd = reinterpret_cast<Quads2>(pairs >> 16);
        // Stored a byte at a time through volatile: the compiler would
        // otherwise join the bytes into one word with a chain of shifts,
        // which costs more than the stores.
        volatile uint8_t* out = &row[column];
        out[0] = surfaces::Texture[static_cast<uint32_t>(even[0])];
        out[1] = surfaces::Texture[static_cast<uint32_t>(odd[0])];
        out[2] = surfaces::Texture[even[0] >> 32];
        out[3] = surfaces::Texture[odd[0] >> 32];
        out[4] = surfaces::Texture[static_cast<uint32_t>(even[1])];
        out[5] = surfaces::Texture[static_cast<uint32_t>(odd[1])];
        out[6] = surfaces::Texture[even[1] >> 32];
        out[7] = surfaces::Texture[odd[1] >> 32];
        u += strideU;
        v += strideV;
    }
}

static_assert(surfaces::PictureWidth % LaneCount == 0);

using RowDrawer = void (*)(uint8_t* row, TexelStep start, TexelStep step);

// Per row, the multiplications that place its centre and its step.
void DrawFloorRows(RowDrawer drawRow) {
    const int index = (FloorAngle >> 2) & (surfaces::SineTableSize - 1);
    const int32_t cosine = surfaces::SineTable[index];
    const int32_t minusSine = surfaces::SineTable[(index + 512) & (surfaces::SineTableSize - 1)];

    for (int r = 0; r < surfaces::PictureHeight; ++r) {
        const int32_t d = FloorRowTable[r];
        const int32_t p = HighProduct(d, minusSine);
        const int32_t q = HighProduct(d, cosine);
        const TexelStep start{RoundedToTexels(static_cast<int32_t>(static_cast<uint32_t>(p) << 8), FloorPosition.x),
                              RoundedToTexels(static_cast<int32_t>(static_cast<uint32_t>(q) << 8), FloorPosition.y)};
        const TexelStep step{RoundedToTexels(-q, 0), RoundedToTexels(p, 0)};
        drawRow(&surfaces::BackgroundBuffer[r * surfaces::PictureWidth], start, step);
    }
}

}  // namespace

void DrawFloorInPairs() { DrawFloorRows(DrawRowInPairs); }

void DrawFloorInVectors() { DrawFloorRows(DrawRowInVectors); }

void DrawFloor() {
    if (EFFECTS_WIDE_VECTORS) {
        DrawFloorInVectors();
    } else {
        DrawFloorInPairs();
    }
}

}  // namespace effects
