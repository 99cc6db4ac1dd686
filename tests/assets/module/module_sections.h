// The show's timeline as the module must follow it: sections in rows played
// (RowCounter counts a row when it starts, so the row that makes it n is the
// n-th row, index n - 1 here), and measurements of a rendering over them.
#pragma once
#include <vector>

#include "tests/assets/module/openmpt_render.h"

namespace module_check {

struct Section {
    const char* name;
    int firstRow, endRow;  // played-row indices, end exclusive
};

// The sections of the show's music, in order.
const std::vector<Section>& ShowSections();

struct Level {
    double rmsSum = 0;   // RMS of our mixer's sum around its zero level
    double peakSum = 0;  // largest magnitude of that sum
};

// Level of a rendering between two played rows, or between two sample
// positions; `sumPerUnit` from MixSumPerUnit.
Level LevelOfRows(const Rendering& rendering, int firstRow, int endRow, double sumPerUnit);
Level LevelOfSamples(const Rendering& rendering, long long first, long long end, double sumPerUnit);

// Sample position of a played row's start in the rendering.
long long RowSample(const Rendering& rendering, int row);

}  // namespace module_check
