// Pitched tones. The looped ones are built so that every partial makes a
// whole number of cycles in the loop, so the loop joins without a seam.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/module/synth.h"
#include "assets/module/synth_dsp.h"

namespace module_generator {
namespace {

// Gentle fourth-order low-pass response, for shaping harmonic amplitudes.
double LowPassGain(double frequency, double cutoff) {
    const double x = frequency / cutoff;
    return 1.0 / std::sqrt(1.0 + x * x * x * x);
}

// A sung vowel: three formant resonances over a falling source spectrum.
double VowelGain(double frequency, const std::string& vowel) {
    struct Formant {
        double centre, width, gain;
    };
    static const Formant Ah[] = {{700, 130, 1.0}, {1220, 180, 0.5}, {2600, 300, 0.25}};
    static const Formant Oo[] = {{350, 100, 1.0}, {800, 150, 0.35}, {2400, 300, 0.1}};
    const Formant* formants = vowel == "oo" ? Oo : Ah;
    if (vowel != "oo" && vowel != "ah") throw std::runtime_error("unknown vowel " + vowel);
    double gain = 0.03;
    for (int i = 0; i < 3; ++i) {
        const double d = (frequency - formants[i].centre) / formants[i].width;
        gain += formants[i].gain * std::exp(-0.5 * d * d);
    }
    return gain;
}

double Random(Noise& noise) { return 0.5 + 0.5 * noise.Next(); }

// Falls from 1 at t = 0 to 0 at t = span, smoothly, and stays 0.
double Settle(double t, double span) {
    if (span <= 0 || t >= span) return 0.0;
    const double x = 1 - t / span;
    return x * x;
}

}  // namespace

// A looped tone: `voices` copies of a harmonic wave (saw, square, pulse,
// triangle or a vowel), spread by `detune` cycles per loop for a slow chorus,
// with an attack, an optional brighter and louder onset that settles before
// the loop, and an optional sine an octave below.
Waveform SynthesizeSustain(SynthParams& p) {
    Waveform wave;
    wave.rate = p.Number("rate", 16000);
    const double frequency = p.Number("freq", 261.63);
    const int loop = static_cast<int>(std::lround(p.Number("loop", 0.5) * wave.rate));
    const std::string shape = p.Text("wave", "saw");
    const std::string vowel = p.Text("vowel", "ah");
    const double duty = p.Number("duty", 0.5);
    const int voices = static_cast<int>(p.Number("voices", 1));
    const double detune = p.Number("detune", 1);
    const double cutoff = p.Number("cutoff", 4000);
    const double sub = p.Number("sub", 0);
    const double attack = p.Number("attack", 0.01) * wave.rate;
    const double bright = p.Number("bright", 1), accent = p.Number("accent", 1);
    const double settle = p.Number("settle", 0) * wave.rate;
    Noise noise(static_cast<uint32_t>(p.Number("seed", 3)));

    // Cycles per loop of the fundamental; even when a sub-octave is wanted.
    int cycles = static_cast<int>(std::lround(frequency * loop / wave.rate));
    if (sub > 0) cycles = 2 * static_cast<int>(std::lround(frequency * loop / wave.rate / 2));
    wave.pitch = cycles * wave.rate / loop;
    wave.loopStart = static_cast<int>(std::ceil(std::max(attack, settle))) + 1;
    wave.values.assign(wave.loopStart + loop, 0.0);

    struct Partial {
        long long cyclesPerLoop;
        double amplitude, frequency, phase;
    };
    std::vector<Partial> partials;
    for (int v = 0; v < voices; ++v) {
        const long long voiceCycles = cycles + std::llround((v - (voices - 1) / 2.0) * detune);
        for (int k = 1; k * voiceCycles * 2.2 < loop; ++k) {
            const double f = k * voiceCycles * wave.rate / loop;
            const double a =
                shape == "vowel" ? VowelGain(f, vowel) / std::sqrt(k) : ShapeAmplitude(shape.c_str(), k, duty);
            partials.push_back({k * voiceCycles, a / voices, f, 2 * Pi * Random(noise)});
        }
    }
    if (sub > 0) partials.push_back({cycles / 2, sub, wave.pitch / 2, 0});

    for (size_t i = 0; i < wave.values.size(); ++i) {
        const double onset = Settle(static_cast<double>(i), settle);
        const double brightCutoff = cutoff * (1 + (bright - 1) * onset);
        double sum = 0;
        for (const Partial& partial : partials) {
            const long long turn = (partial.cyclesPerLoop * static_cast<long long>(i)) % loop;  // exact periodicity
            const double gain = partial.frequency < wave.pitch ? 1.0 : LowPassGain(partial.frequency, brightCutoff);
            sum += partial.amplitude * gain * std::sin(2 * Pi * turn / loop + partial.phase);
        }
        wave.values[i] = sum * Rise(static_cast<double>(i), attack) * (1 + (accent - 1) * onset);
    }
    return wave;
}

// A plucked string or synth pluck: a harmonic wave whose upper partials die
// away faster than the lower ones, falling first by `decay` and then, from
// the level `tail`, by the slower `tail_decay`. `chorus` adds a copy detuned
// by cents, `sub` a sine an octave below.
Waveform SynthesizePluck(SynthParams& p) {
    Waveform wave = SilentWaveform(p, 16000, 0.6);
    wave.pitch = p.Number("freq", 523.25);
    const std::string shape = p.Text("wave", "saw");
    const double duty = p.Number("duty", 0.5);
    const double decay = p.Number("decay", 0.3), damping = p.Number("damping", 0.25);
    const double tail = p.Number("tail", 0), tailDecay = p.Number("tail_decay", 1);
    const double cutoff = p.Number("cutoff", 5000);
    const double chorus = p.Number("chorus", 0), sub = p.Number("sub", 0);
    Noise noise(static_cast<uint32_t>(p.Number("seed", 5)));
    struct Partial {
        double frequency, amplitude, damping;
    };
    std::vector<Partial> partials;
    const int copies = chorus > 0 ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
        const double f0 = wave.pitch * std::pow(2.0, c * chorus / 1200.0);
        for (int k = 1; k * f0 < 0.45 * wave.rate; ++k) {
            const double a = ShapeAmplitude(shape.c_str(), k, duty) * LowPassGain(k * f0, cutoff) / copies;
            partials.push_back({k * f0, a, 1 + damping * (k - 1)});
        }
    }
    if (sub > 0) partials.push_back({wave.pitch / 2, sub, 1});
    for (const Partial& partial : partials) {
        const double phase = 2 * Pi * Random(noise);
        for (size_t i = 0; i < wave.values.size(); ++i) {
            const double t = i / wave.rate;
            const double envelope =
                (1 - tail) * std::exp(-t * partial.damping / decay) + tail * std::exp(-t * partial.damping / tailDecay);
            wave.values[i] += partial.amplitude * envelope * std::sin(2 * Pi * partial.frequency * t + phase);
        }
    }
    FadeEnds(wave.values, wave.rate, p.Number("attack", 0.002), p.Number("fade", 0.05));
    return wave;
}

// Two-operator FM: a carrier modulated at `ratio` times its frequency with a
// falling index, plus a short bright tine. The strike dies away by `decay`;
// a quiet `hum` of the given level lingers by the slower `hum_decay`.
Waveform SynthesizeBell(SynthParams& p) {
    Waveform wave = SilentWaveform(p, 16000, 1.2);
    wave.pitch = p.Number("freq", 523.25);
    const double ratio = p.Number("ratio", 1), index = p.Number("index", 2);
    const double indexDecay = p.Number("index_decay", 0.25), indexFloor = p.Number("index_floor", 0.2);
    const double decay = p.Number("decay", 0.5);
    const double hum = p.Number("hum", 0), humDecay = p.Number("hum_decay", 1);
    const double tineRatio = p.Number("tine_ratio", 7), tineLevel = p.Number("tine_level", 0.15);
    const double tineDecay = p.Number("tine_decay", 0.04);
    for (size_t i = 0; i < wave.values.size(); ++i) {
        const double t = i / wave.rate;
        const double w = 2 * Pi * wave.pitch * t;
        const double modulation = (index * std::exp(-t / indexDecay) + indexFloor) * std::sin(ratio * w);
        const double envelope = (1 - hum) * std::exp(-t / decay) + hum * std::exp(-t / humDecay);
        wave.values[i] =
            envelope * std::sin(w + modulation) + tineLevel * std::exp(-t / tineDecay) * std::sin(tineRatio * w);
    }
    FadeEnds(wave.values, wave.rate, 0.002, p.Number("fade", 0.08));
    return wave;
}

}  // namespace module_generator
