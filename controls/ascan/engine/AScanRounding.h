// Rounding of the A-scan controls: integers by halves away from zero (the shared
// platform rule) and frequencies and positions to the nearest hundredth.
//   std::int32_t row = RoundHalfAway(v * 399.0 / 1023.0);
//   double mhz = RoundToHundredth(2.345f);   // 2.35
#pragma once

#include "platform/base/Rounding.h"

namespace controls::ascan {

using platform::RoundHalfAway;

// Nearest 0.01, halves up. A value a hair below a whole hundredth (as single
// precision holds many of them) counts as that hundredth.
double RoundToHundredth(float value);

}  // namespace controls::ascan
