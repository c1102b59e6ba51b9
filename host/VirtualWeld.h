// A butt weld in 20 mm steel with a side-wall lack of fusion, seen by a 60° angle
// probe moved along it: one rectified A-scan per probe position from the virtual
// board's echo model, the beam reflected once at the back wall (full skip).
//   VirtualWeld weld;
//   std::vector<std::int16_t> a = weld.AScan(80.0);  // kPoints samples
#pragma once

#include <cstdint>
#include <vector>

#include "platform/board/EchoSimulator.h"

namespace host {

class VirtualWeld {
public:
    static constexpr double kLengthMm = 200.0;
    static constexpr double kThicknessMm = 20.0;
    static constexpr int kAngle = 60;
    static constexpr double kVelocityMps = 3250.0;  // shear waves in steel
    // Two legs of sound path (80 mm) at 80 MHz.
    static constexpr std::int32_t kPoints = 3940;

    VirtualWeld();

    // The probe `positionMm` from the scan start; the beam runs back towards the start.
    std::vector<std::int16_t> AScan(double positionMm);
    // Sound path the A-scans cover.
    static double RangeMm();

private:
    platform::board::EchoSimulator simulator_;
};

}  // namespace host
