#include "effects/floor.h"

#include <cstring>

#include "effects/background_buffer.h"
#include "effects/floor_row_table.h"
#include "effects/sine_table.h"
#include "effects/texture.h"
#include "platform/program_data.h"

namespace effects {

PROGRAM_STATE uint16_t FloorAngle;
PROGRAM_STATE FloorPoint FloorPosition;

namespace {

constexpr int CentreColumn = display::PictureWidth / 2;  // 80

// 8.8 texture coordinates that wrap at 65,536.
struct TexelStep {
    uint16_t u;
    uint16_t v;
};

uint8_t TexelAt(TexelStep at) {
    return Texture[(at.v & 0xFF00) | (at.u >> 8)];
}

// The upper 32 bits of the signed 64-bit product.
int32_t HighProduct(int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t{a} * b) >> 32);
}

// (a + b + 127) >> 8 with 32-bit wrapping sums and an arithmetic shift,
// then taken as a 16-bit value.
uint16_t RoundedToTexels(int32_t a, int32_t b) {
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) + 127u);
    return static_cast<uint16_t>(sum >> 8);
}

// Pixels are produced in pairs and stored two at a time.
void DrawRowRightHalf(uint8_t* row, TexelStep at, TexelStep step) {
    for (int column = CentreColumn; column < display::PictureWidth; column += 2) {
        uint8_t pair[2];
        pair[0] = TexelAt(at);
        at = TexelStep{static_cast<uint16_t>(at.u + step.u), static_cast<uint16_t>(at.v + step.v)};
        pair[1] = TexelAt(at);
        at = TexelStep{static_cast<uint16_t>(at.u + step.u), static_cast<uint16_t>(at.v + step.v)};
        std::memcpy(&row[column], pair, 2);
    }
}

// From the centre leftwards: columns 79 down to 0, each step subtracting.
void DrawRowLeftHalf(uint8_t* row, TexelStep at, TexelStep step) {
    for (int column = CentreColumn - 1; column > 0; column -= 2) {
        uint8_t pair[2];
        at = TexelStep{static_cast<uint16_t>(at.u - step.u), static_cast<uint16_t>(at.v - step.v)};
        pair[1] = TexelAt(at);
        at = TexelStep{static_cast<uint16_t>(at.u - step.u), static_cast<uint16_t>(at.v - step.v)};
        pair[0] = TexelAt(at);
        std::memcpy(&row[column - 1], pair, 2);
    }
}

}  // namespace

void DrawFloor() {
    const int index = (FloorAngle >> 2) & (SineTableSize - 1);
    const int32_t cosine = SineTable[index];
    const int32_t minusSine = SineTable[(index + 512) & (SineTableSize - 1)];

    for (int r = 0; r < display::PictureHeight; ++r) {
        const int32_t d = FloorRowTable[r];
        const int32_t p = HighProduct(d, minusSine);
        const int32_t q = HighProduct(d, cosine);
        const TexelStep start{
            RoundedToTexels(static_cast<int32_t>(static_cast<uint32_t>(p) << 8), FloorPosition.x),
            RoundedToTexels(static_cast<int32_t>(static_cast<uint32_t>(q) << 8), FloorPosition.y)};
        const TexelStep step{RoundedToTexels(-q, 0), RoundedToTexels(p, 0)};

        uint8_t* row = &BackgroundBuffer[r * display::PictureWidth];
        DrawRowRightHalf(row, start, step);
        DrawRowLeftHalf(row, start, step);
    }
}

}  // namespace effects
