// The two rounding rules of the system. The libraries round halves to the even
// neighbour; the controls round halves away from zero. Nothing else rounds.
//   double g = RoundHalfEven(22.25, 1);   // 22.2
//   int32_t c = RoundHalfAway(2.5);       // 3
#pragma once

#include <cstdint>

namespace platform {

// Rounds to `decimals` places (0 = whole number), halves to even.
double RoundHalfEven(double value, int decimals = 0);

// Nearest 32-bit integer, halves away from zero; saturates at the type's limits.
std::int32_t RoundHalfAway(double value);

}  // namespace platform
