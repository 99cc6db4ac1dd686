/*
 * Supplies noise, filtering, fades and harmonic levels for building samples. Noise and Biquad
 * carry state between calls, so samples must be processed in order and each separate signal needs
 * its own Biquad. The remaining functions work from their arguments alone.
 */
#include "assets/module/synth_dsp.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace module_generator {

// The state is never zero, which xorshift could not leave: state 1 gives almost -1 and 4294967295
// gives 1.
double Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483647.5 - 1.0;
}

// kind 0 low-pass, 1 high-pass, 2 band-pass (0 dB peak gain).
Biquad Biquad::Cookbook(int kind, double frequency, double rate, double q) {
    const double w = 2 * Pi * frequency / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    switch (kind) {
        // The constructor divides by the fourth argument, a0. At zero frequency both coefficient
        // sums are 2 - 2c, so the gain is 1.
        case 0: return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        case 1: return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        default: return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
    }
}

Biquad Biquad::LowPass(double cutoff, double rate, double q) { return Cookbook(0, cutoff, rate, q); }
Biquad Biquad::HighPass(double cutoff, double rate, double q) { return Cookbook(1, cutoff, rate, q); }
Biquad Biquad::BandPass(double centre, double rate, double q) { return Cookbook(2, centre, rate, q); }

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // Shift the older value first, or both delays would hold the same sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double Rise(double index, double samples) {
    // Testing the length first lets a zero-length fade leave even sample 0 unchanged.
    if (samples <= 0 || index >= samples) return 1.0;
    if (index <= 0) return 0.0;
    return 0.5 - 0.5 * std::cos(Pi * index / samples);
}

void FadeEnds(std::vector<double>& values, double rate, double inSeconds, double outSeconds) {
    const double in = inSeconds * rate;
    const double out = outSeconds * rate;
    const double size = static_cast<double>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Five values with two-sample fades get factors 0, 0.5, 1, 0.5, 0.
        values[i] *= Rise(static_cast<double>(i), in) * Rise(size - 1 - static_cast<double>(i), out);
    }
}

double ShapeAmplitude(const char* shape, int k, double duty) {
    const std::string name = shape;
    if (name == "saw") return 1.0 / k;
    if (name == "square") return k % 2 ? 1.0 / k : 0.0;
    if (name == "pulse") return std::sin(Pi * k * duty) / k;
    // Odd harmonics alternate in sign: 1, -1/9, 1/25.
    if (name == "triangle") return k % 2 ? ((k / 2) % 2 ? -1.0 : 1.0) / (double(k) * k) : 0.0;
    throw std::runtime_error("unknown wave shape " + name);
}

}  // namespace module_generator
