#include "controls/weld/QuarnEngine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/weld/QuarnTestSite.h"
#include "testsupport/TempFolder.h"

namespace controls::weld {
namespace {

std::vector<std::int16_t> Flat(std::int32_t n, std::int16_t v) { return std::vector<std::int16_t>(static_cast<std::size_t>(n), v); }

float PositionOfColumn(const QuarnEngine& e, std::int32_t c) {
    return static_cast<float>(c * static_cast<double>(e.Geometry().scanLength) / (e.Layout().columns - 1));
}

TEST(QuarnInitialize, RefusesWhatNoImageCanShow) {
    struct Case {
        const char* name;
        WeldGeometry g;
        std::int32_t rangePoints;
        bool ok;
    };
    const Case cases[] = {
        {"89 degrees", {0, 100.0f, 20.0f, 89, 0}, 100, true},
        {"90 degrees", {0, 100.0f, 20.0f, 90, 0}, 100, false},
        {"straight with full skip", {0, 100.0f, 20.0f, 0, 1}, 100, false},
        {"RangePoints left at -1", {0, 100.0f, 20.0f, 45, 0}, -1, false},
        {"40000 samples an A-scan", {0, 100.0f, 20.0f, 45, 0}, 40000, true},
        {"the largest 32-bit count", {0, 100.0f, 20.0f, 45, 0}, 2147483647, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuarnTestSite site;
        site.geometry = c.g;
        site.rangePoints = c.rangePoints;
        QuarnEngine weld(site, Work::Inspection);
        EXPECT_EQ(weld.Initialize(), c.ok);
        EXPECT_EQ(weld.Initialized(), c.ok);
        if (!c.ok) {
            const WeldGeometry& g = weld.Geometry();
            EXPECT_EQ(g.measUnit, 0);
            EXPECT_EQ(g.scanLength, 0.0f);
            EXPECT_EQ(g.weldThick, 0.0f);
            EXPECT_EQ(g.probeAngle, 0);
            EXPECT_EQ(g.skipNo, 0);
        }
    }
}

TEST(QuarnInitialize, AsksTheRangeOfTheWholeBeamAndStoresRFCurvesAsNine) {
    QuarnTestSite site;
    site.geometry = {0, 100.0f, 20.0f, 45, 1};
    site.rf = true;
    site.curveMode = 3;
    QuarnEngine weld(site, Work::Inspection);
    ASSERT_TRUE(weld.Initialize());
    EXPECT_NEAR(site.requiredRange, 56.57, 0.01);
    EXPECT_EQ(weld.CurveMode(), 9);
    EXPECT_EQ(site.log, (std::vector<std::string>{"GeometryRequest", "AScanInfoRequest", "DACRequest"}));

    QuarnEngine analyser(site, Work::PostProcessing);
    site.log.clear();
    EXPECT_FALSE(analyser.Initialize());
    EXPECT_TRUE(site.log.empty());
}

class QuarnScan : public ::testing::Test {
protected:
    QuarnTestSite site;
    QuarnEngine weld{site, Work::Inspection};

    void SetUp() override { ASSERT_TRUE(weld.Initialize()); }  // 200 mm straight: 600 columns
    void Feed(std::int32_t column, std::int16_t value) {
        const auto samples = Flat(site.rangePoints, value);
        weld.SetAScan(PositionOfColumn(weld, column), samples);
    }
    std::uint16_t Sample(std::int32_t column, std::size_t i) const {
        const auto& slot = weld.Image().Columns()[static_cast<std::size_t>(column)];
        return slot.Present() ? slot.Samples()[i] : 0xFFFF;
    }
};

TEST_F(QuarnScan, FillsEveryColumnThatTheProbePassed) {
    weld.StartScan();
    Feed(5, 100);
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(Sample(c, 0), 100) << c;
    Feed(10, 100);
    Feed(20, 300);
    for (int c = 11; c <= 20; ++c) EXPECT_EQ(Sample(c, 0), 300) << c;
    EXPECT_EQ(Sample(10, 0), 100);
    EXPECT_EQ(Sample(21, 0), 0xFFFF);
    Feed(15, 50);  // backwards: 19 down to 15
    for (int c = 15; c <= 19; ++c) EXPECT_EQ(Sample(c, 0), 300) << "keeps the larger sample at " << c;
}

TEST_F(QuarnScan, AProbeBackFromBeforeTheImageFillsOnlyTheColumnsItPasses) {
    weld.StartScan();
    Feed(5, 100);
    Feed(-3, 200);  // 4 down to 0
    for (int c = 0; c <= 4; ++c) EXPECT_EQ(Sample(c, 0), 200) << c;
    Feed(10, 300);  // from column 1: column 0 was passed on the way out
    EXPECT_EQ(Sample(0, 0), 200);
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(Sample(c, 0), 300) << c;
}

TEST_F(QuarnScan, KeepsThePerSampleMaximumOfOneColumn) {
    weld.StartScan();
    std::vector<std::int16_t> a(100, 10), b(100, 20);
    a[3] = 90;
    weld.SetAScan(0.0f, a);
    weld.SetAScan(0.0f, b);
    EXPECT_EQ(Sample(0, 3), 90);
    EXPECT_EQ(Sample(0, 4), 20);
}

TEST_F(QuarnScan, IgnoresAScansOutsideAScanOrOffTheImage) {
    Feed(3, 100);
    EXPECT_FALSE(weld.Dirty());
    weld.StartScan();
    weld.SetAScan(-1.0f, Flat(100, 100));
    EXPECT_FALSE(weld.Dirty());
    EXPECT_EQ(Sample(0, 0), 0xFFFF);
}

TEST_F(QuarnScan, CrossingBeamsKeepTheStrongerIndex) {
    const WeldImage& image = weld.Image();
    std::vector<std::uint8_t> bits(image.Bits().size(), kIndexNoData);
    const std::vector<std::uint16_t> strong(60, 600), weak(60, 0);
    const BeamRange all{0, 59};
    image.Plot(7, strong, bits, Scale::Live, all);
    image.Plot(7, weak, bits, Scale::Live, all);
    EXPECT_EQ(bits[7], 0);
    image.Plot(8, weak, bits, Scale::Live, all);
    EXPECT_EQ(bits[8], kIndexWeakest);
    image.Plot(8, std::vector<std::uint16_t>(60, 256), bits, Scale::Live, all);
    EXPECT_EQ(bits[8], 126);
}

// An Initialize that fails during a scan ends the scan with the image it released:
// what the host sends on reaches nothing, and no member reads the image that went.
TEST_F(QuarnScan, AFailedInitializeEndsTheScanUnderWay) {
    weld.StartScan();
    Feed(5, 100);
    site.rangePoints = 0;
    ASSERT_FALSE(weld.Initialize());
    EXPECT_FALSE(weld.Scanning());
    EXPECT_EQ(weld.LastColumn(), -1);
    Feed(7, 100);  // column bounds of the image that went
    weld.SetAScan(10.0f, Flat(100, 100));
    EXPECT_FALSE(weld.Dirty());
    EXPECT_TRUE(weld.Image().Columns().empty());
    weld.StopScan();
    weld.OnHScroll(1);
    EXPECT_FALSE(weld.Save(std::filesystem::temp_directory_path() / "never.qrn", Mode08::No));
    weld.StartScan();
    EXPECT_FALSE(weld.Scanning()) << "not initialised: no scan starts";
}

// A host that feeds the next A-scan from inside Initialize's requests reaches a control
// whose image is gone: each A-scan is ignored, nothing is Dirty, the new image is empty.
TEST_F(QuarnScan, AnAScanInsideInitializesRequestsIsIgnored) {
    for (const std::string request : {"GeometryRequest", "AScanInfoRequest", "DACRequest"}) {
        SCOPED_TRACE(request);
        weld.StartScan();
        Feed(5, 100);
        ASSERT_TRUE(weld.Dirty());
        std::vector<bool> dirtyInside;
        site.onEvent = [&](const std::string& event) {
            if (event != request) return;
            for (const float at : {-1.0f, 0.0f, 100.0f, 199.0f, 500.0f}) weld.SetAScan(at, Flat(100, 300));
            dirtyInside.push_back(weld.Dirty());
        };
        ASSERT_TRUE(weld.Initialize());
        site.onEvent = nullptr;
        EXPECT_EQ(dirtyInside, std::vector<bool>{false});
        EXPECT_FALSE(weld.Dirty());
        EXPECT_TRUE(std::ranges::none_of(weld.Image().Columns(), [](const AScanSlot& s) { return s.Present(); }));
        weld.StopScan();
    }
}

// A host that stops the scan under way inside one of Initialize's requests leaves the
// initialisation what it works on: every request is asked and the image built, with the
// scan stopped.
TEST_F(QuarnScan, AStopOfTheScanInsideInitializesRequestsLetsTheInitialisationGoOn) {
    const std::vector<std::string> requests{"GeometryRequest", "AScanInfoRequest", "DACRequest"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        for (const bool scanning : {true, false}) {
            SCOPED_TRACE(::testing::Message() << requests[i] << (scanning ? ", scanning" : ", no scan under way"));
            ASSERT_TRUE(weld.Initialize());
            if (scanning) weld.StartScan();
            site.log.clear();
            site.onEvent = [&](const std::string& event) {
                if (event == requests[i]) weld.StopScan();
            };
            const bool initialized = weld.Initialize();
            site.onEvent = nullptr;
            EXPECT_FALSE(weld.Scanning());
            EXPECT_TRUE(initialized);
            EXPECT_TRUE(weld.Initialized());
            EXPECT_TRUE(weld.Image().Built());
            EXPECT_EQ(site.log, requests);
        }
    }
}

// The gain request scales a loaded RF scan without a limit: a sample of 1 at +6 dB is
// -507, and the read-out against a negative threshold measures 398 percent of it.
TEST(QuarnGain, AnRFScansGainedSamplesAreNotLimited) {
    testsupport::TempFolder temp;
    QuarnTestSite site;
    site.rf = true;
    QuarnEngine weld(site, Work::PostProcessing);
    ASSERT_TRUE(RecordAndReopen(site, temp.Path() / "rf.qrn", weld, [](QuarnEngine& recorder) {
        std::vector<std::int16_t> s(100, 511);
        s[40] = 1;
        recorder.SetAScan(50.0f, s);
    }));
    const auto f = weld.Frame();
    // Picks the recorded column with `start`'s mode.
    const auto pick = [&](bool (QuarnEngine::*start)()) {
        (void)(weld.*start)();
        for (int x = f.left; x < f.right; ++x) {
            (void)weld.OnMouseMove(x, f.top - 3);
            const std::int32_t c = weld.Markers().pickedColumn;
            if (c >= 0 && weld.Image().Columns()[static_cast<std::size_t>(c)].Present()) return c;
        }
        ADD_FAILURE() << "no recorded column";
        return -1;
    };
    site.dialogAnswer = RoiGate{0, 200, -10};
    pick(&QuarnEngine::StartROI);
    (void)weld.OnLButtonUp(0, 0);
    ASSERT_EQ(weld.Gate(), (RoiGate{0, 200, -10}));
    site.gainAnswer = 6.0f;
    pick(&QuarnEngine::StartGainChange);
    (void)weld.OnLButtonUp(0, 0);
    ASSERT_EQ(weld.GainChange(), 6.0f);
    const std::int32_t column = pick(&QuarnEngine::RestoreAScan);
    ASSERT_GE(column, 0);
    EXPECT_EQ(SampleValue(weld.Image().Columns()[static_cast<std::size_t>(column)].Samples()[40], SampleKind::RF), -507);
    EXPECT_EQ(site.readout.text[2], " = 398%");
}

// A-scans longer than a 16-bit count record, save and reopen whole.
TEST(QuarnFile, AScansOf40000SamplesRoundTrip) {
    testsupport::TempFolder temp;
    QuarnTestSite site;
    site.rangePoints = 40000;
    QuarnEngine analyser(site, Work::PostProcessing);
    std::vector<std::int16_t> samples(40000, 7);
    samples[39999] = 900;
    ASSERT_TRUE(RecordAndReopen(site, temp.Path() / "long.qrn", analyser,
                                [&](QuarnEngine& recorder) { recorder.SetAScan(0.0f, samples); }));
    EXPECT_EQ(analyser.RangePoints(), 40000);
    const AScanSlot& column = analyser.Image().Columns()[0];
    ASSERT_TRUE(column.Present());
    ASSERT_EQ(column.Samples().size(), 40000u);
    EXPECT_EQ(column.Samples()[39999], 900);
}

TEST(QuarnView, PageRightStopsAtTheImageEnd) {
    QuarnTestSite site;
    site.geometry = {0, 1000.0f, 20.0f, 45, 0};
    QuarnEngine weld(site, Work::Inspection);
    ASSERT_TRUE(weld.Initialize());
    const std::int32_t w = weld.Layout().width;
    EXPECT_EQ(weld.ViewStart(), 0);
    EXPECT_TRUE(weld.ButtonsVisible());
    weld.ScrollTo(w - 650);
    EXPECT_TRUE(weld.RightEnabled());
    weld.OnHScroll(3);
    EXPECT_EQ(weld.ViewStart(), w - 600);
    EXPECT_FALSE(weld.RightEnabled());
    EXPECT_TRUE(weld.LeftEnabled());
}

// A recorded and reopened weld scan.
class QuarnLoaded : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    QuarnTestSite site;
    QuarnEngine weld{site, Work::PostProcessing};

    void SetUp() override {
        site.geometry = {0, 200.0f, 20.0f, 45, 1};
        site.curveMode = 2;
        site.curve.fill(200);
        ASSERT_TRUE(RecordAndReopen(site, temp.Path() / "weld.qrn", weld, [](QuarnEngine& recorder) {
            for (int c = 0; c < recorder.Layout().columns; c += 7) {
                std::vector<std::int16_t> s(100, 5);
                s[static_cast<std::size_t>(c % 100)] = 400;
                recorder.SetAScan(PositionOfColumn(recorder, c), s);
            }
        }));
        site.log.clear();
    }

    // A snapshot with length markers, a picked column and a filter, its A-scan window
    // closed; the markers stay.
    void Analyse() {
        const auto f = weld.Frame();
        const int beam = f.left + weld.Layout().beamOffset - weld.ViewStart() + 14;
        weld.StartMeasurement(0);
        for (const int x : {100, 200}) {
            (void)weld.OnMouseMove(f.left + x, f.top + 5);
            (void)weld.OnLButtonUp(0, 0);
        }
        (void)weld.RestoreAScan();
        (void)weld.OnMouseMove(beam, f.top - 3);
        (void)weld.OnLButtonUp(beam, f.top - 3);
        ASSERT_TRUE(weld.FilterLevelChanged(120));
        (void)weld.AddSnapshot();
        weld.StopAScanRestore();
        ASSERT_TRUE(weld.FilterLevelChanged(kFilterOff));
    }
};

TEST_F(QuarnLoaded, MarkersReadInLengthUnits) {
    EXPECT_FLOAT_EQ(weld.GetMeasMarker(0, 0), -201.0f);
    EXPECT_FLOAT_EQ(weld.GetMeasMarker(1, 1), -1.0f);
    EXPECT_FLOAT_EQ(weld.GetMeasMarker(0, 2), -1.0f) << "no third marker colour";
    EXPECT_FLOAT_EQ(weld.GetMeasMarker(2, 0), -1.0f);

    weld.StartMeasurement(1);
    const auto f = weld.Frame();
    (void)weld.OnMouseMove(f.left + 10, f.bottom - 1);
    (void)weld.OnLButtonUp(0, 0);
    (void)weld.OnMouseMove(f.left + 10, f.top);
    (void)weld.OnLButtonUp(0, 0);
    EXPECT_EQ(weld.InteractionMode(), Mode::Idle);
    EXPECT_FALSE(site.confined);
    EXPECT_FLOAT_EQ(weld.GetMeasMarker(1, 0), 20.0f);
    EXPECT_FLOAT_EQ(weld.GetMeasMarker(1, 1), 0.0f);
    EXPECT_EQ(site.log, (std::vector<std::string>{"NewMeasurement 1", "NewMeasurement 1", "NewMeasurement 1"}));
    EXPECT_EQ(weld.Image().Bits()[static_cast<std::size_t>(weld.Layout().height - 1) * weld.Layout().stride], kIndexMarker);
}

TEST_F(QuarnLoaded, StopAScanRestoreEndsAPickUnderWay) {
    (void)weld.RestoreAScan();
    ASSERT_EQ(weld.InteractionMode(), Mode::Pick);
    ASSERT_TRUE(site.confined);
    const auto f = weld.Frame();
    (void)weld.OnMouseMove(f.left + weld.Layout().beamOffset - weld.ViewStart() + 14, f.top - 3);
    EXPECT_TRUE(site.shown.has_value());
    weld.StopAScanRestore();
    EXPECT_EQ(weld.InteractionMode(), Mode::Idle);
    EXPECT_FALSE(site.confined);
    EXPECT_FALSE(weld.AScanOpen());
    EXPECT_EQ(site.log, (std::vector<std::string>{"IHaveAScan", "IHaveLabel", "NewAScan", "AScanClosed"}));
}

TEST_F(QuarnLoaded, GainFromTheHostWithinSixDecibels) {
    struct Case {
        float answer;
        float applied;
        bool event;
    };
    const Case cases[] = {{6.0f, 6.0f, true}, {6.5f, 0.0f, false}, {-3.0f, -3.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        weld.StopGainChange();
        site.log.clear();
        site.gainAnswer = c.answer;
        (void)weld.StartGainChange();
        const auto f = weld.Frame();
        (void)weld.OnMouseMove(f.left + weld.Layout().beamOffset - weld.ViewStart() + 14, f.top - 3);
        (void)weld.OnLButtonUp(0, 0);
        EXPECT_FLOAT_EQ(weld.GainChange(), c.applied);
        EXPECT_EQ(std::count(site.log.begin(), site.log.end(), "GainChangeEvent"), c.event ? 1 : 0);
        const auto& column = weld.Image().Columns()[14];
        EXPECT_EQ(column.Samples()[14], std::lround(400 * std::pow(10.0, c.applied / 20.0)));
    }
    site.shown.reset();
    weld.SetTmpGainChange(3.0f);
    EXPECT_FALSE(site.shown.has_value()) << "only while the host handles the request";
}

// A new colour mode keeps the filter's blanking, so the image still matches the strip
// and the FiltLevel it reads.
TEST_F(QuarnLoaded, AColourModeChangeKeepsTheFilter) {
    EXPECT_TRUE(weld.FilterLevelChanged(150));
    const float filtLevel = weld.FiltLevel();
    weld.SetColorMode(2);
    EXPECT_EQ(weld.ShownPalette()[150], WeldFilterColour(2));
    EXPECT_EQ(weld.ShownPalette()[244], WeldFilterColour(2));
    EXPECT_EQ(weld.ShownPalette()[149], platform::gfx::RgbEntry(149, 149, 149));
    EXPECT_EQ(weld.ModePalette()[150], platform::gfx::RgbEntry(150, 150, 150));
    EXPECT_EQ(weld.FilterLevel(), 150);
    EXPECT_FLOAT_EQ(weld.FiltLevel(), filtLevel);
}

TEST_F(QuarnLoaded, AnEleventhSnapshotIsIgnored) {
    for (int i = 0; i < 11; ++i) (void)weld.AddSnapshot();
    EXPECT_EQ(weld.SnapshotsCount(), 10);
    EXPECT_EQ(std::count(site.log.begin(), site.log.end(), "SnapCountChanged"), 10);
}

TEST_F(QuarnLoaded, DeletingASnapshotMovesTheLaterOnesDown) {
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(weld.FilterLevelChanged(100 + i));
        (void)weld.AddSnapshot();
    }
    (void)weld.DeleteSnapshot(1);
    ASSERT_EQ(weld.SnapshotsCount(), 2);
    EXPECT_EQ(weld.Snapshot(1).filterLevel, 102);
    EXPECT_EQ(weld.Snapshot(2).filterLevel, 103);
    (void)weld.DeleteSnapshot(3);
    EXPECT_EQ(weld.SnapshotsCount(), 2);
}

TEST_F(QuarnLoaded, RestoreSnapshotBringsBackTheStateInOrder) {
    site.gainAnswer = 3.0f;
    (void)weld.StartGainChange();
    const auto f = weld.Frame();
    (void)weld.OnMouseMove(f.left + weld.Layout().beamOffset - weld.ViewStart() + 14, f.top - 3);
    (void)weld.OnLButtonUp(0, 0);
    weld.StartMeasurement(0);
    (void)weld.OnMouseMove(f.left + 100, f.top + 5);
    (void)weld.OnLButtonUp(0, 0);
    (void)weld.OnMouseMove(f.left + 200, f.top + 5);
    (void)weld.OnLButtonUp(0, 0);
    (void)weld.StartROI();
    (void)weld.OnMouseMove(f.left + weld.Layout().beamOffset - weld.ViewStart() + 14, f.top - 3);
    site.dialogAnswer = RoiGate{50, 100, 20};
    (void)weld.OnLButtonUp(0, 0);
    ASSERT_TRUE(weld.ROIState());
    (void)weld.RestoreAScan();
    (void)weld.OnMouseMove(f.left + weld.Layout().beamOffset - weld.ViewStart() + 14, f.top - 3);
    (void)weld.OnLButtonUp(0, 0);
    EXPECT_TRUE(weld.FilterLevelChanged(120));
    (void)weld.AddSnapshot();
    const Overlay saved = weld.Markers();

    (void)weld.StopROI();
    weld.StopGainChange();
    (void)weld.ClearMeasurement(2);
    weld.StopAScanRestore();
    site.log.clear();

    weld.RestoreSnapshot(1);
    EXPECT_FLOAT_EQ(weld.GainChange(), 3.0f);
    EXPECT_EQ(weld.Gate(), (RoiGate{50, 100, 20}));
    EXPECT_TRUE(weld.ROIState());
    EXPECT_EQ(weld.FilterLevel(), 120);
    EXPECT_EQ(weld.Markers().lengthMarkers[0], saved.lengthMarkers[0]);
    EXPECT_EQ(weld.Markers().lengthMarkers[1], saved.lengthMarkers[1]);
    EXPECT_EQ(weld.Markers().pickedColumn, 14);
    EXPECT_EQ(site.log, (std::vector<std::string>{"ROIChanged", "IHaveAScan", "NewAScan", "NewMeasurement 0",
                                                  "NewMeasurement 1", "FilterChanged", "GainChangeEvent"}));
}

TEST_F(QuarnLoaded, GetSnapshotLeavesTheLiveStateAlone) {
    EXPECT_TRUE(weld.FilterLevelChanged(150));
    (void)weld.AddSnapshot();
    EXPECT_TRUE(weld.FilterLevelChanged(245));
    const std::vector<std::uint8_t> before = weld.Image().Bits();
    site.log.clear();
    platform::gfx::Palette rendered{};
    const auto keepPalette = [&rendered](const RenderedSnapshot& shot) { rendered = shot.palette; };
    ASSERT_TRUE(weld.GetSnapshot(1, keepPalette));
    EXPECT_EQ(weld.Image().Bits(), before);
    EXPECT_EQ(weld.FilterLevel(), 245);
    EXPECT_EQ(rendered[150], WeldFilterColour(0));
    EXPECT_EQ(site.log, (std::vector<std::string>{"SnapshotMeasurement 0", "SnapshotMeasurement 1", "SnapshotInfo"}));
    EXPECT_EQ(site.snapshotValues, (std::vector<float>{-201.0f, -1.0f, -1.0f, -1.0f, 1.0f}));
    EXPECT_FALSE(weld.GetSnapshot(2, keepPalette));
}

// What a host reads of the analysis state, by name.
std::map<std::string, float> HostView(const QuarnEngine& e) {
    return {{"FiltLevel", e.FiltLevel()},
            {"GainChange", e.GainChange()},
            {"Normalized", e.Normalized()},
            {"ROIState", e.ROIState()},
            {"red length marker", e.GetMeasMarker(0, 0)},
            {"green length marker", e.GetMeasMarker(0, 1)},
            {"red depth marker", e.GetMeasMarker(1, 0)},
            {"green depth marker", e.GetMeasMarker(1, 1)},
            {"picked column", static_cast<float>(e.Markers().pickedColumn)}};
}

// A host that reads the properties while it hears of a snapshot reads the snapshot's
// values, and the live ones again once the call is over.
TEST_F(QuarnLoaded, SnapshotEventsReadTheSnapshotsValues) {
    const auto f = weld.Frame();
    const int column14 = f.left + weld.Layout().beamOffset - weld.ViewStart() + 14;
    (void)weld.StartROI();
    (void)weld.OnMouseMove(column14, f.top - 3);
    site.dialogAnswer = RoiGate{50, 100, 20};
    (void)weld.OnLButtonUp(0, 0);
    site.gainAnswer = 3.0f;
    (void)weld.StartGainChange();
    (void)weld.OnMouseMove(column14, f.top - 3);
    (void)weld.OnLButtonUp(0, 0);
    weld.SetNormalized(true);
    for (const auto& [mode, x, y] : {std::tuple{0, 100, 5}, std::tuple{0, 200, 5}, std::tuple{1, 5, 10}, std::tuple{1, 5, 20}}) {
        if (weld.InteractionMode() == Mode::Idle) weld.StartMeasurement(mode);
        (void)weld.OnMouseMove(f.left + x, f.top + y);
        (void)weld.OnLButtonUp(0, 0);
    }
    (void)weld.RestoreAScan();
    (void)weld.OnMouseMove(column14, f.top - 3);
    (void)weld.OnLButtonUp(0, 0);
    EXPECT_TRUE(weld.FilterLevelChanged(150));
    (void)weld.AddSnapshot();
    const auto snapshot = HostView(weld);

    weld.StopAScanRestore();
    (void)weld.StopROI();
    weld.StopGainChange();
    weld.SetNormalized(false);
    (void)weld.ClearMeasurement(2);
    const auto live = HostView(weld);
    for (const auto& [name, value] : live) EXPECT_NE(value, snapshot.at(name)) << name << " tells nothing";

    std::vector<std::pair<std::string, std::map<std::string, float>>> heard;
    site.onEvent = [&](const std::string& event) {
        if (event.starts_with("Snapshot")) heard.emplace_back(event, HostView(weld));
    };
    ASSERT_TRUE(weld.GetSnapshot(1, [](const RenderedSnapshot&) {}));
    ASSERT_EQ(heard.size(), 3u);
    for (const auto& [event, values] : heard) {
        SCOPED_TRACE(event);
        EXPECT_EQ(values, snapshot);
    }
    EXPECT_EQ(HostView(weld), live);

    // A host whose drawing fails still finds the live values afterwards.
    site.onEvent = nullptr;
    EXPECT_THROW((void)weld.GetSnapshot(1, [](const RenderedSnapshot&) { throw std::runtime_error("host"); }),
                 std::runtime_error);
    EXPECT_EQ(HostView(weld), live);
}

// A change the host makes while it hears of a snapshot lands on the live state: the
// snapshot's values give way to the live ones first, the rest of the snapshot's values
// are told, and the change stands after. The snapshot deleted leaves nothing to tell of.
TEST_F(QuarnLoaded, AChangeMadeWhileTheHostHearsOfASnapshotStands) {
    const auto f = weld.Frame();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
        bool told;  // the rest of the snapshot's events
    };
    const Case cases[] = {
        {"the markers cleared", [&] { (void)weld.ClearMeasurement(2); },
         [&] { EXPECT_FLOAT_EQ(weld.GetMeasMarker(0, 0), -201.0f); }, true},
        {"a level chosen on the filter strip", [&] { EXPECT_TRUE(weld.FilterLevelChanged(100)); },
         [&] { EXPECT_EQ(weld.FilterLevel(), 100); }, true},
        {"a snapshot added", [&] { (void)weld.AddSnapshot(); }, [&] { EXPECT_EQ(weld.SnapshotsCount(), 2); }, true},
        {"the snapshot deleted", [&] { (void)weld.DeleteSnapshot(1); }, [&] { EXPECT_EQ(weld.SnapshotsCount(), 0); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(weld.Load(temp.Path() / "weld.qrn", Mode08::No));
        // Length markers and a filter, in the snapshot and live, the filter off again.
        weld.StartMeasurement(0);
        for (const int x : {100, 200}) {
            (void)weld.OnMouseMove(f.left + x, f.top + 5);
            (void)weld.OnLButtonUp(0, 0);
        }
        ASSERT_TRUE(weld.FilterLevelChanged(150));
        (void)weld.AddSnapshot();
        ASSERT_TRUE(weld.FilterLevelChanged(kFilterOff));
        bool changed = false;
        site.onEvent = [&](const std::string& event) {
            if (event == "SnapshotMeasurement 0" && !std::exchange(changed, true)) c.change();
        };
        site.log.clear();
        EXPECT_EQ(weld.GetSnapshot(1, [](const RenderedSnapshot&) {}), c.told);
        site.onEvent = nullptr;
        ASSERT_TRUE(changed);
        c.check();
        EXPECT_EQ(std::count(site.log.begin(), site.log.end(), "SnapshotInfo"), c.told ? 1 : 0);
    }
}

// The host hears of the filter going off at a load while the scan is not yet shown.
TEST_F(QuarnLoaded, ALoadSwitchesTheFilterOffBeforeTheScanIsShown) {
    std::vector<bool> initializedAtFilterChanged;
    site.onEvent = [&](const std::string& event) {
        if (event == "FilterChanged") initializedAtFilterChanged.push_back(weld.Initialized());
    };
    ASSERT_TRUE(weld.Load(temp.Path() / "weld.qrn", Mode08::No));
    EXPECT_EQ(initializedAtFilterChanged, std::vector<bool>{false});
    EXPECT_TRUE(weld.Initialized());
}

// A load that fails has let go of the scan before: nothing loaded, the region of
// interest back to its defaults, and every member safe to call on what is left.
TEST_F(QuarnLoaded, AFailedLoadLeavesNothingOfTheScanBefore) {
    (void)weld.StartROI();
    const auto f = weld.Frame();
    (void)weld.OnMouseMove(f.left + weld.Layout().beamOffset - weld.ViewStart() + 14, f.top - 3);
    site.dialogAnswer = RoiGate{40, 100, 30};
    (void)weld.OnLButtonUp(0, 0);
    weld.ScrollTo(5);
    ASSERT_TRUE(weld.ROIState());

    ASSERT_FALSE(weld.Load(temp.Path() / "missing.qrn", Mode08::No));
    EXPECT_FALSE(weld.Initialized());
    EXPECT_FALSE(weld.ROIState());
    EXPECT_EQ(weld.Gate(), RoiGate{});
    EXPECT_EQ(weld.GateBeamRange(), BeamRange{});
    EXPECT_EQ(weld.ViewStart(), 0);
    site.log.clear();
    weld.StartMeasurement(0);
    (void)weld.OnMouseMove(f.left + 10, f.top + 10);
    (void)weld.OnLButtonUp(f.left + 10, f.top + 10);
    (void)weld.ClearMeasurement(2);
    EXPECT_EQ(weld.GetMeasMarker(0, 0), -1.0f);
    (void)weld.RestoreAScan();
    (void)weld.StartGainChange();
    (void)weld.StartROI();
    weld.StartFiltering();
    weld.SetNormalized(true);
    (void)weld.AddSnapshot();
    weld.RestoreSnapshot(1);
    EXPECT_FALSE(weld.GetSnapshot(0, [](const RenderedSnapshot&) {}));
    weld.OnHScroll(3);
    weld.OnRButtonUp();
    EXPECT_EQ(weld.InteractionMode(), Mode::Idle);
    EXPECT_TRUE(site.log.empty()) << site.log.front();
}

// What a host may call on an analysing control: every member, each mode with its clicks.
void EveryAnalysisMember(QuarnEngine& weld) {
    const auto f = weld.Frame();
    const int beam = f.left + weld.Layout().beamOffset - weld.ViewStart() + 14;
    const auto click = [&](int x, int y) {
        (void)weld.OnMouseMove(x, y);
        (void)weld.OnLButtonUp(x, y);
    };
    weld.StopAScanRestore();
    (void)weld.DeleteSnapshot(1);
    for (const std::int32_t mode : {0, 1}) {
        weld.StartMeasurement(mode);
        click(f.left + 10, f.top + 10);
        click(f.left + 30, f.top + 20);
        (void)weld.GetMeasMarker(mode, 1);
    }
    (void)weld.RestoreAScan();
    click(beam, f.top - 3);
    (void)weld.AddSnapshot();
    (void)weld.GetSnapshot(1, [](const RenderedSnapshot&) {});
    (void)weld.StartGainChange();
    click(beam, f.top - 3);
    weld.StopGainChange();
    weld.StartFiltering();
    EXPECT_TRUE(weld.StopFiltering());
    weld.SetNormalized(true);
    (void)weld.StartROI();
    click(beam, f.top - 3);
    (void)weld.StopROI();
    weld.RestoreSnapshot(1);
    (void)weld.ClearMeasurement(2);
    weld.OnHScroll(3);
    weld.OnRButtonUp();
    weld.SetColorMode(2);
    // Left open for the load to find: the picked column's A-scan and a snapshot.
    (void)weld.RestoreAScan();
    click(beam, f.top - 3);
    (void)weld.AddSnapshot();
}

// Inside every event of a load or a restore, whatever the host calls is safe, and the
// load still ends with the new scan alone: nothing of what the host started inside its
// events is left over.
TEST_F(QuarnLoaded, MembersCalledInsideALoadsOrARestoresEventsAreSafe) {
    const auto file = temp.Path() / "weld.qrn";
    EveryAnalysisMember(weld);  // leaves snapshots, one with a picked column
    ASSERT_GT(weld.SnapshotsCount(), 0);
    ASSERT_GE(weld.Markers().pickedColumn, 0);
    std::vector<std::string> events;
    bool inside = false;
    site.onEvent = [&](const std::string& event) {
        if (inside) return;
        inside = true;
        events.push_back(event);
        EveryAnalysisMember(weld);
        inside = false;
    };
    weld.RestoreSnapshot(1);
    EXPECT_FALSE(events.empty());
    events.clear();
    ASSERT_TRUE(weld.Load(file, Mode08::No));
    EXPECT_FALSE(events.empty());
    site.onEvent = nullptr;
    EXPECT_EQ(weld.SnapshotsCount(), 0);
    EXPECT_EQ(weld.InteractionMode(), Mode::Idle);
    EXPECT_FALSE(weld.AScanOpen());
    EXPECT_EQ(weld.Markers().pickedColumn, -1);
    EXPECT_EQ(weld.Markers().lengthMarkers[0], -1);
    EXPECT_EQ(weld.Markers().depthMarkers[0], -1);
    EXPECT_FALSE(weld.ROIState());
    EXPECT_EQ(weld.GainChange(), 0.0f);
}

// A handler that ends the window (the image dropped, as the shell's end drops it), or
// ends it and loads another scan, ends the member whose event it heard: nothing more is
// heard, a load reports failure, and the other scan stays as its load made it.
TEST_F(QuarnLoaded, AMemberWhoseEventEndsTheWindowGoesNoFurther) {
    const auto file = temp.Path() / "weld.qrn";
    const auto other = temp.Path() / "other.qrn";
    ASSERT_TRUE(RecordOneColumn(other));
    struct Case {
        const char* member;
        std::string event;
        std::function<bool()> call;  // false: the member reported failure
    };
    const auto restore = [&] {
        weld.RestoreSnapshot(1);
        return true;
    };
    // Filtered while the host hears of the snapshot: the live level goes back only to its scan.
    const auto snapshot = [&] {
        EXPECT_TRUE(weld.FilterLevelChanged(150));
        return weld.GetSnapshot(1, [](const RenderedSnapshot&) {});
    };
    const auto then = [](std::function<void()> call) {
        return [call] {
            call();
            return true;
        };
    };
    const Case cases[] = {
        {"GetSnapshot", "SnapshotMeasurement 0", snapshot},
        {"GetSnapshot", "SnapshotMeasurement 1", snapshot},
        {"GetSnapshot", "SnapshotInfo", snapshot},
        {"Normalized", "FilterChanged", then([&] { weld.SetNormalized(true); })},
        {"StopGainChange", "FilterChanged", then([&] { weld.StopGainChange(); })},
        {"StopROI", "AScanClosed", then([&] {
             (void)weld.RestoreAScan();
             (void)weld.StopROI();
         })},
        {"RestoreSnapshot", "ROIChanged", restore},
        {"RestoreSnapshot", "IHaveAScan", restore},
        {"RestoreSnapshot", "NewAScan", restore},
        {"RestoreSnapshot", "NewMeasurement 0", restore},
        {"RestoreSnapshot", "FilterChanged", restore},
        {"ClearMeasurement(2)", "NewMeasurement 0",
         [&] {
             (void)weld.ClearMeasurement(2);
             return true;
         }},
        {"Load", "SnapCountChanged", [&] { return weld.Load(file, Mode08::No); }},
        {"Load", "ROIChanged", [&] { return weld.Load(file, Mode08::No); }},
        {"Load", "FilterChanged", [&] { return weld.Load(file, Mode08::No); }},
    };
    for (const bool another : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.member << " ended at " << c.event
                                              << (another ? ", another scan loaded" : ""));
            ASSERT_TRUE(weld.Load(file, Mode08::No));
            Analyse();
            site.log.clear();
            bool ended = false;
            std::size_t heard = 0;
            site.onEvent = [&](const std::string& event) {
                if (event != c.event || std::exchange(ended, true)) return;
                weld.DropImage();
                if (another) { ASSERT_TRUE(weld.Load(other, Mode08::No)); }
                heard = site.log.size();
            };
            const bool result = c.call();
            site.onEvent = nullptr;
            ASSERT_TRUE(ended);
            EXPECT_EQ(site.log.size(), heard + 1) << "heard after the end: " << site.log.back();
            // A load answers whether a load of a file completed: the handler's.
            if (std::string(c.member) == "Load") { EXPECT_EQ(result, another); }
            EXPECT_FALSE(weld.AScanOpen());
            if (!another) continue;
            EXPECT_EQ(weld.Markers().pickedColumn, -1);
            EXPECT_EQ(weld.FilterLevel(), kFilterOff);
            EXPECT_EQ(weld.SnapshotsCount(), 0);
            EXPECT_FALSE(weld.ROIState());
            EXPECT_FALSE(weld.Normalized());
            EXPECT_EQ(weld.FiltLevel(), -20.0f);
        }
    }
}

// The members that raise events, each event answered as a released control answers (its
// window and scan still there) or handled by a host that loads another scan: the member
// goes no further, nothing more is heard from it, and what the handler did stands. A
// host that changes the engine without replacing the scan (clears the markers, starts
// the length markers) leaves the member to raise every event of a run without it, in
// order; only a pick's start gives way to the handler's mode. Either way the handler's
// mode stays.
TEST_F(QuarnLoaded, AMemberStopsAfterAReleaseOrAnotherScanAndGoesOnAfterAChange) {
    const auto file = temp.Path() / "weld.qrn";
    const auto other = temp.Path() / "other.qrn";
    ASSERT_TRUE(RecordOneColumn(other));  // a straight beam, unlike the analysed scan
    const auto then = [](std::function<void()> call) {
        return [call] {
            call();
            return true;
        };
    };
    const auto restore = then([&] { weld.RestoreSnapshot(1); });
    const auto snapshot = [&] {
        EXPECT_TRUE(weld.FilterLevelChanged(150));
        (void)weld.GetSnapshot(1, [](const RenderedSnapshot&) {});
        return true;
    };
    const auto load = [&] { return weld.Load(file, Mode08::No); };
    // A load of the analysed file with its A-scan window open, the pick ended.
    const auto loadOverAPick = [&] {
        (void)weld.RestoreAScan();
        (void)weld.OnLButtonUp(0, 0);
        return load();
    };
    struct Row {
        const char* member;
        std::string event;
        std::function<bool()> call;  // false: the member reported failure
        bool loading;                // raised while the load is under way
        bool startsMode = false;     // a pick's start
    };
    const Row rows[] = {
        {"GetSnapshot", "SnapshotMeasurement 0", snapshot, false},
        {"GetSnapshot", "SnapshotMeasurement 1", snapshot, false},
        {"RestoreSnapshot", "ROIChanged", restore, false},
        {"RestoreSnapshot", "IHaveAScan", restore, false},
        {"RestoreSnapshot", "NewAScan", restore, false},
        {"RestoreSnapshot", "NewMeasurement 0", restore, false},
        {"RestoreSnapshot", "NewMeasurement 1", restore, false},
        {"RestoreSnapshot", "FilterChanged", restore, false},
        {"RestoreSnapshot", "GainChangeEvent", restore, false},
        {"ClearMeasurement(2)", "NewMeasurement 0", then([&] { (void)weld.ClearMeasurement(2); }), false},
        {"RestoreAScan", "IHaveAScan", then([&] { (void)weld.RestoreAScan(); }), false, true},
        {"RestoreAScan", "IHaveLabel", then([&] { (void)weld.RestoreAScan(); }), false, true},
        {"StartGainChange", "FilterChanged", then([&] { (void)weld.StartGainChange(); }), false, true},
        {"StartGainChange", "IHaveAScan", then([&] { (void)weld.StartGainChange(); }), false, true},
        {"StartROI", "IHaveAScan", then([&] { (void)weld.StartROI(); }), false, true},
        {"StopGainChange", "FilterChanged", then([&] { weld.StopGainChange(); }), false},
        {"Normalized", "FilterChanged", then([&] { weld.SetNormalized(true); }), false},
        {"Load", "SnapCountChanged", load, true},
        {"Load", "AScanClosed", loadOverAPick, true},
        {"Load", "ROIChanged", load, true},
        {"Load", "GainChangeEvent", load, true},
        {"Load", "NewMeasurement 0", load, true},
        {"Load", "NewMeasurement 1", load, true},
        {"Load", "FilterChanged", load, true},
    };
    enum class Does { AnswerNo, ClearMarkers, StartMarkers, LoadOther };
    const std::pair<const char*, Does> handlers[] = {{"answers no", Does::AnswerNo},
                                                     {"clears the markers", Does::ClearMarkers},
                                                     {"starts the length markers", Does::StartMarkers},
                                                     {"loads another scan", Does::LoadOther}};
    for (const auto& handler : handlers) {
        // Named copies: clang 14 lets no lambda capture a structured binding.
        const char* const what = handler.first;
        const Does does = handler.second;
        for (const Row& row : rows) {
            // Inside a load's events the analysis members find no scan: there is nothing
            // to clear or start.
            if (row.loading && (does == Does::ClearMarkers || does == Does::StartMarkers)) continue;
            // Markers the member cleared already: clearing them again changes nothing.
            if (std::string(row.member) == "ClearMeasurement(2)" && does == Does::ClearMarkers) continue;
            SCOPED_TRACE(::testing::Message() << row.member << " at " << row.event << ", the handler " << what);
            // The member without a handler: every event it raises.
            ASSERT_TRUE(weld.Load(file, Mode08::No));
            Analyse();
            site.log.clear();
            (void)row.call();
            const std::vector<std::string> whole = site.log;
            ASSERT_TRUE(weld.Load(file, Mode08::No));
            Analyse();
            site.log.clear();
            bool handled = false;
            std::size_t heard = 0;
            // The handler's own events, left out of the member's.
            std::size_t from = 0, to = 0;
            site.onEvent = [&](const std::string& event) {
                if (event != row.event || does == Does::AnswerNo || std::exchange(handled, true)) return;
                from = site.log.size();
                if (does == Does::ClearMarkers) (void)weld.ClearMeasurement(2);
                if (does == Does::StartMarkers) weld.StartMeasurement(0);
                if (does == Does::LoadOther) { ASSERT_TRUE(weld.Load(other, Mode08::No)); }
                to = site.log.size();
                heard = site.log.size() + 1;  // with the event itself
            };
            if (does == Does::AnswerNo) site.answerNo = row.event;
            const bool result = row.call();
            site.onEvent = nullptr;
            site.answerNo.clear();
            if (does == Does::AnswerNo) {
                const auto at = std::find(site.log.begin(), site.log.end(), row.event);
                ASSERT_NE(at, site.log.end());
                heard = static_cast<std::size_t>(at - site.log.begin()) + 1;
            } else {
                ASSERT_TRUE(handled);
            }
            const bool stops = does == Does::AnswerNo || does == Does::LoadOther ||
                               (does == Does::StartMarkers && row.startsMode);
            if (stops) {
                EXPECT_EQ(site.log.size(), heard) << "heard after the handler: " << site.log.back();
            } else {
                std::vector<std::string> members = site.log;
                members.erase(members.begin() + static_cast<std::ptrdiff_t>(from),
                              members.begin() + static_cast<std::ptrdiff_t>(to));
                EXPECT_EQ(members, whole) << "the member did not raise every event in order";
            }
            // A load answers whether a load of a file completed: the handler's.
            if (row.loading) { EXPECT_EQ(result, does == Does::LoadOther); }
            if (does == Does::StartMarkers) {
                EXPECT_EQ(weld.InteractionMode(), Mode::LengthMarkers);
                EXPECT_TRUE(site.confined) << "the handler's mode let the cursor go";
            } else if (!stops && row.startsMode) {
                EXPECT_NE(weld.InteractionMode(), Mode::Idle) << "the pick did not start";
                EXPECT_TRUE(site.confined);
            } else {
                EXPECT_EQ(weld.InteractionMode(), Mode::Idle);
                EXPECT_FALSE(site.confined) << "a mode left holding the cursor";
            }
            if (does == Does::LoadOther) {
                EXPECT_TRUE(weld.Initialized()) << "the handler's scan let go";
                EXPECT_EQ(weld.Geometry().probeAngle, 0) << "not the handler's scan";
                EXPECT_FALSE(weld.AScanOpen());
                EXPECT_EQ(weld.SnapshotsCount(), 0);
                EXPECT_EQ(weld.FilterLevel(), kFilterOff);
            }
        }
    }
}

// The mouse's steps that raise an event or run the region dialog go on only with the scan
// they began on: a handler that loads another scan there gives it no gain, region or
// read-out of the old one, and nothing more is heard.
TEST_F(QuarnLoaded, AMouseStepWhoseEventBringsAnotherScanLeavesThatScanAlone) {
    const auto other = temp.Path() / "other.qrn";
    ASSERT_TRUE(RecordOneColumn(other));
    const auto f = weld.Frame();
    const int beam = f.left + weld.Layout().beamOffset - weld.ViewStart() + 14;
    site.gainAnswer = 3.0f;
    site.dialogAnswer = RoiGate{50, 100, 20};
    struct Case {
        const char* what;
        std::function<void()> start;
        std::string event;  // empty: while the region dialog runs
        std::function<void()> input;
    };
    const auto release = [&] { (void)weld.OnLButtonUp(beam, f.top - 3); };
    const auto atBeam = [&](bool (QuarnEngine::*start)()) {
        return [&, start] {
            (void)(weld.*start)();
            (void)weld.OnMouseMove(beam, f.top - 3);
        };
    };
    const Case cases[] = {
        {"the gain asked", atBeam(&QuarnEngine::StartGainChange), "GainChangeRequest", release},
        {"the region's A-scan closed", atBeam(&QuarnEngine::StartROI), "AScanClosed", release},
        {"the region dialog", atBeam(&QuarnEngine::StartROI), "", release},
        {"a picked column's position", [&] { (void)weld.RestoreAScan(); }, "NewAScan", [&] { (void)weld.OnMouseMove(beam, f.top - 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(weld.Load(temp.Path() / "weld.qrn", Mode08::No));
        c.start();
        site.log.clear();
        bool ended = false;
        std::size_t heard = 0;
        const auto loadOther = [&] {
            if (std::exchange(ended, true)) return;
            ASSERT_TRUE(weld.Load(other, Mode08::No));
            (void)weld.RestoreAScan();  // a label open again, for the read-out to reach
            site.readout.text[0] = "the other scan's";
            heard = site.log.size();
        };
        site.onEvent = [&](const std::string& event) {
            if (!c.event.empty() && event == c.event) loadOther();
        };
        if (c.event.empty()) site.duringDialog = loadOther;
        c.input();
        site.onEvent = nullptr;
        site.duringDialog = nullptr;
        ASSERT_TRUE(ended);
        EXPECT_EQ(site.log.size(), heard + (c.event.empty() ? 0 : 1)) << "heard after the load: " << site.log.back();
        EXPECT_EQ(weld.GainChange(), 0.0f);
        EXPECT_EQ(weld.Gate(), RoiGate{});
        EXPECT_EQ(site.readout.text[0], "the other scan's");
        weld.StopAScanRestore();
    }
}

// A mode's end (a right click, Esc or a lost focus, the A-scan restore's stop) whose event
// brings another scan, in which the handler starts a mode of its own, or whose handler
// starts one again on the same scan (a pick, gain or region start needs no idle mode):
// that mode goes on with its windows and the cursor held.
TEST_F(QuarnLoaded, AModesEndWhoseHandlerStartsAModeLeavesThatMode) {
    const auto other = temp.Path() / "other.qrn";
    ASSERT_TRUE(RecordOneColumn(other));
    const auto f = weld.Frame();
    const int beam = f.left + weld.Layout().beamOffset - weld.ViewStart() + 14;
    const auto atBeam = [&](bool (QuarnEngine::*start)()) {
        return [&, start] {
            (void)(weld.*start)();
            (void)weld.OnMouseMove(beam, f.top - 3);
        };
    };
    const auto rightClick = [&] { weld.OnRButtonUp(); };
    struct Case {
        const char* what;
        std::function<void()> start;
        std::string event;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the length markers", [&] { weld.StartMeasurement(0); }, "NewMeasurement 0", rightClick},
        {"the depth markers", [&] { weld.StartMeasurement(1); }, "NewMeasurement 1", rightClick},
        {"a region pick", atBeam(&QuarnEngine::StartROI), "AScanClosed", rightClick},
        {"a gain pick", atBeam(&QuarnEngine::StartGainChange), "AScanClosed", rightClick},
        {"a column pick", atBeam(&QuarnEngine::RestoreAScan), "AScanClosed", rightClick},
        {"a column pick's restore stopped", atBeam(&QuarnEngine::RestoreAScan), "AScanClosed",
         [&] { weld.StopAScanRestore(); }},
        {"a region picked", atBeam(&QuarnEngine::StartROI), "AScanClosed", [&] { (void)weld.OnLButtonUp(0, 0); }},
    };
    struct Handler {
        const char* what;
        bool loadsOther;
        std::function<void()> start;
        Mode mode;
    };
    const auto lengthMarkers = [&] { weld.StartMeasurement(0); };
    const auto columnPick = [&] { (void)weld.RestoreAScan(); };
    const Handler handlers[] = {
        {"the other scan's length markers", true, lengthMarkers, Mode::LengthMarkers},
        {"the other scan's column pick", true, columnPick, Mode::Pick},
        {"a column pick on the same scan", false, columnPick, Mode::Pick},
    };
    for (const Handler& h : handlers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", the handler starting " << h.what);
            ASSERT_TRUE(weld.Load(temp.Path() / "weld.qrn", Mode08::No));
            c.start();
            ASSERT_NE(weld.InteractionMode(), Mode::Idle);
            site.duringDialog = [] { ADD_FAILURE() << "the region dialog ran over the handler's mode"; };
            bool started = false;
            site.onEvent = [&](const std::string& event) {
                if (event != c.event || std::exchange(started, true)) return;
                if (h.loadsOther) {
                    ASSERT_TRUE(weld.Load(other, Mode08::No));
                }
                h.start();
                ASSERT_EQ(weld.InteractionMode(), h.mode);
            };
            c.end();
            site.onEvent = nullptr;
            site.duringDialog = nullptr;
            ASSERT_TRUE(started);
            EXPECT_EQ(weld.InteractionMode(), h.mode);
            EXPECT_TRUE(site.confined) << "the cursor was let go";
            if (h.mode == Mode::Pick) {
                EXPECT_TRUE(weld.AScanOpen()) << "the handler's A-scan window closed";
                EXPECT_TRUE(weld.LabelOpen()) << "the handler's read-out closed";
            }
            weld.OnRButtonUp();
            EXPECT_EQ(weld.InteractionMode(), Mode::Idle);
        }
    }
}

// The same for an inspection control's Initialize: a window ended inside a request leaves
// no image to record into.
TEST(QuarnInspection, AnInitializeWhoseRequestEndsTheWindowBuildsNothing) {
    for (const char* request : {"GeometryRequest", "AScanInfoRequest", "DACRequest"}) {
        SCOPED_TRACE(request);
        QuarnTestSite site;
        QuarnEngine weld(site, Work::Inspection);
        testsupport::TempFolder temp;
        bool ended = false;
        std::size_t heard = 0;
        site.onEvent = [&](const std::string& event) {
            if (event != request || std::exchange(ended, true)) return;
            weld.DropImage();
            heard = site.log.size();
        };
        EXPECT_FALSE(weld.Initialize());
        site.onEvent = nullptr;
        EXPECT_EQ(site.log.size(), heard + 1) << "asked after the end: " << site.log.back();
        EXPECT_FALSE(weld.Initialized());
        weld.StartScan();
        weld.SetAScan(50.0f, std::vector<std::int16_t>(100, 300));
        EXPECT_FALSE(weld.Save(temp.Path() / "never.qrn", Mode08::No));
    }
}

// The view is what a pick places its row by: a pick whose A-scan request's handler
// scrolls the view goes on, its row placed for the view as it then stands; inside a load
// the old image does not scroll, and the load ends with its file.
TEST(QuarnView, APickWhoseHandlerScrollsPlacesItsRowForTheNewView) {
    testsupport::TempFolder temp;
    QuarnTestSite site;
    site.geometry = {0, 1000.0f, 20.0f, 45, 0};
    QuarnEngine weld(site, Work::PostProcessing);
    ASSERT_TRUE(RecordAndReopen(site, temp.Path() / "wide.qrn", weld, [](QuarnEngine& recorder) {
        recorder.SetAScan(500.0f, std::vector<std::int16_t>(100, 300));
    }));
    ASSERT_GT(weld.Layout().width, kViewWidth + 100);
    struct Case {
        const char* what;
        std::int32_t start;  // the view before the pick
        std::int32_t code;   // the handler's scroll
    };
    const std::int32_t end = weld.Layout().width - kViewWidth;
    const Case cases[] = {{"a page right", 0, 3}, {"a line left", end, 0}, {"left at the start", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        weld.OnRButtonUp();
        weld.StopAScanRestore();
        weld.ScrollTo(c.start);
        site.log.clear();
        site.onEvent = [&](const std::string& event) {
            if (event == "IHaveAScan") weld.OnHScroll(c.code);
        };
        (void)weld.RestoreAScan();
        site.onEvent = nullptr;
        EXPECT_EQ(std::count(site.log.begin(), site.log.end(), "IHaveLabel"), 1);
        EXPECT_EQ(weld.InteractionMode(), Mode::Pick);
        const auto f = weld.Frame();
        EXPECT_EQ(weld.Confinement().left, std::max(f.left, f.left + weld.Layout().beamOffset - weld.ViewStart()))
            << "the row is not the view's";
    }
    site.onEvent = [&](const std::string& event) {
        if (event == "SnapCountChanged") weld.OnHScroll(3);
    };
    EXPECT_TRUE(weld.Load(temp.Path() / "wide.qrn", Mode08::No)) << "a scroll of the old image stopped the load";
    site.onEvent = nullptr;
}

// Whether the image shows the columns, the region and the markers as they stand.
bool ImageIsTheState(const QuarnEngine& e) {
    const WeldImage& image = e.Image();
    std::vector<std::uint8_t> bits = image.Bits();
    image.Rebuild(image.Columns(), bits, Scale::Live, e.GateBeamRange(), e.Normalized() ? &e.CurvePoints() : nullptr);
    image.DrawOverlay(bits, e.ImageMarkers());
    return bits == image.Bits();
}

// A mouse step that closes the picked column's A-scan window, whose handler of the close
// adds a snapshot, goes on to its end with the image showing the column unpicked: a
// region pick runs its dialog and takes the region chosen. A move that leaves a marker
// where it stands changes nothing, and the member whose event it came in (a snapshot's)
// goes on.
TEST_F(QuarnLoaded, AMouseStepWhoseHandlerAddsASnapshotGoesOnToItsEnd) {
    const auto f = weld.Frame();
    const int beam = f.left + weld.Layout().beamOffset - weld.ViewStart() + 14;
    const auto atBeam = [&](bool (QuarnEngine::*start)()) {
        (void)(weld.*start)();
        (void)weld.OnMouseMove(beam, f.top - 3);
    };
    struct Case {
        const char* what;
        bool (QuarnEngine::*start)();
        bool leftClick;
    };
    const Case cases[] = {{"a column pick's right click", &QuarnEngine::RestoreAScan, false},
                          {"a gain pick's right click", &QuarnEngine::StartGainChange, false},
                          {"a region picked", &QuarnEngine::StartROI, true}};
    site.dialogAnswer = RoiGate{50, 100, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int dialogs = 0;
        site.duringDialog = [&] { ++dialogs; };
        atBeam(c.start);
        ASSERT_GE(weld.Markers().pickedColumn, 0);
        site.onEvent = [&](const std::string& event) {
            if (event == "AScanClosed") (void)weld.AddSnapshot();
        };
        if (c.leftClick) {
            (void)weld.OnLButtonUp(beam, f.top - 3);
        } else {
            weld.OnRButtonUp();
        }
        site.onEvent = nullptr;
        EXPECT_EQ(weld.Markers().pickedColumn, -1);
        EXPECT_TRUE(ImageIsTheState(weld)) << "the image is not the state's";
        EXPECT_EQ(weld.InteractionMode(), Mode::Idle);
        EXPECT_FALSE(site.confined);
        EXPECT_EQ(dialogs, c.leftClick ? 1 : 0);
        if (c.leftClick) {
            EXPECT_EQ(weld.Gate(), (RoiGate{50, 100, 20}));
            EXPECT_EQ(site.log.back(), "ROIChanged");
        }
        weld.OnRButtonUp();
    }
    site.duringDialog = nullptr;

    weld.StartMeasurement(0);
    (void)weld.OnMouseMove(f.left + 100, f.top + 5);
    (void)weld.AddSnapshot();
    site.log.clear();
    bool moved = false;
    site.onEvent = [&](const std::string& event) {
        if (event == "SnapshotMeasurement 0" && !std::exchange(moved, true)) (void)weld.OnMouseMove(f.left + 100, f.top + 5);
    };
    EXPECT_TRUE(weld.GetSnapshot(1, [](const RenderedSnapshot&) {}));
    site.onEvent = nullptr;
    EXPECT_EQ(std::count(site.log.begin(), site.log.end(), "SnapshotInfo"), 1) << "a move that changed nothing stopped the member";
}

// StopROI over an open A-scan window and label, its AScanClosed handled by a host that
// clears the markers, adds a snapshot or normalises: the label closes with the A-scan
// window, ROIChanged follows, and the image shows the state. A pick the handler starts
// keeps its own label.
TEST_F(QuarnLoaded, StopROIClosesTheLabelWhateverItsHandlerChanged) {
    const auto f = weld.Frame();
    const int beam = f.left + weld.Layout().beamOffset - weld.ViewStart() + 14;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool label;  // the handler's pick's label
    };
    const Case cases[] = {{"clears the markers", [&] { (void)weld.ClearMeasurement(2); }, false},
                          {"adds a snapshot", [&] { (void)weld.AddSnapshot(); }, false},
                          {"normalises", [&] { weld.SetNormalized(true); }, false},
                          {"starts a pick", [&] { (void)weld.RestoreAScan(); }, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(weld.Load(temp.Path() / "weld.qrn", Mode08::No));
        Analyse();
        (void)weld.RestoreAScan();
        (void)weld.OnMouseMove(beam, f.top - 3);
        (void)weld.OnLButtonUp(beam, f.top - 3);
        ASSERT_TRUE(weld.LabelOpen());
        site.log.clear();
        bool handled = false;
        site.onEvent = [&](const std::string& event) {
            if (event == "AScanClosed" && !std::exchange(handled, true)) c.change();
        };
        EXPECT_TRUE(weld.StopROI());
        site.onEvent = nullptr;
        ASSERT_TRUE(handled);
        EXPECT_EQ(weld.LabelOpen(), c.label) << "the label is not the one the state has";
        EXPECT_EQ(site.log.back(), "ROIChanged");
        EXPECT_TRUE(ImageIsTheState(weld));
        weld.OnRButtonUp();
    }
}

TEST_F(QuarnLoaded, RegionOfInterestKeepsItsBeamPointsAndDefaultsClearTheState) {
    const std::int32_t p = weld.Image().PathLength();
    (void)weld.StartROI();
    const auto f = weld.Frame();
    (void)weld.OnMouseMove(f.left + weld.Layout().beamOffset - weld.ViewStart() + 14, f.top - 3);
    site.dialogAnswer = RoiGate{0, 200, 10};
    (void)weld.OnLButtonUp(0, 0);
    EXPECT_FALSE(weld.ROIState());
    EXPECT_EQ(weld.GateBeamRange(), (BeamRange{0, p - 1}));
    EXPECT_EQ(GateRange({50, 100, 10}, 200), (BeamRange{50, 149}));
    EXPECT_EQ(ThresholdLevel(-20, SampleKind::RF), 409);
    EXPECT_EQ(ThresholdLevel(20, SampleKind::Rectified), 204);
}

}  // namespace
}  // namespace controls::weld
