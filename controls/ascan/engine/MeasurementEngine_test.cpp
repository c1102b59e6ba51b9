/*
 * Tests for MeasurementEngine, ProbeGeometry and FindAll. The fixture holds two CGate objects, a
 * 400-sample trace, a DAC curve and the settings a MeasurementScene needs. Each Get builds a fresh
 * scene from them, so a change to the trace, a gate, dacMode or readoutGates takes effect on the
 * next call. The engine itself keeps its markers, mode, format and read-out texts from call to
 * call, so later checks in one test see the state that earlier calls left.
 */
#include "controls/ascan/engine/MeasurementEngine.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/engine/FindAll.h"
#include "platform/base/RegionalNumbers.h"

namespace controls::ascan {
namespace {

// Defaults: range 100 mm, 3255 m/s, delays 0; gate A 120..279 at level 153,
// gate B 239..319 at level 204; a flat 400-point trace.
class Measure : public ::testing::Test {
protected:
    // Both gates are made visible, and gate B is moved to the window that the fixture comment
    // gives.
    void SetUp() override {
        a.SetVisible(true);
        b.SetGate(60, 20, 40);
        b.SetVisible(true);
    }
    MeasurementScene Scene() {
        MeasurementScene s;
        // The trace is viewed, not owned, so writes to the fixture's vector show in every later
        // scene.
        s.trace = {trace, mode, false};
        s.gateA = a.Window();
        s.gateB = b.Window();
        s.dacMode = dacMode;
        s.dacPointCount = 2;
        // The scene points at the fixture's curve, so filling dac inside a test changes DAC
        // results without rebuilding anything.
        s.dacCurve = &dac;
        s.data = TraceData::Available;
        s.readoutGates = readoutGates;
        return s;
    }
    MeasurementOutcome Get(std::int16_t code) { return engine.GetMeasurement(code, Scene()); }
    void UseRF() {
        mode = vistel::RF;
        a.SetRFMode(ThresholdScale::RF);
        b.SetRFMode(ThresholdScale::RF);
        std::fill(trace.begin(), trace.end(), 511);
    }

    MeasurementEngine engine;
    CGate a, b;
    std::vector<std::uint16_t> trace = std::vector<std::uint16_t>(400, 0);
    int mode = 0;
    std::int32_t dacMode = 1;
    ScreenCurve dac{};
    unsigned readoutGates = 0;
};

TEST_F(Measure, PositionsOfTheCrossing) {
    // A single sample of 300 on a flat trace crosses gate A's level of 153 at column 200. Its path
    // is 200 × 100 / 399 = 50.125 mm, and its time is 200 × 100 / (1.6275 × 399) ≈ 30.8 µs, where
    // 1.6275 is 3255 × 0.0005 mm per µs.
    trace[200] = 300;
    const auto path = Get(2);
    ASSERT_EQ(path.errorFlag, meas::kOk);
    EXPECT_NEAR(*path.result, 50.125, 1e-3);
    EXPECT_EQ(path.redraw, Redraw::Yes);
    EXPECT_EQ(engine.Markers()[0].point, 200);
    EXPECT_EQ(engine.Markers()[1].point, -1);
    EXPECT_NE(engine.Markers()[0].dy, 0) << "the marker sits on the threshold line";
    EXPECT_NEAR(*Get(1).result, 30.8, 0.01);
    EXPECT_FLOAT_EQ(*Get(3).result, *path.result) << "a straight probe: depth is the path";
    // At angle 0 the sine is 0, so the surface distance is 0.
    EXPECT_FLOAT_EQ(*Get(4).result, 0.0f);
    EXPECT_EQ(Get(8).errorFlag, meas::kNoPosition) << "gate B has no crossing";

    // Column 300 lies in gate B (239..319). Codes 14 and 13 then give the path and time from A's
    // crossing to B's: 100 columns apart.
    trace[300] = 300;
    EXPECT_FLOAT_EQ(*Get(14).result, 100 * 100.0f / 399);
    EXPECT_NEAR(*Get(13).result, 100 * 100 / (1.6275 * 399), 1e-4);
    EXPECT_EQ(engine.Markers()[0].point, 200);
    EXPECT_EQ(engine.Markers()[1].point, 300);
}

TEST_F(Measure, AmplitudesAndTheirFlags) {
    struct Case {
        std::int16_t code;
        std::uint16_t peak;
        std::int32_t flag;
        double value;
    };
    // Codes up to 6 read gate A, so their peak goes at column 150. The others read gate B, at
    // column 250. Code 5 is dB against the 153 threshold: 306 gives 20·log10(2) ≈ 6.02.
    const Case cases[] = {
        {6, 511, meas::kOk, 100.0},   {6, 1023, meas::kSaturated, 0}, {6, 0, meas::kNoSignal, 0},
        {5, 153, meas::kOk, 0.0},     {5, 306, meas::kOk, 20 * std::log10(2.0)},
        {12, 1023, meas::kSaturated, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.peak);
        std::fill(trace.begin(), trace.end(), 0);
        trace[c.code <= 6 ? 150 : 250] = c.peak;
        const auto m = Get(c.code);
        EXPECT_EQ(m.errorFlag, c.flag);
        EXPECT_EQ(m.result.has_value(), c.flag == meas::kOk);
        if (m.result) {
            EXPECT_NEAR(*m.result, c.value, 1e-4);
        }
    }
}

TEST_F(Measure, RFAmplitudesAndTwoGateRatios) {
    // The RF fill of 511 is the zero line, so a peak of 767 is 256 above it and reads as full
    // height.
    UseRF();  // gate A level 511 + 30 * 2.56 = 588, gate B 613
    trace[150] = 767;
    trace[250] = 639;
    EXPECT_FLOAT_EQ(*Get(6).result, 100.0f);
    // Code 17 compares gate B's peak, 128 above the zero line, with gate A's 256. That is the
    // ratio 0.5, about -6.02 dB.
    EXPECT_NEAR(*Get(17).result, 20 * std::log10(256.0 / 512.0), 1e-4);
    EXPECT_EQ(engine.Markers()[0].point, 150);
    EXPECT_EQ(engine.Markers()[1].point, 250);
    // Gate A holds only the zero line (no signal) while gate B is saturated. The saturated flag
    // therefore shows which gate is checked first.
    trace[250] = 1023;  // gate B is checked first
    trace[150] = 511;
    EXPECT_EQ(Get(17).errorFlag, meas::kSaturated);
    trace[250] = 511;
    EXPECT_EQ(Get(17).errorFlag, meas::kNoSignal);
}

// A threshold of 0 % lies on the zero line: no reference for a dB value, which would
// be infinite (or undefined) and reported as measured. The height still measures.
TEST_F(Measure, DbAgainstAZeroThresholdIsAnError) {
    for (bool rf : {false, true}) {
        // UseRF refills the trace with 511, which clears the rectified pass's spikes before the RF
        // cases.
        if (rf) UseRF();
        for (bool gateB : {false, true}) {
            SCOPED_TRACE(testing::Message() << (rf ? "RF" : "rectified") << (gateB ? " gate B" : " gate A"));
            (gateB ? b : a).SetThreshold(0);
            trace[gateB ? 250 : 150] = rf ? 767 : 300;
            const MeasurementOutcome out = Get(gateB ? vistel::measure::GateBdB : vistel::measure::GateAdB);
            EXPECT_EQ(out.errorFlag, meas::kNoSignal);
            EXPECT_FALSE(out.result.has_value());
            EXPECT_EQ(Get(gateB ? vistel::measure::GateBHeight : vistel::measure::GateAHeight).errorFlag, meas::kOk);
            // The read-out bit chooses the gate being tested, and text 0 or 4 is that gate's
            // amplitude.
            readoutGates = gateB ? 2 : 1;
            (void)Get(0);
            EXPECT_EQ(engine.ReadoutTexts()[gateB ? 4 : 0], "No Sig");
            readoutGates = 0;
        }
    }
}

TEST_F(Measure, MeasModeChoosesThePointAndTheAmplitude) {
    trace[140] = 200;  // crossing
    trace[141] = 180;
    trace[150] = 400;  // maximum
    // Setting the mode alone places no marker; only a measurement does.
    engine.SetMeasMode(1);
    EXPECT_EQ(engine.Markers()[0].point, -1);
    Get(2);
    // In mode 1 the marker is on the maximum at column 150, not on the crossing at 140, and it has
    // no offset to the threshold line.
    EXPECT_EQ(engine.Markers()[0].point, 150);
    EXPECT_EQ(engine.Markers()[0].dy, 0);
    trace[150] = 1023;  // a saturated maximum falls back to the crossing
    Get(2);
    EXPECT_EQ(engine.Markers()[0].point, 140);
    // Mode 3 takes the first peak. Column 140 (200) is followed by 180, so the peak is 140 rather
    // than the later 400.
    engine.SetMeasMode(3);
    EXPECT_FLOAT_EQ(*Get(2).result, 140 * 100.0f / 399) << "first peak";
    EXPECT_NEAR(*Get(5).result, 20 * std::log10(200.0 / 153), 1e-4) << "first-peak amplitude";
    engine.SetMeasMode(7);
    EXPECT_EQ(Get(2).errorFlag, meas::kNoPosition);
}

TEST_F(Measure, ErrorsBeforeMeasuring) {
    trace[200] = 300;
    // Code 0 only refreshes the read-out. An empty flag leaves the caller's own flag unchanged.
    EXPECT_FALSE(Get(0).errorFlag) << "code 0 leaves the caller's flag";
    EXPECT_EQ(Get(0).redraw, Redraw::No);
    for (std::int16_t code : {-1, 20}) {
        EXPECT_EQ(Get(code).errorFlag, meas::kUnknownCode);
        EXPECT_EQ(Get(code).redraw, Redraw::No);
    }
    // dacMode 2 makes code 18 report gate off. Hiding gate B then fails the two-gate code 13 and
    // the gate-B code 9 as well.
    dacMode = 2;
    EXPECT_EQ(Get(18).errorFlag, meas::kGateOff);
    b.SetVisible(false);
    EXPECT_EQ(Get(13).errorFlag, meas::kGateOff);
    EXPECT_EQ(Get(9).errorFlag, meas::kGateOff);

    // This call places marker 0 at column 200, so the loop below can show that a scene without
    // data leaves it untouched.
    Get(2);
    auto none = Scene();
    none.data = TraceData::None;
    // The loop includes code 0 and the unknown code 20. A missing trace is reported before the
    // code is even checked.
    for (std::int16_t code = 0; code <= 20; ++code) {
        const auto m = engine.GetMeasurement(code, none);
        EXPECT_EQ(m.errorFlag, meas::kNoData) << code;
        EXPECT_EQ(m.redraw, Redraw::No);
    }
    EXPECT_EQ(engine.Markers()[0].point, 200) << "no data touches nothing";
    engine.MeasOff();
    EXPECT_EQ(engine.Markers()[0].point, -1);
}

TEST_F(Measure, AgainstTheDacCurve) {
    // A peak of 200 against a curve of 100 is 6.02 dB. dacMode 1 measures, while 0, 2 and 6 count
    // as gate off.
    dac.fill(100);
    trace[150] = 200;
    EXPECT_NEAR(*Get(18).result, 20 * std::log10(2.0), 1e-4);
    for (std::int32_t off : {0, 2, 6}) {
        dacMode = off;
        EXPECT_EQ(Get(18).errorFlag, meas::kGateOff) << off;
    }
}

TEST_F(Measure, GateLogic) {
    trace[200] = 300;
    // Gate A has a crossing at column 200 and gate B has none. A gate index of 2 or a logic mode
    // of 3 gives false.
    EXPECT_TRUE(engine.GetLogic(0, 1, Scene()));
    EXPECT_FALSE(engine.GetLogic(0, 2, Scene()));
    EXPECT_TRUE(engine.GetLogic(1, 2, Scene()));
    EXPECT_FALSE(engine.GetLogic(2, 1, Scene()));
    EXPECT_FALSE(engine.GetLogic(0, 3, Scene()));
    a.SetVisible(false);
    EXPECT_TRUE(engine.GetLogic(0, 2, Scene())) << "a gate that is off has no crossing";
}

TEST_F(Measure, ReadoutTexts) {
    // Both gates are in the read-out. 306 against 153 is "6.0 dB", and column 201 is 201 × 100 /
    // 399 ≈ 50.376 mm, shown as "50.4 mm". Gate B holds no echo, so it reads "No Sig" and "< Thr".
    readoutGates = 3;
    trace[201] = 306;
    const auto m = Get(0);
    EXPECT_TRUE(m.readoutRefreshed);
    const auto& t = engine.ReadoutTexts();
    EXPECT_EQ(t[0], "6.0 dB");
    EXPECT_EQ(t[1], "50.4 mm");
    EXPECT_EQ(t[3], "0.0 mm");
    EXPECT_EQ(t[4], "No Sig");
    EXPECT_EQ(t[5], "< Thr");
    EXPECT_EQ(engine.Markers()[0].point, -1) << "the read-out leaves no markers";

    trace[201] = 1023;
    // The inch format only changes the decimals. The same 50.376 is shown, not converted.
    engine.SetReadoutFormat(ReadoutFormat::ForUnit("in"));
    Get(0);
    EXPECT_EQ(t[0], "> 200%");
    EXPECT_EQ(t[1], "50.376 in");
    engine.SetReadoutFormat(ReadoutFormat::ForUnit("%s%n"));
    Get(0);
    EXPECT_EQ(t[1], "50.4 %s%n") << "the unit is text, not format";
}

// The read-out's numbers are shown: the user's separator, whatever the C library's locale.
TEST_F(Measure, ReadoutTextsWriteTheUsersSeparator) {
    readoutGates = 1;
    trace[201] = 306;
    struct Case {
        const char* separator;
        ReadoutFormat format;
        const char* db;
        const char* path;
    };
    const Case cases[] = {
        {",", ReadoutFormat::ForUnit("mm"), "6,0 dB", "50,4 mm"},
        {",", ReadoutFormat::ForUnit("in"), "6,0 dB", "50,376 in"},
        {",", ReadoutFormat::ForUnit("mm", UnitShown::No), "6,0 dB", "50,4"},
        {".", ReadoutFormat::ForUnit("in"), "6.0 dB", "50.376 in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.separator << " " << c.path);
        // The separator set here holds for this case only and is restored when the case ends.
        const platform::ScopedUserDecimalSeparator users(c.separator);
        engine.SetReadoutFormat(c.format);
        Get(0);
        EXPECT_EQ(engine.ReadoutTexts()[0], c.db);
        EXPECT_EQ(engine.ReadoutTexts()[1], c.path);
    }
}

// Run by the comma-locale test; elsewhere it skips.
TEST_F(Measure, UnderACommaLocaleTheReadoutWritesTheUsersSeparatorNotTheCLibrarys) {
    // The test needs a comma separator from the environment. With any other separator it is
    // skipped.
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    readoutGates = 1;
    trace[201] = 306;
    Get(0);
    EXPECT_EQ(engine.ReadoutTexts()[0], "6,0 dB");
    EXPECT_EQ(engine.ReadoutTexts()[1], "50,4 mm");
    const platform::ScopedUserDecimalSeparator point(".");
    Get(0);
    EXPECT_EQ(engine.ReadoutTexts()[0], "6.0 dB") << "the C library's comma does not decide";
    EXPECT_EQ(engine.ReadoutTexts()[1], "50.4 mm");
}

TEST(ProbeGeometry, AngleAndCorrections) {
    ProbeGeometry p;
    // 90 and -1 are rejected, and the angle stays as it was.
    EXPECT_FALSE(p.SetProbeAngle(90));
    EXPECT_FALSE(p.SetProbeAngle(-1));
    ASSERT_TRUE(p.SetProbeAngle(45));
    // The expected values use 3.14, the same constant that DeriveAngle uses for degrees.
    const double cosA = std::cos(45 * 3.14 / 180);
    EXPECT_NEAR(p.Depth(10), 10 * cosA, 1e-5);
    EXPECT_NEAR(p.SurfaceDistance(10), 10 * std::sin(45 * 3.14 / 180), 1e-5);

    p.SetCurvature(0, 10);  // a flat plate 10 mm thick
    // A 10 mm plate at 45°: one leg is 10 / cos 45° ≈ 14.14. A path of 20 is on the second leg,
    // running up, so the depth is 10 − (14.14 − 10) ≈ 5.85.
    EXPECT_NEAR(p.LegLength(), 14.14, 0.01);
    EXPECT_NEAR(p.Depth(20), 10 - (20 * cosA - 10), 1e-4);
    EXPECT_NEAR(p.Depth(20), 5.85, 0.01);
    EXPECT_NEAR(p.Depth(30), 30 * cosA - 20, 1e-4) << "third leg runs down again";

    // A thickness of 0 switches the curvature off. The diameter goes to -1 too, and depth falls
    // back to s·cos.
    p.SetCurvature(100, 0);
    EXPECT_EQ(p.Diameter(), -1.0f);
    EXPECT_EQ(p.Thickness(), -1.0f);
    EXPECT_NEAR(p.Depth(10), 10 * cosA, 1e-5);

    p.SetCurvature(100, 80);
    EXPECT_EQ(p.Thickness(), 50.0f) << "no thicker than the radius";
}

TEST(ProbeGeometry, CurvedObjects) {
    ProbeGeometry p;
    ASSERT_TRUE(p.SetProbeAngle(45));
    // At r = 50 mm, (1 − sin 45°) × 50 ≈ 14.6 is at least 10, so the beam reaches the bore. At 40
    // mm thickness it does not.
    p.SetCurvature(100, 10);  // the beam reaches the bore and comes back
    ASSERT_TRUE(p.ReachesInnerWall());
    const double leg = p.LegLength();
    EXPECT_NEAR(p.Depth(leg), 10, 0.01);
    EXPECT_NEAR(p.Depth(1.5 * leg), p.Depth(0.5 * leg), 1e-4) << "the way back mirrors the way in";
    EXPECT_NEAR(p.Depth(2 * leg - 1e-6), 0, 1e-3);
    // After two whole legs the point is back on the outer surface. The distance is then two leg
    // angles of arc at r = 50.
    EXPECT_NEAR(p.SurfaceDistance(2 * leg), 2 * p.LegAngle() * 50, 1e-3);

    p.SetCurvature(100, 40);  // it passes the bore: chords of the outer circle
    ASSERT_FALSE(p.ReachesInnerWall());
    // With α = 45 × 3.14 / 180 = 0.785, a chord's central angle is π − 2α.
    EXPECT_NEAR(p.LegAngle(), 3.1415925 - 2 * 0.785, 1e-5);
    EXPECT_NEAR(p.Depth(p.LegLength() - 1e-4), 0, 0.01);
    EXPECT_GT(p.Depth(0.5 * p.LegLength()), 5);

    ProbeGeometry loaded;
    loaded.Load(45, 100, 10);
    // Load with the same inputs must give the same leg as SetProbeAngle followed by SetCurvature.
    EXPECT_FLOAT_EQ(loaded.LegLength(), static_cast<float>(leg));
}

TEST_F(Measure, FindAllEchoes) {
    // Three echoes: a pulse around 131 peaking at 400, a saturated spike at 200, and 200 at column
    // 250. The values come in pairs of time and amplitude per echo, and slots past the count read
    // 0.
    for (int j : {130, 131, 132}) trace[j] = 300;
    trace[131] = 400;
    trace[200] = 1023;
    trace[250] = 200;
    FindAllOptions o;
    auto r = FindAll(a.Window(), {trace, 0, false}, 0, o);
    ASSERT_EQ(r.count, 3);
    EXPECT_NEAR(r.values[0], 130 * 100 / (1.6275 * 399), 1e-4) << "crossing time";
    EXPECT_NEAR(r.values[1], 20 * std::log10(400 / 255.0), 1e-4);
    EXPECT_FLOAT_EQ(r.values[3], 100.0f) << "saturated";
    EXPECT_NEAR(r.values[4], 250 * 100 / (1.6275 * 399), 1e-4);
    EXPECT_EQ(r.values[6], 0.0f);

    // In mode 1 the time is taken at the peak, 131 rather than the crossing at 130.
    o.measMode = 1;
    r = FindAll(a.Window(), {trace, 0, false}, 0, o);
    EXPECT_NEAR(r.values[0], 131 * 100 / (1.6275 * 399), 1e-4) << "peak time";
    EXPECT_NEAR(r.values[2], 200 * 100 / (1.6275 * 399), 1e-4) << "a saturated peak keeps its crossing";

    // With normalisation on, the peak of 400 is compared with the curve's 200, which gives 6.02
    // dB.
    dac.fill(200);
    o.normalise = DacNormalisation::On;
    o.dacCurve = &dac;
    EXPECT_NEAR(FindAll(a.Window(), {trace, 0, false}, 0, o).values[1], 20 * std::log10(2.0), 1e-4);

    EXPECT_EQ(FindAll(a.Window(), {trace, 0, false}, vistel::Spectrum, o).count, 0);
    a.SetVisible(false);
    EXPECT_EQ(FindAll(a.Window(), {trace, 0, false}, 0, o).count, 0);

    a.SetVisible(true);
    std::fill(trace.begin(), trace.end(), 0);
    // The 80 echoes are cut to 8. Slot 14 is the eighth echo's time, at column 134.
    for (int j = 120; j < 280; j += 2) trace[j] = 300;  // 80 echoes: the first 8 count
    r = FindAll(a.Window(), {trace, 0, false}, 0, {});
    EXPECT_EQ(r.count, 8);
    EXPECT_NEAR(r.values[14], 134 * 100 / (1.6275 * 399), 1e-4);
}

}  // namespace
}  // namespace controls::ascan
