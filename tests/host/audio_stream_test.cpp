/*
 * Runs an audio stream against a simulated card and checks what the device would hear. A run
 * interleaves two timelines, one writing a tone into the card's ring and one pulling fixed-size
 * buffers from the stream, so no real time passes and results don't depend on thread timing. Each
 * pull records the buffered latency and the rendered samples, which the tests then measure for
 * drift from the target, clicks, underruns and channel placement.
 */
#include "host/audio_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace host {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double ToneHz = 200;
constexpr double Amplitude = 0.5;
constexpr double DeviceRate = 48000;
constexpr size_t DeviceFrames = 512;
// The steepest step of the tone at the device's rate, with room for the
// fades; a click or a lost piece of input steps much further.
constexpr double MaxStep = 2 * Pi * ToneHz * Amplitude / DeviceRate * 1.6;

// The tests fill this by position, so the order of the fields matters. With both stall times at 0
// the stall interval is empty and nothing is held back.
struct Scenario {
    const char* name;
    double cardRate = 20000;
    int cardChannels = 1;
    double drift = 0;             // the card's clock against the device's
    double chunkSeconds = 0.001;  // how often the machine's thread hands over sound
    double stallFrom = 0, stallTo = 0;
    bool stallCatchesUp = false;  // the missed sound comes at once afterwards, or never
};

// A card playing a tone and a device taking buffers, on one simulated clock.
class StreamRun {
public:
    explicit StreamRun(const Scenario& s) : s_(s), stream_(card_, DeviceRate, 2, DeviceFrames) {
        card_.SetFormat({s.cardRate, s.cardChannels});
    }

    // Call it once per object: the clock restarts at 0 on each call, but the count of written
    // frames does not.
    void Run(double seconds) {
        const double callback = DeviceFrames / DeviceRate;
        double nextChunk = 0, nextCallback = callback;
        while (nextCallback < seconds) {
            // The earlier event goes first, and on a tie the card writes before the device reads.
            // A callback falls due every 512 / 48000 s, about 10.7 ms.
            if (nextChunk <= nextCallback) {
                Produce(nextChunk);
                nextChunk += s_.chunkSeconds;
            } else {
                // Taken before rendering, so it is the latency the callback finds, not what it
                // leaves.
                latency_.push_back({nextCallback, stream_.BufferedSeconds()});
                std::vector<float> out(2 * DeviceFrames);
                stream_.Render(out.data(), DeviceFrames);
                output_.insert(output_.end(), out.begin(), out.end());
                nextCallback += callback;
            }
        }
    }

    double LargestStep() const {
        double largest = 0;
        // Output is interleaved in pairs, so two back is the previous sample of the same side.
        for (size_t i = 2; i < output_.size(); ++i) {
            largest = std::max<double>(largest, std::fabs(output_[i] - output_[i - 2]));
        }
        return largest;
    }
    // The farthest the latency strays from the target after `from` seconds.
    double WorstLatencyError(double from) const {
        double worst = 0;
        for (const auto& [t, l] : latency_) {
            // Measured against the target as it stands when asked, after the run, not as it was at
            // time t.
            if (t >= from) worst = std::max(worst, std::fabs(l - stream_.targetSeconds()));
        }
        return worst;
    }
    const AudioStream& stream() const { return stream_; }
    const std::vector<float>& output() const { return output_; }

private:
    static int16_t Sample(double x) { return static_cast<int16_t>(std::lround(32767 * Amplitude * x)); }
    void Produce(double t) {
        // The total due since time 0, not an increment, so fractions of a frame never add up. With
        // a drift of 0.002 at 20000 Hz, 20040 frames are due after one second.
        const auto due = static_cast<uint64_t>(t * s_.cardRate * (1 + s_.drift));
        if (t >= s_.stallFrom && t < s_.stallTo) {
            // Skipped frames count as written and are lost. Otherwise the count stays behind, and
            // the first chunk after a 0.4 s stall writes some 8000 frames at once.
            if (!s_.stallCatchesUp) written_ = due;
            return;
        }
        std::vector<int16_t> samples;
        for (; written_ < due; ++written_) {
            const double phase = 2 * Pi * ToneHz * static_cast<double>(written_) / s_.cardRate;
            samples.push_back(Sample(std::sin(phase)));
            if (s_.cardChannels == 2) samples.push_back(Sample(std::cos(phase)));
        }
        card_.ring.Write(samples.data(), samples.size());
    }

    Scenario s_;
    // Must be declared before the stream, which is constructed from it.
    pc::AudioOutput card_;
    AudioStream stream_;
    uint64_t written_ = 0;
    std::vector<std::pair<double, double>> latency_;
    std::vector<float> output_;
};

TEST(AudioStream, HoldsASmallSteadyLatencyWithoutUnderrunsOrClicks) {
    const Scenario scenarios[] = {
        {"clocks agree"},
        {"card fast", 20000, 1, +0.002},
        {"card slow", 20000, 1, -0.002},
        {"sound handed over at every retrace", 20000, 1, 0, 1 / 70.0},
        {"Pro stereo", 10000, 2, 0.001},
        {"GF1", 38587.5, 2, -0.001},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        StreamRun run(s);
        run.Run(12);
        EXPECT_EQ(run.stream().underruns(), 0u);
        EXPECT_LT(run.stream().targetSeconds(), 0.05);
        // The first four seconds are left for settling. Uncorrected, a drift of 0.002 would shift
        // the latency by 24 ms over 12 s, twice this limit.
        EXPECT_LT(run.WorstLatencyError(4), 0.012) << "seconds from the target";
        EXPECT_LT(run.LargestStep(), MaxStep);
    }
}

TEST(AudioStream, AStallFadesOutAndTheSoundComesBackWithoutAClick) {
    const Scenario scenarios[] = {
        {"the card stops for a moment", 20000, 1, 0, 0.001, 3.0, 3.1, false},
        {"the machine catches up after a stall", 20000, 1, 0, 0.001, 3.0, 3.4, true},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        StreamRun run(s);
        run.Run(8);
        EXPECT_EQ(run.stream().underruns(), 1u);
        EXPECT_LT(run.LargestStep(), MaxStep);
        EXPECT_LT(run.WorstLatencyError(5), 0.012) << "the latency is back at the target, the backlog dropped";
    }
}

TEST(AudioStream, MonoReachesBothSidesAndStereoKeepsThem) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        StreamRun run({"", 20000, channels});
        run.Run(2);
        const auto& out = run.output();
        double difference = 0, energy = 0;
        for (size_t i = out.size() / 2; i + 1 < out.size(); i += 2) {
            difference += std::fabs(out[i] - out[i + 1]);
            energy += std::fabs(out[i]);
        }
        // Without this, silence would pass the mono check.
        EXPECT_GT(energy, 1000);
        if (channels == 1) {
            EXPECT_EQ(difference, 0);
        } else {
            EXPECT_GT(difference, 0.5 * energy) << "sine left, cosine right";
        }
    }
}

TEST(AudioStream, SilenceUntilTheCardHasAFormat) {
    pc::AudioOutput card;
    AudioStream stream(card, DeviceRate, 2, DeviceFrames);
    // Filled with ones, so a render that left the buffer untouched would fail.
    std::vector<float> out(2 * DeviceFrames, 1.0f);
    stream.Render(out.data(), DeviceFrames);
    EXPECT_EQ(out, std::vector<float>(2 * DeviceFrames, 0.0f));
}

}  // namespace
}  // namespace host
