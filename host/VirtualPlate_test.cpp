#include "host/VirtualPlate.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace host {
namespace {

// Sample of a TOFD sound path in the recorded window (80 MHz from the window's start).
double SampleOfPath(double pathMm) {
    return (pathMm / (VirtualPlate::kVelocityMps / 1000.0) - VirtualPlate::kTofdDelayUs) * 80.0;
}

// The strongest sample between the lateral wave and the back wall (clear of both): the
// crack's upper tip where there is one.
int StrongestTipSample(const std::vector<std::int16_t>& a) {
    const int from = static_cast<int>(SampleOfPath(VirtualPlate::kTofdSeparationMm)) + 40;
    const int to = static_cast<int>(SampleOfPath(2 * std::hypot(30.0, VirtualPlate::kThicknessMm))) - 50;
    int best = from;
    for (int k = from; k < to; ++k)
        if (std::abs(a[static_cast<std::size_t>(k)] - 511) > std::abs(a[static_cast<std::size_t>(best)] - 511)) best = k;
    return best;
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
        EXPECT_NEAR(StrongestTipSample(a), SampleOfPath(path), 4.0);
    }
    // Far from the crack nothing lies between the lateral wave and the back wall.
    const auto clear = plate.TofdAScan(50);
    EXPECT_LT(std::abs(clear[static_cast<std::size_t>(StrongestTipSample(clear))] - 511), 20);
}

}  // namespace
}  // namespace host
