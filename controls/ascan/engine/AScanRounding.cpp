/*
 * Rounds a float to the nearest hundredth as a double.
 */
#include "controls/ascan/engine/AScanRounding.h"

#include <cmath>

namespace controls::ascan {

double RoundToHundredth(float value) {
    const double y = static_cast<double>(value) * 100.0;
    // The nudge makes y = 119.9999995 floor to 120; the negative remainder then keeps 1.20.
    const double f = std::floor(y + 0.000001);
    return y - f >= 0.5 ? (f + 1.0) * 0.01 : f * 0.01;
}

}  // namespace controls::ascan
