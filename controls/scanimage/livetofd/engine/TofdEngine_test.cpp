/*
 * Tests TofdEngine through its public calls: how Initialize checks its arguments and sets the time
 * window, how A-scans of one, 400 and 1000 samples become 400 row indexes, how discrete steps move
 * the view, marker and slots, and how the settings choose palette and thresholds. Each test builds
 * its own engine, so no state crosses tests. The discrete tests call SetMode before Initialize.
 */
#include "controls/scanimage/livetofd/engine/TofdEngine.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace controls::scanimage {
namespace {

std::vector<std::int16_t> Flat(std::int32_t n, std::int16_t v) { return std::vector<std::int16_t>(static_cast<std::size_t>(n), v); }

// The fields follow TofdSetup's order: range 40, velocity 5920, and the scan length, which the
// discrete tests count as 1000 columns by default.
TofdSetup PlateSetup(std::int32_t rangePoints, std::int16_t length = 1000, std::int32_t unit = 0) {
    return {unit, 60.0f, 2.0f, 40.0f, rangePoints, 1.0f, 5920.0f, length};
}

TEST(TofdEngine, InitializeChecksItsArguments) {
    struct Case {
        std::string name;
        TofdSetup setup;
        bool ok;
    };
    TofdSetup still = PlateSetup(512);
    still.usVelocity = 0;
    TofdSetup backwards = PlateSetup(512);
    backwards.usVelocity = -10;
    // The length limit depends on the unit: an inch setup takes 800 but not 801, and a millimetre
    // setup takes 20000. Velocity 0 passes and only a negative one fails. One sample is enough,
    // but none is not.
    const Case cases[] = {
        {"inch 800", PlateSetup(512, 800, 1), true},    {"inch 801", PlateSetup(512, 801, 1), false},
        {"mm 20000", PlateSetup(512, 20000, 0), true},   {"velocity 0", still, true},
        {"velocity below 0", backwards, false},     {"one sample", PlateSetup(1), true},
        {"no samples", PlateSetup(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TofdEngine t;
        EXPECT_EQ(t.Initialize(c.setup), c.ok);
    }
    TofdEngine t;
    ASSERT_TRUE(t.Initialize(PlateSetup(512)));
    EXPECT_DOUBLE_EQ(t.StartTime(), 1.0);
    // The end adds the range's round trip to the start: 40 × 2000 / 5920 ≈ 13.51, so the end lies
    // near 14.51.
    EXPECT_NEAR(t.EndTime(), 1.0 + 40.0 * 2000 / 5920, 1e-9);
    // Re-initializing the same engine with velocity 0 succeeds, and the end comes out infinite.
    ASSERT_TRUE(t.Initialize(still));
    EXPECT_TRUE(std::isinf(t.EndTime())) << "no finite end of the time window";
}

TEST(TofdEngine, ShortAScansMapSampleByRow) {
    TofdEngine t;
    ASSERT_TRUE(t.Initialize(PlateSetup(1)));
    t.StartScan();
    // With a single sample every row shows that sample, so the top and bottom rows carry the same
    // index.
    EXPECT_EQ(t.SetAScan(5.0f, Flat(1, 766)), Recorded::Columns);
    for (int y : {0, 399}) EXPECT_EQ(t.Image().PixelAt(t.LastColumn(), y), 0);
    TofdEngine u;
    ASSERT_TRUE(u.Initialize(PlateSetup(400)));
    u.StartScan();
    std::vector<std::int16_t> s = Flat(400, 511);
    s[0] = 256;
    s[399] = 766;
    EXPECT_EQ(u.SetAScan(0.0f, Flat(399, 0)), Recorded::Nothing);  // shorter than RangePoints
    u.SetAScan(0.0f, s);
    // With 400 samples, row y is sample y. Larger samples give smaller indexes: 256 gives 253, 511
    // gives 127 and 766 gives 0.
    EXPECT_EQ(u.Image().PixelAt(0, 0), 253);
    EXPECT_EQ(u.Image().PixelAt(0, 200), 127);
    EXPECT_EQ(u.Image().PixelAt(0, 399), 0);
}

TEST(TofdEngine, LongAScansKeepEachGroupsExtremesInOrder) {
    TofdEngine t;
    ASSERT_TRUE(t.Initialize(PlateSetup(1000)));  // 200 groups of 5
    const GreyThresholds th = t.Thresholds();
    // 1000 samples over 400 rows make 200 groups of five, and each group fills two rows: group g
    // covers samples 5g to 5g+4 and rows 2g and 2g+1.
    std::vector<std::int16_t> s = Flat(1000, 511);
    // Group 0: a dip then a peak. Group 1: only a peak (second row waits). Group 2: a dip.
    s[1] = 300;
    s[3] = 700;
    s[6] = 800;
    s[12] = 400;
    const auto rows = t.ColumnIndexes(s);
    EXPECT_EQ(rows[0], TofdGreyIndex(300, th));
    EXPECT_EQ(rows[1], TofdGreyIndex(700, th));
    EXPECT_EQ(rows[2], TofdGreyIndex(800, th));
    // Group 1 leaves row 3 pending. Group 2's dip settles it with the midpoint of 800 and 400,
    // then row 4 takes the dip itself.
    EXPECT_EQ(rows[3], TofdGreyIndex((800 + 400) / 2, th));
    EXPECT_EQ(rows[4], TofdGreyIndex(400, th));
    EXPECT_EQ(rows[5], TofdGreyIndex((400 + 511) / 2, th));  // the flat group 3 settles it
    // A flat group of 511 fills both of its rows with 127, the same index as the 400-sample test.
    EXPECT_EQ(rows[6], 127);
    EXPECT_EQ(rows[7], 127);
    // A pending row after the last group copies the row two above it.
    std::vector<std::int16_t> tail = Flat(1000, 511);
    // Sample 997 falls in the last group, samples 995 to 999, so row 398 takes the peak and row
    // 399 is left pending.
    tail[997] = 900;
    const auto last = t.ColumnIndexes(tail);
    EXPECT_EQ(last[398], TofdGreyIndex(900, th));
    EXPECT_EQ(last[399], last[397]);
}

TEST(TofdEngine, DiscretePositioning) {
    TofdEngine t;
    t.SetMode(Positioning::Discrete);
    ASSERT_TRUE(t.Initialize(PlateSetup(16)));
    t.StartScan();
    // SetAScan is the continuous entry, so discrete mode ignores it even while scanning.
    EXPECT_EQ(t.SetAScan(100.0f, Flat(16, 600)), Recorded::Nothing);
    // Off position inside the view: the marker moves, nothing is recorded.
    EXPECT_EQ(t.SetDiscreteAScan(100.0f, 0.7f, Flat(16, 600)), Recorded::Nothing);
    // With the view at 0 the offset equals the position, and a deviation of 0.7 gives direction 1.
    EXPECT_EQ(t.Marker(), (PositionMarker{100.0, 1}));
    EXPECT_FALSE(t.Slots()[100].Present());
    // On position: three columns.
    EXPECT_EQ(t.SetDiscreteAScan(100.0f, 0.2f, Flat(16, 600)), Recorded::Columns);
    for (int c : {99, 100, 101}) EXPECT_TRUE(t.Slots()[static_cast<std::size_t>(c)].Present()) << c;
    EXPECT_FALSE(t.Slots()[102].Present());
    // Outside the view: the view jumps by whole 200s, limited to the image.
    t.SetDiscreteAScan(850.0f, -1.0f, Flat(16, 600));
    // 850 would put the view start at 800, but 1000 columns less the 400-wide view cap it at 600.
    EXPECT_EQ(t.View().ViewStart(), 600);
    EXPECT_EQ(t.Marker().direction, -1);
    EXPECT_FALSE(t.Slots()[849].Present());
    // Before the scan: view to the start, marker hidden.
    t.SetDiscreteAScan(-3.0f, 0.0f, Flat(16, 600));
    EXPECT_EQ(t.View().ViewStart(), 0);
    EXPECT_LT(t.Marker().offset, 0);
}

TEST(TofdEngine, DiscreteStepsMoveTheViewBeforeTheScanStartsButRecordNothing) {
    TofdEngine t;
    t.SetMode(Positioning::Discrete);
    ASSERT_TRUE(t.Initialize(PlateSetup(16)));  // 1000 columns
    struct Case {
        float position;
        std::int32_t viewStart, lastColumn;
        bool leftEnabled, rightEnabled;
    };
    // No StartScan is called, so each step moves the view and LastColumn but records nothing. Left
    // is disabled only at start 0 and right only at start 600. A position of −3 gives column −1
    // and 1200 gives 1000.
    for (const Case& c : {Case{850.0f, 600, 849, true, false}, Case{450.0f, 400, 450, true, true},
                          Case{-3.0f, 0, -1, false, true}, Case{1200.0f, 600, 1000, true, false}}) {
        SCOPED_TRACE(c.position);
        (void)t.SetDiscreteAScan(c.position, 0.0f, Flat(16, 600));
        EXPECT_EQ(t.View().ViewStart(), c.viewStart);
        EXPECT_EQ(t.LastColumn(), c.lastColumn);
        EXPECT_EQ(t.View().Buttons().leftEnabled, c.leftEnabled);
        EXPECT_EQ(t.View().Buttons().rightEnabled, c.rightEnabled);
    }
    EXPECT_FALSE(t.Dirty());
    for (const AScanSlot& s : t.Slots()) ASSERT_FALSE(s.Present());
}

TEST(TofdEngine, SettingsThatChooseTheTable) {
    TofdEngine t;
    // Any mode other than 0 or 1 is refused and grey stays.
    t.SetColorMode(5);
    EXPECT_EQ(t.ColorMode(), 0);
    t.SetColorMode(1);
    EXPECT_EQ(t.ColorMode(), 1);
    EXPECT_EQ(t.Palette()[0], platform::gfx::RgbEntry(255, 0, 0));
    t.SetTOFDLogic(1);
    EXPECT_EQ(t.Palette()[0], platform::gfx::RgbEntry(255, 255, 0));
    // Range 2 picks {638, 383}. Range 7 is stored as TOFDRange, but the thresholds stay as they
    // were.
    t.SetTOFDRange(2);
    EXPECT_EQ(t.Thresholds(), (GreyThresholds{638, 383}));
    t.SetTOFDRange(7);
    EXPECT_EQ(t.TOFDRange(), 7);
    EXPECT_EQ(t.Thresholds(), (GreyThresholds{638, 383}));
}

}  // namespace
}  // namespace controls::scanimage
