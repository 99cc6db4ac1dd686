// Scales a view's pixels by repeating them: each output pixel is the source
// pixel under its centre. For a screen whose scaler is slow at it (SDL's
// software renderer), not for files: those are scaled by area (AreaScaler).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/view/view_image.h"

namespace host {

class NearestScaler {
public:
    // Writes width x height pixels to `out`, rows `pitch` pixels apart.
    void Scale(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch);

private:
    std::vector<int> columns_;  // per output column: its source column
    int sourceWidth_ = 0;
};

}  // namespace host
