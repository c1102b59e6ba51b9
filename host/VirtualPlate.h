// A 25 mm steel plate with two flaws and a crack, scanned by the virtual board's echo
// model: one A-scan per scan position, pulse-echo (rectified) or TOFD (RF).
//   VirtualPlate plate;
//   std::vector<std::int16_t> a = plate.MapAScan(150.0);   // kMapPoints samples
//   std::vector<std::int16_t> t = plate.TofdAScan(150.0);  // kTofdPoints samples
#pragma once

#include <cstdint>
#include <vector>

#include "platform/board/EchoSimulator.h"

namespace host {

class VirtualPlate {
public:
    static constexpr double kLengthMm = 400.0;
    static constexpr double kThicknessMm = 25.0;
    static constexpr double kVelocityMps = 5920.0;
    // Pulse echo: 0 to 10 µs at 80 MHz, rectified to 0..511.
    static constexpr std::int32_t kMapPoints = 800;
    // TOFD: 60 mm probe separation, 8 to 16 µs at 80 MHz, RF around 511.
    static constexpr std::int32_t kTofdPoints = 640;
    static constexpr double kTofdSeparationMm = 60.0;
    static constexpr double kTofdDelayUs = 8.0;

    VirtualPlate();

    std::vector<std::int16_t> MapAScan(double positionMm);
    std::vector<std::int16_t> TofdAScan(double positionMm);
    // The depth the map's rows span (sound path of the pulse-echo window / 2), and the
    // TOFD window's range for the recorder's Range member.
    static double MapWidthMm();
    static double TofdRangeMm();
    // The TOFD pair's couplant layer thickens and thins along the scan: at `positionMm`
    // every arrival of the column comes this much later than under the thinnest layer,
    // which the recorded probe delay stands for: 0 to about 0.4 µs, smooth along the
    // scan, in whole samples.
    static double CouplingDelayUs(double positionMm);

private:
    std::vector<std::uint16_t> Shot(double positionMm, platform::board::ProbeKind kind);

    platform::board::EchoSimulator simulator_;
};

}  // namespace host
