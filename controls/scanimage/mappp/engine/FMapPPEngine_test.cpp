/*
 * Tests the engine on a map file written by the fixture. It checks that a load failing before the
 * header leaves the scan and its measures, while a good reload drops measures, snapshots and gain.
 * It also covers the ±6 dB gain bounds, the measure and snapshot lists staying in order through
 * deletes, the filter palette for the working image and for a snapshot picture, and the column
 * flip. Each test opens its scan through Open, which asserts that Load followed by Start leaves
 * the engine loaded.
 */
#include "controls/scanimage/mappp/engine/FMapPPEngine.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/mappp/engine/MapPostFixture.h"

namespace controls::scanimage {
namespace {

namespace fs = std::filesystem;

class FMapPPEngineTest : public ::testing::Test {
protected:
    // A 200 mm map recorded over its first 100 mm, the A-scan at x mm holding 520 + x.
    fs::path Record() { return files_.Record("map.fmp", 200, [](int x) { return static_cast<std::int16_t>(520 + x); }); }
    void Open() {
        // A failed ASSERT in a void helper returns only from Open; the test body goes on after it.
        ASSERT_EQ(engine_.Load(Record(), Mode08::No), LoadError::None);
        engine_.Start();
        ASSERT_TRUE(engine_.IsLoaded());
    }

    testing::MapFixtureFile files_;
    // dir_ binds to files_, which must be declared first so that it is constructed before the
    // reference is taken.
    const fs::path& dir_ = files_.Folder();
    FMapPPEngine engine_;
};

TEST_F(FMapPPEngineTest, AFileThatDoesNotReadLeavesTheLoadedScanAlone) {
    Open();
    ASSERT_TRUE(engine_.AddMeasure(MeasRecord{}));
    const auto before = engine_.Working().size();
    // A missing file fails before its header is read, so nothing of the loaded scan is dropped.
    EXPECT_EQ(engine_.Load(dir_ / "missing.fmp", Mode08::No), LoadError::Open);
    EXPECT_TRUE(engine_.IsLoaded());
    EXPECT_EQ(engine_.Working().size(), before);
    EXPECT_EQ(engine_.MeasureCount(), 1);
    // A good file starts over: no measures, no snapshots, no gain.
    ASSERT_TRUE(engine_.AddSnapshot(engine_.LiveState(0, -1)));
    ASSERT_TRUE(engine_.SetGain(2.0f));
    // This file's header reads, so the measure, snapshot and gain set above are dropped.
    ASSERT_EQ(engine_.Load(Record(), Mode08::No), LoadError::None);
    engine_.Start();
    EXPECT_EQ(engine_.MeasureCount(), 0);
    EXPECT_EQ(engine_.SnapCount(), 0);
    EXPECT_EQ(engine_.Gain(), 0.0f);
}

TEST_F(FMapPPEngineTest, GainOutsideSixDecibelsIsRefusedAndWithinScalesFromTheUntouchedColumns) {
    // Without Start nothing counts as loaded, so the gain is refused.
    EXPECT_FALSE(engine_.SetGain(1.0f));  // no scan yet
    Open();
    struct Case { float db; bool taken; };
    // -6.5 and 6.01 fall just outside the range, while 6.0 shows the bound is inclusive. The cases
    // end on 0.0 so that the loop below compares the columns at 0 dB.
    for (const Case& c : {Case{-6.5f, false}, Case{6.01f, false}, Case{6.0f, true}, Case{-3.0f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.db);
        const float before = engine_.Gain();
        EXPECT_EQ(engine_.SetGain(c.db), c.taken);
        EXPECT_EQ(engine_.Gain(), c.taken ? c.db : before);
    }
    // Back at 0 dB the working columns are the untouched ones again.
    for (std::size_t k = 0; k < engine_.Working().size(); ++k) {
        // Absent slots have no samples to compare.
        if (!engine_.Working()[k].Present()) continue;
        ASSERT_TRUE(std::ranges::equal(engine_.Working()[k].Samples(), engine_.Untouched()[k].Samples())) << k;
    }
}

TEST_F(FMapPPEngineTest, SnapshotsAndMeasuresKeepTheirOrderThroughDeletes) {
    Open();
    for (int i = 0; i < kMaxMeasures; ++i) {
        MeasRecord m;
        m.col1 = i;
        ASSERT_TRUE(engine_.AddMeasure(m));
    }
    // The list is full at kMaxMeasures, so one more is refused.
    EXPECT_FALSE(engine_.AddMeasure(MeasRecord{}));
    EXPECT_EQ(engine_.MeasureCount(), kMaxMeasures);
    EXPECT_EQ(engine_.Measure(kMaxMeasures - 1).col1, kMaxMeasures - 1);
    // Deleting index 0 shifts the rest, so the measure with col1 1 becomes first.
    engine_.DeleteMeasure(0);
    EXPECT_EQ(engine_.MeasureCount(), kMaxMeasures - 1);
    EXPECT_EQ(engine_.Measure(0).col1, 1);
    EXPECT_TRUE(engine_.ClearLast());
    EXPECT_EQ(engine_.MeasureCount(), kMaxMeasures - 2);
    EXPECT_TRUE(engine_.ClearAll());
    EXPECT_FALSE(engine_.ClearAll());
    EXPECT_FALSE(engine_.ClearLast());

    // Snapshot i+1 is tagged with firstColumn i, so shifts after a delete can be seen.
    for (int i = 0; i < FMapPPEngine::kMaxSnapshots; ++i) ASSERT_TRUE(engine_.AddSnapshot(engine_.LiveState(i, -1)));
    EXPECT_FALSE(engine_.AddSnapshot(engine_.LiveState(99, -1)));
    struct Case { int number; bool taken; };
    // 0 and 11 fall outside 1..10. Deleting number 1 leaves firstColumn 1..9 at numbers 1..9;
    // deleting number 9 then leaves firstColumn 1..8 at numbers 1..8.
    for (const Case& c : {Case{0, false}, Case{11, false}, Case{1, true}, Case{9, true}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(engine_.DeleteSnapshot(c.number), c.taken);
    }
    ASSERT_EQ(engine_.SnapCount(), 8);
    EXPECT_EQ(engine_.Snapshot(1).firstColumn, 1);
    EXPECT_EQ(engine_.Snapshot(8).firstColumn, 8);
}

TEST_F(FMapPPEngineTest, TheFilterWhitensFromItsLevelUpAndFlipMirrorsTheColumns) {
    Open();
    const auto white = platform::gfx::RgbEntry(255, 255, 255);
    // Level 200 whitens entries 200..254 and keeps 199 and 255 from the master.
    engine_.SetFilterLevel(200);
    EXPECT_EQ(engine_.WorkingPalette()[199], engine_.Master()[199]);
    EXPECT_EQ(engine_.WorkingPalette()[200], white);
    EXPECT_EQ(engine_.WorkingPalette()[254], white);
    EXPECT_EQ(engine_.WorkingPalette()[255], engine_.Master()[255]);
    MapSnapshot picture = engine_.LiveState(0, -1);
    picture.filterLevel = 100;
    // The picture uses its own level, 100, in its own palette.
    engine_.RenderPicture(picture);
    EXPECT_EQ(engine_.PicturePalette()[100], white);
    EXPECT_EQ(engine_.FilterLevel(), 200);  // the picture leaves the working state alone
    engine_.ResetFilter();
    EXPECT_EQ(engine_.WorkingPalette(), engine_.Master());

    const std::vector<AScanSlot> before = engine_.Untouched();
    // The flip mirrors the untouched columns into the working ones.
    engine_.FlipColumns();
    const std::size_t n = before.size();
    for (std::size_t k = 0; k < n; ++k) {
        ASSERT_EQ(engine_.Working()[k].Present(), before[n - 1 - k].Present()) << k;
        if (before[n - 1 - k].Present()) {
            ASSERT_TRUE(std::ranges::equal(engine_.Working()[k].Samples(), before[n - 1 - k].Samples())) << k;
        }
    }
    // After the flip, the untouched columns are the flipped set.
    EXPECT_TRUE(std::ranges::equal(engine_.Untouched()[0].Samples(), engine_.Working()[0].Samples()));
}

}  // namespace
}  // namespace controls::scanimage
