/*
 * Tests the DAC curve rules of a channel's display part by driving the DigSetting properties
 * against the A-scan control of DisplayTestSupport, whose calls are logged. The fixture counts
 * warning beeps through the beep hook, gives the channel a gain property (0..120, at 30) and
 * attaches it. Each test then changes DacMode, DacPoints or DacCurve and checks three things: the
 * setting's value, the calls logged on the control, and the beep count. Record builds a curve as
 * an operator would, so most tests start from a known number of points with an empty log and no
 * beeps. Table-driven tests use SCOPED_TRACE so a failing case names itself.
 */
#include "display/DACCurve.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/DisplayBlock.h"
#include "display/DisplayTestSupport.h"
#include "platform/com/Array.h"
#include "instrument/PRModule.h"
#include "platform/ui/MessageBox.h"

namespace display {
namespace {

namespace id = polyva::id;
using platform::Variant;

// The numbers DacMode takes; each expected DACMode call text ends in the same number.
enum Mode { kNone = 0, kDac = 1, kTcg = 2, kUpdate = 3, kDgs = 4 };

class DACCurveTest : public DisplayTest {
protected:
    DACCurveTest() {
        // The hook it replaces is kept so the destructor can put it back and later tests do not
        // count into this fixture's member.
        previousBeep_ = instrument::SetWarningBeepHook([this] { ++beeps; });
        instrument::Module().DBMMButton = dbmmButton;
        // The gain is set before the channel takes it, so every recorded point reads gain 30.
        gain->SetMinValue(0);
        gain->SetMaxValue(120);
        gain->SetValue(30);
        Create();
        dig.SetGainProperty(gain);
        Attach();
    }
    ~DACCurveTest() override { instrument::SetWarningBeepHook(previousBeep_); }

    // Records `count` points through gate A, as the operator does in Update mode.
    void Record(int count) {
        // Points can be stepped only in Update mode with gate A on;
        // RefusedPointChangesSpringBackWithABeep shows both refusals.
        S(DigSetting::DacMode).SetValue(kUpdate);
        S(DigSetting::ASwitch).SetValue(1);
        for (int i = 0; i < count; ++i) {
            // Point i gets time 10(i+1) and amplitude 400-50i, so three points give times 10, 20,
            // 30 and amplitudes 400, 350, 300, which the later checks read back.
            ascan->SetGateAPeak(0, 10.0f * static_cast<float>(i + 1), static_cast<std::int16_t>(400 - 50 * i));
            S(DigSetting::DacPoints).Increment();
        }
        // Clearing the log and the beeps lets each test count only what follows the recording.
        ascan->ClearLog();
        beeps = 0;
    }

    std::shared_ptr<instrument::PRProperty> gain = std::make_shared<instrument::PRProperty>();
    std::shared_ptr<RecordingButton> dbmmButton = std::make_shared<RecordingButton>();
    int beeps = 0;

private:
    std::function<void()> previousBeep_;
};

TEST_F(DACCurveTest, CurveModesNeedingPointsAreSkippedWhileTooFewAreRecorded) {
    struct Case {
        const char* name;
        int from;
        int step;  // +1 up, -1 down, 0: put `to` directly
        int to;
        int expected;
    };
    const Case cases[] = {
        {"up from None with no points gives Update", kNone, +1, 0, kUpdate},
        {"DAC put from None with no points gives Update", kNone, 0, kDac, kUpdate},
        {"down from Update gives None", kUpdate, -1, 0, kNone},
        {"down from None wraps past DGS to Update", kNone, -1, 0, kUpdate},
        {"DGS is never taken by hand", kUpdate, 0, kDgs, kNone},
    };
    // Each case starts with SetValue(from), which may itself be redirected while no points exist,
    // and then makes its one change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& mode = S(DigSetting::DacMode);
        mode.SetValue(static_cast<float>(c.from));
        if (c.step > 0) mode.Increment();
        if (c.step < 0) mode.Decrement();
        if (c.step == 0) mode.SetValue(static_cast<float>(c.to));
        EXPECT_EQ(mode.Value(), c.expected);
        // Even a redirected change reaches the control, and the last DACMode call carries the
        // final mode.
        EXPECT_EQ(ascan->Calls(id::DACMode).back().Text(), "49 put 0, " + std::to_string(c.expected));
    }
}

TEST_F(DACCurveTest, StepsUpRecordGateAEchoesAndStepsDownDeleteThem) {
    Record(3);
    EXPECT_EQ(S(DigSetting::DacPoints).Value(), 3);
    EXPECT_FLOAT_EQ(dig.DacCurvePoints()[2].time, 30);
    EXPECT_EQ(dig.DacCurvePoints()[1].amplitude, 350);
    EXPECT_FLOAT_EQ(dig.DacCurvePoints()[0].gain, 30);

    // Two steps down from three points delete two points through DelDACPoint, one call each, and
    // leave a single point, which turns the curve off.
    S(DigSetting::DacPoints).Decrement();
    S(DigSetting::DacPoints).Decrement();
    EXPECT_EQ(ascan->Calls(id::DelDACPoint).size(), 2u);
    EXPECT_EQ(S(DigSetting::DacCurve).Value(), 0) << "one point left: Curve Off";
}

TEST_F(DACCurveTest, RefusedPointChangesSpringBackWithABeep) {
    struct Case {
        const char* name;
        bool gateA;
        int mode;
        float put;
    };
    // Each refusal leaves the three recorded points for the next case.
    const Case cases[] = {
        {"two steps at once", true, kUpdate, 5},
        {"gate A off: the control refuses", false, kUpdate, 4},
        {"outside Update", true, kDac, 2},
    };
    // Recorded once: each refused case must leave all three points for the next case.
    Record(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        S(DigSetting::ASwitch).SetValue(c.gateA ? 1 : 0);
        S(DigSetting::DacMode).SetValue(static_cast<float>(c.mode));
        beeps = 0;
        // From 3 points, putting 5 is two steps at once; putting 4 with gate A off, or 2 in DAC
        // mode, is refused for another reason.
        S(DigSetting::DacPoints).SetValue(c.put);
        EXPECT_EQ(S(DigSetting::DacPoints).Value(), 3);
        EXPECT_EQ(beeps, 1);
        // Curve(0, 0) is the control's copy of the curve, so a refusal must not reach the control
        // either.
        EXPECT_EQ(ascan->Curve(0, 0).size(), 3u);
        EXPECT_EQ(ascan->Calls(id::DelDACPoint).size(), 0u);
    }
}

TEST_F(DACCurveTest, CurveChoiceIsFreeOnlyInDacModeOutsideRF) {
    Record(2);
    S(DigSetting::DacMode).SetValue(kDac);
    auto& curve = S(DigSetting::DacCurve);
    // Entering DAC mode with two recorded points turns the curve on (1).
    EXPECT_EQ(curve.Value(), 1);

    curve.SetValue(3);  // Curve±4dB
    EXPECT_EQ(ascan->Calls(id::CurveMode).back().Text(), "50 put 0, 3");

    for (int mode : {kNone, kTcg, kUpdate}) {
        SCOPED_TRACE(mode);
        S(DigSetting::DacMode).SetValue(static_cast<float>(mode));
        const float before = curve.Value();
        beeps = 0;
        // The new value always differs from the current one, so a refusal that kept the value can
        // be told apart from a change.
        curve.SetValue(before == 5 ? 6 : 5);
        EXPECT_EQ(curve.Value(), before);
        EXPECT_EQ(beeps, 1);
    }
}

// "Curve Off" is refused only from "Curve On"; from a band it is kept without a beep
// and without reaching the control, and the next choice is a choice like any other.
TEST_F(DACCurveTest, CurveOffSpringsBackOnlyFromCurveOn) {
    struct Case {
        const char* name;
        int mode;
        int from;
        int expected;
        int beeps;
    };
    const Case cases[] = {
        {"DAC, from Curve On", kDac, 1, 1, 1},
        {"DAC, from Curve±2dB", kDac, 2, 0, 0},
        {"DAC, from Curve±14dB", kDac, 8, 0, 0},
        {"DGS, from Curve On", kDgs, 1, 1, 1},
        {"DGS, from Curve±2dB", kDgs, 2, 0, 0},
    };
    auto& curve = S(DigSetting::DacCurve);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode == kDgs) {
            // A DGS curve comes from a loaded parameter block, never from a hand-put DacMode.
            LoadDacMode(kDgs);
        } else {
            Record(2);
            S(DigSetting::DacMode).SetValue(kDac);
        }
        curve.SetValue(static_cast<float>(c.from));
        ASSERT_EQ(curve.Value(), c.from);
        // From here the log and the beeps count only Curve Off and the next choice.
        ascan->ClearLog();
        beeps = 0;

        curve.SetValue(0);
        EXPECT_EQ(curve.Value(), c.expected);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_TRUE(ascan->Calls(id::CurveMode).empty()) << "the control keeps the curve it draws";

        curve.SetValue(4);
        EXPECT_EQ(curve.Value(), 4);
        // The exact list of CurveMode calls shows that the kept Curve Off sent nothing and left no
        // flag that changes the next choice.
        EXPECT_EQ(Calls(id::CurveMode), std::vector<std::string>{"50 put 0, 4"}) << "no flag left behind";
        EXPECT_EQ(beeps, c.beeps);
    }
}

// A choice made on another rule's behalf that the list refuses (a damaged parameter
// file) leaves no flag behind: the operator's next change still meets the rule.
TEST_F(DACCurveTest, ARefusedInternalChoiceLeavesTheRuleInPlace) {
    struct Case {
        const char* name;
        std::function<void(DisplayBlock&)> damage;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"the file's curve choice 99", [](DisplayBlock& b) { b.dacCurve = 99; }, [] {}},
        {"the file's saved choice 99, taken back by DAC mode",
         [](DisplayBlock& b) {
             b.savedDacCurve = 99;
             b.dacMode = kUpdate;
         },
         [&] { S(DigSetting::DacMode).SetValue(kDac); }},
    };
    auto& curve = S(DigSetting::DacCurve);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record(2);
        S(DigSetting::DacMode).SetValue(kDac);
        // Capture, damage and apply stand in for loading a damaged parameter file.
        DisplayBlock block = dig.CaptureDisplayBlock();
        c.damage(block);
        dig.ApplyDisplayBlock(block);
        c.after();
        // The list refuses 99, so the curve stays on (1) before the operator's change is tried.
        ASSERT_EQ(curve.Value(), 1);
        beeps = 0;
        curve.SetValue(0);
        EXPECT_EQ(curve.Value(), 1) << "Curve Off springs back from Curve On";
        EXPECT_EQ(beeps, 1);
    }
}

TEST_F(DACCurveTest, DbmmCurveFillsTheListInsideTheControlCall) {
    // A nonzero dB/mm value from the control fills all 40 points inside that one call, with the
    // negated value as each point's gain.
    ascan->Put(id::DBMM, std::int16_t{0}, 0.05f);
    EXPECT_EQ(S(DigSetting::DacPoints).Value(), 40);
    for (const auto& p : dig.DacCurvePoints()) EXPECT_FLOAT_EQ(p.gain, -0.05f);
    EXPECT_EQ(dbmmButton->colour, 0x0000FF00u);
    EXPECT_EQ(beeps, 0);

    S(DigSetting::DacMode).SetValue(kUpdate);
    // A point change is refused while a dB/mm curve is on, even one step in Update mode.
    S(DigSetting::DacPoints).SetValue(39);  // no steps while a dB/mm curve is on
    EXPECT_EQ(S(DigSetting::DacPoints).Value(), 40);

    // A zero dB/mm value clears the list and resets the button colour.
    ascan->Put(id::DBMM, std::int16_t{0}, 0.0f);
    EXPECT_EQ(S(DigSetting::DacPoints).Value(), 0);
    EXPECT_EQ(dbmmButton->colour, 0x00C0C0C0u);
}

TEST_F(DACCurveTest, DbmmEventOfTheOtherChannelChangesNothing) {
    // The event names channel 0, so channel 1 ignores it: no points, no gain and the button
    // untouched.
    dig.SetChannelID(1);
    ascan->Put(id::DBMM, std::int16_t{0}, 0.05f);
    EXPECT_EQ(S(DigSetting::DacPoints).Value(), 0);
    EXPECT_FLOAT_EQ(dig.DacCurvePoints()[0].gain, 0);
    EXPECT_EQ(dbmmButton->colour, 0u);
}

TEST_F(DACCurveTest, DeletingFromADbmmCurveWritesTheGainIntoTheRemainingPoints) {
    ascan->Put(id::DBMM, std::int16_t{0}, 0.05f);
    gain->SetValue(42);
    // Deleting one of the 40 dB/mm points writes the current gain (42) into the 39 that remain,
    // both in the list and in the control's copy.
    ascan->Call(id::DelDACPoint, std::int16_t{0});
    for (int i = 0; i < 39; ++i) EXPECT_FLOAT_EQ(dig.DacCurvePoints()[static_cast<std::size_t>(i)].gain, 42) << i;
    ASSERT_EQ(ascan->Curve(0, 0).size(), 39u);
    EXPECT_FLOAT_EQ(ascan->Curve(0, 0)[0].gain, 42) << "the control took the answered gain";
    EXPECT_EQ(dbmmButton->colour, 0x00C0C0C0u);
}

TEST_F(DACCurveTest, CopiesTakeTheCallersCapacityAndOnlyAUsableCurve) {
    Record(3);
    std::vector<DACPoint> two(2);
    // Three recorded points, but the caller's vector holds two, so only two are copied.
    EXPECT_EQ(dig.Curve().CopyDacPoints(two), 2) << "never past the caller's records";
    EXPECT_FLOAT_EQ(two[1].time, 20);
    std::vector<DACPoint> many(40);
    EXPECT_EQ(dig.Curve().CopyDacPoints(many), 3);
    EXPECT_EQ(many[2].amplitude, 300);
    S(DigSetting::DacMode).SetValue(kTcg);
    // In TCG mode no curve is copied and the count is 0.
    EXPECT_EQ(dig.Curve().CopyDacPoints(many), 0) << "a TCG curve is not handed out";
}

TEST_F(DACCurveTest, DacArrayOnlyWhileACurveIsShown) {
    ascan->SetDacArray(0, std::vector<std::int16_t>(400, 77));
    platform::Array heights(platform::VarType::Int16, 400);
    Record(2);
    S(DigSetting::DacMode).SetValue(kTcg);
    // In TCG mode the call answers false and leaves the array as created.
    EXPECT_FALSE(dig.Curve().GetDacArray(heights));
    EXPECT_EQ(heights.Get(0).ToInt16(), 0);
    S(DigSetting::DacMode).SetValue(kDac);
    EXPECT_TRUE(dig.Curve().GetDacArray(heights));
    EXPECT_EQ(heights.Get(399).ToInt16(), 77);
}

TEST_F(DACCurveTest, DgsCurveBecomesTheDacCurve) {
    LoadDacMode(kDgs);  // two DGS points in use
    // The second DGS point is overwritten so the check can follow its values into the DAC list and
    // onto the control.
    dig.DgsCurvePoints()[1] = DACPoint{12.5f, 300, 0, 24};
    ascan->ClearLog();
    // The conversion must set DacMode even though the setting is locked.
    S(DigSetting::DacMode).SetEditable(false);  // as the DGS lock leaves it
    dig.Curve().ConvertDGSToDAC();
    EXPECT_EQ(S(DigSetting::DacMode).Value(), kDac);
    EXPECT_EQ(Calls(id::DACMode), std::vector<std::string>{"49 put 0, 1"}) << "the control follows the channel";
    EXPECT_FALSE(dig.DGSMode());
    EXPECT_FLOAT_EQ(dig.DacCurvePoints()[1].time, 12.5f);
    ASSERT_EQ(ascan->Curve(0, 0).size(), 2u);
    EXPECT_EQ(ascan->Curve(0, 0)[1].amplitude, 300);

    // Without an A-scan control the conversion throws only after the lists and the mode have
    // changed, and it still clears the program-change flag.
    dig.SetAScan(nullptr);
    LoadDacMode(kDgs);
    EXPECT_THROW(dig.Curve().ConvertDGSToDAC(), platform::AutomationError);
    EXPECT_EQ(S(DigSetting::DacMode).Value(), kDac) << "the lists and the mode changed before the error";
    EXPECT_FALSE(dig.Curve().m_programDacChange);
}

TEST_F(DACCurveTest, CurveSettingsLockedByADgsCurveExplainThemselves) {
    platform::ui::ScopedMessageBoxRecorder boxes;
    // Outside an active DGS curve the disabled message shows nothing.
    dig.DacMode()->DisabledMessage.Emit();
    EXPECT_TRUE(boxes.Shown().empty());
    instrument::Module().DGSActive = true;
    dig.DacMode()->DisabledMessage.Emit();
    dig.DacPoints()->DisabledMessage.Emit();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "Changing of this mode is impossible\rwhile DGS curve is active");
    EXPECT_EQ(boxes.Shown()[1].text, "Modification of this parameter is impossible\rwhile DGS curve is active");
}

}  // namespace
}  // namespace display
