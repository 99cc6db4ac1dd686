/*
 * Converts played-row numbers into sample positions and measures the sound between them.
 * LevelOfRows passes both row bounds through RowSample and hands the range to LevelOfSamples,
 * which scales the samples into our mixer's units. The section table supplies named row ranges for
 * such measurements.
 */
#include "tests/assets/module/module_sections.h"

#include <algorithm>
#include <cmath>

namespace module_check {

const std::vector<Section>& ShowSections() {
    // Each section begins at the row where the one before it ends, so moving a boundary changes
    // two lines. The loudness test finds sections by their exact name.
    static const std::vector<Section> sections = {
        {"intro, pads", 0, 64},
        {"intro, arpeggio", 64, 128},
        {"credit 1: kick, bass", 128, 192},
        {"credit 2: hats, snare", 192, 256},
        {"theme A 1", 256, 320},
        {"theme A 2: chip chords", 320, 384},
        {"theme A 3", 384, 448},
        {"theme A 4", 448, 512},
        {"break (logo)", 512, 576},
        {"build", 576, 768},
        {"full (glows)", 768, 1088},
        {"peak", 1088, 1280},
        {"fade", 1280, 1316},
        {"silence", 1316, 1328},
        {"theme B intro", 1328, 1392},
        {"theme B", 1392, 1648},
        {"theme B build", 1648, 1712},
        {"theme B full", 1712, 1968},
        {"coda", 1968, 2096},
        {"fill", 2096, 2112},
        {"ending", 2112, 2162},
    };
    return sections;
}

long long RowSample(const Rendering& rendering, int row) {
    if (row < 0) return 0;
    // An exclusive end row may equal the number of rows, so it maps to the end of the sound.
    if (row >= static_cast<int>(rendering.rows.size())) return static_cast<long long>(rendering.samples.size());
    return rendering.rows[row].sample;
}

Level LevelOfSamples(const Rendering& rendering, long long first, long long end, double sumPerUnit) {
    Level level;
    first = std::max(0LL, first);
    end = std::min<long long>(end, rendering.samples.size());
    // A range left empty by the clamping gets the zero level, which also keeps the mean below from
    // dividing by zero.
    if (end <= first) return level;
    double energy = 0;
    for (long long i = first; i < end; ++i) {
        const double sum = rendering.samples[i] * sumPerUnit;
        energy += sum * sum;
        level.peakSum = std::max(level.peakSum, std::abs(sum));
    }
    level.rmsSum = std::sqrt(energy / static_cast<double>(end - first));
    return level;
}

Level LevelOfRows(const Rendering& rendering, int firstRow, int endRow, double sumPerUnit) {
    return LevelOfSamples(rendering, RowSample(rendering, firstRow), RowSample(rendering, endRow), sumPerUnit);
}

}  // namespace module_check
