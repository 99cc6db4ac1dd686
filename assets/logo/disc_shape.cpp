#include "assets/logo/disc_shape.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace logo {

namespace {

// The show's disc has 3,842 pixels, its widest run (260 to 311) on scanlines
// 50 to 63, 9 columns (282 to 290) on its top scanline and 10 (281 to 290)
// on its bottom one. An ellipse through the pixel centres, a fifth of a
// column narrower and half a scanline taller than the disc's true radii,
// gives the widest and the bottom runs; the top run is then set as it is,
// and the runs nearest the ellipse grow until the count is reached.
constexpr double FitHalfWidth = 25.8;
constexpr double FitHalfHeight = 47.45;
constexpr int PixelCount = 3842;
constexpr ScreenRun TopRun = {282, 290};
constexpr int LogoRight = assets::LogoLeft + assets::LogoWidth - 1;

double EllipseValue(int x, int y) {
    const double u = (x - DiscCentreX) / FitHalfWidth, v = (y - DiscCentreY) / FitHalfHeight;
    return u * u + v * v;
}

int CountPixels(const DiscRuns& runs) {
    int count = 0;
    for (const ScreenRun& run : runs) count += run.last - run.first + 1;
    return count;
}

// Widens, by one pixel, the run whose next pixel outside lies nearest the
// ellipse; the top and bottom runs and the widest ones stay as they are.
void GrowNearestRun(DiscRuns& runs) {
    std::vector<std::tuple<double, int, bool>> candidates;  // value, run, on the left
    for (int i = 1; i + 1 < assets::LogoHeight; ++i) {
        const ScreenRun& run = runs[i];
        if (run.first == assets::LogoLeft || run.last == LogoRight) continue;
        const int y = assets::LogoTop + i;
        candidates.emplace_back(EllipseValue(run.first - 1, y), i, true);
        candidates.emplace_back(EllipseValue(run.last + 1, y), i, false);
    }
    const auto [value, i, left] = *std::min_element(candidates.begin(), candidates.end());
    (void)value;
    if (left) {
        --runs[i].first;
    } else {
        ++runs[i].last;
    }
}

}  // namespace

DiscRuns MakeDiscRuns() {
    DiscRuns runs{};
    for (int i = 0; i < assets::LogoHeight; ++i) {
        const int y = assets::LogoTop + i;
        ScreenRun run{LogoRight + 1, assets::LogoLeft - 1};
        for (int x = assets::LogoLeft; x <= LogoRight; ++x) {
            if (EllipseValue(x, y) <= 1) run = {std::min(run.first, x), std::max(run.last, x)};
        }
        runs[i] = run;
    }
    runs[0] = TopRun;
    while (CountPixels(runs) < PixelCount) GrowNearestRun(runs);
    return runs;
}

}  // namespace logo
