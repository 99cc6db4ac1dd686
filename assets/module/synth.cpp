/*
 * Turns an instrument's text parameters into typed values and passes them to the routine for its
 * kind. Each read notes its key in used_, even when the score omits it and the fallback is
 * returned. CheckAllUsed therefore has to run after synthesis, on the same SynthParams object; run
 * earlier, it would reject keys that are merely not read yet.
 */
#include "assets/module/synth.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace module_generator {

double SynthParams::Number(const std::string& key, double fallback) {
    used_.insert(key);
    const auto found = def_.params.find(key);
    if (found == def_.params.end()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(found->second.c_str(), &end);
    // An empty value leaves end at the start, and "12k" leaves it at the k; both throw, so no
    // partly read number gets through.
    if (end == found->second.c_str() || *end != 0) {
        throw std::runtime_error("instrument " + def_.name + ": " + key + " is not a number");
    }
    return value;
}

std::string SynthParams::Text(const std::string& key, const std::string& fallback) {
    used_.insert(key);
    const auto found = def_.params.find(key);
    return found == def_.params.end() ? fallback : found->second;
}

void SynthParams::CheckAllUsed() const {
    for (const auto& [key, value] : def_.params) {
        if (!used_.count(key)) {
            throw std::runtime_error("instrument " + def_.name + " (line " + std::to_string(def_.line) +
                                     "): unknown parameter " + key);
        }
    }
}

Waveform SilentWaveform(SynthParams& params, double defaultRate, double defaultLength) {
    Waveform wave;
    wave.rate = params.Number("rate", defaultRate);
    // Rounds to the nearest whole sample: 0.6 seconds at 16000 gives 9600 zeros.
    wave.values.assign(static_cast<size_t>(std::lround(params.Number("length", defaultLength) * wave.rate)), 0.0);
    return wave;
}

Waveform Synthesize(const InstrumentDef& def, SynthParams& params) {
    if (def.kind == "drum") return SynthesizeDrum(params);
    if (def.kind == "snare") return SynthesizeSnare(params);
    if (def.kind == "metal") return SynthesizeMetal(params);
    if (def.kind == "sustain") return SynthesizeSustain(params);
    if (def.kind == "pluck") return SynthesizePluck(params);
    if (def.kind == "bell") return SynthesizeBell(params);
    throw std::runtime_error("instrument " + def.name + ": unknown kind " + def.kind);
}

}  // namespace module_generator
