// TexturePicture1: wavy streaks running steeply across the tile.
#include <algorithm>
#include <cmath>

#include "assets/textures/periodic_noise.h"
#include "assets/textures/pictures.h"

namespace textures {

namespace {

Palette MakePalette() {
    Palette palette{};
    FillGroup(palette, 0, {{0, 1, 4}, {2, 4, 14}, {4, 9, 26}, {9, 17, 38}, {20, 32, 52}, {40, 50, 62}});
    // The crawlers' pattern writes levels 1..3 of this group.
    FillGroup(palette, 1, {{20, 40, 63}, {44, 58, 63}, {63, 63, 63}, {63, 63, 63}});
    palette[32] = {8, 16, 30};
    return palette;
}

// Streaks: a one-dimensional noise across lines of constant 3x + y, with the
// lines bent by a smooth field. Steep lines vary little from one row to the
// next, which hides the one texture column (255) whose mix reaches into the
// following picture row.
class StreakField {
public:
    explicit StreakField(Random& random) : bend_(random, 6, 2, 0.5) {
        for (int k = 2; k <= 16; ++k) {
            harmonics_.push_back({k, random.Uniform(0.3, 1.0) / std::pow(k, 0.75), random.Uniform(0.0, 2.0 * M_PI)});
        }
    }
    double At(double x, double y) const {
        const double s = 2.0 * M_PI * (3.0 * x + y) / 128.0 + 1.3 * bend_.At(x, y);
        double sum = 0.0;
        for (const Harmonic& h : harmonics_) sum += h.amplitude * std::sin(h.k * s + h.phase);
        return sum;
    }

private:
    struct Harmonic {
        int k;
        double amplitude, phase;
    };
    PeriodicField bend_;
    std::vector<Harmonic> harmonics_;
};

// The field's brightness at every pixel, 0..1.
std::vector<double> Brightness() {
    Random random(0x7472696368726F6Dull);
    const StreakField streaks(random);
    const PeriodicField cloud(random, 10, 3, 0.7);

    std::vector<double> streak(128 * 128);
    double largest = 0.0;
    for (int i = 0; i < 128 * 128; ++i) {
        streak[i] = streaks.At(i % 128, i / 128);
        largest = std::max(largest, std::fabs(streak[i]));
    }
    std::vector<double> brightness(128 * 128);
    for (int i = 0; i < 128 * 128; ++i) {
        const double ridge = std::pow(0.5 + 0.5 * streak[i] / largest, 1.6);  // thin bright streaks
        const double grain = random.Uniform(-0.03, 0.03);
        brightness[i] = 0.12 + 0.6 * ridge + 0.12 * cloud.At(i % 128, i / 128) + grain;
    }
    return brightness;
}

// The upsampling mixes the picture's last pixel with a 0, and the texels
// around it with that mix; a tile origin that puts the last pixel into a
// dark trough keeps that spot from showing.
struct Origin {
    int x, y;
};

Origin DarkestOrigin(const std::vector<double>& brightness) {
    int best = 0;
    for (int i = 1; i < 128 * 128; ++i) {
        if (brightness[i] < brightness[best]) best = i;
    }
    // The darkest pixel becomes the last one, at (127, 127).
    return {(best % 128 + 1) % 128, (best / 128 + 1) % 128};
}

}  // namespace

TexturePicture MakeTexturePicture1() {
    const std::vector<double> brightness = Brightness();
    const Origin origin = DarkestOrigin(brightness);
    TexturePicture result;
    result.palette = MakePalette();
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int source = ((y + origin.y) % 128) * 128 + (x + origin.x) % 128;
            result.picture.at(x, y) = static_cast<uint8_t>(std::clamp(std::lround(brightness[source] * 31.0), 0l, 31l));
        }
    }
    return result;
}

}  // namespace textures
