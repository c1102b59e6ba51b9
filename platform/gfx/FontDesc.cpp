/*
 * Turns a point size into whole pixels at 96 dots per inch, at least 1; for example, 12 points ×
 * 96 / 72 gives 16.
 */
#include "platform/gfx/FontDesc.h"

#include <algorithm>

#include "platform/base/Rounding.h"

namespace platform::gfx {

namespace {
constexpr double kDotsPerInch = 96.0;
constexpr double kPointsPerInch = 72.0;
}  // namespace

int FontPixelSize(double points) {
    return std::max(1, platform::RoundHalfAway(points * kDotsPerInch / kPointsPerInch));
}

}  // namespace platform::gfx
