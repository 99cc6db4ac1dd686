// Sample synthesis: each instrument of the score names a kind of sound and
// its parameters; the result is a waveform in -1..1 at its own sample rate.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "assets/module/score.h"

namespace module_generator {

struct Waveform {
    std::vector<double> values;
    double rate = 16000;  // samples per second of the values
    double pitch = 0;     // Hz of the sound at that rate; 0 for drums (they play as made at C-4)
    int loopStart = -1;   // looped from here to the end, or -1
};

// Typed access to an instrument's key=value parameters. Every key the score
// gives must be used by the synthesis, so that a misspelt key is an error.
class SynthParams {
public:
    explicit SynthParams(const InstrumentDef& def) : def_(def) {}
    double Number(const std::string& key, double fallback);
    std::string Text(const std::string& key, const std::string& fallback);
    void CheckAllUsed() const;  // throws std::runtime_error naming an unused key

private:
    const InstrumentDef& def_;
    std::set<std::string> used_;
};

// A silent waveform of the instrument's `rate` and `length` (seconds), for
// the kinds that play once.
Waveform SilentWaveform(SynthParams& params, double defaultRate, double defaultLength);

// The kinds, one routine each: drum (kick and toms), snare, metal (hi-hats
// and cymbals), sustain (looped tones: bass, pads, leads, voices), pluck and
// bell (decaying tones). Throws std::runtime_error for an unknown kind.
Waveform Synthesize(const InstrumentDef& def, SynthParams& params);

Waveform SynthesizeDrum(SynthParams& params);
Waveform SynthesizeSnare(SynthParams& params);
Waveform SynthesizeMetal(SynthParams& params);
Waveform SynthesizeSustain(SynthParams& params);
Waveform SynthesizePluck(SynthParams& params);
Waveform SynthesizeBell(SynthParams& params);

}  // namespace module_generator
