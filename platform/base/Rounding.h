// The two rounding rules of the system. The libraries round halves to the even
// neighbour; the controls round halves away from zero. Nothing else rounds.
//   double g = RoundHalfEven(22.25, 1);   // 22.2
//   int32_t c = RoundHalfAway(2.5);       // 3
#pragma once

#include <cstdint>

namespace platform {

// Rounds to `decimals` places (0 = whole number), halves to even.
double RoundHalfEven(double value, int decimals = 0);

namespace detail {
// RoundHalfAway outside +-2^30: NaN gives 0, the type's limits saturate.
std::int32_t RoundHalfAwayWide(double value);
}  // namespace detail

// Nearest 32-bit integer, halves away from zero; saturates at the type's limits.
// Inline: drawing rounds once per point or pixel.
inline std::int32_t RoundHalfAway(double value) {
    constexpr double kLimit = 1 << 30;
    if (!(value > -kLimit && value < kLimit)) return detail::RoundHalfAwayWide(value);
    // The fraction is compared, not added to: value + 0.5 can round up in double
    // precision and carry 0.49999999999999994 to 1. value less its truncation is exact.
    const auto whole = static_cast<std::int32_t>(value);
    const double fraction = value - whole;
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
}

}  // namespace platform
