/*
 * Exercises the display rules end to end: each test changes settings through the display part's
 * accessors, which run the attached rules, then compares values, limits and the recording
 * control's log. The fixture attaches the control and clears its log before each test. It also
 * records every FFTChange flag and counts every ChangeOccured emission, so tests can check the
 * part's events as well as the pushed calls.
 */
#include "display/DisplayRules.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "platform/ui/MessageBox.h"

namespace display {
namespace {

// Builds the log text the recording control writes for one call, for comparison with Calls and
// Texts.
constexpr auto Logged = &testsupport::PolyvaDouble::Logged;

namespace id = polyva::id;

class DisplayRulesTest : public DisplayTest {
protected:
    DisplayRulesTest() {
        Create();
        Attach();
        // Connected after Attach, so only changes made by the test itself are recorded.
        dig.FFTChange.Connect([this](bool entered) { fft.push_back(entered); });
        dig.ChangeOccured.Connect([this] { ++changes; });
    }
    std::vector<bool> fft;
    int changes = 0;
};

TEST_F(DisplayRulesTest, RFThresholdsJumpOverTheBandAroundZero) {
    dig.Display()->SetValue(polyva::RF);
    EXPECT_FLOAT_EQ(dig.AThreshold()->MinValue(), -95);
    auto& a = *dig.AThreshold();
    a.SetValue(5);
    // Step index 0 makes each step 1, so a decrement from 5 lands on 4, inside the band.
    a.SetStepIndex(0);  // 1 % steps
    ascan->ClearLog();
    // 4 lies below the old 5, so the rule writes -5, and only that value reaches the control.
    a.Decrement();
    EXPECT_FLOAT_EQ(a.Value(), -5);
    EXPECT_EQ(Calls(id::GateAThreshold),
              (std::vector<std::string>{Logged(id::GateAThreshold, "put 0, -5")}));  // never -4
    // -4 lies above the old -5, so the threshold jumps to 5.
    a.Increment();
    EXPECT_FLOAT_EQ(a.Value(), 5);

    // Leaving RF makes a threshold below the zero line positive again.
    dig.BThreshold()->SetValue(-30);
    ascan->ClearLog();
    // Leaving RF turns B's -30 into 30 and raises both minimums back to 5.
    dig.Display()->SetValue(polyva::FullWave);
    EXPECT_FLOAT_EQ(dig.BThreshold()->Value(), 30);
    EXPECT_FLOAT_EQ(dig.BThreshold()->MinValue(), 5);
    EXPECT_FLOAT_EQ(dig.AThreshold()->MinValue(), 5);
    EXPECT_EQ(Calls(id::GateBThreshold), (std::vector<std::string>{Logged(id::GateBThreshold, "put 0, 30")}));
    // FullWave is pushed as 0.
    EXPECT_EQ(Calls(id::DisplayMode).back(), Logged(id::DisplayMode, "put 0, 0"));
}

TEST_F(DisplayRulesTest, RejectIsKeptAroundTheRFAndFFTDisplays) {
    dig.Reject()->SetValue(20);
    dig.Display()->SetValue(polyva::RF);
    // The 20 is saved, and reject shows 0 and is locked.
    EXPECT_FLOAT_EQ(dig.Reject()->Value(), 0);
    EXPECT_FALSE(dig.Reject()->Editable());
    dig.Display()->SetValue(polyva::Spectrum);
    EXPECT_FLOAT_EQ(dig.Reject()->Value(), 0);
    // Back in Full the saved 20 returns and reject is editable again.
    dig.Display()->SetValue(polyva::FullWave);
    EXPECT_FLOAT_EQ(dig.Reject()->Value(), 20);
    EXPECT_TRUE(dig.Reject()->Editable());
    // Reject is locked on the way from RF to FFT, so the second 0 is not pushed.
    EXPECT_EQ(Calls(id::Reject),
              (std::vector<std::string>{Logged(id::Reject, "put 0, 20"), Logged(id::Reject, "put 0, 0"),
                                        Logged(id::Reject, "put 0, 20")}));
    // Without a curve, FFT reports its start on entering and its end on leaving for Full.
    EXPECT_EQ(fft, (std::vector<bool>{true, false}));
    // The FFT display is pushed as 4, between RF's 3 and Full's 0.
    EXPECT_EQ(Calls(id::DisplayMode),
              (std::vector<std::string>{Logged(id::DisplayMode, "put 0, 3"), Logged(id::DisplayMode, "get 0"),
                                        Logged(id::DisplayMode, "get 0"), Logged(id::DisplayMode, "put 0, 4"),
                                        Logged(id::DisplayMode, "put 0, 0")}));
}

TEST_F(DisplayRulesTest, FFTIsSkippedBothWaysWhenItCannotBeShown) {
    struct Case {
        const char* name;
        int dacMode;
        bool fftPossible;
    };
    // A DAC curve mode or a control that cannot show FFT each refuse the FFT display.
    const Case cases[] = {{"DAC curve", 1, true}, {"no FFT for this range", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from Full before its curve mode is loaded.
        dig.Display()->SetValue(polyva::FullWave);
        LoadDacMode(c.dacMode);
        ascan->SetFFTPossible(c.fftPossible);
        dig.Display()->SetValue(polyva::RF);
        dig.AThreshold()->SetValue(-20);

        // The nested display rule sees FFT as its old value, but A's minimum of -95 still makes it
        // leave RF's thresholds, so -20 becomes 20.
        dig.Display()->Increment();  // RF -> FFT refused -> Full
        EXPECT_FLOAT_EQ(dig.Display()->Value(), polyva::FullWave);
        EXPECT_EQ(ascan->Get(id::DisplayMode, std::int16_t{0}).ToInt16(), polyva::FullWave);
        EXPECT_FLOAT_EQ(dig.AThreshold()->Value(), 20);  // no RF thresholds in Full
        EXPECT_FLOAT_EQ(dig.AThreshold()->MinValue(), 5);
        // Decrementing Full wraps to FFT; the old value is not RF, so the refused step lands on
        // RF.
        dig.Display()->Decrement();  // Full -> FFT refused -> RF
        EXPECT_FLOAT_EQ(dig.Display()->Value(), polyva::RF);
        EXPECT_EQ(std::count(fft.begin(), fft.end(), true), 0);  // the FFT display never began
        fft.clear();
    }
}

TEST_F(DisplayRulesTest, RFShowsTheBareDacCurveAndGivesTheBandBack) {
    LoadDacMode(1);
    // 4 selects Curve±6dB in the Show DAC list.
    dig.DacCurve()->SetValue(4);  // Curve±6dB
    dig.Display()->SetValue(polyva::RF);
    // RF shows the bare curve, 1.
    EXPECT_FLOAT_EQ(dig.DacCurve()->Value(), 1);
    dig.Display()->SetValue(polyva::PositiveHalfWave);
    // Leaving RF gives the saved band back.
    EXPECT_FLOAT_EQ(dig.DacCurve()->Value(), 4);
}

TEST_F(DisplayRulesTest, MeasuredValueWalkSkipsValuesWhoseGatesAreOff) {
    struct Case {
        const char* name;
        bool gateA;
        bool gateB;
        int dacMode;
        int from;
        int step;  // +1 up, -1 down
        int expected;
    };
    const Case cases[] = {
        {"gate B off, up from H(a): DAC curve against gate A", true, false, 1, 6, +1, 18},
        {"gate B off, up from H(a): no curve", true, false, 0, 6, +1, 0},
        {"gate A off, up from OFF", false, true, 0, 0, +1, 7},
        {"gate A off, down from T(B)", false, true, 0, 7, -1, 0},
        {"both on, down from OFF wraps to the gate B curve value, skipped", true, true, 0, 0, -1, 17},
        {"both on, DGS curve: down from OFF", true, true, 4, 0, -1, 19},
        {"both on, up from H(B) to the differences", true, true, 0, 12, +1, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both gates go on first so that setting the start value walks nowhere; switching a gate
        // off afterwards resets only the values that need it, and none of these start values does.
        dig.ASwitch()->SetValue(1);
        dig.BSwitch()->SetValue(1);
        dig.MeasValue()->SetValue(static_cast<float>(c.from));
        dig.ASwitch()->SetValue(c.gateA ? 1 : 0);
        dig.BSwitch()->SetValue(c.gateB ? 1 : 0);
        // Loaded after the switches, so the curve mode is in place when the step runs.
        LoadDacMode(c.dacMode);
        // Example, both gates on without a curve, down from 0: the step wraps to 19, the rule
        // sends it to 18 because the old value is 0, and stepping down from there ends at 17.
        c.step > 0 ? dig.MeasValue()->Increment() : dig.MeasValue()->Decrement();
        EXPECT_FLOAT_EQ(dig.MeasValue()->Value(), c.expected);
    }
}

TEST_F(DisplayRulesTest, GateSwitchedOffTakesItsMeasuredValuesAlong) {
    struct Case {
        int value;
        int afterGateAOff;
    };
    const Case cases[] = {{2, 0}, {13, 0}, {18, 0}, {7, 7}, {19, 19}};  // s(A), ΔT, ΔVC(A); T(B), ΔVC(B) stay
    // DAC mode 1 lets 18 and 19 be kept as start values.
    LoadDacMode(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        dig.ASwitch()->SetValue(1);
        dig.BSwitch()->SetValue(1);
        dig.MeasValue()->SetValue(static_cast<float>(c.value));
        // Turning A off resets 2, 13 and 18 to 0 and leaves gate B's 7 and 19.
        dig.ASwitch()->SetValue(0);
        EXPECT_FLOAT_EQ(dig.MeasValue()->Value(), c.afterGateAOff);
    }
    EXPECT_EQ(Calls(id::GateAVisible).back(), Logged(id::GateAVisible, "put 0, False"));

    // Without a control the switch rule does not run at all.
    dig.SetAScan(nullptr);
    dig.ASwitch()->SetValue(1);
    dig.MeasValue()->SetValue(2);
    dig.ASwitch()->SetValue(0);
    EXPECT_FLOAT_EQ(dig.MeasValue()->Value(), 2);
}

TEST_F(DisplayRulesTest, VelocitySetsTheRangeLimits) {
    struct Case {
        float velocity;
        float min;
        float max;
    };
    // 4000 gives 4000 / 8000 = 0.5 and 4000 × 3.5 = 14000; 3255 gives a maximum of 11392.5 and the
    // floor as its minimum; 6000 would allow 21000 and is cut to 20000.
    const Case cases[] = {{4000, 0.5f, 14000}, {1000, 0.5f, 3500}, {6000, 0.8f, 20000}, {3255, 0.5f, 11392.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        dig.USVelocityParam()->SetValue(c.velocity);
        EXPECT_FLOAT_EQ(dig.RangeParam()->MinValue(), c.min);
        EXPECT_FLOAT_EQ(dig.RangeParam()->MaxValue(), c.max);
    }
    // A limit moving past the range clamps it, and the clamped range is pushed.
    dig.RangeParam()->SetValue(5000);
    ascan->ClearLog();
    // The new maximum of 3500 clamps the range of 5000, and the range's rule pushes it before the
    // velocity is pushed.
    dig.USVelocityParam()->SetValue(1000);
    EXPECT_FLOAT_EQ(dig.RangeParam()->Value(), 3500);
    EXPECT_EQ(ascan->Texts(),
              (std::vector<std::string>{Logged(id::Range, "put 0, 3500"), Logged(id::USVelocity, "put 0, 1000")}));
}

TEST_F(DisplayRulesTest, FFTBandStaysATenthWide) {
    dig.HighFFT()->SetValue(5);
    // 5 - 0.1 = 4.9.
    EXPECT_FLOAT_EQ(dig.LowFFT()->MaxValue(), 4.9f);
    dig.LowFFT()->SetValue(2);
    // 2 + 0.1 = 2.1.
    EXPECT_FLOAT_EQ(dig.HighFFT()->MinValue(), 2.1f);
    // Each frequency is pushed once, since neither limit clamped the other value.
    EXPECT_EQ(Calls(id::HighFFT), (std::vector<std::string>{Logged(id::HighFFT, "put 0, 5")}));
    EXPECT_EQ(Calls(id::LowFFT), (std::vector<std::string>{Logged(id::LowFFT, "put 0, 2")}));
}

TEST_F(DisplayRulesTest, StraightBeamSwitchesTheCurvatureOff) {
    dig.m_curvedObject = true;
    dig.m_finiteThickness = true;
    // A nonzero angle leaves the curvature flags alone.
    dig.Angle()->SetValue(45);
    EXPECT_TRUE(dig.m_curvedObject);
    dig.Angle()->SetValue(0);
    EXPECT_FALSE(dig.m_curvedObject);
    EXPECT_FALSE(dig.m_finiteThickness);
    EXPECT_EQ(ascan->Texts(),
              (std::vector<std::string>{Logged(id::ProbeAngle, "put 0, 45"), Logged(id::ProbeAngle, "put 0, 0"),
                                        Logged(id::SetCurvature, "call 0, -1, -1")}));
}

TEST_F(DisplayRulesTest, TimebaseAndDisplayChangesAreAnnounced) {
    dig.RangeParam()->SetValue(200);
    dig.DisplayDelay()->SetValue(1);
    dig.ProbeDelay()->SetValue(1);  // pushed, not announced
    dig.MeasMode()->SetValue(1);
    // Range and display delay announce a change; probe delay and measuring mode only push.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ascan->Texts(),
              (std::vector<std::string>{Logged(id::Range, "put 0, 200"), Logged(id::DisplayDelay, "put 0, 1"),
                                        Logged(id::ProbeDelay, "put 0, 1"), Logged(id::MeasMode, "put 0, 1")}));
}

TEST_F(DisplayRulesTest, LockedSettingsExplainThemselvesOnlyWhileADGSCurveIsActive) {
    platform::ui::ScopedMessageBoxRecorder boxes;
    // Without an active DGS curve a refusal shows no box.
    dig.Display()->DisabledMessage.Emit();
    EXPECT_TRUE(boxes.Shown().empty());
    instrument::Module().DGSActive = true;
    dig.Display()->DisabledMessage.Emit();
    dig.USVelocityParam()->DisabledMessage.Emit();
    // Reject has no refusal connection, so only two boxes appear.
    dig.Reject()->DisabledMessage.Emit();  // no box for reject
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "Changing of this mode is impossible\rwhile DGS curve is active");
    EXPECT_EQ(boxes.Shown()[1].text, "Modification of this parameter is impossible\rwhile DGS curve is active");
}

}  // namespace
}  // namespace display
