/*
 * Implements the two rounding rules. RoundHalfEven scales by a power of ten and moves exact halves
 * to the even neighbour. RoundHalfAwayWide takes what the inline RoundHalfAway passes on: NaN, the
 * infinities and magnitudes from 2^30 up, saturated to the 32-bit limits.
 */
#include "platform/base/Rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace platform {

namespace {
double PowerOfTen(int decimals) {
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    return scale;
}
}  // namespace

double RoundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const double scale = PowerOfTen(decimals < 0 ? 0 : decimals);
    const double scaled = value * scale;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    double rounded;
    if (fraction > 0.5) {
        rounded = whole + 1.0;
    } else if (fraction < 0.5) {
        rounded = whole;
    } else {
        // Only an exact half gets here: 222.5 (22.25 at one place) has the even whole 222 and
        // stays; -2.5 has whole -3, whose fmod is -1, so it moves up to -2.
        rounded = std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
    }
    return decimals > 0 ? rounded / scale : rounded;
}

std::int32_t detail::RoundHalfAwayWide(double value) {
    if (std::isnan(value)) return 0;
    const double whole = std::trunc(value);
    double rounded = whole;
    if (value >= 0.0 && value - whole >= 0.5) rounded += 1.0;
    if (value < 0.0 && whole - value >= 0.5) rounded -= 1.0;
    // The infinities pass through trunc unchanged and saturate here: +inf gives the maximum and
    // -inf the minimum.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace platform
