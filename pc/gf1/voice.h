// One of the GF1's 32 voices: its registers, its playback of 8-bit signed
// samples from DRAM (interpolated between neighbouring bytes) and its
// logarithmic volume with the hardware ramp.
#pragma once
#include <cstdint>

namespace pc {

// Gain of a 12-bit volume (4-bit exponent e, 8-bit mantissa m) is
// 2^(e - 16) x (256 + m) / 256; this is that gain times 2^24.
constexpr int64_t Gf1VolumeFactor(uint16_t volume12) { return int64_t{256 + (volume12 & 0xFF)} << (volume12 >> 8); }

class Gf1Voice {
public:
    // Voice control (00h) and volume control (0Dh) share their low bits.
    static constexpr uint8_t Stopped = 0x01;
    static constexpr uint8_t Stop = 0x02;
    static constexpr uint8_t Loop = 0x08;        // voice control
    static constexpr uint8_t Decreasing = 0x40;  // volume control
    static constexpr int PanSteps = 15;          // pan 0 (left) .. 15 (right)
    static constexpr int FractionBits = 10;      // the frequency counts 1/1024 samples

    // One side of the output: a voice's interpolated sample (x 1024) at the
    // gain of its volume, `parts` of the pan's 15 (linear: 15 - pan parts
    // left, pan parts right), in 16-bit scale and truncated, that is
    // sample x Gf1VolumeFactor x parts / (15 x 2^26). In 32 bits, as the
    // mixer runs it for every voice at every sample: the sample times the
    // mantissa and parts fits (2^17 x 2^13), and 2^e / 2^26 is a shift right
    // by 26 - e, truncating as the whole division would; then / 15.
    struct Side {
        int32_t factor;  // mantissa x parts
        int shift;       // 26 - exponent
    };
    static constexpr Side SideOf(uint16_t volume12, int parts) {
        return Side{(256 + (volume12 & 0xFF)) * parts, 16 + FractionBits - (volume12 >> 8)};
    }
    static constexpr int32_t Level(int32_t sample, Side side) {
        const int32_t product = sample * side.factor;
        const int32_t towardZero = product < 0 ? (1 << side.shift) - 1 : 0;
        return ((product + towardZero) >> side.shift) / PanSteps;
    }

    // The voice registers 00h..0Dh, each at its own width (8 or 16 bits).
    void Write(uint8_t reg, uint16_t value);
    uint16_t Read(uint8_t reg) const;

    // Adds `frames` output samples into interleaved left/right sums; the
    // volume ramp runs whether or not the voice plays.
    void Render(const uint8_t* dram, int32_t* mix, int frames);

    bool playing() const { return (control_ & (Stopped | Stop)) == 0; }
    bool ramping() const { return (rampControl_ & (Stopped | Stop)) == 0; }
    uint32_t address() const { return position_ >> FractionBits; }

private:
    // The steps of one output sample: inline, as Render runs them for every
    // voice at every sample (defined in voice.cpp, used only there).
    void MixRun(const uint8_t* dram, int32_t* __restrict frame, int frames);
    inline int32_t InterpolatedSample(const uint8_t* dram, uint32_t position) const;
    inline uint32_t NextAddress(uint32_t address) const;
    // False when the voice has stopped at its end.
    inline bool Advance(uint32_t& position) const;
    inline void StepRamp();
    int RampInterval() const { return 1 << (3 * (rampRate_ >> 6)); }  // 1, 8, 64, 512

    uint8_t control_ = Stopped | Stop;
    uint16_t frequency_ = 0;
    uint32_t loopStart_ = 0;  // byte addresses, 20 bits
    uint32_t end_ = 0;
    uint32_t position_ = 0;  // byte address with FractionBits below
    uint8_t rampRate_ = 0;
    uint8_t rampStart_ = 0;  // the lower bound of a ramp, as a volume's high byte
    uint8_t rampEnd_ = 0;    // the upper bound
    uint16_t volume_ = 0;    // 12 bits
    uint8_t pan_ = 7;
    uint8_t rampControl_ = Stopped | Stop;
    int rampClock_ = 0;  // output samples since the last ramp update
};

}  // namespace pc
