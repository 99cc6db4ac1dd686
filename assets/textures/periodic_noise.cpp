/*
 * Builds a smooth random field from sine waves with whole-number wave counts, so it repeats every
 * 128 units in x and y. The constructor makes all the random draws and At only sums the stored
 * waves. Changing the number or order of draws changes the field and later results from the same
 * Random.
 */
#include "assets/textures/periodic_noise.h"

#include <cmath>

namespace textures {

uint64_t Random::Next() {
    // splitmix64: the same sequence on every host.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::Uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(Next() >> 11) / 9007199254740992.0;
}

int Random::Integer(int low, int high) {
    // Both ends are included: -3..3 spans 7 values.
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
}

PeriodicField::PeriodicField(Random& random, int waves, int maxWave, double falloff) {
    double total = 0.0;
    for (int i = 0; i < waves; ++i) {
        Wave wave{0, 0, 0.0, random.Uniform(0.0, 2.0 * M_PI)};
        // Redraws 0,0, which has no direction and zero length; maxWave must be at least 1.
        while (wave.a == 0 && wave.b == 0) {
            wave.a = random.Integer(-maxWave, maxWave);
            wave.b = random.Integer(-maxWave, maxWave);
        }
        wave.amplitude = random.Uniform(0.5, 1.0) / std::pow(std::hypot(wave.a, wave.b), falloff);
        total += wave.amplitude;
        waves_.push_back(wave);
    }
    scale_ = 2.0 / total;  // a typical sum then lies well within -1..1
}

double PeriodicField::At(double x, double y) const {
    double sum = 0.0;
    for (const Wave& w : waves_) sum += w.amplitude * std::sin(2.0 * M_PI * (w.a * x + w.b * y) / 128.0 + w.phase);
    return sum * scale_;
}

}  // namespace textures
