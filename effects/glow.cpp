#include "effects/glow.h"

#include "assets/glows/glow_sprite_table.h"
#include "display/rgb_buffer.h"

namespace effects {

namespace {

constexpr int GlowExtent = 2 * assets::GlowSpriteRows;  // 64 rows and columns
constexpr int GlowHalf = GlowExtent / 2;

// What a glow of intensity s adds to one component: its ramp plus s itself.
struct GlowLift {
    uint8_t red[assets::GlowIntensityLevels];
    uint8_t green[assets::GlowIntensityLevels];
    uint8_t blue[assets::GlowIntensityLevels];
};

uint8_t RampLevel(int intensity, uint16_t step) {
    return static_cast<uint8_t>(static_cast<uint16_t>(intensity * step) >> 8);
}

GlowLift BuildLift(const GlowSteps& steps) {
    GlowLift lift;
    for (int s = 0; s < assets::GlowIntensityLevels; ++s) {
        lift.red[s] = static_cast<uint8_t>(RampLevel(s, steps.red) + s);
        lift.green[s] = static_cast<uint8_t>(RampLevel(s, steps.green) + s);
        lift.blue[s] = static_cast<uint8_t>(RampLevel(s, steps.blue) + s);
    }
    return lift;
}

uint8_t Saturated(int value) {
    return static_cast<uint8_t>(value < 63 ? value : 63);
}

// The rows and columns of the glow that land on the picture.
struct GlowClip {
    int firstRow, endRow;
    int firstColumn, endColumn;
};

constexpr int Max(int a, int b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }

GlowClip ClipGlow(int left, int top) {
    return GlowClip{Max(0, -top), Min(GlowExtent, display::PictureHeight - top),
                    Max(0, -left), Min(GlowExtent, display::PictureWidth - left)};
}

}  // namespace

void DrawGlow(int16_t x, int16_t y, int16_t size, const GlowSteps& steps) {
    if (size < 0) return;
    const int sprite = Min(size, assets::GlowSpriteCount - 1);
    const int left = x - GlowHalf;
    const int top = y - GlowHalf;
    if (top < -(GlowExtent - 1) || top >= display::PictureHeight) return;
    if (left < -(GlowExtent - 1) || left >= display::PictureWidth) return;

    const GlowLift lift = BuildLift(steps);
    const GlowClip clip = ClipGlow(left, top);
    const uint8_t* spriteBase = &assets::GlowSpriteTable[sprite * assets::GlowSpriteBytes];
    for (int g = clip.firstRow; g < clip.endRow; ++g) {
        // The lower half of the glow is the upper half mirrored.
        const int spriteRow = g < assets::GlowSpriteRows ? g : GlowExtent - 1 - g;
        const uint8_t* intensities = &spriteBase[spriteRow * assets::GlowSpriteWidth];
        // Intensity 0 adds nothing to components that are at most 63, so
        // the columns of 0 at either end of the row are skipped.
        int first = clip.firstColumn, end = clip.endColumn;
        while (first < end && intensities[first] == 0) ++first;
        while (end > first && intensities[end - 1] == 0) --end;
        uint8_t* pixel = &display::RgbBuffer[(top + g) * display::RgbRowBytes + (left + first) * 3];
        for (int h = first; h < end; ++h, pixel += 3) {
            const uint8_t s = intensities[h];
            pixel[0] = Saturated(pixel[0] + lift.red[s]);
            pixel[1] = Saturated(pixel[1] + lift.green[s]);
            pixel[2] = Saturated(pixel[2] + lift.blue[s]);
        }
    }
}

}  // namespace effects
