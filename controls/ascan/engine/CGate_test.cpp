/*
 * Checks CGate's pixel geometry, its Changed signal while updates are suspended, its mouse zones
 * and its drag arithmetic. It also runs EvaluateGate on traces built in the Evaluate fixture.
 */
#include "controls/ascan/engine/CGate.h"

#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/engine/GateEvaluation.h"

namespace controls::ascan {
namespace {

// Dragging the bar by nothing maps back to 120 × 100/399 = 30.075 mm rather than 30, because
// columns are rounded.
TEST(CGate, DefaultGateAGeometryAndItsDragBack) {
    CGate a;
    EXPECT_EQ(a.GetStartPixel(), 120);
    EXPECT_EQ(a.GetEndPixel(), 279);
    EXPECT_EQ(a.GetLevelPixel(), 139);
    EXPECT_EQ(a.Level(), 153);
    const auto v = a.EndDrag(0, 0, GateZone::Bar);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->start, 30.075f, 1e-3);
    EXPECT_FLOAT_EQ(v->width, 40.0f);
    EXPECT_EQ(v->threshold, 30);
    EXPECT_FALSE(a.EndDrag(0, 0, GateZone::None));
}

TEST(CGate, ThresholdScalesAndTimebase) {
    struct Case {
        ThresholdScale scale;
        std::int16_t threshold;
        int row;
        int level;
    };
    // RF places 0% on row 99 at level 511, and ±100% on rows 0 and 199 at levels 767 and 255.
    for (const Case c : {Case{ThresholdScale::Rectified, 100, 0, 511}, Case{ThresholdScale::RF, 100, 0, 767},
                         Case{ThresholdScale::RF, -100, 199, 255}, Case{ThresholdScale::RF, 0, 99, 511},
                         Case{ThresholdScale::RF, -30, 129, 434}}) {
        SCOPED_TRACE(c.threshold);
        CGate g;
        g.SetRFMode(c.scale);
        g.SetThreshold(c.threshold);
        EXPECT_EQ(g.GetLevelPixel(), c.row);
        EXPECT_EQ(g.Level(), c.level);
    }
    CGate g;
    g.SetTTMode(Transmission::Through);  // c doubles: the same path is half the time
    g.SetDisplayDelay(10);               // 32.55 mm off the screen's start
    EXPECT_EQ(g.GetStartPixel(), -10);  // (30 - 32.55) * 3.99
}

// While updates are suspended the setters only store; Resume then gives round(100 × 399/200) = 200
// and a single Changed.
TEST(CGate, GeometryWaitsWhileUpdatesAreSuspended) {
    CGate g;
    int changes = 0;
    auto c = g.Changed.Connect([&] { ++changes; });
    g.EnableUpdate(GateUpdates::Suspend);
    g.SetRange(200);
    g.SetStart(100);
    EXPECT_EQ(g.GetStartPixel(), 120);
    EXPECT_EQ(changes, 0);
    g.EnableUpdate(GateUpdates::Resume);
    EXPECT_EQ(g.GetStartPixel(), 200);
    EXPECT_EQ(changes, 1);
    // Setting the same visibility twice emits only once.
    g.SetVisible(true);
    g.SetVisible(true);
    EXPECT_EQ(changes, 2);
    g.SetThreshold(30);  // unchanged
    EXPECT_EQ(changes, 2);
}

TEST(CGate, HitZonesAndDrags) {
    CGate g;  // 120..279 at row 139
    EXPECT_EQ(g.HitTest(200, 139), GateZone::None) << "an invisible gate has no zones";
    g.SetVisible(true);
    struct Hit {
        int x, y;
        GateZone zone;
    };
    // The zones leave out their right and bottom edges: the bar spans rows 137..141 and the end
    // zone stops before column 284. At column 122 the bar's zone takes over from the start's.
    for (const Hit h : {Hit{200, 139, GateZone::Bar}, Hit{200, 141, GateZone::Bar}, Hit{200, 142, GateZone::None},
                        Hit{116, 137, GateZone::StartEnd}, Hit{121, 139, GateZone::StartEnd},
                        Hit{122, 139, GateZone::Bar}, Hit{278, 139, GateZone::EndEnd},
                        Hit{283, 139, GateZone::EndEnd}, Hit{284, 139, GateZone::None}}) {
        SCOPED_TRACE(testing::Message() << h.x << "," << h.y);
        EXPECT_EQ(g.HitTest(h.x, h.y), h.zone);
    }
    // A dy of -200 clamps the rectified bar at row 10, while both columns move by 10.
    EXPECT_EQ(g.TrackDrag(10, -200, GateZone::Bar), (DragGeometry{130, 289, 10}));
    EXPECT_EQ(g.TrackDrag(200, 5, GateZone::StartEnd), (DragGeometry{279, 320, 139})) << "ends swap";
    EXPECT_EQ(g.TrackDrag(-200, 5, GateZone::EndEnd), (DragGeometry{79, 120, 139}));

    g.SetRFMode(ThresholdScale::RF);
    g.SetThreshold(40);  // row 199 - round(140 * 0.995) = 60
    // Rows 97 and 101 fall in the zero-line gap and snap to 94 and 104; rows 0 and 199 are clamped
    // to 5 and 194.
    for (auto [to, row] : {std::pair{97, 94}, {101, 104}, {0, 5}, {199, 194}}) {
        const auto d = g.TrackDrag(0, to - g.GetLevelPixel(), GateZone::Bar);
        EXPECT_EQ(d->row, row) << to;
    }
    // Row 94 maps to round(105 × 1.005) - 100 = 6, row 104 maps to -5, and row 5 reaches the cap
    // of 95.
    const auto thr = [&](int row) { return g.EndDrag(0, row - g.GetLevelPixel(), GateZone::Bar)->threshold; };
    EXPECT_EQ(thr(94), 6);
    EXPECT_EQ(thr(104), -5);
    EXPECT_EQ(thr(5), 95);
    g.SetThreshold(0);  // bar on the zero line: an end drag lifts the threshold to 5
    // Row 99 gives round(100.5) - 100 = 1, which lies inside the ±4 band, so it rises to 5.
    EXPECT_EQ(g.EndDrag(3, 0, GateZone::EndEnd)->threshold, 5);
}

// A normal 400-point trace with gate A at its defaults (columns 120..279, level 153).
class Evaluate : public ::testing::Test {
protected:
    // Passes the gate's current window, the trace and mode to EvaluateGate.
    GateEvaluation Run(unsigned flags) { return EvaluateGate(gate.Window(), {trace, mode, false}, flags); }
    void SetUp() override { gate.SetVisible(true); }
    CGate gate;
    std::vector<std::uint16_t> trace = std::vector<std::uint16_t>(400, 0);
    int mode = 0;
};

TEST_F(Evaluate, CrossingWithTheOffsetToTheThresholdLine) {
    // Sample 149 stays below level 153 and sample 150 is the first at or above it; the larger 400
    // at 160 is the maximum.
    trace[149] = 100;
    trace[150] = 300;
    trace[151] = 200;
    trace[160] = 400;
    const auto e = Run(kCrossing);
    EXPECT_EQ(e.crossing, 150);
    EXPECT_EQ(e.dx, -1);
    EXPECT_EQ(e.dy, 139 - 82);
    const auto both = Run(kCrossing | kMaximum);
    EXPECT_EQ(both.crossing, 150);
    EXPECT_EQ(both.dx, 0) << "only a crossing-only evaluation keeps the offset";
    EXPECT_EQ(both.amplitude, 400);
    EXPECT_EQ(both.position, 160);
    const auto peak = Run(kMaximum | kFirstPeak);
    EXPECT_EQ(peak.amplitude, 300) << "the first peak wins";
    EXPECT_EQ(peak.position, 150);

    // A sample above the level at the window's first column crosses right there, with no offset.
    trace[120] = 200;  // at the window's first point
    const auto atStart = Run(kCrossing);
    EXPECT_EQ(atStart.crossing, 120);
    EXPECT_EQ(atStart.dx, 0);
    EXPECT_EQ(atStart.dy, 0);
}

TEST_F(Evaluate, EqualRowsStillGiveAMarkerOnTheThresholdLine) {
    gate.SetGate(30, 40, 10);  // level 51: samples 50 and 51 share row 179
    ASSERT_EQ(SampleRow(50, ThresholdScale::Rectified), SampleRow(51, ThresholdScale::Rectified));
    trace[150] = 50;
    trace[151] = 51;
    const auto e = Run(kCrossing);
    EXPECT_EQ(e.crossing, 151);
    EXPECT_EQ(e.dx, 0);
    EXPECT_EQ(e.dy, 0);
}

TEST_F(Evaluate, EmptyAndOffScreenGates) {
    const auto flat = Run(kCrossing | kMaximum);
    EXPECT_EQ(flat.crossing, -1);
    EXPECT_EQ(flat.amplitude, 0);
    EXPECT_EQ(flat.position, -1) << "an all-zero window has no maximum";
    const auto noPeak = Run(kFirstPeak);
    EXPECT_EQ(noPeak.amplitude, 0);
    EXPECT_EQ(noPeak.position, -1);

    std::fill(trace.begin(), trace.end(), 600);
    for (float start : {-50.0f, 100.0f}) {  // ends at column 0 or earlier; starts at 399
        gate.SetGate(start, start < 0 ? 10 : 40, 30);
        SCOPED_TRACE(start);
        const auto e = Run(kCrossing | kMaximum);
        EXPECT_EQ(e.crossing, -1);
        // A window off the screen reports amplitude -1, whereas the all-zero window on the screen
        // reported 0.
        EXPECT_EQ(e.amplitude, -1);
        EXPECT_EQ(e.position, -1);
    }
    gate.SetGate(30, 40, 0);  // threshold 0: the first point crosses
    std::fill(trace.begin(), trace.end(), 0);
    EXPECT_EQ(Run(kCrossing).crossing, 120);
    // A hidden gate finds no crossing, and neither does a default CGate, which is hidden, even on
    // an empty trace.
    gate.SetVisible(false);
    EXPECT_EQ(Run(kCrossing).crossing, -1);
    EXPECT_EQ(EvaluateGate(CGate().Window(), {}, kCrossing).crossing, -1);
}

TEST_F(Evaluate, RFThresholdsBelowTheZeroLineLookDownwards) {
    mode = vistel::RF;
    gate.SetRFMode(ThresholdScale::RF);
    gate.SetThreshold(-30);  // level 434
    // A trace that rests on the zero line has no maximum or peak position below level 434.
    std::fill(trace.begin(), trace.end(), 511);
    EXPECT_EQ(Run(kFirstPeak).amplitude, 511);
    EXPECT_EQ(Run(kFirstPeak).position, -1);
    EXPECT_EQ(Run(kMaximum).position, -1) << "never leaves the zero line";
    // The 600 lies above the zero line and is ignored. The 434 at 140 is the first sample at or
    // below the level, the 100 at 150 is the lowest, and the 300 at 141 is the first local low.
    trace[130] = 600;
    trace[140] = 434;
    trace[141] = 300;
    trace[142] = 350;
    trace[150] = 100;
    EXPECT_EQ(Run(kCrossing).crossing, 140);
    const auto max = Run(kMaximum);
    EXPECT_EQ(max.amplitude, 100);
    EXPECT_EQ(max.position, 150);
    const auto peak = Run(kFirstPeak);
    EXPECT_EQ(peak.amplitude, 300);
    EXPECT_EQ(peak.position, 141);
}

TEST_F(Evaluate, ShortTracesMapColumnsToPoints) {
    trace.assign(200, 0);
    trace[70] = 300;  // column round(70 * 399 / 199) = 140
    const auto e = Run(kCrossing | kMaximum);
    EXPECT_EQ(e.crossing, 140);
    EXPECT_EQ(e.position, 140);
    // The last column maps to the last point for both 200 and 1600 points.
    EXPECT_EQ(ColumnToPoint(399, 200, false), 199);
    EXPECT_EQ(ColumnToPoint(399, 1600, true), 1599);
    EXPECT_EQ(ColumnToPoint(250, 1600, false), 250);
    EXPECT_EQ(PointToColumn(0, 1, false), 0);
    // A one-point trace still gives a crossing at point 0 for a gate at columns 0..40.
    trace.assign(1, 400);
    gate.SetGate(0, 10, 30);
    EXPECT_EQ(Run(kCrossing).crossing, 0);
}

}  // namespace
}  // namespace controls::ascan
