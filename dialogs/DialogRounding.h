// Rounding of the dialogs' values: to a number of decimals, halves to the even neighbour
// as the run time's Round does.
//   float shown = RoundTo(6.25, 1);   // 6.2
#pragma once

#include <cmath>

namespace dialogs {

inline double RoundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

}  // namespace dialogs
