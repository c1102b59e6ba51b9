/*
 * Drives frmAutoCal against a CalChannel test double with the module set to millimetres, recording
 * message boxes and what the result dialog showed. The tests cover the step states, readings with
 * and without an echo, Apply in both units, rejected calibrations and cancelling at each stage.
 */
#include "dialogs/frmAutoCal.h"

#include <gtest/gtest.h>

#include "dialogs/frmAutoCal2.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/ui/MessageBox.h"
#include "dialogs/DialogTestChannels.h"

namespace dialogs {
namespace {

using namespace dialogs::test;

using instrument::PRProperty;


struct AutoCalTest : testing::Test {
    void SetUp() override {
        // The module is global, so it is reset here and in TearDown to keep unit settings from
        // leaking between tests.
        instrument::Module() = {};
        instrument::Module().UnitText = "mm";
        instrument::Module().UnitFactor = 1;
    }
    void TearDown() override { instrument::Module() = {}; }

    std::shared_ptr<CalChannel> channel = std::make_shared<CalChannel>();
    platform::ui::ScopedMessageBoxRecorder boxes;
    // What the result dialog showed, and whether the test pressed Apply.
    std::string delayShown, velocityShown;
    bool apply = true;
    int resultsShown = 0;
    // Stands in for the modal result dialog: it records both texts, then presses Apply or Cancel
    // according to apply.
    frmAutoCal cal{[this](frmAutoCal2& r) {
        ++resultsShown;
        delayShown = r.DelayText();
        velocityShown = r.VelocityText();
        apply ? r.Apply() : r.Cancel();
    }};

    void Open() {
        cal.AttachVoxtra(channel);
        cal.IniFrmControl();
    }
    // Runs the three steps with these paths and echo times (as the control reports them).
    void Run(frmAutoCal& dialog, float sA, float sB, float tA, float tB) {
        dialog.Setting(frmAutoCal::PathA).SetValue(sA);
        // Tick adds the probe delay captured at IniFrmControl, so subtracting the channel's delay
        // here makes the time row show tA exactly.
        channel->measurement = tA - channel->probeDelay->Value();
        dialog.Tick();
        dialog.Next();
        dialog.Setting(frmAutoCal::PathB).SetValue(sB);
        channel->measurement = tB - channel->probeDelay->Value();
        dialog.Tick();
        dialog.Next();
        dialog.Autocal();
    }
    void Calibrate(float sA, float sB, float tA, float tB) { Run(cal, sA, sB, tA, tB); }
};

TEST_F(AutoCalTest, OpensOnTheGatesInFlankModeAndStepsThroughThreeStates) {
    Open();
    EXPECT_EQ(channel->measMode->Value(), 0);
    // 30, 60 and 40 are the CalChannel's gate starts and gain.
    EXPECT_EQ(cal.Setting(frmAutoCal::PathA).Value(), 30);
    EXPECT_EQ(cal.Setting(frmAutoCal::PathB).Value(), 60);
    EXPECT_EQ(cal.Setting(frmAutoCal::GainRow).Value(), 40);

    // One row per step, checked before each Next; the third Next leaves the dialog in step 2.
    struct Case { std::int16_t step; bool gain, pathA, pathB, next, back, autocal, timer; };
    const Case cases[] = {{0, true, true, false, true, false, false, true},
                          {1, true, false, true, true, true, false, true},
                          {2, false, false, false, false, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(cal.Step(), c.step);
        EXPECT_EQ(cal.ButtonEnabled(frmAutoCal::GainRow), c.gain);
        EXPECT_EQ(cal.ButtonEnabled(frmAutoCal::PathA), c.pathA);
        EXPECT_EQ(cal.ButtonEnabled(frmAutoCal::PathB), c.pathB);
        EXPECT_FALSE(cal.ButtonEnabled(frmAutoCal::TimeA));
        EXPECT_FALSE(cal.ButtonEnabled(frmAutoCal::TimeB));
        EXPECT_EQ(cal.NextEnabled(), c.next);
        EXPECT_EQ(cal.BackEnabled(), c.back);
        EXPECT_EQ(cal.AutocalEnabled(), c.autocal);
        EXPECT_EQ(cal.TimerOn(), c.timer);
        cal.Next();
    }
    EXPECT_EQ(cal.Step(), 2);  // Next in step 2 changes nothing
    cal.Back();
    cal.Back();
    cal.Back();
    EXPECT_EQ(cal.Step(), 0);
}

TEST_F(AutoCalTest, NoValidReadingShowsZeroAndHoldsNext) {
    Open();
    channel->measurement = 9.95f;
    cal.Tick();
    // The 9.95 reading plus the CalChannel's starting probe delay of 0.5.
    EXPECT_FLOAT_EQ(cal.Setting(frmAutoCal::TimeA).Value(), 10.45f);  // counted from the pulse
    EXPECT_TRUE(cal.NextEnabled());
    channel->measurementStatus = -1;
    cal.Tick();
    EXPECT_EQ(cal.Setting(frmAutoCal::TimeA).Value(), 0);
    EXPECT_FALSE(cal.NextEnabled());
}

TEST_F(AutoCalTest, ApplyWritesVelocityThenDelayAndRestoresGainAndMode) {
    struct Case { const char* unit; float factor; float sA, sB, tA, tB; const char* delay; const char* velocity; };
    // mm: delay (10.45·50 − 18.90·25) / 25 = 2 and velocity 25·2000 / 8.45 ≈ 5917. Inch: delay
    // (10.6·2 − 19.2) / 1 = 2 and velocity 2000 / 8.6 ≈ 232.56.
    const Case cases[] = {{"mm", 1, 25, 50, 10.45f, 18.90f, "2 \xC2\xB5s", "5917 m/s"},
                          {"in", 25.4f, 1, 2, 10.6f, 19.2f, "2 \xC2\xB5s", "232.56 in/ms"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Called by hand so each case starts from a fresh module before its unit is set.
        SetUp();
        channel = std::make_shared<CalChannel>();
        channel->velocity->SetDecimals(2);
        // In inches these limits come to about 11.8 to 787.4, so 232.56 passes.
        channel->velocity->SetMinValue(300 / c.factor);
        channel->velocity->SetMaxValue(20000 / c.factor);
        channel->velocity->SetValue(5920 / c.factor);
        channel->writes.clear();
        instrument::Module().UnitText = c.unit;
        instrument::Module().UnitFactor = c.factor;
        frmAutoCal local{[&](frmAutoCal2& r) {
            delayShown = r.DelayText();
            velocityShown = r.VelocityText();
            r.Apply();
        }};
        local.AttachVoxtra(channel);
        local.IniFrmControl();
        local.Setting(frmAutoCal::GainRow).SetValue(52);
        EXPECT_EQ(channel->gain->Value(), 52);  // written at once
        Run(local, c.sA, c.sB, c.tA, c.tB);
        EXPECT_EQ(delayShown, c.delay);
        EXPECT_EQ(velocityShown, c.velocity);
        EXPECT_EQ(channel->writes, (std::vector<std::string>{"USVelocity", "ProbeDelay"}));
        EXPECT_FLOAT_EQ(channel->probeDelay->Value(), 2);
        EXPECT_TRUE(local.Closed());
        EXPECT_EQ(channel->gain->Value(), 40);
        // 2 is the mode the channel had before AttachVoxtra switched it to 0.
        EXPECT_EQ(channel->measMode->Value(), 2);
    }
}

TEST_F(AutoCalTest, UnusableEchoesAskForARepeatAtStepZero) {
    struct Case { const char* name; float sA, sB, tA, tB; const char* title; };
    // Equal times give delay 10.45 and a flight time of 0, so velocity 0. Equal paths stop at the
    // zero divisor, and times 600 and 700 give a delay of 500. The last case repeats that with the
    // other title.
    const Case cases[] = {{"equal times", 25, 50, 10.45f, 10.45f, frmAutoCal::kDualTitle},
                          {"equal paths", 25, 25, 10.45f, 18.9f, frmAutoCal::kDualTitle},
                          {"delay beyond the limit", 25, 50, 600, 700, frmAutoCal::kDualTitle},
                          {"single-channel build", 25, 50, 600, 700, frmAutoCal::kSingleTitle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = boxes.Shown().size();
        channel = std::make_shared<CalChannel>();
        frmAutoCal local{[this](frmAutoCal2&) { ++resultsShown; }, c.title};
        local.AttachVoxtra(channel);
        local.IniFrmControl();
        Run(local, c.sA, c.sB, c.tA, c.tB);
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        const auto& box = boxes.Shown().back();
        EXPECT_EQ(box.text, "Wrong Values!\r\nPlease repeat with proper signals");
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.icon, platform::ui::MsgIcon::Exclamation);
        EXPECT_EQ(local.Step(), 0);
        EXPECT_FALSE(local.Closed());
        EXPECT_EQ(local.Setting(frmAutoCal::PathA).Value(), c.sA);  // the paths are kept
        // The runner never runs, so resultsShown stays 0.
        EXPECT_TRUE(channel->writes.empty());
    }
    EXPECT_EQ(resultsShown, 0);
}

TEST_F(AutoCalTest, CancelInAnyStepRestoresGainAndModeAndWritesNothing) {
    // In each of steps 0 to 2, Cancel returns the gain raised to 60 to its start of 40.
    for (int steps = 0; steps <= 2; ++steps) {
        SCOPED_TRACE(steps);
        channel = std::make_shared<CalChannel>();
        frmAutoCal local{[](frmAutoCal2&) {}};
        local.AttachVoxtra(channel);
        local.IniFrmControl();
        local.Setting(frmAutoCal::GainRow).SetValue(60);
        for (int i = 0; i < steps; ++i) local.Next();
        local.Cancel();
        EXPECT_EQ(channel->gain->Value(), 40);
        EXPECT_EQ(channel->measMode->Value(), 2);
        EXPECT_TRUE(channel->writes.empty());
    }
}

TEST_F(AutoCalTest, ResultCancelWritesNothingButClosesTheCalibration) {
    // The result is cancelled, yet the calibration still closes and restores the mode.
    apply = false;
    Open();
    Calibrate(25, 50, 10.45f, 18.90f);
    EXPECT_EQ(resultsShown, 1);
    EXPECT_TRUE(channel->writes.empty());
    EXPECT_TRUE(cal.Closed());
    EXPECT_EQ(channel->measMode->Value(), 2);
}

}  // namespace
}  // namespace dialogs
