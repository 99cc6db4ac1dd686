// Scales a view for a screen that has no scaler of its own (the window's
// surface where there is no GPU), not for files: those are scaled by
// area (AreaScaler). Along a line each output pixel is the source pixel
// under its centre; across the lines either the same (nearest pixels) or a
// linear mix of the two lines nearest its centre, which keeps one-pixel
// lines evenly bright where the height is no whole multiple of the source.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/view/view_image.h"

namespace host {

class ScreenScaler {
public:
    // Write width x height pixels to `out`, rows `pitch` pixels apart.
    void Nearest(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch);
    void MixingLines(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch);
    // What Nearest draws, for a display that repeats lines itself: each
    // source row once, spread to `width`, rows `pitch` apart in `out`, and
    // for each of `height` output lines the row it shows.
    void NearestRows(const ViewImage& in, int width, int height, uint32_t* out, size_t pitch,
                     std::vector<int>& rowOfLine);

private:
    void PrepareColumns(int sourceWidth, int width);
    void SpreadLine(const uint32_t* source, int sourceWidth, uint32_t* out, int width) const;

    std::vector<int> columns_;  // per output column: its source column
    int sourceWidth_ = 0;
    std::vector<uint32_t> mixed_;  // a line mixed from two
};

}  // namespace host
