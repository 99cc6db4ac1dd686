/*
 * Turns a frame of palette indices into 6-bit levels or straight into packed pixels, with either
 * one row per scanline or one row per three scanlines summed by component. Both mixed forms walk
 * the frame through ForEachMixedSum, which adds packed DAC colours and leaves the saturating to
 * its callers. The pixel forms build their tables first, so that each pixel costs only lookups.
 * Nothing is kept between calls except the storage the caller passes in.
 */
#include "host/view/screen_levels.h"

#include <algorithm>

#include "host/view/dac_colour.h"
#include "host/view/mixed_pixels_permutes.h"

namespace host {

namespace {

constexpr int InterleavedLines = 400;
constexpr int LinesPerRow = 3;  // red, green, blue

// Old contents survive a resize to the same size, so the caller has to write every level.
void Resize(ScreenLevels& out, int width, int height) {
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
}

// Each colour's three levels in fields of ten bits: three lines add up
// without carrying into each other.
constexpr int FieldBits = 10;
// A component's sum is at most 3 * 63 = 189, well below the 1023 a field can hold.
constexpr uint32_t FieldMask = (1u << FieldBits) - 1;

void PackDac(const pc::DisplayFrame& frame, uint32_t (&packed)[256]) {
    for (int i = 0; i < 256; ++i) {
        packed[i] = 0;
        // Red lands in the lowest field: levels 63, 1, 0 pack to 63 + (1 << 10) = 1087.
        for (int c = 0; c < 3; ++c) packed[i] |= uint32_t{frame.dac[i * 3 + c] & (DacLevels - 1u)} << (FieldBits * c);
    }
}

// Calls put(sum) for each mixed pixel in order, `sum` holding the three
// lines' summed levels in its fields.
template <typename Put>
void ForEachMixedSum(const pc::DisplayFrame& frame, Put put) {
    uint32_t packed[256];
    PackDac(frame, packed);
    const size_t w = static_cast<size_t>(frame.width);
    const int rows = frame.height / LinesPerRow;
    for (int row = 0; row < rows; ++row) {
        const uint8_t* first = &frame.pixels[static_cast<size_t>(row) * LinesPerRow * w];
        const uint8_t* second = first + w;
        const uint8_t* third = second + w;
        for (size_t x = 0; x < w; ++x) put(packed[first[x]] + packed[second[x]] + packed[third[x]]);
    }
}

}  // namespace

bool HasInterleavedRows(const pc::DisplayFrame& frame) {
    return !frame.textMode && frame.height == InterleavedLines && frame.lineRepeat == 1;
}

void ScanlineLevels(const pc::DisplayFrame& frame, ScreenLevels& out) {
    Resize(out, frame.width, frame.height);
    uint8_t* level = out.rgb.data();
    for (const uint8_t index : frame.pixels) {
        // The buffer is sized from width and height but the loop runs over the pixels, so a frame
        // must hold no more than width * height of them.
        for (int c = 0; c < 3; ++c) *level++ = frame.dac[index * 3 + c] & (DacLevels - 1);
    }
}

void MixedLevels(const pc::DisplayFrame& frame, ScreenLevels& out) {
    Resize(out, frame.width, frame.height / LinesPerRow);
    uint8_t* level = out.rgb.data();
    ForEachMixedSum(frame, [&](uint32_t sum) {
        // Lines of 42, 42 and 0 sum to 84 and become 63; 21, 21 and 0 stay 42.
        for (int c = 0; c < 3; ++c) {
            *level++ = static_cast<uint8_t>(std::min<uint32_t>(sum >> (FieldBits * c) & FieldMask, DacLevels - 1));
        }
    });
}

// Per component a table from the three lines' sum to its part of the pixel,
// saturated and scaled.
void MixedPixels(const pc::DisplayFrame& frame, const PixelLayout& layout, ViewImage& out) {
    // The tables are indexed by the unsaturated sum, 0 to 189, so the clamp is paid once per entry
    // and not per pixel.
    constexpr uint32_t LargestSum = 3 * (DacLevels - 1);
    uint32_t red[LargestSum + 1], green[LargestSum + 1], blue[LargestSum + 1];
    for (uint32_t s = 0; s <= LargestSum; ++s) {
        const uint8_t c = ScaleDacComponent(static_cast<uint8_t>(std::min<uint32_t>(s, DacLevels - 1)));
        // Each entry also carries the layout's alwaysSet bits; OR-ing the three together leaves
        // them as they are.
        red[s] = layout.Pack(c, 0, 0);
        green[s] = layout.Pack(0, c, 0);
        blue[s] = layout.Pack(0, 0, c);
    }
    out.width = frame.width;
    out.height = frame.height / LinesPerRow;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
#if PROCESSOR_MAY_HAVE_AVX512
    // The image already has its size here, whichever path fills it.
    if (MixedPixelsByPermutes()) return MixPixelsByPermutes(frame, layout, out);
#endif
    uint32_t* pixel = out.pixels.data();
    // Blue is the topmost field with nothing above it, so its shift needs no mask.
    ForEachMixedSum(frame, [&](uint32_t sum) {
        *pixel++ = red[sum & FieldMask] | green[sum >> FieldBits & FieldMask] | blue[sum >> (2 * FieldBits)];
    });
}

void ScanlinePixels(const pc::DisplayFrame& frame, const PixelLayout& layout, ViewImage& out) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = layout.Pack(ScaleDacComponent(frame.dac[i * 3]), ScaleDacComponent(frame.dac[i * 3 + 1]),
                                 ScaleDacComponent(frame.dac[i * 3 + 2]));
    }
    out.width = frame.width;
    out.height = frame.height;
    // Sized by the pixel count itself, which also bounds the loop below.
    out.pixels.resize(frame.pixels.size());
    for (size_t i = 0; i < frame.pixels.size(); ++i) out.pixels[i] = colours[frame.pixels[i]];
}

}  // namespace host
