/*
 * Checks RoundToHundredth on halves, zero, a carry to the next unit, and a negative half, which
 * rounds up to -0.12.
 */
#include "controls/ascan/engine/AScanRounding.h"

#include <gtest/gtest.h>

namespace controls::ascan {
namespace {

TEST(AScanRounding, RoundToHundredth) {
    struct Case {
        float in;
        double out;
    };
    for (const Case c : {Case{2.345f, 2.35}, Case{2.344f, 2.34}, Case{0.0f, 0.0}, Case{9.999f, 10.0},
                         Case{1.2f, 1.2}, Case{-0.125f, -0.12}}) {
        SCOPED_TRACE(c.in);
        // The result is a product with 0.01, so it is compared within a tolerance.
        EXPECT_NEAR(RoundToHundredth(c.in), c.out, 1e-9);
    }
}

}  // namespace
}  // namespace controls::ascan
