// Small signal-processing helpers for the sample synthesis.
#pragma once
#include <cstdint>
#include <vector>

namespace module_generator {

constexpr double Pi = 3.14159265358979323846;

// Deterministic white noise in -1..1 (xorshift).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next();

private:
    uint32_t state_;
};

// A second-order section after the well-known cookbook formulas.
class Biquad {
public:
    static Biquad LowPass(double cutoff, double rate, double q = 0.7071);
    static Biquad HighPass(double cutoff, double rate, double q = 0.7071);
    static Biquad BandPass(double centre, double rate, double q);
    double Process(double x);

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
    static Biquad Cookbook(int kind, double frequency, double rate, double q);

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Raised-cosine rise from 0 to 1 over `samples`.
double Rise(double index, double samples);

// Fades the first and last samples to exactly zero, so that the sound
// starts and ends in silence.
void FadeEnds(std::vector<double>& values, double rate, double inSeconds, double outSeconds);

// Harmonic amplitude of harmonic k (1-based) for the named wave shapes:
// saw, square, pulse (with duty), triangle.
double ShapeAmplitude(const char* shape, int k, double duty);

}  // namespace module_generator
