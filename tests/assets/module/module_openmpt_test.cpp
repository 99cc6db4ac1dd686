// The module as libopenmpt, an independent player, loads and plays it:
// the same rows in the same order, silence while the show's picture is
// black, loudness that follows the show, and no clipping in our mixer.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/assets/module/module_sections.h"
#include "tests/assets/module/show_module_fixture.h"

namespace module_check {
namespace {

constexpr double MonoClipSum = 341;  // our mono mixer at amplification 48
constexpr double SideClipSum = 248;  // one side of the stereo mixer
constexpr double ShowEndRows = 2162;

const Rendering& Mono() {
    static const Rendering rendering = RenderWithOpenmpt(ShowModuleBytes(), ShowMixRate);
    return rendering;
}

double SumPerUnit() {
    static const double unit = MixSumPerUnit(ShowModuleBytes(), ShowMixRate);
    return unit;
}

// Seconds of a row at libopenmpt's tick length, 2.5 / tempo seconds.
double OpenmptRowSeconds(const PlayedRow& row) { return row.speed * 2.5 / row.tempo; }

// Output samples of a row as libopenmpt renders it: whole samples per tick.
long long OpenmptRowSamples(const PlayedRow& row) {
    return row.speed * static_cast<long long>(ShowMixRate * 2.5 / row.tempo);
}

double Seconds(long long sample) { return sample / static_cast<double>(ShowMixRate); }

TEST(ShowModuleInOpenmpt, LoadsWithItsChannelsSamplesAndOrders) {
    EXPECT_EQ(Mono().channels, 8);
    EXPECT_EQ(Mono().samplesInModule, ShowS3m().instrumentCount);
    EXPECT_EQ(Mono().orders, ShowS3m().orderCount - 2);
}

TEST(ShowModuleInOpenmpt, PlaysTheRowsOfOurWalkAtTheirTimes) {
    const SongWalk& walk = ShowWalk();
    ASSERT_GE(Mono().rows.size(), walk.rows.size());
    long long expected = 0;
    for (size_t i = 0; i < walk.rows.size(); ++i) {
        ASSERT_EQ(Mono().rows[i].order, walk.rows[i].order) << "played row " << i;
        ASSERT_EQ(Mono().rows[i].row, walk.rows[i].row) << "played row " << i;
        // Row starts are seen to within one block of the rendering.
        ASSERT_NEAR(Mono().rows[i].sample, expected, RenderBlock) << "played row " << i;
        expected += OpenmptRowSamples(walk.rows[i]);
    }
}

TEST(ShowModuleInOpenmpt, ReportsTheSongsLength) {
    // libopenmpt ignores speed 0 and plays the last pattern to its end.
    double length = 0;
    for (const PlayedRow& row : ShowWalk().rows) length += OpenmptRowSeconds(row);
    length += (64 - ShowWalk().speedZeroRow.row) * OpenmptRowSeconds(ShowWalk().rows.back());
    EXPECT_NEAR(Mono().durationSeconds, length, 0.05);
}

TEST(ShowModuleInOpenmpt, IsSilentWhileThePictureIsBlack) {
    struct Black {
        int fadeRow, endRow, frames;
    };
    // The picture is black from the end of each fade-out until the row wait
    // that follows; the audio is allowed a little margin for output latency.
    for (const Black& black : {Black{1280, 1328, 235}, Black{2112, 2162, 373}}) {
        const long long from =
            RowSample(Mono(), black.fadeRow - 1) + std::lround((black.frames / 70.09 - 0.25) * ShowMixRate);
        const Level level = LevelOfSamples(Mono(), from, RowSample(Mono(), black.endRow - 1), SumPerUnit());
        EXPECT_LT(level.peakSum, 2.0) << "after row " << black.fadeRow;  // below one output step
    }
}

TEST(ShowModuleInOpenmpt, FadesOutSmoothly) {
    // From the last chord until silence, every half second is quieter.
    struct Fade {
        int chordRow;
        double seconds;
    };
    for (const Fade& fade : {Fade{1292, 2.5}, Fade{2112, 4.5}}) {
        const long long start = RowSample(Mono(), fade.chordRow);
        const long long window = ShowMixRate / 2;
        double previous = 1e9;
        for (long long at = start + window; at < start + std::lround(fade.seconds * ShowMixRate); at += window) {
            const double rms = LevelOfSamples(Mono(), at, at + window, SumPerUnit()).rmsSum;
            EXPECT_LT(rms, previous * 1.12) << "fade from row " << fade.chordRow << " at " << Seconds(at) << " s";
            previous = rms;
        }
        EXPECT_LT(previous, 4.0) << "fade from row " << fade.chordRow;
    }
}

double SectionRms(const char* name) {
    for (const Section& section : ShowSections()) {
        if (std::string(section.name) == name) {
            return LevelOfRows(Mono(), section.firstRow, section.endRow, SumPerUnit()).rmsSum;
        }
    }
    ADD_FAILURE() << "no section " << name;
    return 0;
}

TEST(ShowModuleInOpenmpt, LoudnessFollowsTheShow) {
    struct Louder {
        const char* quieter;
        const char* louder;
        double decibels;
    };
    const Louder steps[] = {
        {"intro, pads", "intro, arpeggio", 3},
        {"intro, arpeggio", "credit 1: kick, bass", 3},
        {"break (logo)", "theme A 4", 2},
        {"break (logo)", "build", 2},
        {"theme A 1", "full (glows)", 0.8},
        {"full (glows)", "peak", 0.4},
        {"theme B intro", "theme B", 3},
        {"theme B", "theme B full", 0.5},
        {"ending", "coda", 3},
    };
    for (const Louder& step : steps) {
        EXPECT_GT(20 * std::log10(SectionRms(step.louder) / SectionRms(step.quieter)), step.decibels)
            << step.quieter << " against " << step.louder;
    }
}

TEST(ShowModuleInOpenmpt, NeverClipsOurMixerInMonoOrStereo) {
    const Level mono = LevelOfRows(Mono(), 0, ShowEndRows, SumPerUnit());
    EXPECT_LT(mono.peakSum, MonoClipSum * 0.9);
    // Channel settings below 8 play on the left, the others on the right.
    const std::set<int> leftChannels = {0, 3, 4, 7}, rightChannels = {1, 2, 5, 6};
    for (const auto& silenced : {rightChannels, leftChannels}) {
        const Rendering side = RenderWithOpenmpt(ShowModuleBytes(), ShowMixRate, silenced);
        EXPECT_LT(LevelOfRows(side, 0, ShowEndRows, SumPerUnit()).peakSum, SideClipSum * 0.95);
    }
}

}  // namespace
}  // namespace module_check
