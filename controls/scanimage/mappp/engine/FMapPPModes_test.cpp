/*
 * Drives FMapPPModes against a loaded map and a host stub that logs, in order, what the modes ask
 * of their control. Before each test the fixture records a 2000 mm map whose every A-scan sample
 * is 300 and starts the engine. Each test enters a mode, feeds client-pixel mouse events, and then
 * checks the logged calls, the stage, the stored measures and the mode left behind.
 */
#include "controls/scanimage/mappp/engine/FMapPPModes.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/mappp/engine/MapPostFixture.h"

namespace controls::scanimage {
namespace {

// Records what the modes ask of their control, in order.
struct RecordingHost : FMapPPModeHost {
    // Tests clear it just before the event they check, so each expected list holds only that
    // event's steps.
    std::vector<std::string> calls;
    bool popup = true;
    bool PopupOpen() const override { return popup; }
    // Stays 1 while popup is set, so the pop-up found when an end begins is the same one found
    // after its events.
    std::uint64_t PopupId() const override { return popup ? 1 : 0; }
    void ShowAScan(std::int32_t) override { calls.push_back("show"); }
    void ClosePopupAndLabel() override { calls.push_back("close"); }
    AfterEvent CloseRecovery() override { calls.push_back("close recovery"); return AfterEvent::GoOn; }
    void ConfineMouse(const platform::gfx::Rect&, bool centre) override { calls.push_back(centre ? "confine centred" : "confine"); }
    void FreeMouse() override { calls.push_back("free"); }
    void StartTimer() override { calls.push_back("timer on"); }
    void StopTimer() override { calls.push_back("timer off"); }
    // Redraws and relayouts are not logged, which keeps the expected lists to pointer, timer,
    // pop-up, dialog and event steps.
    void RedrawView() override {}
    void Relayout() override {}
    // Both the request and the dialog answer true, so the step that asked may always go on.
    bool GainRequest() override {
        calls.push_back("gain request");
        return true;
    }
    bool RoiDialog() override {
        calls.push_back("roi dialog");
        return true;
    }
    // Every event answers GoOn, so each member runs all of its remaining steps.
    AfterEvent NewAScanPos(float) override { calls.push_back("pos"); return AfterEvent::GoOn; }
    AfterEvent NewHeightMeas(float, float, float) override { calls.push_back("height"); return AfterEvent::GoOn; }
    AfterEvent NewLengthMeas(float, float) override { calls.push_back("length"); return AfterEvent::GoOn; }
    AfterEvent MeasFinished() override { calls.push_back("finished"); return AfterEvent::GoOn; }
    AfterEvent MeasCountChanged() override { calls.push_back("count"); return AfterEvent::GoOn; }
    bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class FMapPPModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 2000 mm: wider than the view, so the length measure can scroll.
        ASSERT_EQ(engine_.Load(files_.Record("map.fmp", 2000, [](int) { return std::int16_t{300}; }), Mode08::No), LoadError::None);
        engine_.Start();
    }
    testing::MapFixtureFile files_;
    FMapPPEngine engine_;
    RecordingHost host_;
    FMapPPModes modes_{engine_, host_};
};

TEST_F(FMapPPModesTest, AHeightMeasureTakesItsColumnAndTwoRowsThenEndsIdle) {
    modes_.Enter(MapMode::Height);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"confine centred"});
    // The expected cells are client pixels less the view origin of 15 and 21 at view start 0: x
    // 115 is column 100, y 100 is row 79, and y 160 is row 139.
    modes_.MouseMove(115, 100);  // column 100
    modes_.LeftUp(115, 100);
    modes_.MouseMove(115, 100);  // first row 79
    modes_.LeftUp(115, 100);
    EXPECT_EQ(modes_.Stage(), 2);
    modes_.LeftUp(115, 100);     // both rows alike: nothing yet
    EXPECT_EQ(engine_.MeasureCount(), 0);
    modes_.MouseMove(115, 160);  // second row 139
    host_.calls.clear();
    modes_.LeftUp(115, 160);
    ASSERT_EQ(engine_.MeasureCount(), 1);
    // A height record's kind holds its measured column.
    EXPECT_EQ(engine_.Measure(0).kind, 100);
    EXPECT_EQ(engine_.Measure(0).row1, 79);
    EXPECT_EQ(engine_.Measure(0).row2, 139);
    EXPECT_EQ(modes_.Mode(), MapMode::Idle);
    // Ending the mode puts the height column back to its unset value of -1.
    EXPECT_EQ(modes_.HeightColumn(), -1);
    // The mode ends, the pointer free, before the events; the pop-up closes after them.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"free", "finished", "count", "close"}));
}

TEST_F(FMapPPModesTest, EachModeEndsAsItShouldOnTheRightButtonOrTheClick) {
    // Every mode ends, the pointer free, before the event that ends the right click or the
    // click; a height's pop-up closes after its MeasFinished.
    struct Case { MapMode mode; bool right; std::vector<std::string> calls; };
    // One modes_ object serves every case, so each case starts from the Idle that the previous one
    // left. No case stores a measure, so no count event appears.
    for (const Case& c : {Case{MapMode::Recovery, true, {"free", "close recovery"}},
                          Case{MapMode::Height, true, {"free", "finished", "close"}},
                          Case{MapMode::Length, true, {"free", "finished"}},
                          Case{MapMode::Recovery, false, {"free"}},
                          Case{MapMode::Gain, false, {"free", "gain request"}},
                          Case{MapMode::Roi, false, {"free", "roi dialog"}}}) {
        // Tags failures with the mode times ten plus the right flag: Height on the right button is
        // 11, and Roi on the click is 40.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.right);
        modes_.Enter(c.mode);
        // Drops the centred confinement that Enter logs.
        host_.calls.clear();
        if (c.right) {
            modes_.RightUp();
        } else {
            modes_.LeftUp(100, 100);
        }
        EXPECT_EQ(host_.calls, c.calls);
        EXPECT_EQ(modes_.Mode(), MapMode::Idle);
    }
}

TEST_F(FMapPPModesTest, TheLengthMeasureScrollsAtTheRightEdgeAndStopsWhenBackInside) {
    modes_.Enter(MapMode::Length);
    modes_.LeftUp(100, 100);  // the row
    modes_.LeftUp(100, 100);  // the first end
    ASSERT_EQ(modes_.Stage(), 2);
    // x 420 is column 405 at view start 0, beyond the last shown column 399. The second end stops
    // at 399, and auto-scroll starts forward with a step of 5.
    modes_.MouseMove(420, 100);
    EXPECT_TRUE(modes_.AutoScrolling());
    EXPECT_EQ(modes_.AutoScrollStep(), 5);
    EXPECT_EQ(modes_.LengthColumn2(), 399);
    // The view moves by 5 columns, and FollowScroll shifts the second end by the same amount (399
    // + 5 = 404), confines the pointer again without centring and raises NewLengthMeas.
    ASSERT_TRUE(engine_.View().MoveTo(5));
    host_.calls.clear();
    EXPECT_TRUE(modes_.FollowScroll(5));
    EXPECT_EQ(modes_.LengthColumn2(), 404);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"confine", "length"}));
    // Back inside the view, auto-scroll stops and the timer is switched off.
    modes_.MouseMove(200, 100);
    EXPECT_FALSE(modes_.AutoScrolling());
    EXPECT_TRUE(host_.Saw("timer off"));
}

}  // namespace
}  // namespace controls::scanimage
