/*
 * Turns a sound path into depth below the surface and distance along it, for a plate, a pipe wall
 * or an open half-space. The angle setters store the angle and its sine and cosine. SetCurvature
 * reads those to derive one leg's length and central angle, so the angle must be set before the
 * curvature. Depth and SurfaceDistance split a path into whole legs plus a remainder and fold the
 * return legs back.
 */
#include "controls/ascan/engine/ProbeGeometry.h"

#include <cmath>

namespace controls::ascan {

namespace {
constexpr float kPi = 3.1415925f;
}

bool ProbeGeometry::SetProbeAngle(std::int16_t degrees) {
    // 90° is excluded: a plate leg is thickness / cos, which would divide by zero.
    if (degrees < 0 || degrees > 89) return false;
    angle_ = degrees;
    DeriveAngle();
    return true;
}

// Angle first: SetCurvature uses the sine and cosine it derives.
void ProbeGeometry::Load(std::int16_t degrees, float diameter, float thickness) {
    angle_ = degrees;
    DeriveAngle();
    SetCurvature(diameter, thickness);
}

void ProbeGeometry::DeriveAngle() {
    alpha_ = static_cast<float>(angle_) * 3.14f / 180.0f;
    cos_ = std::cos(alpha_);
    sin_ = std::sin(alpha_);
}

void ProbeGeometry::SetCurvature(float diameter, float thickness) {
    // A diameter of 0 or less turns the curvature off. A missing thickness turns it off too. The
    // thickness is capped at the radius, so (100, 80) keeps 50.
    if (diameter > 0) {
        diameter_ = diameter;
        radius_ = diameter * 0.5f;
    } else {
        diameter_ = radius_ = -1.0f;
    }
    thickness_ = thickness > 0 ? thickness : -1.0f;
    if (thickness_ < 0 && diameter_ > 0) diameter_ = radius_ = -1.0f;
    if (diameter_ > 0 && thickness_ >= radius_) thickness_ = radius_;

    if (diameter_ > 0) {
        const float s = sin_;
        const float r = radius_;
        // Example: at 45° and r = 50, (1 − 0.707) × 50 ≈ 14.6. A wall of 10 is reached at the
        // bore; a wall of 40 is not.
        if ((1 - s) * r >= thickness_) {
            // The beam meets the inner wall and comes back: one leg each way.
            innerWall_ = true;
            const float inner = r - thickness_;
            // Law of sines in the triangle of centre, entry point and inner-wall hit: β is the
            // beam's angle at the bore. The central angle is β − α, and the leg is the side
            // opposite it.
            const float beta = std::asin(s * r / inner);
            legAngle_ = beta - alpha_;
            leg_ = inner * std::sin(legAngle_) / s;
        } else {
            // It passes the bore and runs in chords of the outer circle.
            innerWall_ = false;
            legAngle_ = kPi - 2 * alpha_;
            // A chord of central angle θ is √(2r²(1 − cos θ)).
            leg_ = std::sqrt((1 - std::cos(legAngle_)) * 2 * r * r);
        }
    } else if (thickness_ > 0) {
        // Plate: one leg is 10 / cos 45° ≈ 14.14 for 10 mm. With neither value set, leg_ keeps
        // what it was.
        leg_ = thickness_ / cos_;
    }
}

// It is only reached once a thickness or diameter is set, so leg_ is not 0 there.
double ProbeGeometry::Legs(double s) const { return std::floor(s / leg_); }

bool ProbeGeometry::OddLeg(double legs) const { return std::fmod(std::fabs(legs), 2.0) == 1.0; }

double ProbeGeometry::OnLeg(double s, double legs) const {
    // Inside a pipe wall, odd legs run from the bore back out. The distance is counted from the
    // leg's far end, so the way back mirrors the way in.
    if (innerWall_ && OddLeg(legs)) return (legs + 1) * leg_ - s;
    return s - legs * leg_;
}

double ProbeGeometry::Depth(double s) const {
    if (diameter_ < 0) {
        const double d = s * cos_;
        if (thickness_ < 0) return d;
        const double n = Legs(s);
        const double folded = d - n * thickness_;
        // Odd legs run upward. At 20 mm in 10 mm plate, n = 1, so 10 − (14.14 − 10) ≈ 5.85.
        return OddLeg(n) ? thickness_ - folded : folded;
    }
    const double r = radius_;
    const double onLeg = OnLeg(s, Legs(s));
    // Law of cosines gives the point's distance from the centre. The depth is the radius minus
    // that distance.
    return r - std::sqrt(r * r + onLeg * onLeg - 2 * r * onLeg * cos_);
}

double ProbeGeometry::SurfaceDistance(double s) const {
    if (diameter_ < 0) return s * sin_;
    const double r = radius_;
    const double n = Legs(s);
    const double l = OnLeg(s, n);
    const double theta = std::asin(l * sin_ / std::sqrt(r * r + l * l - 2 * l * r * cos_));
    // The arc is the completed legs' central angles plus the current point's angle θ, measured
    // from the leg's far end on return legs.
    const double arc = innerWall_ && OddLeg(n) ? (n * legAngle_ + legAngle_ - theta) * r : (n * legAngle_ + theta) * r;
    const double circumference = static_cast<double>(diameter_) * kPi;
    // Wraps the arc into one circumference, so the result is never negative or a full turn or
    // more.
    return arc - circumference * std::floor(arc / circumference);
}

}  // namespace controls::ascan
