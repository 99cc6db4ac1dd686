// Scales 6-bit screen levels to 8-bit pixels of any size. Each output pixel
// is the mean of the source area it covers, every source pixel weighted by
// how much of it falls inside, and is rounded once, at the end: integer
// arithmetic only, so the same levels give the same pixels everywhere.
#pragma once
#include <cstdint>
#include <vector>

#include "host/view/screen_levels.h"
#include "host/view/view_image.h"

namespace host {

class AreaScaler {
public:
    void Scale(const ScreenLevels& in, int width, int height, const PixelLayout& layout, ViewImage& out);

private:
    // The source pixels that make up each output pixel along one axis, in
    // units where a source pixel is `sourceSpan` long and an output pixel
    // `outputSpan` (the sizes' ratio in lowest terms).
    struct AxisTaps {
        int sourceSize = 0;
        int outputSize = 0;
        int outputSpan = 1;
        std::vector<int> first;   // per output pixel: its first source pixel
        std::vector<int> offset;  // per output pixel: where its weights start; one more at the end
        std::vector<uint32_t> weights;
        int Count(int i) const { return offset[i + 1] - offset[i]; }
    };
    static void PrepareAxis(int sourceSize, int outputSize, AxisTaps& axis);
    static void Copy(const ScreenLevels& in, const PixelLayout& layout, ViewImage& out);
    void Prepare(const ScreenLevels& in, int width, int height, const PixelLayout& layout);
    const uint32_t* ColumnSums(const ScreenLevels& in, int row);
    const uint32_t* PackedRow(const ScreenLevels& in, int row);
    template <typename Sum>
    void PackSums(const Sum* sums, uint32_t factor, uint32_t* target) const;
    template <typename Sum>
    void BlendRows(const ScreenLevels& in, int y, std::vector<Sum>& sums, uint32_t* target);
    uint8_t Rounded(uint64_t sum) const;

    AxisTaps columns_;
    AxisTaps rows_;
    PixelLayout layout_;
    uint64_t denominator_ = 0;           // 63 x both output spans: the weight of a full-scale pixel
    std::vector<uint8_t> roundedTable_;  // sum -> 8-bit component, where the denominator is small
    // Per source row, for the image being scaled: its weighted column sums
    // and, for output rows that lie within one source row, its pixels.
    std::vector<std::vector<uint32_t>> columnSums_;
    std::vector<std::vector<uint32_t>> packedRows_;
    std::vector<uint8_t> haveColumnSums_;
    std::vector<uint8_t> havePackedRow_;
    std::vector<uint32_t> narrowSums_;
    std::vector<uint64_t> wideSums_;
};

}  // namespace host
