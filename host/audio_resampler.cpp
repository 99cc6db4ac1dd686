#include "host/audio_resampler.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double PassEdge = 0.45;  // of the lower rate
constexpr double StopEdge = 0.50;
constexpr double StopbandDecibels = 90;
constexpr double Pi = 3.14159265358979323846;

// The modified Bessel function of order 0, by its power series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 64 && term > 1e-12 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

double Sinc(double x) { return x == 0 ? 1 : std::sin(Pi * x) / (Pi * x); }

}  // namespace

// Kaiser's design rules: the window's beta from the stopband attenuation,
// the length from it and the transition width (both in input-rate units).
Resampler::Resampler(int channels, double inputRate, double outputRate) : channels_(channels) {
    const double lower = std::min(inputRate, outputRate) / inputRate;
    const double transition = (StopEdge - PassEdge) * lower;
    const double beta = 0.1102 * (StopbandDecibels - 8.7);
    const double length = (StopbandDecibels - 7.95) / (14.36 * transition);
    taps_ = Lanes * static_cast<int>(std::ceil(length / Lanes));
    baseStep_ = step_ = static_cast<uint64_t>(std::llround(inputRate / outputRate * 4294967296.0));
    BuildTable((PassEdge + StopEdge) / 2 * lower, beta);
    Restart();
}

// Silence before the first frame, so that the output starts at once.
void Resampler::Restart() {
    input_.assign(static_cast<size_t>(channels_), std::vector<float>(static_cast<size_t>(taps_ / 2 - 1), 0.0f));
    position_ = static_cast<uint64_t>(taps_ / 2 - 1) << FractionBits;
}

// Row r holds the kernel for the output falling r / Phases of a frame after
// an input frame; each row is scaled to a gain of exactly 1 at DC.
void Resampler::BuildTable(double cutoff, double beta) {
    const int half = taps_ / 2;
    table_.resize(static_cast<size_t>(Phases + 1) * taps_);
    for (int row = 0; row <= Phases; ++row) {
        double sum = 0;
        float* coefficients = &table_[static_cast<size_t>(row) * taps_];
        for (int j = 0; j < taps_; ++j) {
            const double t = j - (half - 1) - static_cast<double>(row) / Phases;
            const double x = t / half;
            const double window = x * x < 1 ? BesselI0(beta * std::sqrt(1 - x * x)) / BesselI0(beta) : 0;
            const double h = 2 * cutoff * Sinc(2 * cutoff * t) * window;
            coefficients[j] = static_cast<float>(h);
            sum += h;
        }
        for (int j = 0; j < taps_; ++j) coefficients[j] = static_cast<float>(coefficients[j] / sum);
    }
}

void Resampler::SetSpeed(double speed) {
    step_ = static_cast<uint64_t>(std::llround(static_cast<double>(baseStep_) * speed));
}

size_t Resampler::BufferedFrames() const {
    const size_t frames = input_[0].size();
    const size_t next = static_cast<size_t>(position_ >> FractionBits);
    return frames > next ? frames - next : 0;
}

size_t Resampler::InputNeeded(size_t outputFrames) const {
    if (outputFrames == 0) return 0;
    const uint64_t last = position_ + (outputFrames - 1) * step_;
    const size_t wanted = static_cast<size_t>(last >> FractionBits) + taps_ / 2 + 1;
    const size_t frames = input_[0].size();
    return wanted > frames ? wanted - frames : 0;
}

void Resampler::Push(const float* interleaved, size_t frames) {
    for (int c = 0; c < channels_; ++c) {
        std::vector<float>& samples = input_[c];
        const size_t from = samples.size();
        samples.resize(from + frames);
        for (size_t i = 0; i < frames; ++i) samples[from + i] = interleaved[i * channels_ + c];
    }
}

// The kernel between the two neighbouring rows, blended by the position
// between them, and the dot products of `Count` channels with it, in blocks
// of Lanes taps and partial sums, which the compiler vectorizes.
template <int Count>
void Resampler::DotProducts(const float* near, float blend, const float* const* channels, float* out) const {
    const float* far = near + taps_;
    float sums[Count][Lanes] = {};
    for (int j = 0; j < taps_; j += Lanes) {
        float kernel[Lanes];
        for (int k = 0; k < Lanes; ++k) kernel[k] = near[j + k] + blend * (far[j + k] - near[j + k]);
        for (int c = 0; c < Count; ++c) {
            for (int k = 0; k < Lanes; ++k) sums[c][k] += channels[c][j + k] * kernel[k];
        }
    }
    for (int c = 0; c < Count; ++c) {
        for (int width = Lanes / 2; width > 0; width /= 2) {
            for (int k = 0; k < width; ++k) sums[c][k] += sums[c][k + width];
        }
        out[c] = sums[c][0];
    }
}

// Channels two at a time, so that each blended kernel serves two.
void Resampler::Output(size_t first, uint32_t fraction, float* frame) const {
    const uint32_t row = fraction >> (FractionBits - PhaseBits);
    const float blend = static_cast<float>(fraction & ((1u << (FractionBits - PhaseBits)) - 1)) /
                        static_cast<float>(1u << (FractionBits - PhaseBits));
    const float* near = &table_[static_cast<size_t>(row) * taps_];
    int c = 0;
    for (; c + 1 < channels_; c += 2) {
        const float* pair[2] = {&input_[c][first], &input_[c + 1][first]};
        DotProducts<2>(near, blend, pair, frame + c);
    }
    if (c < channels_) {
        const float* last = &input_[c][first];
        DotProducts<1>(near, blend, &last, frame + c);
    }
}

size_t Resampler::Pull(float* interleaved, size_t frames) {
    const size_t available = input_[0].size();
    const int half = taps_ / 2;
    size_t produced = 0;
    for (; produced < frames; ++produced) {
        const size_t at = static_cast<size_t>(position_ >> FractionBits);
        if (at + half >= available) break;
        Output(at - (half - 1), static_cast<uint32_t>(position_), interleaved + produced * channels_);
        position_ += step_;
    }
    DropPassedInput();
    return produced;
}

// Keeps the frames that the next output still reads.
void Resampler::DropPassedInput() {
    const size_t at = static_cast<size_t>(position_ >> FractionBits);
    const size_t keepFrom = at - (taps_ / 2 - 1);
    const size_t drop = std::min(keepFrom, input_[0].size());
    if (drop == 0) return;
    for (std::vector<float>& samples : input_) {
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    position_ -= static_cast<uint64_t>(drop) << FractionBits;
}

}  // namespace host
