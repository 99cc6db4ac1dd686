// The shape of the main mesh: a central ball with three arms, each a neck
// that widens into a smaller ball at its end. Each arm is a surface of
// revolution about the axis from the ball's centre to its end ball.
//
// Every surface point also gets a pre-image on the unit sphere about the
// ball's centre, by a map that keeps angles (conformal): the ball maps to
// itself, and each arm to a small cap around its axis. Triangulating the
// pre-images as points on a sphere (their convex hull) then gives a closed
// mesh of well-shaped triangles on the surface.
#pragma once
#include <vector>

#include "vec3.h"

namespace meshgen {

struct ShapeParameters {
    Vec3 ballCentre;
    double ballRadius;
    Vec3 armEnds[3];  // end-ball centres
    double endRadius;
    double neckRadius;
    double ballFillet;  // blend width where a neck leaves the ball
    double endFillet;   // and where it meets its end ball
};

struct SurfacePoint {
    Vec3 position;
    Vec3 preimage;   // on the unit sphere
    Vec3 normal;     // outward
    double spacing;  // relative distance wanted to the neighbours
};

// One arm's profile (h along the axis from the ball's centre, rho from the
// axis), tabulated from where it leaves the ball to its tip.
struct ProfileSample {
    double h, rho;
    double normalAxial, normalRadial;
    double area;   // of the surface of revolution up to here
    double theta;  // pre-image angle from the axis
    bool onEndBall;
};

class TripodShape {
public:
    explicit TripodShape(const ShapeParameters& parameters);

    // About count points spread evenly by area over the whole surface.
    std::vector<SurfacePoint> Candidates(int count) const;

private:
    struct Arm {
        Vec3 axis, side1, side2;
        std::vector<ProfileSample> profile;
    };

    std::vector<ProfileSample> TabulateProfile(double length) const;
    double ArmRadius(double h, double length) const;
    bool InAnyCap(Vec3 direction) const;
    SurfacePoint ArmPoint(const Arm& arm, double areaFraction, double angle) const;

    ShapeParameters p_;
    double capAngle_;  // where the arms leave the ball, from their axes
    Arm arms_[3];
};

}  // namespace meshgen
