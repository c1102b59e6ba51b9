// How a scan of L whole units is laid out in image columns: the column count, the
// tick step of the position scale and the length that the 400-column view shows.
//   ColumnLayout g = ColumnGeometry(MeasUnit::Millimetres, 7000, ScanRule::Map);  // 3500, 100, 800
//   int c = ColumnOfPosition(150.0, g.columns, 300);
#pragma once

#include <cstdint>

namespace controls::scanimage {

enum class MeasUnit : std::uint32_t { Millimetres = 0, Inches = 1 };
// Map files and TOFD files round the inch column count differently.
enum class ScanRule { Map, Tofd };

struct ColumnLayout {
    std::int32_t columns = 0;     // N
    std::int32_t tickStep = 0;    // T
    std::int32_t viewLength = 0;  // V, scan units shown by 400 columns
    bool operator==(const ColumnLayout&) const = default;
};

// For a reader, any stored unit other than 0 counts as inches.
constexpr MeasUnit UnitOf(std::uint32_t stored) { return stored == 0 ? MeasUnit::Millimetres : MeasUnit::Inches; }

ColumnLayout ColumnGeometry(MeasUnit unit, std::int32_t length, ScanRule rule);

// The longest scan each writer accepts: 20000 mm, 8000 in (map) or 800 in (TOFD).
std::int32_t MaxScanLength(MeasUnit unit, ScanRule rule);

// The column of scan position x (0..length); the caller keeps x inside.
std::int32_t ColumnOfPosition(double x, std::int32_t columns, std::int32_t length);
// Scan units at the start of column `column`; 0 for a single-column image.
double PositionOfColumn(std::int32_t column, std::int32_t columns, std::int32_t length);

}  // namespace controls::scanimage
