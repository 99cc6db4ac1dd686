#include "host/view/nearest_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// The source pixel under the centre of output pixel i.
int Under(int i, int sourceSize, int outputSize) {
    return static_cast<int>((2 * int64_t{i} + 1) * sourceSize / (2 * int64_t{outputSize}));
}

}  // namespace

void NearestScaler::Scale(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch) {
    if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return;
    if (static_cast<int>(columns_.size()) != width || sourceWidth_ != in.width) {
        columns_.resize(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) columns_[x] = Under(x, in.width, width);
        sourceWidth_ = in.width;
    }
    int lastRow = -1;
    for (int y = 0; y < height; ++y, out += pitch) {
        const int row = Under(y, in.height, height);
        if (row == lastRow) {
            // The same source row as the line above: most lines when scaled up.
            std::memcpy(out, out - pitch, sizeof(uint32_t) * static_cast<size_t>(width));
            continue;
        }
        const uint32_t* source = &in.pixels[static_cast<size_t>(row) * in.width];
        if (width == in.width) {
            std::memcpy(out, source, sizeof(uint32_t) * static_cast<size_t>(width));
        } else {
            for (int x = 0; x < width; ++x) out[x] = source[columns_[x]];
        }
        lastRow = row;
    }
}

}  // namespace host
