/*
 * Builds the row-to-sample and sample-group tables for the image rows. The map table is the
 * general row table fixed at 400 rows, and the TOFD group sizes take their average from the row
 * and sample counts.
 */
#include "controls/scanimage/kit/engine/RowTables.h"

#include "platform/base/Rounding.h"

namespace controls::scanimage {

std::vector<std::int16_t> SampleRowTable(std::int32_t rangePoints, std::int32_t rows) {
    std::vector<std::int16_t> table(rows > 0 ? static_cast<std::size_t>(rows) : 0);
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::int32_t s =
            rows == rangePoints ? i : rows == 1 ? 0 : platform::RoundHalfAway(static_cast<double>(rangePoints - 1) * i / (rows - 1));
        table[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(s);
    }
    return table;
}

std::array<std::int16_t, 400> MapRowTable(std::int32_t rangePoints) {
    std::array<std::int16_t, 400> table{};
    const std::vector<std::int16_t> rows = SampleRowTable(rangePoints, 400);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = rows[i];
    return table;
}

std::vector<std::int32_t> GroupSizes(double perGroup, std::int32_t groups) {
    std::vector<std::int32_t> sizes;
    if (groups <= 0) return sizes;
    sizes.reserve(static_cast<std::size_t>(groups));
    const auto d = static_cast<std::int32_t>(perGroup);
    std::int64_t sum = d;
    sizes.push_back(d);
    for (std::int32_t i = 2; i <= groups; ++i) {
        // Group i gets the extra sample once the running target i × perGroup reaches one past the
        // plain size; with 10.24 per group, group 2 stays at 10 because 20.48 < 21.
        const std::int32_t size = i * perGroup >= static_cast<double>(sum + d + 1) ? d + 1 : d;
        sizes.push_back(size);
        sum += size;
    }
    return sizes;
}

std::vector<std::int32_t> TofdPPGroupSizes(std::int32_t rangePoints, std::int32_t rows) {
    // Halving is integer division, so fewer than two rows give no groups.
    const std::int32_t groups = rows / 2;
    if (groups <= 0) return {};
    return GroupSizes(static_cast<double>(rangePoints) / groups, groups);
}

}  // namespace controls::scanimage
