// Unpitched and pitched percussion, played at the rate it was made.
#include <cmath>

#include "assets/module/synth.h"
#include "assets/module/synth_dsp.h"

namespace module_generator {
namespace {

// Soft saturation that keeps 1 at 1.
double Saturate(double x, double drive) { return drive > 0 ? std::tanh(drive * x) / std::tanh(drive) : x; }

}  // namespace

// A membrane: a sine whose pitch falls from `start` to `end` Hz, a decaying
// body and a short noise click for the beater. Kicks and toms.
Waveform SynthesizeDrum(SynthParams& p) {
    Waveform wave = SilentWaveform(p, 16000, 0.35);
    const double start = p.Number("start", 160), end = p.Number("end", 48);
    const double sweep = p.Number("sweep", 0.035), decay = p.Number("decay", 0.16);
    const double click = p.Number("click", 0.2), clickDecay = p.Number("click_decay", 0.004);
    const double drive = p.Number("drive", 1.5);
    Noise noise(static_cast<uint32_t>(p.Number("seed", 1)));
    Biquad clickFilter = Biquad::LowPass(p.Number("click_lp", 3000), wave.rate);
    double phase = 0;
    for (size_t i = 0; i < wave.values.size(); ++i) {
        const double t = i / wave.rate;
        const double frequency = end + (start - end) * std::exp(-t / sweep);
        phase += 2 * Pi * frequency / wave.rate;
        const double body = std::sin(phase) * std::exp(-t / decay);
        const double beater = click * clickFilter.Process(noise.Next()) * std::exp(-t / clickDecay);
        wave.values[i] = Saturate(body + beater, drive);
    }
    FadeEnds(wave.values, wave.rate, 0.0005, p.Number("fade", 0.02));
    return wave;
}

// Two drum-head tones and band-limited noise for the snares.
Waveform SynthesizeSnare(SynthParams& p) {
    Waveform wave = SilentWaveform(p, 16000, 0.28);
    const double tone1 = p.Number("tone", 185), tone2 = p.Number("tone2", 330);
    const double toneLevel = p.Number("tone_level", 0.5), toneDecay = p.Number("tone_decay", 0.05);
    const double noiseLevel = p.Number("noise_level", 0.8), noiseDecay = p.Number("noise_decay", 0.07);
    const double drive = p.Number("drive", 1.2);
    Noise noise(static_cast<uint32_t>(p.Number("seed", 7)));
    Biquad high = Biquad::HighPass(p.Number("hp", 1200), wave.rate);
    Biquad low = Biquad::LowPass(p.Number("lp", 7000), wave.rate);
    for (size_t i = 0; i < wave.values.size(); ++i) {
        const double t = i / wave.rate;
        const double drop = 1 + 0.25 * std::exp(-t / 0.01);  // the head is tighter at the hit
        const double tone = toneLevel * std::exp(-t / toneDecay) *
                            (0.6 * std::sin(2 * Pi * tone1 * drop * t) + 0.4 * std::sin(2 * Pi * tone2 * drop * t));
        const double rattle = noiseLevel * std::exp(-t / noiseDecay) * low.Process(high.Process(noise.Next()));
        wave.values[i] = Saturate(tone + rattle, drive);
    }
    FadeEnds(wave.values, wave.rate, 0.0005, p.Number("fade", 0.03));
    return wave;
}

// Hi-hats and cymbals: noise mixed with six detuned square waves (a metallic
// cluster), high-passed, with a fast or slow decay.
Waveform SynthesizeMetal(SynthParams& p) {
    Waveform wave = SilentWaveform(p, 20000, 0.08);
    const double decay = p.Number("decay", 0.02), metal = p.Number("metal", 0.4);
    const double scale = p.Number("tune", 1.0);
    const double cutoff = p.Number("hp", 6000);
    const double swell = p.Number("swell", 0.0);  // a cymbal's wash that builds after the hit
    static const double Partials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Noise noise(static_cast<uint32_t>(p.Number("seed", 11)));
    Biquad high1 = Biquad::HighPass(cutoff, wave.rate), high2 = Biquad::HighPass(cutoff, wave.rate);
    Biquad low = Biquad::LowPass(p.Number("lp", 0.45 * wave.rate), wave.rate);
    for (size_t i = 0; i < wave.values.size(); ++i) {
        const double t = i / wave.rate;
        double cluster = 0;
        for (double partial : Partials) cluster += std::sin(2 * Pi * partial * scale * t) > 0 ? 1.0 : -1.0;
        const double source = (1 - metal) * noise.Next() + metal * cluster / 6;
        const double envelope = std::exp(-t / decay) + swell * (1 - std::exp(-t / 0.05)) * std::exp(-t / (3 * decay));
        wave.values[i] = envelope * low.Process(high2.Process(high1.Process(source)));
    }
    FadeEnds(wave.values, wave.rate, 0.0003, p.Number("fade", 0.02));
    return wave;
}

}  // namespace module_generator
