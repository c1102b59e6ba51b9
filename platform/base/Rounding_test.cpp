/*
 * Pins both rounding rules with tables of inputs and expected results, including ties, near-ties,
 * and non-finite and out-of-range inputs.
 */
#include "platform/base/Rounding.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

struct EvenCase { double in; int decimals; double out; };

TEST(Rounding, HalvesGoToEven) {
    // 0.125 at two places scales to the tie 12.5, which rounds to the even 12 and gives 0.12.
    const EvenCase cases[] = {
        {2.5, 0, 2.0},   {3.5, 0, 4.0},   {-2.5, 0, -2.0}, {-3.5, 0, -4.0},
        {2.4, 0, 2.0},   {2.6, 0, 3.0},   {22.25, 1, 22.2}, {22.35, 1, 22.4},
        {50.26, 1, 50.3}, {0.125, 2, 0.12}, {36.0, 0, 36.0}, {61.5, 0, 62.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " to " << c.decimals);
        EXPECT_DOUBLE_EQ(platform::RoundHalfEven(c.in, c.decimals), c.out);
    }
}

TEST(Rounding, HalvesGoAwayFromZero) {
    // 1e12, NaN and the infinities lie outside +-2^30, so they reach RoundHalfAwayWide through the
    // inline function; -0.0 must give a plain 0.
    const std::pair<double, int> cases[] = {
        {2.5, 3}, {3.5, 4}, {-2.5, -3}, {2.49, 2}, {-0.4, 0}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
        {0.5, 1}, {1.5, 2}, {-0.5, -1}, {0.0, 0}, {-0.0, 0}, {2.4999999, 2}, {-2.4999999, -2},
        // The largest double below one half: adding 0.5 first would carry it to 1.
        {0.49999999999999994, 0}, {-0.49999999999999994, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 2147483647}, {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(platform::RoundHalfAway(in), out);
    }
}

}  // namespace
