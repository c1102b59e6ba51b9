/*
 * Tests of DacCurves: each case builds a fresh instance, fills list 0 through AddPoint, Load or
 * BuildDbmmPoints, and checks the stored points, the built curve, the TCG table or a 12-byte
 * record. Timings come from kSteel, where a column maps to millimetres of a 100 mm window and
 * those to µs at half the 5915 m/s sound speed, for the path there and back.
 */
#include "controls/ascan/engine/DacCurves.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace controls::ascan {
namespace {

// 100 mm of steel at 0 delay: column x is x × 100 / 399 mm, c = 2.9575 mm/µs.
const ScreenTimebase kSteel{5915.0f, 100.0f, 0.0f, 0.0f};

// An echo that passes every state check (gate visible, acquiring, DAC mode 3), so a case varies
// only amplitude, column and display mode.
DacEcho Echo(int amplitude, int column, int displayMode = 0) {
    DacEcho e;
    e.gateVisible = true;
    e.acquiring = true;
    e.dacMode = 3;
    e.displayMode = displayMode;
    e.amplitude = amplitude;
    e.column = column;
    return e;
}

TEST(DacCurves, AddPointRefusesWhatItCannotRecord) {
    struct Case {
        const char* what;
        DacEcho echo;
        int pointsBefore;
    };
    DacEcho off = Echo(300, 200), stopped = off, mode1 = off;
    off.gateVisible = false;
    stopped.acquiring = false;
    mode1.dacMode = 1;
    const Case cases[] = {
        {"gate A off", off, 0},
        {"acquisition stopped", stopped, 0},
        {"DACMode other than 3", mode1, 0},
        {"40 points already", Echo(300, 390), 40},
        {"saturated", Echo(1023, 200), 0},
        {"RF saturated at the bottom", Echo(0, 200, 3), 0},
        {"RF: the gate found nothing (amplitude -1 would read 1024)", Echo(-1, -1, 3), 1},
        {"25 or less", Echo(25, 200), 0},
        {"a first point above the screen", Echo(512, 200), 0},
        {"within half a percent of a point", Echo(300, 11), 1},
        {"before the first point", Echo(300, 5), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DacCurves dac;
        // The full list comes from the attenuation points; the attenuation is then set back to 0
        // so that only the 40-point limit is in play.
        if (c.pointsBefore == 40) {
            dac.SetDbmm(0.5f);
            dac.BuildDbmmPoints(kSteel);
            dac.SetDbmm(0.0f);
        } else if (c.pointsBefore == 1) {
            // One point at column 10: column 11 lies one column after it, column 5 before it.
            ASSERT_TRUE(dac.AddPoint(20.0f, Echo(300, 10), kSteel));
        }
        EXPECT_FALSE(dac.AddPoint(20.0f, c.echo, kSteel));
        // An unchanged count shows the refused echo left the list as it was.
        EXPECT_EQ(dac.PointCount(), c.pointsBefore);
    }
}

TEST(DacCurves, PointsAreReferredToTheFirstPointsGain) {
    struct Case {
        const char* what;
        DacEcho second;
        float gain;
        int stored;
    };
    // 400 taken at 26 dB and referred to 20 dB is 400 × 10^(-6/20) ≈ 200.5, stored as 200. The RF
    // expectations equal twice the distance from 511: 700 gives 189 × 2 = 378, and 300 gives 211 ×
    // 2 = 422.
    const Case cases[] = {
        {"same gain", Echo(400, 200), 20.0f, 400},
        {"6 dB more halves it", Echo(400, 200), 26.0f, 200},
        {"RF maximum 700", Echo(700, 200, 3), 20.0f, 378},
        {"RF minimum 300", Echo(300, 200, 3), 20.0f, 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DacCurves dac;
        ASSERT_TRUE(dac.AddPoint(20.0f, Echo(300, 100), kSteel));
        ASSERT_TRUE(dac.AddPoint(c.gain, c.second, kSteel));
        const auto points = dac.Points(DacCurves::kDac);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1].amplitude, c.stored);
        EXPECT_FLOAT_EQ(points[1].gain, c.gain);
        // Column 200 is 200 × 100 / 399 ≈ 50.13 mm, so 50.13 / 2.9575 ≈ 16.95 µs.
        EXPECT_NEAR(points[1].time, 200 * 100.0 / (2.9575 * 399), 1e-4);
    }
}

// The points stay in time order, not in the order they were added.
TEST(DacCurves, APointBetweenTwoGoesBetweenThem) {
    DacCurves dac;
    ASSERT_TRUE(dac.AddPoint(20.0f, Echo(300, 100), kSteel));
    ASSERT_TRUE(dac.AddPoint(20.0f, Echo(200, 300), kSteel));
    ASSERT_TRUE(dac.AddPoint(20.0f, Echo(250, 200), kSteel));
    const auto p = dac.Points(DacCurves::kDac);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].amplitude, 300);
    EXPECT_EQ(p[1].amplitude, 250);
    EXPECT_EQ(p[2].amplitude, 200);
}

// Times in µs; the window spans 0 .. 33.81 µs.
std::vector<DACPoint> List(std::initializer_list<std::pair<float, std::int16_t>> points) {
    // Every point gets gain 20 dB, so no point is referred to another gain.
    std::vector<DACPoint> list;
    for (auto [t, a] : points) list.push_back({t, a, 20.0f});
    return list;
}

TEST(DacCurves, CurvesInterpolateBetweenColumnsAndStayFlatOutside) {
    const ScreenTimebase delayed{5915.0f, 100.0f, 10.0f, 0.0f};  // window 10 .. 43.81 µs
    struct Case {
        const char* what;
        std::vector<DACPoint> points;
        std::vector<std::pair<int, int>> columns;  // column, value
    };
    const Case cases[] = {
        {"all before the window: the last amplitude", List({{1, 300}, {5, 200}}), {{0, 200}, {399, 200}}},
        {"all after the window: the first amplitude", List({{50, 300}, {60, 200}}), {{0, 300}, {399, 300}}},
        {"amplitude 0 counts as 1", List({{50, 0}, {60, 0}}), {{0, 1}, {399, 1}}},
        // Columns 0 and 118 (t = 20 µs), 236 (t = 30 µs).
        {"flat head, line, flat tail", List({{10, 400}, {20, 200}, {30, 200}}),
         {{0, 400}, {59, 300}, {118, 200}, {200, 200}, {399, 200}}},
        {"a point before the window starts the line off screen", List({{0, 400}, {20, 200}}),
         {{0, 300}, {118, 200}, {399, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DacCurves dac;
        ASSERT_TRUE(dac.Load(DacCurves::kDac, c.points));
        const auto curve = dac.BuildCurve(DacCurves::kDac, delayed);
        ASSERT_TRUE(curve.has_value());
        // Tolerance 1 allows for rounding a value to a whole pixel.
        for (auto [x, v] : c.columns) EXPECT_NEAR((*curve)[x], v, 1) << "column " << x;
        const TcgTable tcg = dac.BuildTcg(*curve);
        // A curve held at amplitude 1 must still give finite TCG factors.
        for (float f : tcg) EXPECT_TRUE(std::isfinite(f));
    }
    DacCurves one;
    ASSERT_TRUE(one.Load(DacCurves::kDac, List({{20, 200}})));
    EXPECT_FALSE(one.BuildCurve(DacCurves::kDac, delayed).has_value()) << "one point builds nothing";
}

// Column 0 (10 µs) holds the first point's 400, which stays flat to its factor 1. Column 399
// (33.81 µs) lies past the last point, flat at 200, so its factor is 400 / 200 = 2.
TEST(DacCurves, TcgRaisesEveryColumnToTheHighestPoint) {
    DacCurves dac;
    ASSERT_TRUE(dac.Load(DacCurves::kDac, List({{10, 400}, {30, 200}})));
    const auto curve = dac.BuildCurve(DacCurves::kDac, kSteel);
    ASSERT_TRUE(curve);
    const TcgTable tcg = dac.BuildTcg(*curve);
    EXPECT_FLOAT_EQ(tcg[0], 1.0f);
    EXPECT_FLOAT_EQ(tcg[399], 2.0f);
}

TEST(DacCurves, LoadRefusesAnIndexOrCountOutsideTheLists) {
    DacCurves dac;
    const std::vector<DACPoint> many(41);
    EXPECT_FALSE(dac.Load(3, List({{1, 1}, {2, 2}})));
    EXPECT_FALSE(dac.Load(-1, List({{1, 1}, {2, 2}})));
    EXPECT_FALSE(dac.Load(0, many));
    EXPECT_EQ(dac.PointCount(), 0);
    EXPECT_TRUE(dac.Load(2, List({{1, 1}, {2, 2}})));
    // Loading reference list 2 succeeds but leaves the DAC point count at 0.
    EXPECT_EQ(dac.PointCount(), 0) << "reference lists keep no DAC count";
}

TEST(DacCurves, DbmmPointsFallByTheAttenuationFromTheProbesZero) {
    // Window from 0 µs, probe zero at 2 µs: the points before it stay at full screen.
    const ScreenTimebase tb{5915.0f, 100.0f, 0.0f, 2.0f};
    DacCurves dac;
    dac.SetDbmm(0.1f);
    dac.BuildDbmmPoints(tb);
    const auto p = dac.Points(DacCurves::kDac);
    ASSERT_EQ(p.size(), 40u);
    // 40 points spread evenly across the window's 100 mm / 2.9575 mm/µs ≈ 33.81 µs, one step every
    // 39th of it.
    const float dt = static_cast<float>(100.0 / (2.9575 * 39));  // 0.867 µs
    int leading = 0;
    while (p[leading].amplitude == 511 && leading < 40) ++leading;
    EXPECT_EQ(leading, 3) << "points at 0, 0.87 and 1.73 µs lie before the zero";
    EXPECT_FLOAT_EQ(p[leading - 1].time, 2.0f) << "the last of them sits at the probe delay";
    EXPECT_FLOAT_EQ(p[39].time, 39 * dt) << "to within the single-precision sum";
    // Each generated point carries the attenuation as a negative gain.
    for (const DACPoint& point : p) EXPECT_FLOAT_EQ(point.gain, -0.1f);
    // Point 3 at 2.6 µs: 2 × c × 0.6 mm there and back.
    const double d = 2 * 2.9575 * (3 * dt - 2.0);
    // Point 3 sits at 2.60 µs, 0.60 µs past the zero. That is 2 × 2.9575 × 0.60 ≈ 3.56 mm, so at
    // 0.1 dB/mm it lies about 0.356 dB below 511.
    EXPECT_EQ(p[3].amplitude, static_cast<int>(std::lround(511 * std::pow(10.0, -0.1 * d / 20))));
}

TEST(DacCurves, RecordsCrossTheHostBoundaryAsTwelveBytes) {
    std::byte record[12];
    DACPoint{12.5f, -3, -0.5f}.WriteTo(record);
    const DACPoint back = DACPoint::ReadFrom(record);
    EXPECT_EQ(back.time, 12.5f);
    EXPECT_EQ(back.amplitude, -3);
    EXPECT_EQ(back.gain, -0.5f);
    // Byte 6 lies in the 2 bytes of padding between the amplitude (bytes 4–5) and the gain (bytes
    // 8–11), and must be written as 0.
    EXPECT_EQ(record[6], std::byte{0});
}

}  // namespace
}  // namespace controls::ascan
