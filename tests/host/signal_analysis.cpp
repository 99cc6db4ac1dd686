/*
 * Makes test sines and measures signals in two ways: `FitSine` projects one channel onto a sine
 * and cosine of a known frequency, and `BandEnergyDecibels` windows a mono signal, transforms it
 * and sums the energy of its bins. Both return ratios of energy through `Decibels`, so results do
 * not depend on the signal's overall level, apart from the fitted amplitude.
 */
#include "signal_analysis.h"

#include <cmath>
#include <complex>

namespace host::analysis {

namespace {

constexpr double Pi = 3.14159265358979323846;

// In-place radix-2 transform; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the elements in bit-reversed order, with `j` counting as `i` does but from the top bit
    // down. For eight elements, 1 goes with 4 and 3 with 6; `i < j` swaps each pair once instead
    // of twice.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * Pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The ratio is one of energies, hence 10 and not 20. The tiny addend keeps the logarithm finite: a
// ratio of zero gives -3000 dB.
double Decibels(double ratio) { return 10 * std::log10(ratio + 1e-300); }

}  // namespace

std::vector<float> Sine(double frequency, double rate, double amplitude, size_t frames, int channels, int channel) {
    std::vector<float> s(frames * static_cast<size_t>(channels), 0.0f);
    for (size_t i = 0; i < frames; ++i) {
        s[i * channels + channel] = static_cast<float>(amplitude * std::sin(2 * Pi * frequency * i / rate));
    }
    return s;
}

SineFit FitSine(const std::vector<float>& signal, double rate, double frequency, int channels, int channel) {
    const size_t n = signal.size() / channels;
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (size_t i = 0; i < n; ++i) {
        const double s = std::sin(2 * Pi * frequency * i / rate), c = std::cos(2 * Pi * frequency * i / rate);
        const double x = signal[i * channels + channel];
        ss += s * s, cc += c * c, sc += s * c, xs += x * s, xc += x * c;
    }
    // Solves the two normal equations for the sine and cosine parts. The frequency must lie
    // strictly between 0 and half the rate; at either end the sine is zero at every sample and the
    // determinant vanishes.
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double residual = 0, fitted = 0;
    for (size_t i = 0; i < n; ++i) {
        const double y = a * std::sin(2 * Pi * frequency * i / rate) + b * std::cos(2 * Pi * frequency * i / rate);
        const double e = signal[i * channels + channel] - y;
        residual += e * e;
        fitted += y * y;
    }
    // The sine and cosine parts combine into one amplitude whatever the phase: 0.3 and 0.4 give
    // 0.5.
    return SineFit{std::hypot(a, b), Decibels(residual / fitted)};
}

double BandEnergyDecibels(const std::vector<float>& signal, double rate, double fromHz, double toHz) {
    // The largest power of two that fits; samples after it are ignored. Of 48000 samples, 32768
    // are used.
    size_t n = 1;
    while (n * 2 <= signal.size()) n *= 2;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = 2 * Pi * i / (n - 1);
        // The window falls to 0.00006 at both ends, which keeps a strong tone from leaking into
        // distant bins and hiding faint energy there.
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = signal[i] * w;
    }
    Fft(a);
    double band = 0, total = 0;
    // For a real signal the upper half of the spectrum mirrors the lower, so the bins up to half
    // the rate suffice.
    for (size_t k = 0; k <= n / 2; ++k) {
        const double e = std::norm(a[k]);
        const double hz = rate * k / n;
        total += e;
        if (hz >= fromHz && hz <= toHz) band += e;
    }
    return Decibels(band / total);
}

}  // namespace host::analysis
