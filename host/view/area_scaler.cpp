#include "host/view/area_scaler.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "host/view/dac_colour.h"

namespace host {

namespace {

constexpr uint64_t FullLevel = DacLevels - 1;
constexpr uint64_t LargestTable = uint64_t{1} << 20;

}  // namespace

// Output pixel i covers [i a, (i + 1) a) and source pixel j [j b, (j + 1) b),
// with a / b the ratio of the sizes in lowest terms; a weight is the length
// of an overlap, and an output pixel's weights add up to a.
void AreaScaler::PrepareAxis(int sourceSize, int outputSize, AxisTaps& axis) {
    axis.sourceSize = sourceSize;
    axis.outputSize = outputSize;
    const int64_t g = std::gcd(sourceSize, outputSize);
    const int64_t a = sourceSize / g, b = outputSize / g;
    axis.outputSpan = static_cast<int>(a);
    axis.first.clear();
    axis.offset.clear();
    axis.weights.clear();
    for (int64_t i = 0; i < outputSize; ++i) {
        const int64_t low = i * a, high = low + a;
        axis.first.push_back(static_cast<int>(low / b));
        axis.offset.push_back(static_cast<int>(axis.weights.size()));
        for (int64_t j = low / b; j <= (high - 1) / b; ++j) {
            axis.weights.push_back(static_cast<uint32_t>(std::min(high, (j + 1) * b) - std::max(low, j * b)));
        }
    }
    axis.offset.push_back(static_cast<int>(axis.weights.size()));
}

void AreaScaler::Prepare(const ScreenLevels& in, int width, int height, const PixelLayout& layout) {
    const bool sameSizes = columns_.sourceSize == in.width && columns_.outputSize == width &&
                           rows_.sourceSize == in.height && rows_.outputSize == height;
    if (!sameSizes) {
        PrepareAxis(in.width, width, columns_);
        PrepareAxis(in.height, height, rows_);
        denominator_ = FullLevel * static_cast<uint64_t>(columns_.outputSpan) * rows_.outputSpan;
        roundedTable_.clear();
        if (denominator_ <= LargestTable) {
            roundedTable_.resize(denominator_ + 1);
            for (uint64_t s = 0; s <= denominator_; ++s) {
                roundedTable_[s] = static_cast<uint8_t>((s * 255 + denominator_ / 2) / denominator_);
            }
        }
        columnSums_.assign(static_cast<size_t>(in.height), {});
        packedRows_.assign(static_cast<size_t>(in.height), {});
    }
    layout_ = layout;
    // The rows of the last image are stale, whatever the sizes.
    haveColumnSums_.assign(static_cast<size_t>(in.height), 0);
    havePackedRow_.assign(static_cast<size_t>(in.height), 0);
}

uint8_t AreaScaler::Rounded(uint64_t sum) const {
    if (!roundedTable_.empty()) return roundedTable_[sum];
    return static_cast<uint8_t>((sum * 255 + denominator_ / 2) / denominator_);
}

// Weighted along the row: each output column's sum of levels, up to 63 x
// the column span.
const uint32_t* AreaScaler::ColumnSums(const ScreenLevels& in, int row) {
    std::vector<uint32_t>& sums = columnSums_[row];
    if (haveColumnSums_[row]) return sums.data();
    sums.resize(static_cast<size_t>(columns_.outputSize) * 3);
    const uint8_t* levels = &in.rgb[static_cast<size_t>(row) * in.width * 3];
    for (int x = 0; x < columns_.outputSize; ++x) {
        const uint8_t* source = levels + static_cast<size_t>(columns_.first[x]) * 3;
        uint32_t r = 0, g = 0, b = 0;
        for (int t = columns_.offset[x]; t < columns_.offset[x + 1]; ++t, source += 3) {
            const uint32_t w = columns_.weights[t];
            r += w * source[0];
            g += w * source[1];
            b += w * source[2];
        }
        sums[x * 3] = r;
        sums[x * 3 + 1] = g;
        sums[x * 3 + 2] = b;
    }
    haveColumnSums_[row] = 1;
    return sums.data();
}

// Column sums, times `factor`, as pixels: through the table where there is one.
template <typename Sum>
void AreaScaler::PackSums(const Sum* sums, uint32_t factor, uint32_t* target) const {
    const uint8_t* table = roundedTable_.empty() ? nullptr : roundedTable_.data();
    for (int x = 0; x < columns_.outputSize; ++x, sums += 3) {
        target[x] = table ? layout_.Pack(table[sums[0] * factor], table[sums[1] * factor], table[sums[2] * factor])
                          : layout_.Pack(Rounded(uint64_t{sums[0]} * factor), Rounded(uint64_t{sums[1]} * factor),
                                         Rounded(uint64_t{sums[2]} * factor));
    }
}

// The pixels of an output row that lies wholly within source row `row`:
// the same for every such output row, so made once per image.
const uint32_t* AreaScaler::PackedRow(const ScreenLevels& in, int row) {
    std::vector<uint32_t>& pixels = packedRows_[row];
    if (!havePackedRow_[row]) {
        pixels.resize(static_cast<size_t>(columns_.outputSize));
        PackSums(ColumnSums(in, row), static_cast<uint32_t>(rows_.outputSpan), pixels.data());
        havePackedRow_[row] = 1;
    }
    return pixels.data();
}

// An output row across several source rows.
template <typename Sum>
void AreaScaler::BlendRows(const ScreenLevels& in, int y, std::vector<Sum>& sums, uint32_t* target) {
    sums.assign(static_cast<size_t>(columns_.outputSize) * 3, 0);
    for (int t = rows_.offset[y]; t < rows_.offset[y + 1]; ++t) {
        const uint32_t* row = ColumnSums(in, rows_.first[y] + (t - rows_.offset[y]));
        const Sum w = rows_.weights[t];
        for (size_t i = 0; i < sums.size(); ++i) sums[i] += w * row[i];
    }
    PackSums(sums.data(), 1, target);
}

// At the same size every pixel is its own mean: each level straight to its
// 8-bit component.
void AreaScaler::Copy(const ScreenLevels& in, const PixelLayout& layout, ViewImage& out) {
    uint32_t red[DacLevels], green[DacLevels], blue[DacLevels];
    for (uint8_t v = 0; v < DacLevels; ++v) {
        const uint8_t c = ScaleDacComponent(v);
        red[v] = layout.Pack(c, 0, 0);
        green[v] = layout.Pack(0, c, 0);
        blue[v] = layout.Pack(0, 0, c);
    }
    const uint8_t* level = in.rgb.data();
    for (uint32_t& pixel : out.pixels) {
        pixel = red[level[0]] | green[level[1]] | blue[level[2]];
        level += 3;
    }
}

void AreaScaler::Scale(const ScreenLevels& in, int width, int height, const PixelLayout& layout, ViewImage& out) {
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    if (out.pixels.empty()) return;
    if (in.width <= 0 || in.height <= 0) {
        std::fill(out.pixels.begin(), out.pixels.end(), layout.Pack(0, 0, 0));
        return;
    }
    if (in.width == out.width && in.height == out.height) return Copy(in, layout, out);
    Prepare(in, out.width, out.height, layout);
    for (int y = 0; y < out.height; ++y) {
        uint32_t* target = &out.pixels[static_cast<size_t>(y) * out.width];
        if (rows_.Count(y) == 1) {
            std::memcpy(target, PackedRow(in, rows_.first[y]), sizeof(uint32_t) * out.width);
        } else if (!roundedTable_.empty()) {
            BlendRows(in, y, narrowSums_, target);  // sums up to the table's size
        } else {
            BlendRows(in, y, wideSums_, target);
        }
    }
}

}  // namespace host
