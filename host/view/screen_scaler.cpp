/*
 * Scales packed pixels to an output size by choosing a source column for each output column, and
 * either choosing or blending source rows. Each public method rejects empty sizes, calls
 * PrepareColumns, then passes lines to SpreadLine, which relies on that table matching its widths.
 * The table and the blending line are kept between calls, so repeated frames of one size reuse
 * them. Blending works on source-width lines before they are spread, so its cost follows the
 * source's width.
 */
#include "host/view/screen_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// The source pixel under the centre of output pixel i.
int Under(int i, int sourceSize, int outputSize) {
    // Three source pixels over four outputs give 0, 1, 1, 2. As 2i + 1 is less than twice
    // outputSize, the result stays below sourceSize; 64 bits keep the product from overflowing.
    return static_cast<int>((2 * int64_t{i} + 1) * sourceSize / (2 * int64_t{outputSize}));
}

constexpr int WeightBits = 8;
constexpr int WholeWeight = 1 << WeightBits;

// (256 - w) a + w b over 256 in each of a pixel's four bytes: two bytes at
// a time, 16 bits apart, which the sum never overflows. Four pixels at once
// in the compiler's vectors, which it does not find from the loop alone.
typedef uint32_t FourPixels __attribute__((vector_size(16)));

// Copying through memcpy lets the pixels start at any uint32_t address, without the vector's
// 16-byte alignment.
FourPixels LoadFour(const uint32_t* from) {
    FourPixels p;
    std::memcpy(&p, from, sizeof p);
    return p;
}

void StoreFour(uint32_t* to, FourPixels p) { std::memcpy(to, &p, sizeof p); }

// Serves single pixels and vectors of four with the same arithmetic, so a line's leftover pixels
// round exactly like the rest.
template <typename Pixels>
Pixels Mix(Pixels a, Pixels b, uint32_t w) {
    constexpr uint32_t Pairs = 0x00FF00FF;
    // The weights add up to 256, so a field reaches at most 255 * 256 = 65280 and fits 16 bits.
    // With w = 64, bytes 200 and 100 give (200 * 192 + 100 * 64) / 256 = 175.
    const uint32_t v = WholeWeight - w;
    // The shift is done before the mask, which then removes the upper field's fraction bits that
    // slid down between the two bytes.
    const Pixels low = ((a & Pairs) * v + (b & Pairs) * w) >> WeightBits & Pairs;
    const Pixels high = ((a >> 8 & Pairs) * v + (b >> 8 & Pairs) * w) >> WeightBits & Pairs;
    return low | high << 8;
}

void MixLines(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4) { StoreFour(out + x, Mix(LoadFour(a + x), LoadFour(b + x), w)); }
    // A width of 10 takes two vectors and leaves pixels 8 and 9 to this loop.
    for (; x < width; ++x) out[x] = Mix(a[x], b[x], w);
}

// Each of `count` pixels `times` over, four source pixels at a time.
template <int Times>
int SpreadFours(const uint32_t* source, int count, uint32_t* out) {
    int x = 0;
    for (; x + 4 <= count; x += 4, out += 4 * Times) {
        const FourPixels p = LoadFour(source + x);
        if constexpr (Times == 2) {
            StoreFour(out, __builtin_shufflevector(p, p, 0, 0, 1, 1));
            StoreFour(out + 4, __builtin_shufflevector(p, p, 2, 2, 3, 3));
        } else {
            static_assert(Times == 3);
            // Pixels a b c d become aaab, bbcc, cddd.
            StoreFour(out, __builtin_shufflevector(p, p, 0, 0, 0, 1));
            StoreFour(out + 4, __builtin_shufflevector(p, p, 1, 1, 2, 2));
            StoreFour(out + 8, __builtin_shufflevector(p, p, 2, 3, 3, 3));
        }
    }
    // The number of source pixels done, a multiple of four; the caller spreads the rest.
    return x;
}

}  // namespace

void ScreenScaler::PrepareColumns(int sourceWidth, int width) {
    // The table depends on both widths, so a change in either one rebuilds it.
    if (static_cast<int>(columns_.size()) == width && sourceWidth_ == sourceWidth) return;
    columns_.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) columns_[x] = Under(x, sourceWidth, width);
    sourceWidth_ = sourceWidth;
}

// Reads columns_ unchecked in the uneven case, so PrepareColumns must have run with the same two
// widths.
void ScreenScaler::SpreadLine(const uint32_t* source, int sourceWidth, uint32_t* out, int width) const {
    if (width == sourceWidth) {
        std::memcpy(out, source, sizeof(uint32_t) * static_cast<size_t>(width));
    } else if (width % sourceWidth == 0) {
        // Whole pixels wide (the usual window): each pixel so many times over.
        const int times = width / sourceWidth;
        // At a whole multiple, Under(x) equals x / times, so repeating pixels gives the same line
        // as the table would.
        int x = times == 2   ? SpreadFours<2>(source, sourceWidth, out)
                : times == 3 ? SpreadFours<3>(source, sourceWidth, out)
                             : 0;
        // Skips what SpreadFours wrote: with 5 source pixels at 3 times, x is 4 and out moves on
        // by 12. For other multiples x is 0 and this loop does the whole line.
        for (out += x * times; x < sourceWidth; ++x, out += times) std::fill_n(out, times, source[x]);
    } else {
        for (int x = 0; x < width; ++x) out[x] = source[columns_[x]];
    }
}

void ScreenScaler::Nearest(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch) {
    if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return;
    PrepareColumns(in.width, width);
    // No row is -1, so the first line is always spread and the copy below never reaches above the
    // buffer.
    int lastRow = -1;
    for (int y = 0; y < height; ++y, out += pitch) {
        const int row = Under(y, in.height, height);
        if (row == lastRow) {
            // The same source row as the line above: most lines when scaled up.
            std::memcpy(out, out - pitch, sizeof(uint32_t) * static_cast<size_t>(width));
            continue;
        }
        SpreadLine(&in.pixels[static_cast<size_t>(row) * in.width], in.width, out, width);
        lastRow = row;
    }
}

void ScreenScaler::NearestRows(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch,
                               std::vector<int>& rowOfLine) {
    // Cleared ahead of the size check, so an empty size leaves the caller an empty list and not
    // the last one.
    rowOfLine.clear();
    if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return;
    PrepareColumns(in.width, width);
    // Writes in.height rows whatever `height` is, so `out` needs room for that many, including
    // rows no output line shows.
    for (int row = 0; row < in.height; ++row, out += pitch) {
        SpreadLine(&in.pixels[static_cast<size_t>(row) * in.width], in.width, out, width);
    }
    rowOfLine.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rowOfLine[y] = Under(y, in.height, height);
}

void ScreenScaler::MixingLines(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch) {
    if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return;
    PrepareColumns(in.width, width);
    mixed_.resize(static_cast<size_t>(in.width));
    // The last source line's place; clamping to it gives weight 0 there.
    const int64_t lastPlace = int64_t{in.height - 1} << WeightBits;
    for (int y = 0; y < height; ++y, out += pitch) {
        // The output line's centre among the source lines' centres, in 1/256ths.
        const int64_t centre = ((2 * int64_t{y} + 1) * in.height << WeightBits) / (2 * int64_t{height});
        // Half a line is taken off because source centres lie at halves. For 2 source lines over 4
        // outputs the places are 0, 64, 192 and 256: the outer two are clamped to pure lines, the
        // inner two mix with weights 64 and 192.
        const int64_t place = std::clamp<int64_t>(centre - WholeWeight / 2, 0, lastPlace);
        const int row = static_cast<int>(place >> WeightBits);
        const uint32_t weight = static_cast<uint32_t>(place & (WholeWeight - 1));
        const uint32_t* first = &in.pixels[static_cast<size_t>(row) * in.width];
        // Besides saving the blend, this keeps the last row from reading a line past the image, as
        // its weight is always 0.
        if (weight == 0) {
            SpreadLine(first, in.width, out, width);
            continue;
        }
        MixLines(first, first + in.width, weight, mixed_.data(), in.width);
        SpreadLine(mixed_.data(), in.width, out, width);
    }
}

}  // namespace host
