/*
 * Scales a waveform so that its largest magnitude reaches the chosen peak, stores it as bytes
 * around 128, and derives the rate at which C-4 sounds at middle C. The overrun comes last, since
 * a looped sample copies it from the finished bytes.
 */
#include "assets/module/sample_encoder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace module_generator {

Sample EncodeSample(const std::string& name, const Waveform& wave, double peak, int volume, size_t overrunBytes) {
    Sample sample;
    sample.name = name;
    sample.volume = static_cast<uint8_t>(volume);
    double largest = 0;
    for (double v : wave.values) largest = std::max(largest, std::abs(v));
    // An all-zero waveform gets scale 0 and becomes plain 128 bytes instead of dividing by zero.
    const double scale = largest > 0 ? peak * 127.0 / largest : 0.0;
    for (double v : wave.values) {
        const long byte = 128 + std::lround(v * scale);
        sample.data.push_back(static_cast<uint8_t>(std::clamp(byte, 0L, 255L)));
    }
    if (sample.data.empty() || sample.data.size() > 0xFFFF) {
        throw std::runtime_error("sample " + name + " has " + std::to_string(sample.data.size()) + " bytes");
    }
    // A 440 Hz wave at rate 22050 gives 22050 * 261.63 / 440, about 13111. Without a positive
    // pitch, C-4 plays at the wave's own rate.
    const double c2Speed = std::round(wave.pitch > 0 ? wave.rate * MiddleC / wave.pitch : wave.rate);
    if (c2Speed < 1000 || c2Speed > 0xFFFF) throw std::runtime_error("sample " + name + ": C-4 rate out of range");
    sample.c2Speed = static_cast<uint32_t>(c2Speed);

    sample.looped = wave.loopStart >= 0;
    if (sample.looped) {
        sample.loopStart = static_cast<uint32_t>(wave.loopStart);
        // The loop start must lie below the data size, as this length is the divisor that wraps k:
        // 4 loop bytes repeat as 0, 1, 2, 3, 0.
        const size_t loopLength = sample.data.size() - sample.loopStart;
        for (size_t k = 0; k < overrunBytes; ++k)
            sample.overrun.push_back(sample.data[sample.loopStart + k % loopLength]);
    } else {
        sample.overrun.assign(overrunBytes, 0x80);
    }
    return sample;
}

}  // namespace module_generator
