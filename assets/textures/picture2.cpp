// TexturePicture2: a scene of shaded balls and pipes lit from the upper left.
// Objects are tested front to back; the first that covers a pixel paints it
// in its own colour group, so groups meet only at hard object edges.
#include <algorithm>
#include <cmath>
#include <optional>

#include "assets/textures/periodic_noise.h"
#include "assets/textures/pictures.h"

namespace textures {

namespace {

constexpr int GreyGroup = 0;
constexpr int PipeGroup = 1;
constexpr int SmallBallGroup = 2;
constexpr int GroundGroup = 5;

Palette MakePalette() {
    Palette palette{};
    FillGroup(palette, GreyGroup, {{0, 0, 0}, {14, 14, 15}, {34, 34, 36}, {52, 52, 54}, {63, 63, 63}});
    FillGroup(palette, PipeGroup, {{0, 4, 6}, {4, 20, 24}, {12, 40, 44}, {50, 63, 63}});
    FillGroup(palette, SmallBallGroup, {{6, 0, 4}, {30, 4, 18}, {52, 14, 34}, {63, 50, 58}});
    FillGroup(palette, GroundGroup, {{2, 1, 8}, {10, 6, 26}, {20, 14, 42}, {36, 30, 58}});
    // What the faces show, 0xC0 above the texels they read: group 6 for the
    // grey ball, 7 for the pipes, 3 for the ground, 0 for the small balls.
    FillGroup(palette, 6, {{16, 4, 0}, {38, 14, 0}, {56, 34, 4}, {63, 52, 20}, {63, 63, 63}});
    FillGroup(palette, 7, {{10, 4, 2}, {30, 14, 6}, {48, 30, 14}, {63, 52, 38}});
    FillGroup(palette, 3, {{6, 2, 0}, {18, 8, 1}, {30, 15, 3}, {40, 24, 8}});
    FillGroup(palette, 4, {{16, 4, 0}, {38, 14, 0}, {56, 34, 4}, {63, 52, 20}, {63, 63, 63}});
    return palette;
}

struct Vector {
    double x, y, z;
};

// Diffuse light from the upper left and a sharp highlight towards the viewer.
double Shade(const Vector& n) {
    const Vector light{-0.48, -0.56, 0.68};
    const double diffuse = std::max(0.0, n.x * light.x + n.y * light.y + n.z * light.z);
    const double towardsViewer = 2.0 * diffuse * n.z - light.z;
    const double highlight = std::pow(std::max(0.0, towardsViewer), 24.0);
    return 0.05 + 0.75 * diffuse + 0.45 * highlight;
}

uint8_t Level(int group, double brightness) {
    return static_cast<uint8_t>(group * 32 + std::clamp(static_cast<int>(std::lround(brightness * 31.0)), 0, 31));
}

struct Ball {
    double cx, cy, radius;
    int group;

    bool Covers(double x, double y) const { return std::hypot(x - cx, y - cy) < radius; }
    uint8_t Colour(double x, double y) const {
        const double nx = (x - cx) / radius, ny = (y - cy) / radius;
        return Level(group, Shade({nx, ny, std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny))}));
    }
};

// A pipe runs across the whole tile and wraps, so that the floor shows it
// without a seam.
struct Pipe {
    bool horizontal;
    double centre, radius;

    double Across(double x, double y) const {
        const double d = (horizontal ? y : x) - centre;
        return d - 128.0 * std::round(d / 128.0);
    }
    bool Covers(double x, double y) const { return std::fabs(Across(x, y)) < radius; }
    uint8_t Colour(double x, double y) const {
        const double a = Across(x, y) / radius;
        const double z = std::sqrt(std::max(0.0, 1.0 - a * a));
        return Level(PipeGroup, Shade(horizontal ? Vector{0.0, a, z} : Vector{a, 0.0, z}));
    }
};

// Front to back.
const Ball BigBall{48.0, 46.0, 44.0, GreyGroup};
const Ball SmallBalls[] = {
    {108.0, 22.0, 13.0, SmallBallGroup},
    {110.0, 72.0, 10.0, SmallBallGroup},
    {24.0, 110.0, 11.0, SmallBallGroup},
    {70.0, 114.0, 7.0, SmallBallGroup},
};
const Pipe Pipes[] = {
    {false, 96.0, 4.5},  // vertical, right of the big ball
    {true, 98.0, 5.0},   // horizontal, below it
    {true, 4.0, 2.5},    // thin, along the top edge and through the wrap
};

std::optional<uint8_t> ObjectColour(double x, double y) {
    if (BigBall.Covers(x, y)) return BigBall.Colour(x, y);
    for (const Ball& ball : SmallBalls) {
        if (ball.Covers(x, y)) return ball.Colour(x, y);
    }
    for (const Pipe& pipe : Pipes) {
        if (pipe.Covers(x, y)) return pipe.Colour(x, y);
    }
    return std::nullopt;
}

// Objects throw a shadow down and to the right onto the ground.
bool InShadow(double x, double y) { return ObjectColour(x - 4.0, y - 5.0).has_value(); }

}  // namespace

TexturePicture MakeTexturePicture2() {
    Random random(0x62616C6C73ull);
    const PeriodicField ground(random, 12, 4, 0.8);

    TexturePicture result;
    result.palette = MakePalette();
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (const auto colour = ObjectColour(px, py)) {
                result.picture.at(x, y) = *colour;
                continue;
            }
            const double shadow = InShadow(px, py) ? 0.55 : 1.0;
            result.picture.at(x, y) = Level(GroundGroup, (0.5 + 0.15 * ground.At(px, py)) * shadow);
        }
    }
    return result;
}

}  // namespace textures
