// The sound path the A-scan screen shows: columns 0..399 span `range` mm from
// (display delay - probe delay) × c, c the path speed in mm per µs.
//   ScreenTimebase tb{3255, 100, 0, 0};
//   double mm = tb.PathOfColumn(200);   // 50.125
#pragma once

#include "controls/ascan/engine/Timebase.h"

namespace controls::ascan {

struct ScreenTimebase {
    float usVelocity = 3255.0f;  // m/s
    float range = 100.0f;        // mm
    float displayDelay = 0.0f;   // µs
    float probeDelay = 0.0f;     // µs
    Transmission transmission = Transmission::PulseEcho;

    // mm per µs: half the velocity for the echo's way there and back.
    float PathSpeed() const { return usVelocity * (transmission == Transmission::Through ? 0.001f : 0.0005f); }
    double TimeOfColumn(double x) const {
        return x * range / (static_cast<double>(PathSpeed()) * 399.0) + (displayDelay - probeDelay);
    }
    double PathOfColumn(double x) const {
        return (static_cast<double>(displayDelay) - probeDelay) * PathSpeed() + x * range / 399.0;
    }
};

}  // namespace controls::ascan
