/*
 * Checks the map engine through its public calls: the setup checks, what a curve-request handler
 * that re-enters the engine leaves behind, how SetAScan fills columns and moves the view, the
 * rectified and RF slot modes, row order, the amplitude and DAC index rules, and a save read back
 * with LoadMapScanFile. MapFixture initialises the map and starts scanning, because SetAScan
 * records nothing otherwise. The file tests work in a temporary directory named after the process
 * id, so that concurrent runs do not share files, and they remove that directory at the end.
 */
#include "controls/scanimage/livemap/engine/FMapEngine.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace controls::scanimage {
namespace {

// A host array of n equal samples.
std::vector<std::int16_t> Flat(std::int32_t n, std::int16_t v) { return std::vector<std::int16_t>(static_cast<std::size_t>(n), v); }

// The pixel of image row `row` (0 = first sample, drawn at the bottom).
int Pixel(const platform::gfx::IndexedCanvas& image, int column, int row) { return image.PixelAt(column, kImageRows - 1 - row); }

struct MapFixture {
    FMapEngine map;
    explicit MapFixture(FMapSetup setup, CurveRequest request = {}) {
        EXPECT_TRUE(map.Initialize(setup, request));
        map.StartScan();
    }
};

TEST(FMapEngine, InitializeChecksItsArguments) {
    struct Case {
        std::string name;
        FMapSetup setup;
        bool ok;
    };
    // The edges of each rule: 20000 mm and 8000 in are the longest lengths accepted, unit 2 is
    // refused, zero width or zero samples fail, one sample is enough, and 32768 samples no longer
    // fit the 16-bit slot count.
    const Case cases[] = {
        {"metric 20000", {0, 20000, 10, false, 512}, true},   {"metric 20001", {0, 20001, 10, false, 512}, false},
        {"inch 8000", {1, 8000, 10, false, 16}, true},        {"inch 8001", {1, 8001, 10, false, 16}, false},
        {"unit 2", {2, 100, 10, false, 512}, false},          {"no width", {0, 100, 0, false, 512}, false},
        {"no samples", {0, 100, 10, false, 0}, false},        {"one sample", {0, 100, 10, false, 1}, true},
        {"samples beyond 16 bits", {0, 100, 10, false, 32768}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMapEngine map;
        EXPECT_EQ(map.Initialize(c.setup, {}), c.ok);
        EXPECT_EQ(map.IsInitialized(), c.ok);
    }
}

// An A-scan the host feeds from inside Initialize's CurveRequest, during a scan, finds
// no map: it is ignored, and the new map starts empty and not Dirty.
TEST(FMapEngine, AnAScanInsideTheCurveRequestIsIgnored) {
    // The old map holds one recorded column, so the inner calls would otherwise have something to
    // extend.
    MapFixture f({0, 1000, 20, false, 400});
    ASSERT_EQ(f.map.SetAScan(10.0f, Flat(400, 100)), Recorded::Columns);
    std::vector<Recorded> inside;
    // The inner calls run after Initialize's Clear, while the map is uninitialised. So each of the
    // four positions, including the ones before and past the region, returns Nothing.
    ASSERT_TRUE(f.map.Initialize({0, 300, 20, false, 400}, [&] {
        for (const float at : {-1.0f, 0.0f, 150.0f, 999.0f}) inside.push_back(f.map.SetAScan(at, Flat(400, 300)));
        return CurveAnswer{};
    }));
    EXPECT_EQ(inside, std::vector<Recorded>(4, Recorded::Nothing));
    // Clear reset Dirty, and the column recorded before is gone from the new slots.
    EXPECT_FALSE(f.map.Dirty());
    for (const AScanSlot& s : f.map.Slots()) EXPECT_FALSE(s.Present());
}

// A host that initialises the map again inside the curve request, or ends the window
// there, leaves the map it made: the outer call answers for that map, and a scan recorded
// into it saves into a file that opens with its columns. A refused one changes nothing.
TEST(FMapEngine, ACallInsideTheCurveRequestLeavesTheMapItMade) {
    const auto dir = std::filesystem::temp_directory_path() / ("fmap-inside-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto withCurve = [] {
        CurveAnswer answer;
        answer.curveMode = 1;
        answer.curve.fill(200);
        return answer;
    };
    struct Case {
        const char* what;
        std::function<void(FMapEngine&)> inside;
        bool windowEnds;  // the request reports the window's end
        bool initialised;
        std::int16_t curveMode;  // the map's, as the handler left it
        std::int32_t length, points;
    };
    // The accepted cases leave the handler's map of 300 mm and 100 points, with kind 1 when it
    // asked for a curve. The refused case keeps the outer answer: 1000 mm, 400 points, kind 2. The
    // window's end leaves no map.
    const Case cases[] = {
        {"Initialize again", [](FMapEngine& m) { ASSERT_TRUE(m.Initialize({0, 300, 20, false, 100}, {})); }, false, true, 0, 300, 100},
        {"Initialize again with a curve",
         [&](FMapEngine& m) { ASSERT_TRUE(m.Initialize({0, 300, 20, false, 100}, withCurve)); }, false, true, 1, 300, 100},
        // A refused one finds the map the request dropped and changes nothing: the first
        // goes on with the curve answered.
        {"Initialize again, refused",
         [](FMapEngine& m) { ASSERT_FALSE(m.Initialize({0, 300, 20, false, 0}, {})); }, false, true, 2, 1000, 400},
        {"the window ended", [](FMapEngine&) {}, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FMapEngine map;
        // The outer request first runs the case's inner call, then either reports the window's end
        // or answers with curve kind 2.
        const bool answered = map.Initialize({0, 1000, 20, false, 400}, [&]() -> std::optional<CurveAnswer> {
            c.inside(map);
            if (c.windowEnds) return std::nullopt;
            CurveAnswer answer;
            answer.curveMode = 2;
            answer.curve.fill(100);
            return answer;
        });
        EXPECT_EQ(answered, c.initialised);
        EXPECT_EQ(map.IsInitialized(), c.initialised);
        map.StartScan();
        const auto path = dir / "inside.fmp";
        std::filesystem::remove(path);
        // An uninitialised map records nothing and refuses to save, even after StartScan.
        if (!c.initialised) {
            EXPECT_EQ(map.SetAScan(10.0f, Flat(400, 42)), Recorded::Nothing);
            EXPECT_FALSE(map.Save(path, Mode08::No));
            continue;
        }
        EXPECT_EQ(map.CurveMode(), c.curveMode);
        // The A-scan length follows the map that survived, so it matches that map's range points.
        EXPECT_NE(map.SetAScan(10.0f, Flat(c.points, 42)), Recorded::Nothing);
        EXPECT_TRUE(map.Save(path, Mode08::No));
        auto loaded = LoadMapScanFile(path, Mode08::No);
        EXPECT_EQ(loaded.error, LoadError::None) << "the saved scan opens";
        if (!loaded.scan) continue;
        EXPECT_EQ(loaded.scan->header.regionLength, c.length);
        EXPECT_EQ(loaded.scan->header.rangePoints, c.points);
        EXPECT_EQ(loaded.scan->slots.size(), map.Slots().size());
        EXPECT_EQ(loaded.scan->slots[0].Samples()[0], 42);
    }
    std::filesystem::remove_all(dir);
}

TEST(FMapEngine, FirstAScanFillsFromTheStartAndPositionsRound) {
    MapFixture f({0, 1000, 20, false, 400});
    ASSERT_EQ(f.map.View().Layout().columns, 1000);
    EXPECT_EQ(f.map.SetAScan(10.0f, Flat(400, 100)), Recorded::Columns);
    for (int c = 0; c <= 10; ++c) EXPECT_TRUE(f.map.Slots()[static_cast<std::size_t>(c)].Present()) << c;
    EXPECT_FALSE(f.map.Slots()[11].Present());
    EXPECT_EQ(f.map.LastColumn(), 10);
    EXPECT_TRUE(f.map.Dirty());

    // A 300 mm map hides the arrows, and position 150 lands in column 200.
    MapFixture small({0, 300, 20, false, 400});
    EXPECT_FALSE(small.map.View().Buttons().shown);
    small.map.SetAScan(150.0f, Flat(400, 1));
    EXPECT_EQ(small.map.LastColumn(), 200);
}

// Rectified: 300 and then 100 keeps 300. RF: 900 and then 600 keeps 600, which is drawn as
// amplitude 2 × (600 - 511) = 178.
TEST(FMapEngine, RectifiedKeepsTheMaximumAndRFReplaces) {
    MapFixture rect({0, 1000, 20, false, 400});
    rect.map.SetAScan(5.0f, Flat(400, 300));
    rect.map.SetAScan(5.0f, Flat(400, 100));
    EXPECT_EQ(rect.map.Slots()[5].Samples()[0], 300);
    EXPECT_EQ(Pixel(rect.map.AmplitudeImage(), 5, 0), MapAmplitudeIndex(300));

    MapFixture rf({0, 1000, 20, true, 400});
    rf.map.SetAScan(5.0f, Flat(400, 900));
    rf.map.SetAScan(5.0f, Flat(400, 600));
    EXPECT_EQ(rf.map.Slots()[5].Samples()[0], 600);
    EXPECT_EQ(Pixel(rf.map.AmplitudeImage(), 5, 0), MapAmplitudeIndex(2 * (600 - 511)));
}

// Sample i holds i / 2. So row 0 shows value 0, index 253, and row 399 shows sample 999, value
// 499.
TEST(FMapEngine, RowsShowTheirSamplesFromTheBottom) {
    MapFixture f({0, 1000, 20, false, 1000});
    std::vector<std::int16_t> ramp(1000);
    for (int i = 0; i < 1000; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i / 2);
    f.map.SetAScan(0.0f, ramp);
    EXPECT_EQ(Pixel(f.map.AmplitudeImage(), 0, 0), 253);                     // sample 0
    EXPECT_EQ(Pixel(f.map.AmplitudeImage(), 0, 399), MapAmplitudeIndex(499));  // sample 999
}

TEST(FMapEngine, IgnoredCalls) {
    MapFixture f({0, 1000, 20, false, 400});
    EXPECT_EQ(f.map.SetAScan(-5.0f, Flat(400, 1)), Recorded::Nothing);   // before the map, nothing yet
    EXPECT_EQ(f.map.SetAScan(10.0f, Flat(399, 1)), Recorded::Nothing);   // the host's array is short
    EXPECT_EQ(f.map.LastColumn(), -1);
    // From column -1, a position past the 1000 mm region fills all 1000 columns, ends at column n
    // = 1000 and moves the view.
    EXPECT_EQ(f.map.SetAScan(1200.0f, Flat(400, 1)), Recorded::ColumnsAndView);
    EXPECT_EQ(f.map.LastColumn(), 1000);
    EXPECT_TRUE(f.map.Slots()[999].Present());
    // Once the record is at column n, another position past the region is ignored.
    EXPECT_EQ(f.map.SetAScan(1300.0f, Flat(400, 1)), Recorded::Nothing);
    f.map.StopScan();
    // After StopScan nothing is recorded.
    EXPECT_EQ(f.map.SetAScan(10.0f, Flat(400, 1)), Recorded::Nothing);
}

// On 2000 columns, position 380 leaves the view alone, and 381.5 moves it to start 200 and enables
// the left arrow. Going back to 210 returns it to 0. PageRight then scrolls by 100, and code 9 is
// refused.
TEST(FMapEngine, ViewFollowsTheScanBy200Columns) {
    MapFixture f({0, 2000, 20, false, 16});
    EXPECT_EQ(f.map.SetAScan(380.0f, Flat(16, 1)), Recorded::Columns);
    EXPECT_EQ(f.map.SetAScan(381.5f, Flat(16, 1)), Recorded::ColumnsAndView);
    EXPECT_EQ(f.map.View().ViewStart(), 200);
    EXPECT_TRUE(f.map.View().Buttons().leftEnabled);
    EXPECT_EQ(f.map.SetAScan(210.0f, Flat(16, 1)), Recorded::ColumnsAndView);
    EXPECT_EQ(f.map.View().ViewStart(), 0);
    EXPECT_TRUE(f.map.Scroll(static_cast<int>(ScrollCode::PageRight)));
    EXPECT_EQ(f.map.View().ViewStart(), 100);
    EXPECT_FALSE(f.map.Scroll(9));
}

TEST(FMapEngine, CurveFromTheHostMakesTheDacImage) {
    CurveAnswer answer;
    answer.curveMode = 3;
    answer.curve.fill(100);
    answer.curve[1] = 0;
    answer.curve[2] = -5;
    MapFixture rf({0, 1000, 20, true, 400}, [&] { return answer; });
    // In RF mode curve kind 3 becomes 9.
    EXPECT_EQ(rf.map.CurveMode(), 9);
    ASSERT_NE(rf.map.DacImage(), nullptr);
    // With a curve point of 100, amplitude 100 is 0 dB. Rows whose points are 0 and -5 take the
    // top level.
    std::vector<std::int16_t> s(400, 511 + 50);  // amplitude 100, on the curve
    rf.map.SetAScan(0.0f, s);
    EXPECT_EQ(Pixel(*rf.map.DacImage(), 0, 0), 127);  // 0 dB
    EXPECT_EQ(Pixel(*rf.map.DacImage(), 0, 1), 0);    // curve point 0: +14 dB
    EXPECT_EQ(Pixel(*rf.map.DacImage(), 0, 2), 0);    // below 0 counts as 0
    // A CurveAnswer of kind 0 makes no DAC canvas.
    FMapEngine none;
    ASSERT_TRUE(none.Initialize({0, 1000, 20, false, 400}, [] { return CurveAnswer{}; }));
    EXPECT_EQ(none.DacImage(), nullptr);
}

// A curve request the host's handler left unanswered (it released the control or ended
// its window) makes no map of its own.
TEST(FMapEngine, AnUnansweredCurveRequestMakesNoMap) {
    FMapEngine map;
    // The empty optional stops Initialize right after its Clear, so the map stays dropped.
    EXPECT_FALSE(map.Initialize({0, 1000, 20, false, 400}, [] { return std::optional<CurveAnswer>{}; }));
    EXPECT_FALSE(map.IsInitialized());
    EXPECT_EQ(map.DacImage(), nullptr);
}

TEST(FMapEngine, IndexRules) {
    struct Case {
        std::int32_t amplitude, curve;
        int amplitudeIndex, dacIndex;
    };
    // Amplitude 511 is 14.2 dB over 100 and clamps to index 0. 512 is past the amplitude limit,
    // and 1022 takes the top level. 25 gives 253 - 12.4 = 240.6, rounded to 241, and against curve
    // point 0 it takes +14 dB.
    for (const Case& c : {Case{0, 100, 253, 254}, Case{511, 100, 0, 0}, Case{512, 100, 0, 0}, Case{1022, 100, 0, 0},
                          Case{20, 100, 243, 254}, Case{25, 0, 241, 0}}) {
        SCOPED_TRACE(c.amplitude);
        EXPECT_EQ(MapAmplitudeIndex(c.amplitude), c.amplitudeIndex);
        EXPECT_EQ(MapDacIndex(c.amplitude, c.curve), c.dacIndex);
    }
}

TEST(FMapEngine, SavedMapLoadsWithItsColumns) {
    const auto dir = std::filesystem::temp_directory_path() / ("fmap-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // With one range point each column stores a single sample.
    MapFixture f({0, 1000, 20, false, 1});
    f.map.Common().comments = "one sample";
    // The first record at 10 fills columns 0..10 with 42.
    f.map.SetAScan(10.0f, Flat(1, 42));
    // The five-sample array is cut to one sample. Columns 11..500 get 7, columns 0..10 keep 42,
    // and column 600 stays empty.
    f.map.SetAScan(500.0f, Flat(5, 7));
    ASSERT_TRUE(f.map.Save(dir / "m.fmp", Mode08::No));
    auto loaded = LoadMapScanFile(dir / "m.fmp", Mode08::No);
    ASSERT_EQ(loaded.error, LoadError::None);
    EXPECT_EQ(loaded.scan->slots[3].Samples()[0], 42);
    EXPECT_EQ(loaded.scan->slots[499].Samples()[0], 7);
    EXPECT_FALSE(loaded.scan->slots[600].Present());
    EXPECT_EQ(loaded.scan->header.common.comments, "one sample");
    FMapEngine fresh;
    // An engine that was never initialised saves nothing.
    EXPECT_FALSE(fresh.Save(dir / "n.fmp", Mode08::No));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace controls::scanimage
