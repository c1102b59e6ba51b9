// Which A-scan samples the image rows show: one sample a row, or for long A-scans
// groups of consecutive samples shown as pairs of rows.
//   auto rows = SampleRowTable(1000, 400);        // row 399 shows sample 999
//   auto groups = GroupSizes(2048 * 0.005, 200);  // 152 groups of 10, 48 of 11
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace controls::scanimage {

// Row i (0..rows − 1) shows sample round((rangePoints − 1) × i / (rows − 1)); the
// identity when the counts agree. A single row shows sample 0.
std::vector<std::int16_t> SampleRowTable(std::int32_t rangePoints, std::int32_t rows);
// The 400-row table of the map controls.
std::array<std::int16_t, 400> MapRowTable(std::int32_t rangePoints);

// `groups` consecutive groups for `perGroup` samples a group on average: the first has
// trunc(perGroup) samples, group i one more whenever i × perGroup reaches past the
// samples so far plus that.
std::vector<std::int32_t> GroupSizes(double perGroup, std::int32_t groups);
// The post-processing TOFD groups for R rows: R / 2 groups of rangePoints / (R / 2).
std::vector<std::int32_t> TofdPPGroupSizes(std::int32_t rangePoints, std::int32_t rows);

}  // namespace controls::scanimage
