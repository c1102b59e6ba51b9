/*
 * Maps a scan length to its image column count, position-scale tick step and 400-column view
 * length, and converts between scan positions and column indices. Millimetre scans use four length
 * bands. Inch scans use three bands, and the Map and TOFD rules round their column counts
 * differently.
 */
#include "controls/scanimage/scanfile/ColumnGeometry.h"

#include "platform/base/Rounding.h"

namespace controls::scanimage {

ColumnLayout ColumnGeometry(MeasUnit unit, std::int32_t length, ScanRule rule) {
    const std::int32_t L = length;
    if (unit == MeasUnit::Millimetres) {
        if (L <= 400) return {400, 50, L};
        if (L <= 5000) return {L, 50, 400};
        if (L <= 10000) return {L / 2, 100, 800};
        return {L / 4, 200, 1600};
    }
    // Up to 16 in keeps 400 columns, as millimetre scans do up to 400 mm.
    if (L <= 16) return {400, 2, L};
    // Columns per inch: 25, 12.5 or 6.25 in the three bands.
    struct Band {
        std::int32_t divisor;
        double fraction;
        std::int32_t tick;
        std::int32_t view;
    };
    // fraction is always 1/divisor, and each band doubles the tick and view of the one before.
    const Band band = L <= 200 ? Band{16, 0.0625, 2, 16} : L <= 400 ? Band{32, 0.03125, 4, 32} : Band{64, 0.015625, 8, 64};
    // Map rounds the exact product, while TOFD truncates to whole view lengths first. For 401 in,
    // Map gives round(2506.25) = 2506 and TOFD gives (401/64)*400 = 6*400 = 2400.
    const std::int32_t columns =
        rule == ScanRule::Map ? platform::RoundHalfAway(L * band.fraction * 400) : (L / band.divisor) * 400;
    return {columns, band.tick, band.view};
}

std::int32_t MaxScanLength(MeasUnit unit, ScanRule rule) {
    if (unit == MeasUnit::Millimetres) return 20000;
    return rule == ScanRule::Map ? 8000 : 800;
}

std::int32_t ColumnOfPosition(double x, std::int32_t columns, std::int32_t length) {
    if (length <= 0) return 0;
    // The last column, columns-1, falls at length. Position 150 of 300 over 400 columns gives
    // 199.5, which rounds to 200.
    return platform::RoundHalfAway(x * (columns - 1) / length);
}

double PositionOfColumn(std::int32_t column, std::int32_t columns, std::int32_t length) {
    if (columns <= 1) return 0.0;
    return static_cast<double>(column) * length / (columns - 1);
}

}  // namespace controls::scanimage
