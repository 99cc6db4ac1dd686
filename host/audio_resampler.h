// A band-limited resampler for a card's output on its way to the host's
// audio device: Kaiser-windowed sinc, 256 polyphase rows interpolated
// linearly. It passes up to 0.45 of the lower of the two rates, stops from
// 0.5 of it by about 90 dB, and streams: any split of the input or output
// into blocks gives the same samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class Resampler {
public:
    Resampler(int channels, double inputRate, double outputRate);

    int channels() const { return channels_; }
    int taps() const { return taps_; }

    // Forgets the input: the next frame pushed follows silence.
    void Restart();

    // Consumes the input `speed` times as fast as the rates say (the
    // player's latency control: a fraction of a percent either way).
    void SetSpeed(double speed);

    // Input frames still to push before `outputFrames` more can be pulled.
    size_t InputNeeded(size_t outputFrames) const;
    // Input frames pushed and not yet passed by the output.
    size_t BufferedFrames() const;

    void Push(const float* interleaved, size_t frames);
    // Up to `frames` output frames; fewer when the input runs out.
    size_t Pull(float* interleaved, size_t frames);

private:
    static constexpr int PhaseBits = 8;
    static constexpr int Phases = 1 << PhaseBits;
    static constexpr int FractionBits = 32;  // of the input position
    static constexpr int Lanes = 8;          // partial sums of a dot product, which the compiler vectorizes

    void BuildTable(double cutoff, double beta);
    void Output(size_t first, uint32_t fraction, float* frame) const;
    template <int Count>
    void DotProducts(const float* near, float blend, const float* const* channels, float* out) const;
    void DropPassedInput();

    int channels_;
    // A multiple of Lanes; output frame at input position p reads frames
    // floor(p) - taps/2 + 1 .. floor(p) + taps/2.
    int taps_;
    uint64_t baseStep_;
    uint64_t step_;                          // input frames per output frame, 32.32 fixed point
    uint64_t position_;                      // of the next output frame in `input_`, 32.32 fixed point
    std::vector<float> table_;               // (Phases + 1) rows of taps_ coefficients
    std::vector<std::vector<float>> input_;  // per channel
};

}  // namespace host
