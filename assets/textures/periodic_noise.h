// Host side of the generators: deterministic random numbers and smooth
// fields that repeat every 128 pixels in both directions, so that the
// textures tile without seams.
#pragma once
#include <cstdint>
#include <vector>

namespace textures {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    double Uniform(double low, double high);  // [low, high)
    int Integer(int low, int high);           // [low, high]

private:
    uint64_t state_;
};

// A sum of plane waves with whole numbers of periods across the tile.
class PeriodicField {
public:
    // Waves with wave numbers up to maxWave in each direction, amplitudes
    // falling as 1 / length^falloff.
    PeriodicField(Random& random, int waves, int maxWave, double falloff);
    double At(double x, double y) const;  // roughly -1..1

private:
    struct Wave {
        int a, b;
        double amplitude, phase;
    };
    std::vector<Wave> waves_;
    double scale_ = 1.0;
};

}  // namespace textures
