#include "effects/glow.h"

#include <cstring>

#include "assets/glows/glow_sprite_table.h"
#include "effects/byte_vectors.h"
#include "effects/glow_permutes.h"
#include "effects/pixel_words.h"
#include "platform/program_data.h"
#include "surfaces/rgb_buffer.h"

namespace effects {

namespace {

constexpr int GlowExtent = 2 * assets::GlowSpriteRows;  // 64 rows and columns
constexpr int GlowHalf = GlowExtent / 2;
constexpr int ComponentLimit = 63;

int Saturated(int value) { return value < ComponentLimit ? value : ComponentLimit; }

// What intensity s adds to each component: its ramp plus s itself. Limited
// to 63, since a component plus 63 already saturates. Kept as a pixel word:
// red, green, blue, 0.
struct GlowLift {
    uint32_t words[assets::GlowIntensityLevels];
};

int LiftLevel(int intensity, uint16_t step) {
    const int ramp = static_cast<uint16_t>(intensity * step) >> 8;
    return Saturated(ramp + intensity);
}

// The lifts as pieces for the vector way, built with them.
PROGRAM_STATE PixelPieces<assets::GlowIntensityLevels> LiftPieces;

GlowLift BuildLift(const GlowSteps& steps) {
    GlowLift lift;
    for (int s = 0; s < assets::GlowIntensityLevels; ++s) {
        lift.words[s] = static_cast<uint32_t>(LiftLevel(s, steps.red) | LiftLevel(s, steps.green) << 8 |
                                              LiftLevel(s, steps.blue) << 16);
    }
    return lift;
}

constexpr int Max(int a, int b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }

// The columns [first, end) of a glow row, or of the glow.
struct ColumnRun {
    int first, end;
};

// The rows and columns of the glow that land on the picture.
struct GlowClip {
    int firstRow, endRow;
    ColumnRun columns;
};

GlowClip ClipGlow(int left, int top) {
    return GlowClip{Max(0, -top),
                    Min(GlowExtent, surfaces::PictureHeight - top),
                    {Max(0, -left), Min(GlowExtent, surfaces::PictureWidth - left)}};
}

// Intensity 0 adds nothing to components that are at most 63, so the
// columns of 0 at either end of a sprite row are left out. The row is
// scanned a word at a time, then the word's bytes.
constexpr int ScanBytes = 4;
constexpr int ScanWords = assets::GlowSpriteWidth / ScanBytes;

uint32_t ScanWord(const uint8_t* intensities, int w) {
    uint32_t word;
    std::memcpy(&word, &intensities[w * ScanBytes], ScanBytes);
    return word;
}

ColumnRun LitColumns(const uint8_t* intensities, ColumnRun clip) {
    int first = 0;
    while (first < ScanWords && ScanWord(intensities, first) == 0) ++first;
    if (first == ScanWords) return ColumnRun{0, 0};
    int last = ScanWords - 1;
    while (ScanWord(intensities, last) == 0) --last;
    ColumnRun run{first * ScanBytes, (last + 1) * ScanBytes};
    while (intensities[run.first] == 0) ++run.first;
    while (intensities[run.end - 1] == 0) --run.end;
    return ColumnRun{Max(run.first, clip.first), Min(run.end, clip.end)};
}

// The columns drawn in groups of sixteen pixels: the run widened to whole
// groups where the glow's columns on the picture allow it (the extra pixels
// take their own intensities, so they come out as the glow defines them),
// otherwise the run's whole groups from its start; the rest of the run is
// drawn pixel by pixel.
ColumnRun GroupedColumns(ColumnRun run, ColumnRun clip) {
    if (!EFFECTS_WIDE_VECTORS) return ColumnRun{run.first, run.first};
    const int width = run.end - run.first;
    const int widened = (width + PackedPixels - 1) / PackedPixels * PackedPixels;
    if (widened <= clip.end - clip.first) {
        const int first = Min(run.first, clip.end - widened);
        return ColumnRun{first, first + widened};
    }
    return ColumnRun{run.first, run.first + width / PackedPixels * PackedPixels};
}

// min(63, component + lift) for sixteen pixels; the first minimum keeps the
// sum within a byte.
Bytes16 AddLifts(Bytes16 pixels, Bytes16 lifts) {
    const Bytes16 limit = Bytes16{} + ComponentLimit;
    return MinBytes(MinBytes(pixels, limit) + lifts, limit);
}

void AddLiftsAt(uint8_t* pixels, Bytes16 lifts) { StoreVector(pixels, AddLifts(LoadVector<Bytes16>(pixels), lifts)); }

void AddLiftGroup(uint8_t* pixels, const PixelVectors& lifts) {
    AddLiftsAt(pixels, lifts.part[0]);
    AddLiftsAt(pixels + VectorBytes, lifts.part[1]);
    AddLiftsAt(pixels + 2 * VectorBytes, lifts.part[2]);
}

void AddLiftPixel(uint8_t* pixel, uint32_t lift) {
    for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>(Saturated(pixel[k] + ((lift >> (8 * k)) & 0xFF)));
}

// The same for the three components at once, in the little-endian word that
// holds them and the next pixel's red: with components and lifts in 0..63 no
// sum carries out of its byte, and bit 6 marks the sums that saturate. The
// fourth byte goes back as it was.
constexpr bool LittleEndianWords = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

uint32_t AddLiftWord(uint32_t pixel, uint32_t lift) {
    const uint32_t sum = pixel + lift;
    const uint32_t over = sum & 0x00404040u;
    return (sum | (over - (over >> 6))) & 0xFF3F3F3Fu;
}

void AddLiftPixelWord(uint8_t* pixel, uint32_t lift) {
    uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    word = AddLiftWord(word, lift);
    std::memcpy(pixel, &word, sizeof word);
}

// The picture rows that show one sprite row (its glow row and the mirrored
// one), as RgbBuffer offsets of glow column 0, which may lie left of the
// picture: only columns within the clip are written.
struct RowTargets {
    int offsets[2];
    int count;
};

void DrawSpriteRow(const uint8_t* intensities, ColumnRun run, ColumnRun clip, const GlowLift& lift,
                   const RowTargets& targets) {
    const ColumnRun grouped = GroupedColumns(run, clip);
    for (int h = grouped.first; h < grouped.end; h += PackedPixels) {
        const PixelVectors lifts = PackSixteen(LiftPieces, &intensities[h]);
        AddLiftGroup(&surfaces::RgbBuffer[targets.offsets[0] + 3 * h], lifts);
        if (targets.count == 2) AddLiftGroup(&surfaces::RgbBuffer[targets.offsets[1] + 3 * h], lifts);
    }
    // Pixel by pixel, one target row after the other; a word at a time
    // while the word's fourth byte still lies in the buffer.
    for (int t = 0; t < targets.count; ++t) {
        const int offset = targets.offsets[t];
        const int wordEnd = LittleEndianWords ? Min(run.end, (surfaces::RgbBufferBytes - 1 - offset) / 3) : 0;
        int h = grouped.end;
        for (uint8_t* pixel = &surfaces::RgbBuffer[offset + 3 * h]; h < wordEnd; ++h, pixel += 3) {
            AddLiftPixelWord(pixel, lift.words[intensities[h]]);
        }
        for (; h < run.end; ++h) AddLiftPixel(&surfaces::RgbBuffer[offset + 3 * h], lift.words[intensities[h]]);
    }
}

}  // namespace

void DrawGlow(int16_t x, int16_t y, int16_t size, const GlowSteps& steps) {
    if (size < 0) return;
    const int sprite = Min(size, assets::GlowSpriteCount - 1);
    const int left = x - GlowHalf;
    const int top = y - GlowHalf;
    if (top < -(GlowExtent - 1) || top >= surfaces::PictureHeight) return;
    if (left < -(GlowExtent - 1) || left >= surfaces::PictureWidth) return;

    const GlowLift lift = BuildLift(steps);
#if PROCESSOR_MAY_HAVE_AVX512
    const bool byPermutes = MachineHasBytePermutes();
#else
    constexpr bool byPermutes = false;
#endif
    if (EFFECTS_WIDE_VECTORS && !byPermutes) {
        BuildPieces(LiftPieces, [&lift](int s) { return uint64_t{lift.words[s]}; });
    }
    const GlowClip clip = ClipGlow(left, top);
    const uint8_t* spriteBase = &assets::GlowSpriteTable[sprite * assets::GlowSpriteBytes];
    // Glow row g and glow row 63 - g both show sprite row g: its lifts are
    // built once for both.
    for (int g = 0; g < assets::GlowSpriteRows; ++g) {
        RowTargets targets{{0, 0}, 0};
        const int glowRows[2] = {g, GlowExtent - 1 - g};
        for (const int glowRow : glowRows) {
            if (glowRow < clip.firstRow || glowRow >= clip.endRow) continue;
            targets.offsets[targets.count++] = (top + glowRow) * surfaces::RgbRowBytes + left * 3;
        }
        if (targets.count == 0) continue;
        const uint8_t* intensities = &spriteBase[g * assets::GlowSpriteWidth];
#if PROCESSOR_MAY_HAVE_AVX512
        if (byPermutes) {
            AddSpriteRowByPermutes(intensities, clip.columns.first, clip.columns.end, lift.words, targets.offsets,
                                   targets.count);
            continue;
        }
#endif
        const ColumnRun run = LitColumns(intensities, clip.columns);
        if (run.first < run.end) DrawSpriteRow(intensities, run, clip.columns, lift, targets);
    }
}

}  // namespace effects
