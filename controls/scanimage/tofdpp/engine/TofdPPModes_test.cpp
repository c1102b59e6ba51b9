/*
 * Tests the TOFD interaction modes against a scan where every column has one bright sample at 100.
 * A FakeHost records what the modes ask of it: the rectangle the pointer is held in, popup and
 * timer state, and the height and zero-line events. With the view at its first column and top row,
 * client x maps to column x − 15 and y to row y − 21, so (115, 321) is column 100, row 300. Each
 * test starts a mode, feeds it moves and clicks, then checks the engine's records and the host's
 * state.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"
#include "controls/scanimage/tofdpp/engine/TofdPPModes.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {
namespace {

using testing::RecordingEvents;
using testing::TofdFixtureFile;
using testing::TofdFixtureGeometry;

// Popup starts open, as if the caller had opened it before starting a mode; DestroyPopup is the
// only thing that clears it.
struct FakeHost : TofdPPModeHost {
    bool popup = true;
    bool timer = false;
    std::vector<std::int16_t> zeroLines;
    std::vector<std::vector<float>> heights;
    int finished = 0;
    int redraws = 0;
    platform::gfx::Rect confined{};
    bool PopupExists() const override { return popup; }
    void DestroyPopup() override { popup = false; }
    void ShowColumn(std::int32_t) override {}
    void MarkRows(std::int32_t, std::int32_t) override {}
    // `confined` is the tests' view of the pointer hold: Confine stores the rectangle and
    // FreeMouse empties it, so an empty Rect means the pointer was let go.
    void Confine(const platform::gfx::Rect& r, bool) override { confined = r; }
    void FreeMouse() override { confined = {}; }
    void PlaceCursor(int, int) override {}
    void StartTimer(int) override { timer = true; }
    void StopTimer() override { timer = false; }
    bool TimerRunning() const override { return timer; }
    void RedrawImage() override { ++redraws; }
    bool NewHeightMeas(float l, float t1, float h1, float t2, float h2) override {
        heights.push_back({l, t1, h1, t2, h2});
        return true;
    }
    bool MeasFinished() override {
        ++finished;
        return true;
    }
    bool NewZeroLine(std::int16_t r) override {
        zeroLines.push_back(r);
        return true;
    }
    // Answers every request with 3 dB, which lies inside the −6..6 dB range the control applies.
    bool GainChangeRequest(float& gain) override {
        gain = 3.0f;
        return true;
    }
};

class TofdPPModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only sample 100 of each column is set (to 900), which gives Load a valid scan with no
        // features of interest.
        path_ = files_.Write({}, [](int, std::span<std::uint16_t> s) {
            s[100] = 900;
            return true;
        });
        // Load returns 0 on success; the test stops here if the fixture file is rejected.
        ASSERT_EQ(engine_.Load(path_, Mode08::No), 0);
    }
    TofdFixtureFile files_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::filesystem::path path_;
    RecordingEvents events_;
    TofdPPEngine engine_{events_};
    FakeHost host_;
    TofdPPModes modes_{engine_, host_};
};

TEST_F(TofdPPModesTest, HeightCarriesDepthsAndIgnoresEqualRows) {
    modes_.StartHeight();
    EXPECT_EQ(host_.confined, kImageArea);
    (void)modes_.MouseMove(115, 50);
    (void)modes_.LeftUp(115, 50);           // column 100
    (void)modes_.MouseMove(115, 321);       // row 300
    ASSERT_FALSE(host_.heights.empty());
    const auto& h = host_.heights.back();
    // The first depth sent with the height event must be the engine's depth of row 300. The time
    // is StartTime + TimeSpan·300/399, a linear map over rows 0..399.
    EXPECT_FLOAT_EQ(h[2], static_cast<float>(engine_.DepthAtRow(300)));
    EXPECT_FLOAT_EQ(h[1], static_cast<float>(engine_.StartTime() + engine_.TimeSpan() * 300 / 399));
    // While only the first row is picked, the second time slot reads −1.
    EXPECT_EQ(h[3], -1.0f);
    (void)modes_.LeftUp(115, 321);
    (void)modes_.MouseMove(115, 321);
    (void)modes_.LeftUp(115, 321);  // the same row again: not recorded, the mode stays
    EXPECT_EQ(engine_.MeasCount(), 0);
    EXPECT_FALSE(events_.Fired("MeasCountChanged"));
    EXPECT_EQ(modes_.Mode(), TofdMode::Height);
    (void)modes_.MouseMove(115, 381);
    (void)modes_.LeftUp(115, 381);
    ASSERT_EQ(engine_.MeasCount(), 1);
    EXPECT_EQ(engine_.Measurements()[0].sample1, engine_.SampleOfRow(300));
    EXPECT_EQ(modes_.Mode(), TofdMode::Idle);
    // Ending the mode lets the pointer go (empty rect), destroys the popup and raises MeasFinished
    // once.
    EXPECT_EQ(host_.confined, (platform::gfx::Rect{}));
    EXPECT_FALSE(host_.popup);
    EXPECT_EQ(host_.finished, 1);
    EXPECT_TRUE(events_.Fired("MeasCountChanged"));
}

TEST_F(TofdPPModesTest, ArcMaskFollowsTheHyperbola) {
    const std::int32_t row = 350;
    modes_.DrawArcCursor(100, row, true);
    const auto& mask = modes_.CursorMask();
    // The tick at the anchor and, further right, the row of the reflector's echo.
    for (int y = row - 4; y <= row + 4; ++y) EXPECT_EQ(mask[static_cast<std::size_t>(y) * 400 + 100], 1) << y;
    const double d = engine_.DepthAtRow(row);
    const double q = 60.0 * 60.0 * 0.25 + d * d, k = engine_.Layout().viewLength / 399.0, s = 5920 * 0.0005;
    int checked = 0;
    // Recomputes the expected row every 7 columns right of the anchor and stops once the curve
    // leaves the 400-row image; at least four points must match.
    for (int i = 101; i < 399; i += 7) {
        const int r = platform::RoundHalfAway((std::sqrt((i - 100) * k * (i - 100) * k + q) / s + 1.0 - 2.0) * 399 /
                                              engine_.TimeSpan());
        if (r > 399) break;
        EXPECT_EQ(mask[static_cast<std::size_t>(r) * 400 + i], 1) << i;
        ++checked;
    }
    EXPECT_GT(checked, 3);
    EXPECT_EQ(modes_.ArcBox().left, 100);
    // A point far from the curve stays 0.
    EXPECT_EQ(mask[static_cast<std::size_t>(10) * 400 + 300], 0);
}

TEST_F(TofdPPModesTest, ZeroLinePickRefusesNegativeProbeDelays) {
    const std::int32_t before = engine_.LateralSample();
    modes_.StartZeroLine();
    // Confinement keeps the pointer above client y 371, which is row 350.
    EXPECT_EQ(host_.confined.bottom, 371);  // the lowest eighth cannot be picked
    (void)modes_.MouseMove(50, 30);
    (void)modes_.LeftUp(50, 30);
    (void)modes_.MouseMove(50, 25);
    (void)modes_.LeftUp(50, 25);  // row 4: the lateral wave would arrive before the pulse
    EXPECT_EQ(host_.zeroLines, (std::vector<std::int16_t>{2}));
    EXPECT_EQ(engine_.LateralSample(), before);
    EXPECT_EQ(modes_.Mode(), TofdMode::Idle);

    // The previous pick destroyed the popup, so it is reopened before the next mode starts.
    host_.popup = true;
    modes_.StartZeroLine();
    (void)modes_.LeftUp(50, 300);
    (void)modes_.LeftUp(50, 300);
    EXPECT_EQ(host_.zeroLines.back(), 0);
    // Two clicks at y 300 pick row 279 (300 − 21). The zero line reported is 0, and the lateral
    // sample moves to that row's sample.
    EXPECT_EQ(engine_.LateralSample(), engine_.SampleOfRow(279));
}

TEST_F(TofdPPModesTest, GainClickAppliesTheHostsGainAndRightClickCloses) {
    modes_.StartGain();
    (void)modes_.MouseMove(60, 100);
    (void)modes_.LeftUp(60, 100);
    // The host's 3 dB from GainChangeRequest is applied, and the gain click leaves the popup open.
    EXPECT_EQ(engine_.GainChange(), 3.0f);
    EXPECT_TRUE(host_.popup);
    modes_.StartRecovery();
    (void)modes_.MouseMove(70, 100);
    // x 70 maps to column 55 (70 − 15), which recovery stores as the popup column.
    EXPECT_EQ(modes_.PopupColumn(), 55);
    modes_.RightUp(70, 100);
    // Right-click ends recovery, clearing the popup column and destroying the popup.
    EXPECT_EQ(modes_.PopupColumn(), -1);
    EXPECT_FALSE(host_.popup);
}

TEST_F(TofdPPModesTest, DeletingTheFirstOfThreePointsRenumbersTheRest) {
    for (int c : {40, 80, 120}) ASSERT_TRUE(engine_.RecordHeight(c, 300, 350));
    // Deleting index 0 shifts the later records down, so the columns 80 and 120 now sit at 0 and
    // 1.
    EXPECT_TRUE(engine_.DeleteMeasurement(0));
    ASSERT_EQ(engine_.MeasCount(), 2);
    EXPECT_EQ(engine_.Measurements()[0].column, 80);
    EXPECT_EQ(engine_.Measurements()[1].column, 120);
}

}  // namespace
}  // namespace controls::scanimage
