#include "assets/logo/logo_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace logo {

namespace {

// Positions are in disc units: (0, 0) is the centre, the rim lies at radius
// 1, u grows to the right and v downwards.
struct Vec3 {
    double x, y, z;
};
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalised(Vec3 a) {
    const double length = std::sqrt(Dot(a, a));
    return {a.x / length, a.y / length, a.z / length};
}

// Light from the upper left, in front of the disc.
const Vec3 Light = Normalised({-0.45, -0.6, 0.65});
const Vec3 HalfVector = Normalised({Light.x, Light.y, Light.z + 1});

enum class Material { Steel, Gold };

struct Shade {
    Material material;
    double level;  // 0 darkest to 1 brightest of the material's ramp
};

// The light on a rounded bead that runs round a centre: `slope` goes from -1
// on its inner edge (facing the centre) through 0 on its crest to 1 on its
// outer edge; (dx, dy) at distance r from the centre gives the direction.
double LitBead(double dx, double dy, double r, double slope, double ambient, double shine) {
    const double radial = std::clamp(slope, -1.0, 1.0);
    const Vec3 normal{dx / r * radial, dy / r * radial, std::sqrt(1 - radial * radial)};
    const double diffuse = std::max(0.0, Dot(normal, Light));
    const double specular = std::pow(std::max(0.0, Dot(normal, HalfVector)), 30);
    return ambient + (1 - ambient) * 0.75 * diffuse + shine * specular;
}

// The rim: a rounded bead from radius 0.86 to the edge, then a narrow
// groove down to the face at 0.82.
constexpr double RimInner = 0.86, GrooveInner = 0.82;

// The rings: centres on a circle of radius 0.25, pointing up, each of radius
// 0.4 so that all three meet around the centre; tubes 0.15 wide.
constexpr double RingOrbit = 0.25, RingRadius = 0.4, TubeHalfWidth = 0.075;
constexpr double Pi = std::numbers::pi;
constexpr double RingAngles[3] = {-Pi / 2, Pi / 6, 5 * Pi / 6};
constexpr double ShadowGap = 0.04;  // the shade that an upper ring casts on a lower one

struct RingHit {
    double across;            // -1 (inner edge) to 1 (outer edge) of the tube
    double dx, dy, distance;  // from the ring's centre
};

bool HitsRing(int k, double u, double v, double reach, RingHit& hit) {
    hit.dx = u - RingOrbit * std::cos(RingAngles[k]);
    hit.dy = v - RingOrbit * std::sin(RingAngles[k]);
    hit.distance = std::sqrt(hit.dx * hit.dx + hit.dy * hit.dy);
    hit.across = (hit.distance - RingRadius) / TubeHalfWidth;
    return std::abs(hit.distance - RingRadius) <= reach;
}

// Borromean interlace: ring k lies over ring k + 1 wherever they cross, so
// no two of them are linked and yet the three hold together.
bool Covers(int upper, int lower) { return (upper + 1) % 3 == lower; }

// The uppermost ring at (u, v), or -1.
int TopRing(double u, double v, RingHit& hit) {
    int top = -1;
    RingHit candidate;
    for (int k = 0; k < 3; ++k) {
        if (!HitsRing(k, u, v, TubeHalfWidth, candidate)) continue;
        if (top < 0 || Covers(k, top)) {
            top = k;
            hit = candidate;
        }
    }
    return top;
}

Shade GoldRing(int k, double u, double v, const RingHit& hit) {
    double level = LitBead(hit.dx, hit.dy, hit.distance, hit.across, 0.08, 0.7);
    // Where a ring passes under another, the upper one shades it.
    RingHit other;
    for (int j = 0; j < 3; ++j) {
        if (Covers(j, k) && HitsRing(j, u, v, TubeHalfWidth + ShadowGap, other)) level *= 0.35;
    }
    return {Material::Gold, level};
}

// The face: brushed steel whose sheen turns with the light, a little darker
// towards the rim, with the rings' shadow falling to the lower right.
Shade Face(double u, double v, double r) {
    const double angle = std::atan2(v, u) - std::atan2(Light.y, Light.x);
    double level = 0.34 + 0.14 * std::cos(2 * angle) - 0.1 * r;
    RingHit hit;
    if (TopRing(u - 0.05, v - 0.06, hit) >= 0) level *= 0.45;
    return {Material::Steel, level};
}

Shade ShadeAt(double u, double v) {
    const double r = std::max(std::sqrt(u * u + v * v), 1e-6);
    if (r >= RimInner) {
        const double slope = (r - (1 + RimInner) / 2) / ((1 - RimInner) / 2);
        return {Material::Steel, LitBead(u, v, r, slope, 0.1, 0.9)};
    }
    if (r >= GrooveInner) {
        // The groove's walls face the other way: lit on the lower right.
        const double slope = -(r - (RimInner + GrooveInner) / 2) / ((RimInner - GrooveInner) / 2);
        return {Material::Steel, 0.45 * LitBead(u, v, r, slope, 0.0, 0.0)};
    }
    RingHit hit;
    const int ring = TopRing(u, v, hit);
    if (ring >= 0) return GoldRing(ring, u, v, hit);
    return Face(u, v, r);
}

uint8_t RampColour(Material material, double level) {
    const int first = material == Material::Gold ? assets::LogoGoldFirst : assets::LogoSteelFirst;
    const int last = material == Material::Gold ? assets::LogoGoldLast : assets::LogoSteelLast;
    const long step = std::lround(std::clamp(level, 0.0, 1.0) * (last - first));
    return static_cast<uint8_t>(first + step);
}

// A pixel takes the material that covers most of it and the mean level of
// that material there.
constexpr int Subsamples = 4;

uint8_t PixelColour(int x, int y) {
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (int sy = 0; sy < Subsamples; ++sy) {
        for (int sx = 0; sx < Subsamples; ++sx) {
            const double px = x - 0.5 + (sx + 0.5) / Subsamples, py = y - 0.5 + (sy + 0.5) / Subsamples;
            const Shade shade = ShadeAt((px - DiscCentreX) / DiscHalfWidth, (py - DiscCentreY) / DiscHalfHeight);
            const int m = shade.material == Material::Gold ? 1 : 0;
            sum[m] += shade.level;
            ++count[m];
        }
    }
    const int m = count[1] > count[0] ? 1 : 0;
    return RampColour(m ? Material::Gold : Material::Steel, sum[m] / count[m]);
}

bool InsideRuns(const DiscRuns& runs, int x, int y) {
    const int i = y - assets::LogoTop;
    return i >= 0 && i < assets::LogoHeight && x >= runs[i].first && x <= runs[i].last;
}

}  // namespace

LogoPixels PaintLogo(const DiscRuns& runs) {
    LogoPixels pixels{};
    for (int i = 0; i < assets::LogoHeight; ++i) {
        const int y = assets::LogoTop + i;
        for (int x = runs[i].first; x <= runs[i].last; ++x) {
            // The disc's own edge is drawn black, so that it stands clear of
            // any picture behind it.
            const bool edge = !InsideRuns(runs, x - 1, y) || !InsideRuns(runs, x + 1, y) ||
                              !InsideRuns(runs, x, y - 1) || !InsideRuns(runs, x, y + 1);
            pixels[i][x - assets::LogoLeft] = edge ? assets::LogoSteelFirst : PixelColour(x, y);
        }
    }
    return pixels;
}

}  // namespace logo
