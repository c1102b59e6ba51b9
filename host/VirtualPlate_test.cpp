#include "host/VirtualPlate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

namespace host {
namespace {

// Sample of a TOFD sound path in the recorded window (80 MHz from the window's start)
// under the nominal couplant, and in the column `atMm` along the scan, whose couplant
// delays every arrival alike.
double NominalSample(double pathMm) {
    return (pathMm / (VirtualPlate::kVelocityMps / 1000.0) - VirtualPlate::kTofdDelayUs) * 80.0;
}

double SampleOfPath(double pathMm, double atMm) {
    return NominalSample(pathMm) + VirtualPlate::CouplingDelayUs(atMm) * 80.0;
}

// The strongest sample of samples from..to − 1.
int StrongestSample(const std::vector<std::int16_t>& a, int from, int to) {
    int best = from;
    for (int k = from; k < to; ++k)
        if (std::abs(a[static_cast<std::size_t>(k)] - 511) > std::abs(a[static_cast<std::size_t>(best)] - 511)) best = k;
    return best;
}

// The strongest sample between the lateral wave and the back wall (clear of both) of
// the column at `atMm`: the crack's upper tip where there is one.
int StrongestTipSample(const std::vector<std::int16_t>& a, double atMm) {
    const int from = static_cast<int>(SampleOfPath(VirtualPlate::kTofdSeparationMm, atMm)) + 40;
    const int to = static_cast<int>(SampleOfPath(2 * std::hypot(30.0, VirtualPlate::kThicknessMm), atMm)) - 50;
    return StrongestSample(a, from, to);
}

TEST(VirtualPlate, CrackTipsRiseAlongArcsPastTheCracksEnds) {
    struct Case {
        double positionMm;
        double alongMm;  // from the nearer end of the crack (120 to 260 mm)
    };
    VirtualPlate plate;
    for (const Case& c : {Case{200, 0}, Case{120, 0}, Case{270, 10}, Case{105, 15}}) {
        SCOPED_TRACE(c.positionMm);
        const auto a = plate.TofdAScan(c.positionMm);
        ASSERT_EQ(a.size(), static_cast<std::size_t>(VirtualPlate::kTofdPoints));
        // Both probes 30 mm to the side of the tip, 11 mm above it and alongMm ahead.
        const double path = 2 * std::sqrt(30.0 * 30.0 + 11.0 * 11.0 + c.alongMm * c.alongMm);
        EXPECT_NEAR(StrongestTipSample(a, c.positionMm), SampleOfPath(path, c.positionMm), 4.0);
    }
    // Far from the crack nothing lies between the lateral wave and the back wall.
    const auto clear = plate.TofdAScan(50);
    EXPECT_LT(std::abs(clear[static_cast<std::size_t>(StrongestTipSample(clear, 50))] - 511), 20);
}

TEST(VirtualPlate, CouplingShiftsTheLateralWaveAndBackWallOfAColumnAlike) {
    VirtualPlate plate;
    const double back = 2 * std::hypot(VirtualPlate::kTofdSeparationMm / 2, VirtualPlate::kThicknessMm);
    // The strongest samples of the lateral wave and of the back wall, each searched
    // 40 samples either side of where the nominal couplant puts it.
    auto arrivals = [&](double x) {
        const auto a = plate.TofdAScan(x);
        const int lateral = static_cast<int>(NominalSample(VirtualPlate::kTofdSeparationMm));
        const int wall = static_cast<int>(NominalSample(back));
        return std::pair{StrongestSample(a, lateral - 40, lateral + 40), StrongestSample(a, wall - 40, wall + 40)};
    };
    // Clear of the crack, across the scan: every column against column 30.
    const auto [lateral30, wall30] = arrivals(30);
    int lowest = lateral30, highest = lateral30;
    for (double x : {0.0, 60.0, 95.0, 290.0, 330.0, 370.0, 400.0}) {
        SCOPED_TRACE(x);
        const auto [lateral, wall] = arrivals(x);
        const double moved = (VirtualPlate::CouplingDelayUs(x) - VirtualPlate::CouplingDelayUs(30)) * 80;
        EXPECT_NEAR(lateral - lateral30, moved, 1.5);
        EXPECT_NEAR(wall - wall30, moved, 1.5);
        lowest = std::min(lowest, lateral);
        highest = std::max(highest, lateral);
    }
    // The wobble is plain: the lateral wave wanders by many samples along the scan.
    EXPECT_GE(highest - lowest, 16);
}

}  // namespace
}  // namespace host
