// Measurements of test signals: the sine that fits best at a frequency, and
// the share of a signal's energy in a band of its spectrum.
#pragma once
#include <cstddef>
#include <vector>

namespace host::analysis {

std::vector<float> Sine(double frequency, double rate, double amplitude, size_t frames, int channels = 1,
                        int channel = 0);

struct SineFit {
    double amplitude;
    double residualDecibels;  // what is left after the fitted sine, relative to it
};
// Least squares fit of a sine of the given frequency to channel `channel`.
SineFit FitSine(const std::vector<float>& signal, double rate, double frequency, int channels = 1, int channel = 0);

// Energy between the two frequencies relative to the whole, in decibels,
// through a Blackman-Harris window.
double BandEnergyDecibels(const std::vector<float>& signal, double rate, double fromHz, double toHz);

}  // namespace host::analysis
