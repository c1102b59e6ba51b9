// The probe angle and the curved-object correction: turns a sound path into the
// depth below the surface and the distance along it, for flat and curved objects.
//   ProbeGeometry p;  (void)p.SetProbeAngle(45);  p.SetCurvature(0, 10);
//   double d = p.Depth(20);    // folded back at the back wall: about 5.85
#pragma once

#include <cstdint>

namespace controls::ascan {

class ProbeGeometry {
public:
    // 0..89 degrees; false (ignored) otherwise. The curvature is not recomputed.
    [[nodiscard]] bool SetProbeAngle(std::int16_t degrees);
    // The stored angle as loaded, unchecked; then SetCurvature with the stored
    // diameter and thickness.
    void Load(std::int16_t degrees, float diameter, float thickness);
    std::int16_t ProbeAngle() const { return angle_; }

    // Diameter and thickness above 0 turn the correction on; -1 means off or unknown.
    void SetCurvature(float diameter, float thickness);
    float Diameter() const { return diameter_; }
    float Thickness() const { return thickness_; }
    float Radius() const { return radius_; }
    float LegLength() const { return leg_; }
    float LegAngle() const { return legAngle_; }
    bool ReachesInnerWall() const { return innerWall_; }

    // Sound path s in mm to depth and surface distance in mm.
    double Depth(double s) const;
    double SurfaceDistance(double s) const;

private:
    void DeriveAngle();
    // Completed legs and the distance travelled on the current leg from the outer surface.
    double Legs(double s) const;
    double OnLeg(double s, double legs) const;
    bool OddLeg(double legs) const;

    std::int16_t angle_ = 0;
    float alpha_ = 0.0f;
    float cos_ = 1.0f;
    float sin_ = 0.0f;
    float diameter_ = -1.0f;
    float thickness_ = -1.0f;
    float radius_ = -1.0f;
    float leg_ = 0.0f;
    float legAngle_ = 0.0f;
    bool innerWall_ = false;
};

}  // namespace controls::ascan
