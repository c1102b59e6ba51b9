/*
 * Checks the column layouts at the edges of every length band, in both units and both rules, and
 * the conversions between positions and columns.
 */
#include "controls/scanimage/scanfile/ColumnGeometry.h"

#include <string>

#include <gtest/gtest.h>

namespace controls::scanimage {
namespace {

TEST(ColumnGeometry, Table) {
    struct Case {
        MeasUnit unit;
        std::int32_t length;
        ScanRule rule;
        ColumnLayout layout;
    };
    constexpr auto mm = MeasUnit::Millimetres;
    constexpr auto in = MeasUnit::Inches;
    // Each row sits on or just past a band edge. Inch rows pair Map with TOFD to show the two
    // roundings: 100 in gives 100*0.0625*400 = 2500 for Map and (100/16)*400 = 6*400 = 2400 for
    // TOFD.
    const Case cases[] = {
        {mm, 300, ScanRule::Map, {400, 50, 300}},     {mm, 400, ScanRule::Tofd, {400, 50, 400}},
        {mm, 401, ScanRule::Map, {401, 50, 400}},     {mm, 5000, ScanRule::Map, {5000, 50, 400}},
        {mm, 7000, ScanRule::Map, {3500, 100, 800}},  {mm, 10001, ScanRule::Tofd, {2500, 200, 1600}},
        {in, 16, ScanRule::Map, {400, 2, 16}},        {in, 100, ScanRule::Map, {2500, 2, 16}},
        {in, 100, ScanRule::Tofd, {2400, 2, 16}},     {in, 300, ScanRule::Tofd, {3600, 4, 32}},
        {in, 300, ScanRule::Map, {3750, 4, 32}},      {in, 401, ScanRule::Map, {2506, 8, 64}},
        {in, 401, ScanRule::Tofd, {2400, 8, 64}},
    };
    for (const Case& c : cases) {
        // Names a failing row by its length, unit and rule.
        SCOPED_TRACE(std::to_string(c.length) + (c.unit == mm ? " mm" : " in") + (c.rule == ScanRule::Map ? " map" : " tofd"));
        EXPECT_EQ(ColumnGeometry(c.unit, c.length, c.rule), c.layout);
    }
}

TEST(ColumnGeometry, PositionsAndColumns) {
    EXPECT_EQ(ColumnOfPosition(150.0, 400, 300), 200);  // 199.5 rounds away
    EXPECT_EQ(ColumnOfPosition(10.0, 1000, 1000), 10);
    // The end position maps to the last column, 999 of 1000.
    EXPECT_EQ(ColumnOfPosition(1000.0, 1000, 1000), 999);
    EXPECT_DOUBLE_EQ(PositionOfColumn(200, 1001, 1000), 200.0);
    // Any nonzero stored unit reads as inches.
    EXPECT_EQ(UnitOf(7), MeasUnit::Inches);
}

}  // namespace
}  // namespace controls::scanimage
