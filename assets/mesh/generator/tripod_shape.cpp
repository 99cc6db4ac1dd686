#include "tripod_shape.h"

#include <algorithm>
#include <cmath>

namespace meshgen {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double GoldenFraction = 0.61803398874989484820;
constexpr int NeckSteps = 20000;
constexpr int EndBallSteps = 4000;

// The larger of a and b, rounded off where they come within k of each other.
double SmoothMax(double a, double b, double k) {
    const double gap = std::max(k - std::fabs(a - b), 0.0);
    return std::max(a, b) + gap * gap / (4 * k);
}

double SphereRadiusAt(double radius, double h) { return std::sqrt(std::max(radius * radius - h * h, 0.0)); }

double Fraction(double v) { return v - std::floor(v); }

// Distance wanted between vertices: more of them where the surface bends
// tightly, but not so many that the big ball goes short.
double Spacing(double featureRadius) { return std::sqrt(featureRadius); }

}  // namespace

TripodShape::TripodShape(const ShapeParameters& parameters) : p_(parameters) {
    // The neck leaves the ball where the blend with the ball begins, so the
    // surface and its pre-image map join without a step.
    capAngle_ = std::asin((p_.neckRadius + p_.ballFillet) / p_.ballRadius);
    for (int i = 0; i < 3; ++i) {
        const Vec3 toEnd = p_.armEnds[i] - p_.ballCentre;
        arms_[i].axis = Normalised(toEnd);
        arms_[i].side1 = Perpendicular(arms_[i].axis);
        arms_[i].side2 = Cross(arms_[i].axis, arms_[i].side1);
        arms_[i].profile = TabulateProfile(Length(toEnd));
    }
}

double TripodShape::ArmRadius(double h, double length) const {
    const double neck = SmoothMax(SphereRadiusAt(p_.ballRadius, h), p_.neckRadius, p_.ballFillet);
    const double end = SphereRadiusAt(p_.endRadius, h - length);
    return SmoothMax(neck, end, p_.endFillet);
}

// The pre-image angle follows d(theta) / sin(theta) = -ds / rho, which keeps
// angles: ln tan(theta / 2) falls by the integral of ds / rho.
std::vector<ProfileSample> TripodShape::TabulateProfile(double length) const {
    std::vector<ProfileSample> samples;
    const double h0 = p_.ballRadius * std::cos(capAngle_);
    double logTan = std::log(std::tan(capAngle_ / 2));
    double area = 0;
    double prevH = h0, prevRho = ArmRadius(h0, length);
    for (int i = 0; i <= NeckSteps; ++i) {
        const double h = h0 + (length - h0) * i / NeckSteps;
        const double rho = ArmRadius(h, length);
        const double dh = h - prevH, drho = rho - prevRho;
        const double ds = std::sqrt(dh * dh + drho * drho);
        if (i > 0) {
            logTan -= ds / ((rho + prevRho) / 2);
            area += 2 * Pi * (rho + prevRho) / 2 * ds;
        }
        // Outward normal from the tangent of the neighbouring step.
        const double hNext = h0 + (length - h0) * (i + 1) / NeckSteps;
        const double tH = hNext - h, tRho = ArmRadius(hNext, length) - rho;
        const double tLength = std::sqrt(tH * tH + tRho * tRho);
        samples.push_back({h, rho, -tRho / tLength, tH / tLength, area, 2 * std::atan(std::exp(logTan)), false});
        prevH = h;
        prevRho = rho;
    }
    // The end ball's front half, by the angle psi from the tip, analytically.
    const double logTanAtEquator = logTan;
    for (int i = 1; i <= EndBallSteps; ++i) {
        const double psi = Pi / 2 * (1 - double(i) / EndBallSteps);
        const double theta =
            i == EndBallSteps ? 0 : 2 * std::atan(std::exp(logTanAtEquator + std::log(std::tan(psi / 2))));
        const double zoneArea = 2 * Pi * p_.endRadius * p_.endRadius * std::cos(psi);
        samples.push_back({length + p_.endRadius * std::cos(psi), p_.endRadius * std::sin(psi), std::cos(psi),
                           std::sin(psi), area + zoneArea, theta, true});
    }
    return samples;
}

bool TripodShape::InAnyCap(Vec3 direction) const {
    for (const Arm& arm : arms_) {
        if (std::acos(std::clamp(Dot(direction, arm.axis), -1.0, 1.0)) < capAngle_) return true;
    }
    return false;
}

SurfacePoint TripodShape::ArmPoint(const Arm& arm, double areaFraction, double angle) const {
    const std::vector<ProfileSample>& profile = arm.profile;
    const double target = areaFraction * profile.back().area;
    const auto upper = std::lower_bound(profile.begin(), profile.end(), target,
                                        [](const ProfileSample& s, double a) { return s.area < a; });
    const size_t i = std::clamp<size_t>(upper - profile.begin(), 1, profile.size() - 1);
    const ProfileSample& a = profile[i - 1];
    const ProfileSample& b = profile[i];
    const double t = b.area > a.area ? std::clamp((target - a.area) / (b.area - a.area), 0.0, 1.0) : 0.0;
    auto mix = [t](double u, double v) { return u + (v - u) * t; };

    const Vec3 radial = std::cos(angle) * arm.side1 + std::sin(angle) * arm.side2;
    const double h = mix(a.h, b.h), rho = mix(a.rho, b.rho), theta = mix(a.theta, b.theta);
    const Vec3 normal =
        Normalised(mix(a.normalAxial, b.normalAxial) * arm.axis + mix(a.normalRadial, b.normalRadial) * radial);
    const double feature = b.onEndBall ? p_.endRadius : std::clamp(rho, p_.neckRadius, p_.ballRadius);
    return SurfacePoint{p_.ballCentre + h * arm.axis + rho * radial,
                        std::cos(theta) * arm.axis + std::sin(theta) * radial, normal, Spacing(feature)};
}

std::vector<SurfacePoint> TripodShape::Candidates(int count) const {
    const double ballArea = 4 * Pi * p_.ballRadius * p_.ballRadius;  // caps included: they are rejected below
    double armArea[3], total = ballArea * (1 - 3 * (1 - std::cos(capAngle_)) / 2);
    for (int i = 0; i < 3; ++i) total += armArea[i] = arms_[i].profile.back().area;
    const double perCandidate = total / count;

    std::vector<SurfacePoint> points;
    // A Fibonacci lattice over the whole ball, without the caps.
    const int ballCount = static_cast<int>(ballArea / perCandidate);
    for (int j = 0; j < ballCount; ++j) {
        const double z = 1 - 2 * (j + 0.5) / ballCount;
        const double r = std::sqrt(1 - z * z), angle = 2 * Pi * Fraction(j * GoldenFraction);
        const Vec3 u{r * std::cos(angle), r * std::sin(angle), z};
        if (InAnyCap(u)) continue;
        points.push_back({p_.ballCentre + p_.ballRadius * u, u, u, Spacing(p_.ballRadius)});
    }
    // The same lattice on each arm, by its area from the ball to the tip.
    for (int i = 0; i < 3; ++i) {
        const int armCount = static_cast<int>(armArea[i] / perCandidate);
        for (int j = 0; j < armCount; ++j) {
            points.push_back(ArmPoint(arms_[i], (j + 0.5) / armCount, 2 * Pi * Fraction(j * GoldenFraction)));
        }
    }
    return points;
}

}  // namespace meshgen
