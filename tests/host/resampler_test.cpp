/*
 * Measures the resampler from outside: known signals go in through `Push`, come out through
 * `Pull`, and are judged by a fitted sine, by band energy or by exact comparison. Most tests push
 * the whole input at once; one feeds random blocks and uses `InputNeeded` to decide how much to
 * push before each pull. Counts passed to the resampler are in frames, while the vectors hold
 * interleaved samples, hence the factors of the channel count.
 */
#include "host/audio_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "signal_analysis.h"

namespace host {
namespace {

using analysis::BandEnergyDecibels;
using analysis::FitSine;
using analysis::Sine;

// Everything through in one push and one pull, the start-up transient cut off.
std::vector<float> Resample(Resampler& r, const std::vector<float>& input, size_t skipFrames = 0) {
    const size_t frames = input.size() / r.channels();
    r.Push(input.data(), frames);
    // Room for eight output frames per input frame, well over the steepest ratio used here, 44100
    // / 10000 = 4.41. A greater ratio would cut the output short unnoticed.
    std::vector<float> out(static_cast<size_t>(frames * 8.0) * r.channels() + 64);
    out.resize(r.Pull(out.data(), out.size() / r.channels()) * r.channels());
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(skipFrames * r.channels()));
    return out;
}

struct RateCase {
    const char* name;
    double inputRate;
    double outputRate;
    double toneHz;
};

TEST(Resampler, ASineKeepsItsFrequencyAndAmplitudeAndGainsNothingAboveTheBand) {
    const RateCase cases[] = {
        {"Sound Blaster mono", 20000, 48000, 1000},
        {"near the top of the band", 20000, 48000, 8500},
        {"Pro stereo side", 10000, 44100, 4000},
        {"GF1 with 16 voices", 38587.5, 48000, 12000},
        {"down", 48000, 22050, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Resampler r(1, c.inputRate, c.outputRate);
        const auto out = Resample(r, Sine(c.toneHz, c.inputRate, 0.5, static_cast<size_t>(c.inputRate)), 200);
        const auto fit = FitSine(out, c.outputRate, c.toneHz);
        EXPECT_NEAR(20 * std::log10(fit.amplitude / 0.5), 0, 0.01) << "passband gain, dB";
        EXPECT_LT(fit.residualDecibels, -80) << "anything but the tone: a wrong frequency, images, aliases";
        // Nothing belongs above half the lower rate. From 20000 to 48000 Hz that is 10000 to 24000
        // Hz, where the image of a 1000 Hz tone at 19000 Hz would show.
        const double band = 0.5 * std::min(c.inputRate, c.outputRate);
        EXPECT_LT(BandEnergyDecibels(out, c.outputRate, band, c.outputRate / 2), -85);
    }
}

TEST(Resampler, ToneAboveTheOutputsBandDoesNotAlias) {
    // Half the output rate is 11025 Hz, so an unfiltered 15000 Hz tone would fold down to 22050 -
    // 15000 = 7050 Hz.
    Resampler r(1, 48000, 22050);
    const auto out = Resample(r, Sine(15000, 48000, 0.5, 48000), 400);
    double energy = 0;
    for (float s : out) energy += s * s;
    const double rms = std::sqrt(energy / out.size());
    // Relative to the input's own level: a sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2).
    EXPECT_LT(20 * std::log10(rms / (0.5 / std::sqrt(2.0))), -85);
}

TEST(Resampler, AnySplitIntoBlocksGivesTheSameSamples) {
    // The tone is on channel 0 only; channel 1 stays zero to reveal any mixing between the sides.
    const auto input = Sine(1234, 20000, 0.7, 20000, 2, 0);
    Resampler whole(2, 20000, 48000);
    const auto expected = Resample(whole, input);

    Resampler pieces(2, 20000, 48000);
    std::mt19937 random(5);
    std::vector<float> out, block;
    size_t pushed = 0;
    while (out.size() < expected.size()) {
        const size_t want = std::uniform_int_distribution<size_t>(1, 700)(random);
        // Capped at the frames still left, so the last pushes may be smaller than what the pull
        // needs.
        const size_t need = std::min(pieces.InputNeeded(want), input.size() / 2 - pushed);
        pieces.Push(input.data() + 2 * pushed, need);
        pushed += need;
        block.resize(2 * want);
        const size_t got = pieces.Pull(block.data(), want);
        // Once the input has run out a short pull is expected, so the promise is checked only
        // before that.
        if (pushed < input.size() / 2) { ASSERT_EQ(got, want) << "InputNeeded was enough"; }
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(2 * got));
        if (got < want) break;
    }
    ASSERT_EQ(out.size(), expected.size());
    // Exact equality on floats is meant: block sizes must not change even the rounding.
    EXPECT_EQ(out, expected);
    size_t leaks = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) leaks += out[2 * i + 1] != 0.0f;
    EXPECT_EQ(leaks, 0u) << "the silent side stays silent";
}

TEST(Resampler, SpeedConsumesTheInputFasterOrSlower) {
    for (double speed : {0.995, 1.0, 1.005}) {
        SCOPED_TRACE(speed);
        Resampler r(1, 20000, 48000);
        r.SetSpeed(speed);
        const std::vector<float> input(20000, 0.25f);
        r.Push(input.data(), input.size());
        std::vector<float> out(60000);
        const size_t produced = r.Pull(out.data(), out.size());
        const double passed = static_cast<double>(input.size() - r.taps() / 2);  // the rest is look-ahead
        // At speed 1.005 the same input lasts 1.005 times less, so fewer frames come out. Two
        // frames of tolerance cover the rounding at the ends.
        EXPECT_NEAR(static_cast<double>(produced), passed * 48000 / 20000 / speed, 2);
        EXPECT_NEAR(out[produced - 1], 0.25f, 1e-5f);
    }
}

}  // namespace
}  // namespace host
