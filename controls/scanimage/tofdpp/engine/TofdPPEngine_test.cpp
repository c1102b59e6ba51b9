#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/livetofd/engine/TofdEngine.h"
#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "controls/scanimage/tofdpp/engine/TofdPPModes.h"
#include "controls/scanimage/tofdpp/screen/TofdPictures.h"

namespace controls::scanimage {
namespace {

using testing::RecordingEvents;
using testing::TofdFixtureFile;
using testing::TofdFixtureGeometry;
using testing::Wavelet;

std::vector<std::uint16_t> SamplesOf(const AScanSlot& s) { return {s.Samples().begin(), s.Samples().end()}; }

// Columns with a wavelet that wanders by a known offset per column.
int Offset(int c) { return static_cast<int>(std::lround(6 * std::sin(c * 0.05))); }

bool Wandering(int c, std::span<std::uint16_t> s) {
    std::vector<std::uint16_t> w(s.size());
    Wavelet(s, 200 + Offset(c), 350);
    Wavelet(w, 230 + Offset(c), -200);
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<std::uint16_t>(s[k] + w[k] - 511);
    s[40 + (c % 7)] = 700;  // the lateral wave, slightly different in every column
    return true;
}

class TofdPPEngineTest : public ::testing::Test {
protected:
    TofdFixtureFile files_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    RecordingEvents events_;
    TofdPPEngine engine_{events_};
};

TEST_F(TofdPPEngineTest, ZoomLimitsAndPercentagesFollowTheSampleCount) {
    struct Case { int rp; int maxZoom; std::vector<int> percent; std::vector<int> rows; };
    for (const Case& c : {Case{400, 0, {100, 0, 0}, {400}}, Case{600, 1, {100, 150, 0}, {400, 600}},
                          Case{800, 1, {100, 200, 0}, {400, 800}}, Case{801, 2, {100, 200, 200}, {400, 800, 801}},
                          Case{1000, 2, {100, 200, 250}, {400, 800, 1000}}, Case{2000, 2, {100, 200, 400}, {400, 800, 1600}}}) {
        SCOPED_TRACE(c.rp);
        TofdFixtureGeometry g;
        g.rangePoints = c.rp;
        ASSERT_NE(engine_.Load(files_.Write(g, Wandering), Mode08::No), -1);
        EXPECT_EQ(engine_.MaxZoom(), c.maxZoom);
        for (int z = 0; z < 3; ++z) EXPECT_EQ(engine_.GetZoomPercent(static_cast<std::int16_t>(z)), c.percent[static_cast<std::size_t>(z)]);
        for (std::size_t z = 0; z < c.rows.size(); ++z) {
            EXPECT_TRUE(engine_.SetZoom(static_cast<int>(z)));
            EXPECT_EQ(engine_.Rows(), c.rows[z]);
            EXPECT_EQ(engine_.Image().Height(), c.rows[z]);
        }
        EXPECT_TRUE(engine_.SetZoom(5));
        EXPECT_EQ(engine_.ZoomIndex(), c.maxZoom);
    }
}

TEST_F(TofdPPEngineTest, LoadFindsTheZeroLineOrReportsWhyNot) {
    TofdFixtureGeometry g;
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), 0);
    EXPECT_TRUE(engine_.DepthValid());
    // The lateral wave arrives PD + 1000 B / V = 11.14 µs, sample 346 of 512 (the first at or past the probe separation).
    EXPECT_EQ(engine_.LateralSample(), 346);
    EXPECT_NEAR(engine_.DepthTop(), 0.0, 2.0);
    EXPECT_TRUE(events_.Fired("CanMeasureLength"));

    struct Case { const char* name; float base, velocity; std::int16_t result; bool canMeasureFired; };
    for (const Case c : {Case{"lateral wave beyond the window", 100.0f, 5920.0f, 1, false},
                         Case{"no velocity", 60.0f, 0.0f, 1, false},
                         Case{"lateral wave before the window", 5.0f, 5920.0f, 0, true}}) {
        SCOPED_TRACE(c.name);
        g.base = c.base;
        g.usVelocity = c.velocity;
        events_.fired.clear();
        EXPECT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), c.result);
        EXPECT_EQ(events_.Fired("CanMeasureLength"), c.canMeasureFired);
        EXPECT_TRUE(engine_.IsLoaded());
    }
    EXPECT_EQ(engine_.LateralSample(), 0);
    // One sample a column: nothing divides by RangePoints − 1.
    g = {};
    g.rangePoints = 1;
    EXPECT_NE(engine_.Load(files_.Write(g, [](int, std::span<std::uint16_t>) { return true; }, "one.tfd"), Mode08::No), -1);
    EXPECT_EQ(engine_.LateralSample(), 0);
    EXPECT_NE(engine_.PickZeroLine(3), 0);
    (void)engine_.Linearize();
    EXPECT_EQ(engine_.Image().Height(), 400);
    EXPECT_EQ(engine_.Load(files_.Write({}, Wandering, "x.tfd").parent_path() / "missing.tfd", Mode08::No), -1);
    EXPECT_FALSE(engine_.IsLoaded());
}

// A scan the live control recorded at velocity 0 reopens with its image and without a
// depth scale or zero line.
TEST_F(TofdPPEngineTest, AScanRecordedAtVelocity0ReopensWithoutADepthScale) {
    TofdEngine live;
    ASSERT_TRUE(live.Initialize({0, 60.0f, 2.0f, 40.0f, 512, 1.0f, 0.0f, 300}));
    live.StartScan();
    (void)live.SetAScan(150.0f, std::vector<std::int16_t>(512, 700));
    const auto path = files_.Folder() / "still.tfd";
    ASSERT_TRUE(live.Save(path, Mode08::No));
    EXPECT_EQ(engine_.Load(path, Mode08::No), 1);
    EXPECT_TRUE(engine_.IsLoaded());
    EXPECT_FALSE(engine_.DepthValid());
    EXPECT_EQ(engine_.LateralSample(), -1);
    EXPECT_EQ(engine_.Linearize(), TofdPPEngine::Step::Refused);
}

// A file whose lateral wave lies beyond its window has no zero line: none of the file
// before it stays, so a zoom does not judge the length cursor by the old row.
TEST_F(TofdPPEngineTest, AFileWithoutAZeroLineKeepsNoZeroLineOfTheFileBefore) {
    TofdFixtureGeometry g;
    g.base = 84.0f;  // the lateral wave at sample 499 of 512: row 390 of 400
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), 1);
    ASSERT_EQ(engine_.LateralRow(), 390);
    g.base = 100.0f;  // beyond the window
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering, "beyond.tfd"), Mode08::No), 1);
    EXPECT_EQ(engine_.LateralSample(), -1);
    EXPECT_EQ(engine_.LateralRow(), -1);
    EXPECT_FALSE(engine_.DepthValid());
    events_.canMeasure.clear();
    EXPECT_TRUE(engine_.SetZoom(1));
    EXPECT_EQ(events_.canMeasure, std::vector<bool>{true});
}

// A load that fails, or finds no zero line, keeps no depth scale of the file before,
// even of one whose scale was valid.
TEST_F(TofdPPEngineTest, ALoadThatFailsOrFindsNoZeroLineKeepsNoDepthScaleOfTheFileBefore) {
    TofdFixtureGeometry beyond;
    beyond.base = 100.0f;  // the lateral wave after the window
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::int16_t result;
    };
    for (const Case& c : {Case{"no file", files_.Folder() / "missing.tfd", -1},
                          Case{"lateral wave beyond the window", files_.Write(beyond, Wandering, "beyond.tfd"), 1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(engine_.Load(files_.Write({}, Wandering), Mode08::No), 0);
        ASSERT_TRUE(engine_.DepthValid());
        EXPECT_EQ(engine_.Load(c.file, Mode08::No), c.result);
        EXPECT_FALSE(engine_.DepthValid());
    }
}

// The arrows across as a load leaves them: a scan that fits the view hides both, a
// longer one shows both with the right one enabled, also when an inch scan of 17 to 31
// inches still has 400 columns.
TEST_F(TofdPPEngineTest, ALoadShowsTheArrowsByTheScanLength) {
    struct Case {
        std::uint32_t unit;
        std::int16_t length;
        bool shown;
        int right;  // -1: hidden, as it was
    };
    for (const Case& c : {Case{0, 300, false, 0}, Case{0, 1000, true, 1}, Case{1, 16, false, -1},
                          Case{1, 17, true, 1}, Case{1, 31, true, 1}, Case{1, 40, true, 1}}) {
        SCOPED_TRACE(std::to_string(c.length) + (c.unit ? " in" : " mm"));
        TofdFixtureGeometry g;
        g.measUnit = c.unit;
        g.scanDistance = c.length;
        ASSERT_NE(engine_.Load(files_.Write(g, Wandering), Mode08::No), -1);
        EXPECT_EQ(engine_.ScrollButtonsShown(), c.shown);
        EXPECT_FALSE(engine_.LeftEnabled());
        const bool right = engine_.RightEnabled();
        if (c.right >= 0) { EXPECT_EQ(right, c.right == 1); }
        // A scroll that cannot move leaves them; one that can follows the view.
        const bool moved = engine_.ScrollColumns(30);
        EXPECT_EQ(moved, engine_.Columns() > 400);
        EXPECT_EQ(engine_.LeftEnabled(), moved);
        EXPECT_EQ(engine_.RightEnabled(), right);
    }
}

TEST_F(TofdPPEngineTest, SetParamsRefusesZeroLinesInTheLastEighthAndBadVelocities) {
    ASSERT_EQ(engine_.Load(files_.Write({}, Wandering), Mode08::No), 0);
    const double t = 2000.0 * 40 / 5920;
    // Probe delay putting the lateral wave at sample 448 = 0.875 × 512.
    const auto pd = static_cast<float>(2 + 447.8 * t / 511 - 60000.0 / 5920);
    EXPECT_EQ(engine_.SetParams(60.0f, 5920.0f, pd), TofdPPEngine::Step::Refused);
    EXPECT_EQ(engine_.LateralSample(), 448);
    EXPECT_EQ(engine_.SetParams(60.0f, 5920.0f, 1.0f), TofdPPEngine::Step::Done);
    EXPECT_EQ(engine_.SetParams(60.0f, 0.0f, 1.0f), TofdPPEngine::Step::Refused);
    EXPECT_EQ(engine_.SetParams(60.0f, -5.0f, 1.0f), TofdPPEngine::Step::Refused);
    EXPECT_EQ(engine_.USVelocity(), 5920.0f);
    // A pick above the lateral-wave time would need a negative probe delay.
    EXPECT_EQ(engine_.PickZeroLine(0), 2);
    EXPECT_EQ(engine_.LateralSample(), 346);
    EXPECT_EQ(engine_.PickZeroLine(300), 0);
    EXPECT_EQ(engine_.LateralSample(), engine_.SampleOfRow(300));
    EXPECT_NEAR(engine_.DepthTop(), 0.0, 2.0);
}

TEST_F(TofdPPEngineTest, GroupsKeepBothExtremesAndFlatGroupsShowMidGrey) {
    TofdFixtureGeometry g;
    g.rangePoints = 1024;
    ASSERT_NE(engine_.Load(files_.Write(g, [](int c, std::span<std::uint16_t> s) {
                  if (c == 0) {
                      s[0] = 700;  // one positive excursion in the first group, then flat groups
                  } else {
                      s[1] = 300;
                      s[3] = 900;
                  }
                  return c < 2;
              }), Mode08::No), -1);
    const GreyThresholds t = engine_.Thresholds();
    const auto& img = engine_.Image();
    EXPECT_EQ(img.PixelAt(0, 0), TofdGreyIndex(700, t));
    EXPECT_EQ(img.PixelAt(0, 1), TofdGreyIndex((700 + 511) / 2, t));
    EXPECT_EQ(img.PixelAt(0, 2), 128);
    EXPECT_EQ(img.PixelAt(0, 3), 128);
    EXPECT_EQ(img.PixelAt(1, 0), TofdGreyIndex(300, t));
    EXPECT_EQ(img.PixelAt(1, 1), TofdGreyIndex(900, t));
    EXPECT_EQ(img.PixelAt(2, 0), 255);
}

TEST_F(TofdPPEngineTest, ARowStillPendingAfterTheLastGroupCopiesEachControlsOwnRow) {
    // 1000 samples make 200 groups of 5; a lone peak in the last one leaves row 399 pending.
    std::vector<std::uint16_t> samples(1000, 511);
    samples[997] = 900;
    TofdFixtureGeometry g;
    g.rangePoints = 1000;
    ASSERT_NE(engine_.Load(files_.Write(g, [&](int c, std::span<std::uint16_t> s) {
                  std::copy(samples.begin(), samples.end(), s.begin());
                  return c == 0;
              }), Mode08::No), -1);
    std::vector<std::uint8_t> post(400);
    for (int y = 0; y < 400; ++y) post[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(engine_.Image().PixelAt(0, y));
    TofdEngine live;
    ASSERT_TRUE(live.Initialize({0, g.base, g.displayDelay, g.range, g.rangePoints, g.probeDelay, g.usVelocity, 1000}));
    const std::vector<std::int16_t> signed16(samples.begin(), samples.end());
    struct Case {
        const char* control;
        std::vector<std::uint8_t> rows;
        int copied;
    };
    for (const Case& c : {Case{"live", live.ColumnIndexes(signed16), 397}, Case{"post-processing", post, 398}}) {
        SCOPED_TRACE(c.control);
        ASSERT_NE(c.rows[397], c.rows[398]);
        EXPECT_EQ(c.rows[399], c.rows[static_cast<std::size_t>(c.copied)]);
    }
}

TEST_F(TofdPPEngineTest, StraighteningRealignsAndUndoKeepsTheGain) {
    ASSERT_EQ(engine_.Load(files_.Write({}, Wandering), Mode08::No), 0);
    const int ref = 100;
    // Rows 140..200 hold samples 179..256: the wavelets of every column.
    ASSERT_EQ(engine_.StraightenPick({60, 140, 160, 200}, ref), TofdPPEngine::Step::Done);
    EXPECT_TRUE(engine_.Straightened());
    EXPECT_EQ(engine_.Picked().window.left, 60);
    EXPECT_EQ(engine_.Picked().window.right, 160);
    for (int c = 60; c <= 160; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(engine_.Shifts()[static_cast<std::size_t>(c)], Offset(c) - Offset(ref));
        const auto col = SamplesOf(engine_.Working()[static_cast<std::size_t>(c)]);
        const auto reference = SamplesOf(engine_.Working()[static_cast<std::size_t>(ref)]);
        EXPECT_TRUE(std::equal(col.begin() + 180, col.begin() + 250, reference.begin() + 180));
    }
    ASSERT_TRUE(engine_.SetGain(3.0f));
    EXPECT_TRUE(engine_.UndoStraightening());
    EXPECT_FALSE(engine_.Straightened());
    for (int c : {0, 60, 130}) {
        auto expected = SamplesOf(engine_.Untouched()[static_cast<std::size_t>(c)]);
        ApplyGain(expected, 3.0);
        EXPECT_EQ(SamplesOf(engine_.Working()[static_cast<std::size_t>(c)]), expected) << c;
    }
    // A flat window aligns nothing.
    events_.fired.clear();
    EXPECT_EQ(engine_.StraightenPick({60, 350, 160, 390}, ref), TofdPPEngine::Step::Refused);
    EXPECT_FALSE(engine_.Straightened());
    EXPECT_FALSE(events_.Fired("StraightChange"));
}

// The same lateral wave in every column; in one of them an echo crosses it with a trough
// where the reference peaks.
bool LateralWaveCrossedInColumn101(int c, std::span<std::uint16_t> s) {
    Wavelet(s, 215, 800);
    if (c == 101) s[218] = 300;
    return true;
}

TEST_F(TofdPPEngineTest, ASubtractionBelowZeroDrawsAsTheDeepestTroughNotAsTheHighestPeak) {
    ASSERT_EQ(engine_.Load(files_.Write({}, LateralWaveCrossedInColumn101), Mode08::No), 0);
    ASSERT_EQ(engine_.LateralPick({90, 140, 110, 200}, 100), TofdPPEngine::LateralPicked::Removed);
    ASSERT_GE(engine_.Lateral().window.right, 101);
    const auto column = SamplesOf(engine_.Working()[101]);
    EXPECT_EQ(*std::min_element(column.begin(), column.end()), 0);  // 300 + 511 − 996
    const GreyThresholds& t = engine_.Thresholds();
    int troughs = 0, peaks = 0;
    for (int y = 0; y < engine_.Image().Height(); ++y) {
        troughs += engine_.Image().PixelAt(101, y) == TofdGreyIndex(0, t);
        peaks += engine_.Image().PixelAt(101, y) == TofdGreyIndex(1022, t);
    }
    EXPECT_GT(troughs, 0);
    EXPECT_EQ(peaks, 0);
}

TEST_F(TofdPPEngineTest, LateralSubtractionZeroesTheReferenceAndRestoreBringsTheDataBack) {
    ASSERT_EQ(engine_.Load(files_.Write({}, Wandering), Mode08::No), 0);
    const int ref = 100;
    // The window rows 25..40 hold samples 32..51 (the lateral wave) and the wavelets are
    // out of it: straightening with it may align few columns; it must align some.
    ASSERT_EQ(engine_.LateralPick({90, 140, 110, 200}, ref), TofdPPEngine::LateralPicked::Removed);
    ASSERT_TRUE(engine_.LatRemoved());
    const auto straightened = [&] {
        std::vector<std::vector<std::uint16_t>> out;
        for (const AScanSlot& s : engine_.Untouched()) out.push_back(SamplesOf(s));
        return out;
    }();
    const SampleWindow w = WindowSamples(140, 200, 400, 512, {});
    const auto refSamples = SamplesOf(engine_.Working()[static_cast<std::size_t>(ref)]);
    for (int k = w.first; k < w.first + w.count; ++k) EXPECT_EQ(refSamples[static_cast<std::size_t>(k)], 511) << k;
    EXPECT_FALSE(events_.Fired("LatWave")) << "the pick's caller announces it once its mode has ended";

    EXPECT_TRUE(engine_.RestoreLateralWave());
    EXPECT_FALSE(engine_.LatRemoved());
    EXPECT_TRUE(engine_.Straightened());
    for (int c = 90; c <= 110; ++c) {
        auto expected = straightened[static_cast<std::size_t>(c)];
        ShiftColumn(expected, engine_.Shifts()[static_cast<std::size_t>(c)]);
        EXPECT_EQ(SamplesOf(engine_.Working()[static_cast<std::size_t>(c)]), expected) << c;
    }
}

TEST_F(TofdPPEngineTest, LinearizationMapsTheZeroLineToTheTopAndTheLastSampleToTheBottom) {
    TofdFixtureGeometry g;
    g.base = 5.0f;  // the lateral wave arrives before the first sample: zero line at 0
    ASSERT_EQ(engine_.Load(files_.Write(g, [](int c, std::span<std::uint16_t> s) {
                  s[0] = 1000;
                  s[s.size() - 1] = 0;
                  return c < 3;
              }), Mode08::No), 0);
    ASSERT_EQ(engine_.LateralSample(), 0);
    EXPECT_TRUE(engine_.SetZoom(1));
    ASSERT_EQ(engine_.Linearize(), TofdPPEngine::Step::Done);
    EXPECT_EQ(engine_.Image().Height(), 400);
    EXPECT_EQ(engine_.TopRow(), 0);
    EXPECT_EQ(engine_.Image().PixelAt(0, 0), TofdGreyIndex(1000, engine_.Thresholds()));
    EXPECT_EQ(engine_.Image().PixelAt(0, 399), TofdGreyIndex(0, engine_.Thresholds()));
    EXPECT_EQ(engine_.Image().PixelAt(5, 200), 255);
    // Gain is refused while linearised; a zoom goes back to the time image.
    EXPECT_FALSE(engine_.SetGain(3.0f));
    EXPECT_TRUE(engine_.SetZoom(1));
    EXPECT_FALSE(engine_.Linearized());
    EXPECT_EQ(engine_.Image().Height(), 512);

    // Without a valid depth scale nothing happens.
    g.base = 100.0f;
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), 1);
    EXPECT_EQ(engine_.Linearize(), TofdPPEngine::Step::Refused);
    EXPECT_FALSE(engine_.Linearized());
}

TEST_F(TofdPPEngineTest, AFailedDecompressionStillDropsTheProcessingAndMeasurementsOfTheOldScan) {
    TofdFixtureGeometry g;
    g.base = 5.0f;  // zero line at 0: the scan can be linearised
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), 0);
    ASSERT_EQ(engine_.Linearize(), TofdPPEngine::Step::Done);
    engine_.SetRectified(true);
    ASSERT_TRUE(engine_.RecordHeight(50, 300, 120));

    // The second scan's compressed block is garbled near its end.
    TofdFixtureGeometry other;
    other.scanDistance = 500;
    const auto good = files_.Write(other, Wandering, "other.tfd");
    std::ifstream in(good, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::size_t k = bytes.size() - 12; k < bytes.size() - 8; ++k) bytes[k] = static_cast<char>(bytes[k] ^ 0x5A);
    const auto bad = files_.Folder() / "bad.tfd";
    std::ofstream(bad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(LoadTofdScanFile(bad, Mode08::No).error, LoadError::Decompress);

    events_.fired.clear();
    EXPECT_EQ(engine_.Load(bad, Mode08::No), -1);
    EXPECT_FALSE(engine_.IsLoaded());
    EXPECT_FALSE(engine_.Rectified());
    EXPECT_FALSE(engine_.Linearized());
    EXPECT_EQ(engine_.MeasCount(), 0);
    EXPECT_TRUE(events_.Fired("MeasCountChanged"));
    EXPECT_EQ(engine_.Header().scanDistance, 500);
    Palette unrectified{};
    BuildTofdTable(unrectified, 0, TofdLogic::DarkHigh);
    EXPECT_EQ(engine_.Palette(), unrectified);
}

TEST_F(TofdPPEngineTest, MeasurementsRecordSamplesAndRefuseEqualRows) {
    ASSERT_EQ(engine_.Load(files_.Write({}, Wandering), Mode08::No), 0);
    EXPECT_FALSE(engine_.RecordHeight(50, 120, 120));
    EXPECT_EQ(engine_.MeasCount(), 0);
    ASSERT_TRUE(engine_.RecordHeight(50, 300, 120));
    const TofdMeasRecord& m = engine_.Measurements()[0];
    EXPECT_EQ(m.sample1, engine_.SampleOfRow(120));
    EXPECT_EQ(m.sample2, engine_.SampleOfRow(300));
    EXPECT_FALSE(m.labelRect.IsEmpty());
    for (int i = 1; i < 12; ++i) (void)engine_.RecordLength(i, 100, i + 20, 100);
    EXPECT_EQ(engine_.MeasCount(), 10);
    EXPECT_TRUE(engine_.DeleteMeasurement(0));
    EXPECT_EQ(engine_.Measurements()[0].col1, 1);
    (void)engine_.ClearAll();
    EXPECT_EQ(engine_.MeasCount(), 0);
    // Depth of a row below the lateral wave, from the geometry.
    EXPECT_LT(engine_.DepthAtRow(100), 0);
    EXPECT_GT(engine_.DepthAtRow(399), engine_.DepthAtRow(300));
}

TEST_F(TofdPPEngineTest, SnapshotsAreLimitedAndRestoreTheProcessedDepthImage) {
    TofdFixtureGeometry g;
    g.rangePoints = 1024;
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), 0);
    // Processed and linearised at zoom 2, where the rows are the samples.
    EXPECT_TRUE(engine_.SetZoom(2));
    ASSERT_EQ(engine_.LateralPick({80, 180, 120, 330}, 100), TofdPPEngine::LateralPicked::Removed);
    ASSERT_EQ(engine_.Linearize(), TofdPPEngine::Step::Done);
    EXPECT_TRUE(engine_.AddSnapshot(-1));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(engine_.AddSnapshot(-1));
    EXPECT_EQ(engine_.SnapCount(), 10);
    EXPECT_EQ(engine_.Snapshots()[0].zoom, 2);

    EXPECT_TRUE(engine_.UnLinearize());
    EXPECT_TRUE(engine_.UndoStraightening());
    EXPECT_TRUE(engine_.SetZoom(0));
    events_.fired.clear();
    int popupColumn = 7;
    EXPECT_TRUE(engine_.RestoreSnapshot(1, false, [&](int c) {
        popupColumn = c;
        return true;
    }));
    EXPECT_EQ(popupColumn, -1);
    EXPECT_EQ(events_.restored, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(engine_.Image().Height(), 400);
    EXPECT_TRUE(engine_.Linearized());
    EXPECT_TRUE(engine_.LatRemoved());
    EXPECT_TRUE(engine_.DeleteSnapshot(1));
    EXPECT_TRUE(engine_.DeleteSnapshot(0));
    EXPECT_EQ(engine_.SnapCount(), 9);
}

// Inside a restore's events the processing flags read the values of the step that
// fires the event: Straightened and LatRemoved the old ones until the columns are
// rebuilt, Linearized the old one until the depth image is drawn or, for a record of a
// time image, until every other step is done.
TEST_F(TofdPPEngineTest, InsideARestoresEventsTheFlagsHoldTheValuesOfTheirStep) {
    struct Flags : RecordingEvents {
        const TofdPPEngine* engine = nullptr;
        std::vector<std::string> seen;
        void Note(const std::string& event) {
            seen.push_back(event + " " + (engine->Linearized() ? "L" : "-") + (engine->Straightened() ? "S" : "-") +
                           (engine->LatRemoved() ? "R" : "-"));
        }
        bool CanMeasureLength(bool s) override {
            Note("CanMeasureLength");
            return RecordingEvents::CanMeasureLength(s);
        }
        bool StraightChange() override {
            Note("StraightChange");
            return true;
        }
        bool MeasCountChanged() override {
            Note("MeasCountChanged");
            return true;
        }
    } flags;
    TofdPPEngine engine(flags);
    flags.engine = &engine;
    TofdFixtureGeometry g;
    g.rangePoints = 1024;
    ASSERT_EQ(engine.Load(files_.Write(g, Wandering), Mode08::No), 0);
    EXPECT_TRUE(engine.SetZoom(2));
    EXPECT_TRUE(engine.AddSnapshot(100));  // the time image as loaded
    ASSERT_EQ(engine.LateralPick({80, 180, 120, 330}, 100), TofdPPEngine::LateralPicked::Removed);
    ASSERT_EQ(engine.Linearize(), TofdPPEngine::Step::Done);
    EXPECT_TRUE(engine.AddSnapshot(100));  // straightened, lateral wave removed, in depth
    const auto restore = [&](std::int32_t index) {
        flags.seen.clear();
        EXPECT_TRUE(engine.RestoreSnapshot(index, false, [&](std::int32_t) {
            flags.Note("SnapAScan");
            return true;
        }));
        return flags.seen;
    };
    // SetParams announces the zero line first, then the restore's own step does.
    EXPECT_EQ(restore(1), (std::vector<std::string>{"CanMeasureLength LSR", "CanMeasureLength LSR", "SnapAScan L--",
                                                    "MeasCountChanged ---"}));
    EXPECT_EQ(restore(2), (std::vector<std::string>{"CanMeasureLength ---", "CanMeasureLength ---", "StraightChange -S-",
                                                    "SnapAScan LSR", "MeasCountChanged LSR"}));
}

TEST_F(TofdPPEngineTest, RangePresetsAndFlip) {
    ASSERT_EQ(engine_.Load(files_.Write({}, [](int c, std::span<std::uint16_t> s) {
                  s[10] = static_cast<std::uint16_t>(c);
                  return c % 3 != 0;
              }), Mode08::No), 0);
    engine_.SetTOFDRange(2);
    EXPECT_EQ(engine_.Thresholds(), (GreyThresholds{638, 383}));
    engine_.SetTOFDRange(3);
    EXPECT_EQ(engine_.TOFDRange(), 3);
    EXPECT_EQ(engine_.Thresholds(), (GreyThresholds{638, 383}));

    const auto before = engine_.Untouched();
    EXPECT_TRUE(engine_.AddSnapshot(-1));
    ASSERT_TRUE(engine_.Flip());
    EXPECT_EQ(engine_.SnapCount(), 0);
    const auto n = before.size();
    EXPECT_EQ(engine_.Working()[0].Present(), before[n - 1].Present());
    ASSERT_TRUE(engine_.Flip());
    for (std::size_t c = 0; c < n; ++c) {
        ASSERT_EQ(engine_.Untouched()[c].Present(), before[c].Present());
        if (before[c].Present()) {
            EXPECT_EQ(SamplesOf(engine_.Untouched()[c]), SamplesOf(before[c]));
        }
    }
}

}  // namespace
}  // namespace controls::scanimage

namespace controls::scanimage {
namespace {

TEST_F(TofdPPEngineTest, PicturesRenderWithoutTouchingTheState) {
    TofdFixtureGeometry g;
    g.rangePoints = 1024;
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), 0);
    EXPECT_TRUE(engine_.SetZoom(2));
    ASSERT_TRUE(engine_.RecordHeight(50, 100, 900));
    const auto image = engine_.Image().ToImage().bits;
    TofdPictures pics;
    pics.Render(engine_, 0, 30);
    EXPECT_EQ(pics.State().rows, 400);
    EXPECT_EQ(pics.State().zoom, 0);
    EXPECT_EQ(pics.Image().Height(), 400);
    EXPECT_EQ(pics.FullPic().Width(), engine_.Columns() + 60);
    EXPECT_EQ(pics.FullPic().PixelAt(30 + 25, 200), platform::gfx::Rgb(0, 0, 255));  // the A-scan column
    EXPECT_EQ(engine_.ZoomIndex(), 2);
    EXPECT_EQ(engine_.Rows(), 1024);
    EXPECT_EQ(engine_.Image().ToImage().bits, image);
    // The probe delay that puts the lateral wave on the zero line.
    const double t = engine_.TimeSpan();
    EXPECT_NEAR(pics.State().probeDelay, engine_.LateralSample() * t / 1023 + 2.0 - 60000.0 / 5920, 1e-3);
    EXPECT_EQ(pics.Measurement(engine_, 1), "");
    EXPECT_EQ(pics.Measurement(engine_, 0).rfind("L = ", 0), 0u);

    EXPECT_TRUE(engine_.AddSnapshot(-1));
    pics.Render(engine_, 1, -1);
    EXPECT_EQ(pics.State().rows, 1024);
    EXPECT_EQ(pics.CurrentPic().Width(), 430);
    EXPECT_FALSE(pics.IsMeasVisible(-1));
    EXPECT_FALSE(pics.IsMeasVisible(1));
}


// A mode host that only records the modes' events, for a handler that starts a mode.
struct QuietModeHost : TofdPPModeHost {
    explicit QuietModeHost(RecordingEvents& e) : events(e) {}
    RecordingEvents& events;
    bool PopupExists() const override { return false; }
    void DestroyPopup() override {}
    void ShowColumn(std::int32_t) override {}
    void MarkRows(std::int32_t, std::int32_t) override {}
    void Confine(const platform::gfx::Rect&, bool) override {}
    void FreeMouse() override {}
    void PlaceCursor(int, int) override {}
    void StartTimer(int) override {}
    void StopTimer() override {}
    bool TimerRunning() const override { return false; }
    void RedrawImage() override {}
    bool MeasFinished() override { return events.Fire("MeasFinished"); }
    bool AScanClosed() override { return events.Fire("AScanClosed"); }
    bool NewZeroLine(std::int16_t) override { return events.Fire("NewZeroLine"); }
    bool GainChangeRequest(float&) override { return events.Fire("GainChangeRequest"); }
};

// Each member that raises events, at each of its events (the nth time it is raised),
// whose handler takes away what the member works on: answers no as a released control
// answers, loads the file again, or deletes the snapshot a restore works on. The member
// raises nothing after the handler, answers that it stopped and leaves what the handler
// did. A handler that starts a mode or writes a display setting takes nothing away: the
// member raises every event of a run without it.
TEST_F(TofdPPEngineTest, AMemberStopsOnlyWhenAHandlerTookAwayWhatItWorksOn) {
    TofdFixtureGeometry g;
    g.rangePoints = 1024;
    const auto file = files_.Write(g, Wandering);
    QuietModeHost host(events_);
    TofdPPModes modes(engine_, host);
    const auto prepared = [&] {
        ASSERT_EQ(engine_.Load(file, Mode08::No), 0);
        ASSERT_TRUE(engine_.SetZoom(1));
        ASSERT_EQ(engine_.LateralPick({80, 180, 120, 330}, 100), TofdPPEngine::LateralPicked::Removed);
        ASSERT_TRUE(engine_.RecordHeight(100, 150, 250));
        ASSERT_TRUE(engine_.AddSnapshot(100));
        modes.Reset();
    };
    struct Handler {
        const char* what;
        std::function<bool()> act;  // its answer
        bool loads = false;
        bool gone = false;  // the control or its window went
        bool stops = true;  // takes away what a member works on (a restore's snapshot only)
        bool snapshot = false;
    };
    const Handler handlers[] = {
        {"answers no", [] { return false; }, false, true},
        {"deletes the snapshot", [&] { return engine_.DeleteSnapshot(1); }, false, false, true, true},
        {"starts a mode",
         [&] {
             modes.StartHeight();
             return true;
         },
         false, false, false},
        {"writes a display setting",
         [&] {
             engine_.SetTOFDLogic(engine_.TOFDLogic() == 0 ? 1 : 0);
             return true;
         },
         false, false, false},
        {"loads the file again", [&] { return engine_.Load(file, Mode08::No) != -1; }, true},
    };
    struct Case {
        const char* member;
        std::string event;
        int nth;  // the handler acts the nth time the event is raised
        std::function<void(const Handler&)> call;
        // A load's step before its file is in: only a scan the handler brings, or the
        // control gone, stops it; the file comes in over any other change.
        bool beforeTheFile = false;
    };
    // Whether the member under way stops for the handler in force.
    const Handler* in = nullptr;
    std::string member;
    const auto stops = [&] { return in->stops && (!in->snapshot || member == "RestoreSnapshot"); };
    const auto restore = [&](const Handler&) {
        EXPECT_EQ(engine_.RestoreSnapshot(1, false, [](std::int32_t) { return true; }), !stops());
    };
    const auto flip = [&](const Handler&) { EXPECT_EQ(engine_.Flip(), !stops()); };
    const auto load = [&](const Handler& h) {
        // A load made in its place answers for the scan it left.
        const std::int16_t answer = engine_.Load(file, Mode08::No);
        if (!h.gone) EXPECT_EQ(answer, 0);
    };
    const auto stopped = [&](TofdPPEngine::Step step) { EXPECT_EQ(step == TofdPPEngine::Step::Stopped, stops()); };
    const Case cases[] = {
        {"RestoreSnapshot", "MeasCountChanged", 1, restore},
        {"RestoreSnapshot", "CanMeasureLength", 1, restore},
        {"RestoreSnapshot", "CanMeasureLength", 2, restore},
        {"RestoreSnapshot", "StraightChange", 1, restore},
        {"RestoreSnapshot", "MeasCountChanged", 2, restore},
        {"RestoreSnapshot", "SnapshotRestored", 1, restore},
        {"SetParams", "MeasCountChanged", 1, [&](const Handler&) { stopped(engine_.SetParams(50.0f, 5000.0f, 0.5f)); }},
        {"SetParams", "CanMeasureLength", 1, [&](const Handler&) { stopped(engine_.SetParams(60.0f, 5920.0f, 1.0f)); }},
        {"Flip", "LatWave", 1, flip},
        {"Flip", "StraightChange", 1, flip},
        {"Flip", "MeasCountChanged", 1, flip},
        {"Flip", "CloseAScanRecovery", 1, flip},
        {"Flip", "GainChangeEvent", 1, flip},
        {"Flip", "SnapCountChange", 1, flip},
        {"UndoStraightening", "LatWave", 1, [&](const Handler&) { EXPECT_EQ(engine_.UndoStraightening(), !stops()); }},
        {"RestoreLateralWave", "LatWave", 1, [&](const Handler&) { EXPECT_EQ(engine_.RestoreLateralWave(), !stops()); }},
        {"LateralPick", "StraightChange", 1,
         [&](const Handler&) {
             // The subtraction left nothing to align at the reference: undone first.
             ASSERT_TRUE(engine_.RestoreLateralWave());
             EXPECT_EQ(engine_.LateralPick({80, 180, 120, 330}, 100) == TofdPPEngine::LateralPicked::Stopped, stops());
         }},
        {"StraightenPick", "StraightChange", 1,
         [&](const Handler&) {
             ASSERT_TRUE(engine_.RestoreLateralWave());
             stopped(engine_.StraightenPick({80, 180, 120, 330}, 100));
         }},
        {"Linearize", "MeasCountChanged", 1, [&](const Handler&) { stopped(engine_.Linearize()); }},
        {"Linearize", "CloseAScanRecovery", 1, [&](const Handler&) { stopped(engine_.Linearize()); }},
        {"ClearAll", "MeasCountChanged", 1, [&](const Handler&) { stopped(engine_.ClearAll()); }},
        {"SetZoom", "CanMeasureLength", 1, [&](const Handler&) { EXPECT_EQ(engine_.SetZoom(0), !stops()); }},
        {"ScrollRows", "CanMeasureLength", 1, [&](const Handler&) { EXPECT_EQ(engine_.ScrollRows(30), !stops()); }},
        {"Load", "SnapCountChange", 1, load, true},
        {"Load", "MeasCountChanged", 1, load, true},
        {"Load", "CanMeasureLength", 1, load},
    };
    for (const Handler& h : handlers) {
        in = &h;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.member << ", at " << c.event << " #" << c.nth << ", a handler that "
                                              << h.what);
            member = c.member;
            // The events of a run without the handler.
            const Handler none{"does nothing", [] { return true; }, false, false, false};
            in = &none;
            prepared();
            events_.fired.clear();
            events_.handler = nullptr;
            c.call(none);
            const std::vector<std::string> undisturbed = events_.fired;
            in = &h;
            prepared();
            const float base = engine_.Base();
            events_.fired.clear();
            std::size_t actedAt = 0, heardAt = 0;
            events_.handler = [&](const std::string& event) {
                if (actedAt != 0 || event != c.event ||
                    std::count(events_.fired.begin(), events_.fired.end(), c.event) != c.nth)
                    return true;
                actedAt = events_.fired.size();  // the handler's own work raises on
                heardAt = actedAt;
                const bool answer = h.act();
                actedAt = events_.fired.size();
                return answer;
            };
            c.call(h);
            events_.handler = nullptr;
            ASSERT_NE(actedAt, 0u) << "the event was not raised";
            if (!stops() || (c.beforeTheFile && !h.loads && !h.gone)) {
                // The handler's own events (a load's) aside, every event of the run without it.
                std::vector<std::string> own(events_.fired.begin(), events_.fired.begin() + static_cast<std::ptrdiff_t>(heardAt));
                own.insert(own.end(), events_.fired.begin() + static_cast<std::ptrdiff_t>(actedAt), events_.fired.end());
                EXPECT_EQ(own, undisturbed) << "the member did not run whole";
                continue;
            }
            EXPECT_EQ(events_.fired.size(), actedAt) << "raised after the handler: " << events_.fired.back();
            if (std::string(c.member) == "SetParams") {
                EXPECT_EQ(engine_.Base(), base);
            }
        }
    }
}

// A member whose handler changes a setting at its event (writes another display logic,
// which touches no column, row or label) runs on and leaves its data as its state says:
// the columns as the flags, the image and labels as the rows, the depth scale as the
// geometry. Each row compares the data with what the engine rebuilds from its state
// afterwards.
TEST_F(TofdPPEngineTest, AMemberWhoseHandlerChangesASettingRunsOnAndLeavesItsDataAsItsStateSays) {
    TofdFixtureGeometry g;
    g.rangePoints = 1024;
    const auto file = files_.Write(g, Wandering);
    const auto columns = [&] {
        std::vector<std::vector<std::uint16_t>> all;
        for (const AScanSlot& slot : engine_.Working()) all.push_back(SamplesOf(slot));
        return all;
    };
    // The columns left, then as the flags rebuild them.
    const auto columnsAgree = [&] {
        const auto left = columns();
        EXPECT_TRUE(engine_.SetGain(engine_.GainChange()));
        return !engine_.LatRemoved() && left == columns();
    };
    const auto image = [&] { return engine_.Image().ToImage().bits; };
    const auto labels = [&] {
        std::vector<platform::gfx::Rect> rects;
        for (const TofdMeasRecord& m : engine_.Measurements()) rects.push_back(m.labelRect);
        return rects;
    };
    const auto depth = [&] { return std::vector<double>{engine_.DepthValid() ? 1.0 : 0.0, engine_.DepthTop(), engine_.DepthBottom()}; };
    struct Case {
        const char* member;
        std::string event;
        std::function<void()> prepare, call;
        // The data, before and after the engine rebuilds it from its state.
        std::function<bool()> agrees;
    };
    const auto lateralRemoved = [&] {
        ASSERT_TRUE(engine_.SetZoom(1));
        ASSERT_EQ(engine_.LateralPick({80, 180, 120, 330}, 100), TofdPPEngine::LateralPicked::Removed);
    };
    const Case cases[] = {
        {"RestoreLateralWave under a gain", "LatWave",
         [&] {
             lateralRemoved();
             ASSERT_TRUE(engine_.SetGain(3.0f));
         },
         [&] { EXPECT_TRUE(engine_.RestoreLateralWave()); },
         columnsAgree},
        {"UndoStraightening", "LatWave", lateralRemoved, [&] { EXPECT_TRUE(engine_.UndoStraightening()); },
         columnsAgree},
        {"SetZoom", "CanMeasureLength", [] {}, [&] { EXPECT_TRUE(engine_.SetZoom(1)); },
         [&] {
             const auto shown = image();
             EXPECT_TRUE(engine_.SetZoom(engine_.ZoomIndex()));
             return engine_.Image().Height() == engine_.Rows() && shown == image();
         }},
        {"ScrollRows", "CanMeasureLength", [&] { ASSERT_TRUE(engine_.SetZoom(2)); },
         [&] { EXPECT_TRUE(engine_.ScrollRows(100)); },
         [&] {
             const auto placed = labels();
             engine_.LayoutLabels();
             return placed == labels();
         }},
        {"SetParams", "CanMeasureLength", [&] { ASSERT_EQ(engine_.CheckGeometry(), 0); },
         [&] { EXPECT_NE(engine_.SetParams(50.0f, 5000.0f, 0.5f), TofdPPEngine::Step::Stopped); },
         [&] {
             const auto scale = depth();
             (void)engine_.CheckGeometry();
             return scale == depth();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.member << " stopped at " << c.event);
        ASSERT_EQ(engine_.Load(file, Mode08::No), 0);
        c.prepare();
        ASSERT_TRUE(engine_.RecordHeight(100, 150, 250));
        bool acted = false;
        events_.handler = [&](const std::string& event) {
            if (event == c.event && !std::exchange(acted, true)) engine_.SetTOFDLogic(engine_.TOFDLogic() == 0 ? 1 : 0);
            return true;
        };
        c.call();
        events_.handler = nullptr;
        ASSERT_TRUE(acted);
        EXPECT_TRUE(c.agrees());
    }
}

// A restore stopped at its own CanMeasureLength by a handler that deletes its snapshot
// keeps the processing its flags still name: the columns stay as they were, not raw
// under straightened and subtracted flags.
TEST_F(TofdPPEngineTest, ARestoreStoppedBeforeItsProcessingKeepsTheColumnsItsFlagsName) {
    TofdFixtureGeometry g;
    g.rangePoints = 1024;
    ASSERT_EQ(engine_.Load(files_.Write(g, Wandering), Mode08::No), 0);
    ASSERT_TRUE(engine_.AddSnapshot(-1));  // raw, at 0 dB
    ASSERT_TRUE(engine_.SetZoom(1));
    ASSERT_EQ(engine_.LateralPick({80, 180, 120, 330}, 100), TofdPPEngine::LateralPicked::Removed);
    ASSERT_TRUE(engine_.SetGain(3.0f));
    std::vector<std::vector<std::uint16_t>> before;
    for (const AScanSlot& slot : engine_.Working()) before.push_back(SamplesOf(slot));
    int heard = 0;
    events_.handler = [&](const std::string& event) {
        if (event == "CanMeasureLength" && ++heard == 2) EXPECT_TRUE(engine_.DeleteSnapshot(1));
        return true;
    };
    EXPECT_FALSE(engine_.RestoreSnapshot(1, false, [](std::int32_t) { return true; }));
    events_.handler = nullptr;
    ASSERT_EQ(heard, 2);
    EXPECT_TRUE(engine_.Straightened() && engine_.LatRemoved());
    EXPECT_EQ(engine_.GainChange(), 3.0f);
    std::vector<std::vector<std::uint16_t>> after;
    for (const AScanSlot& slot : engine_.Working()) after.push_back(SamplesOf(slot));
    EXPECT_TRUE(after == before) << "the columns no longer carry the processing their flags name";
}

}  // namespace
}  // namespace controls::scanimage
