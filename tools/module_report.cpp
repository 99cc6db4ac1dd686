// Not a test: prints how the module follows the show's timeline (row times
// at the show's mixing, loudness per section from a libopenmpt rendering)
// for the one who writes the score.
//
// usage: module_report FILE.s3m
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/assets/module/module_sections.h"
#include "tests/assets/module/note_cuts.h"
#include "tests/assets/module/song_walk.h"

namespace {

// Samples per second for both the song walk and the renderings; sample positions are divided by it
// to get seconds, so all of them must use the same rate.
constexpr int MixRate = 20000;
constexpr double ClipSum = 341;      // mono Sound Blaster, amplification 48
constexpr double SideClipSum = 248;  // one side of the Sound Blaster Pro

// Level relative to ClipSum: 341 gives 0 dB, 170.5 about -6 dB, and a louder sum turns positive.
// Silence has no logarithm, so it prints as -999.
double Decibels(double sum) { return sum > 0 ? 20 * std::log10(sum / ClipSum) : -999; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: module_report FILE.s3m\n");
        return 2;
    }
    // A file that cannot be opened leaves the stream without data, so bytes is empty and goes to
    // ReadS3m like any other content.
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const module_check::S3m module = module_check::ReadS3m(bytes.data(), bytes.size(), error);
    if (!error.empty()) {
        std::fprintf(stderr, "module_report: %s\n", error.c_str());
        return 1;
    }
    const module_check::SongWalk walk = module_check::WalkSong(module, MixRate, 100000);
    // RowCounter starts at 1 but the rows at index 0, so RowCounter 128 reads rows[127]. The
    // largest value asked for is 2162; with fewer rows in the walk, at() throws.
    auto seconds = [&](int rowCounter) { return walk.rows.at(rowCounter - 1).startSample / double(MixRate); };
    std::printf("rows before speed 0: %zu (order %d, row %d)\n", walk.rows.size(), walk.speedZeroRow.order,
                walk.speedZeroRow.row);
    for (int n : {128, 192, 256, 320, 384, 448, 512, 520, 576, 768, 1088, 1280, 1328, 2112, 2162}) {
        std::printf("RowCounter %4d at %7.3f s\n", n, seconds(n));
    }
    std::printf("1280 -> 1328: %.3f s, 2112 -> 2162: %.3f s\n", seconds(1328) - seconds(1280),
                seconds(2162) - seconds(2112));

    const double unit = module_check::MixSumPerUnit(bytes, MixRate);
    const module_check::Rendering all = module_check::RenderWithOpenmpt(bytes, MixRate);
    // The two channel lists share no channel and together cover 0 to 7. Their peaks are measured
    // against SideClipSum, the full mix against ClipSum.
    const module_check::Rendering left = module_check::RenderWithOpenmpt(bytes, MixRate, {1, 2, 5, 6});
    const module_check::Rendering right = module_check::RenderWithOpenmpt(bytes, MixRate, {0, 3, 4, 7});
    std::printf("libopenmpt: %.3f s, %d orders, %d channels, %d samples; sum per unit %.1f\n", all.durationSeconds,
                all.orders, all.channels, all.samplesInModule, unit);
    std::printf("%-24s %5s %5s %8s %9s %9s %9s %9s\n", "section", "rows", "", "start s", "rms dB", "peak dB", "left pk",
                "right pk");
    for (const auto& section : module_check::ShowSections()) {
        const auto level = module_check::LevelOfRows(all, section.firstRow, section.endRow, unit);
        const auto l = module_check::LevelOfRows(left, section.firstRow, section.endRow, unit);
        const auto r = module_check::LevelOfRows(right, section.firstRow, section.endRow, unit);
        // firstRow counts from 0 and is printed plus 1, while endRow is printed as it is: a
        // section from 0 to 128 shows as rows 1 to 128. The side peaks are percentages, so a sum
        // of 124 prints as 50%.
        std::printf("%-24s %5d %5d %8.2f %9.1f %9.1f %9.0f%% %8.0f%%\n", section.name, section.firstRow + 1,
                    section.endRow, module_check::RowSample(all, section.firstRow) / double(MixRate),
                    Decibels(level.rmsSum), Decibels(level.peakSum), 100 * l.peakSum / SideClipSum,
                    100 * r.peakSum / SideClipSum);
    }
    std::printf("%-8s %6s %10s %6s %10s\n", "channel", "cuts", "worst cut", "steps", "worst step");
    const auto steps = module_check::MeasureGainSteps(bytes, module, walk, MixRate);
    for (int channel = 0; channel < 8; ++channel) {
        int cuts = 0, slides = 0;
        double worstCut = 0, worstStep = 0;
        for (const auto& step : steps) {
            // The list mixes the changes of all channels, so it is scanned again for each channel
            // and the others are skipped.
            if (step.change.channel != channel) continue;
            (step.change.cut ? cuts : slides) += 1;
            // The reference picks which maximum this step may raise: cuts of 12 and then 9 leave
            // worstCut at 12 and worstStep untouched. A channel without changes prints zeros.
            double& worst = step.change.cut ? worstCut : worstStep;
            worst = std::max(worst, step.sum);
        }
        std::printf("%-8d %6d %10.1f %6d %10.1f\n", channel, cuts, worstCut, slides, worstStep);
    }
    // Covers the rows up to RowCounter 2162, the last one timed above. Negative figures lie below
    // the clipping level.
    const auto whole = module_check::LevelOfRows(all, 0, 2162, unit);
    std::printf("whole show: rms %.1f dB, peak %.1f dB below mono clipping\n", Decibels(whole.rmsSum),
                Decibels(whole.peakSum));
    return 0;
}
