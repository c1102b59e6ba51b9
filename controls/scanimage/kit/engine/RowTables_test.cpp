/*
 * Tests the row tables at their edges and checks that each grouping covers exactly its sample
 * count with the expected mix of sizes.
 */
#include "controls/scanimage/kit/engine/RowTables.h"

#include <map>
#include <numeric>
#include <string>

#include <gtest/gtest.h>

namespace controls::scanimage {
namespace {

// Maps each group size to the number of groups that have it.
std::map<std::int32_t, int> Histogram(const std::vector<std::int32_t>& sizes) {
    std::map<std::int32_t, int> h;
    for (auto s : sizes) ++h[s];
    return h;
}

TEST(RowTables, MapRows) {
    const auto identity = MapRowTable(400);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(identity[static_cast<std::size_t>(i)], i);
    const auto long_ = MapRowTable(1000);
    EXPECT_EQ(long_[0], 0);
    EXPECT_EQ(long_[399], 999);
    // 999 × 1 / 399 is about 2.503, which rounds to 3.
    EXPECT_EQ(long_[1], 3);  // 2.503...
    const auto one = MapRowTable(1);
    // A single sample puts every row on sample 0.
    EXPECT_EQ(one[399], 0);
}

TEST(RowTables, GroupsCoverEverySample) {
    struct Case {
        std::string name;
        std::vector<std::int32_t> sizes;
        std::int32_t total;
        std::map<std::int32_t, int> histogram;
    };
    const Case cases[] = {
        {"live 2048", GroupSizes(2048 * 0.005, 200), 2048, {{10, 152}, {11, 48}}},
        {"live 1000", GroupSizes(1000 * 0.005, 200), 1000, {{5, 200}}},
        {"live 1010", GroupSizes(1010 * 0.005, 200), 1010, {{5, 190}, {6, 10}}},
        {"post 1000 at 400 rows", TofdPPGroupSizes(1000, 400), 1000, {{5, 200}}},
        {"post 801 at 800 rows", TofdPPGroupSizes(801, 800), 801, {{2, 399}, {3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::accumulate(c.sizes.begin(), c.sizes.end(), 0), c.total);
        EXPECT_EQ(Histogram(c.sizes), c.histogram);
    }
}

}  // namespace
}  // namespace controls::scanimage
