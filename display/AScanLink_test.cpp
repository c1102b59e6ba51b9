/*
 * Tests of the display part's A-scan link, run through a fixture that creates the part (Create)
 * and hands it a recording control double (Attach). The double logs each put and call by member,
 * with the channel number first, so that each test can compare the log with the exact order of
 * traffic it expects. The tests cover the push order on attach and what happens with no control:
 * pushes are skipped and read-backs raise 91. They also cover the freeze states, the lengths of
 * the read-backs, menu pages, gate logic and SetEnabled.
 */
#include "display/AScanLink.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "instrument/WindowButton.h"
#include "platform/com/AutomationError.h"

namespace display {
namespace {

// Builds an expected log line from a member id and its call text, in the double's own format.
constexpr auto Logged = &testsupport::PolyvaDouble::Logged;

namespace id = polyva::id;

// TOFD mode is set before any control exists, so it must arrive last, after every setting. The
// leading 1 in each line is the channel set just below.
TEST_F(DisplayTest, AttachPushesEverySettingInOrderThenTheTOFDMode) {
    Create();
    dig.SetChannelID(1);
    dig.SetAScanTOFDMode(true);  // kept until a control comes
    dig.m_finiteThickness = true;
    S(DigSetting::Reject).SetValue(30);
    dig.SetAScan(ascan);
    EXPECT_EQ(ascan->Texts(), (std::vector<std::string>{Logged(id::USVelocity, "put 1, 3255"),
                                                        Logged(id::Range, "put 1, 100"),
                                                        Logged(id::DisplayDelay, "put 1, 0.15"),
                                                        Logged(id::HighFFT, "put 1, 10"),
                                                        Logged(id::LowFFT, "put 1, 0"),
                                                        Logged(id::DisplayMode, "put 1, 0"),
                                                        Logged(id::DACMode, "put 1, 0"),
                                                        Logged(id::SetCurveMileStones, "call 1, 0, 0, address"),
                                                        Logged(id::GateAVisible, "put 1, False"),
                                                        Logged(id::GateAThreshold, "put 1, 20"),
                                                        Logged(id::GateBVisible, "put 1, False"),
                                                        Logged(id::GateBThreshold, "put 1, 40"),
                                                        Logged(id::GateAStart, "put 1, 30"),
                                                        Logged(id::GateAWidth, "put 1, 40"),
                                                        Logged(id::GateBStart, "put 1, 50"),
                                                        Logged(id::GateBWidth, "put 1, 25"),
                                                        Logged(id::ProbeDelay, "put 1, 0"),
                                                        Logged(id::ProbeAngle, "put 1, 0"),
                                                        Logged(id::SetCurvature, "call 1, -1, 100"),
                                                        Logged(id::TOFDMode, "put 1, True")}));
    // The double has kept the TOFD state it was given for channel 1.
    EXPECT_TRUE(ascan->TOFD(1));
}

// Freeze state is still tracked here, while Refresh, gain change and the trace read each raise
// ObjectNotSet (91).
TEST_F(DisplayTest, WithoutAControlPushesAreSkippedAndReadBacksFail) {
    Create();
    dig.PushTimebase();
    dig.PushGates();
    dig.FreezeAScan();
    EXPECT_TRUE(dig.IsFreezed());
    std::vector<std::int16_t> trace;
    EXPECT_EQ(ErrorOf([&] { dig.RefreshAScan(); }), platform::err::ObjectNotSet);
    EXPECT_EQ(ErrorOf([&] { dig.SetGainChange(3); }), platform::err::ObjectNotSet);
    EXPECT_EQ(ErrorOf([&] { (void)dig.GetAScanTrace(trace); }), platform::err::ObjectNotSet);
    dig.SetAScan(nullptr);
    EXPECT_EQ(dig.AScan(), nullptr);
}

// Plain freeze and peak freeze exclude each other, and Unfreeze clears both.
TEST_F(DisplayTest, FreezeStatesFollowTheCallsWithOrWithoutAControl) {
    Create();
    Attach();
    dig.FreezeAScan();
    EXPECT_TRUE(dig.IsFreezed());
    dig.FreezePeakAScan();
    EXPECT_FALSE(dig.IsFreezed());
    EXPECT_TRUE(dig.IsFreezePeak());
    dig.UnfreezeAScan();
    EXPECT_FALSE(dig.IsFreezed());
    EXPECT_FALSE(dig.IsFreezePeak());
    EXPECT_EQ(ascan->Texts(),
              (std::vector<std::string>{Logged(id::Freeze, "call 0"), Logged(id::FreezePeak, "put 0, True"),
                                        Logged(id::UnFreeze, "call 0")}));

    // The control receives the gain relative to the frozen gain: 33.5 − 30 = 3.5.
    instrument::Module().FrozenGain = 30;
    ascan->ClearLog();
    dig.SetGainChange(33.5f);
    EXPECT_EQ(ascan->Texts(), (std::vector<std::string>{Logged(id::GainChange, "put 0, 3.5")}));
}

// The double holds 1600 samples of i % 1000, so sample 1599 reads 599.
TEST_F(DisplayTest, TraceAndSpectrumComeBackAtTheirLength) {
    Create();
    Attach();
    std::vector<std::int16_t> tofd(1600);
    for (std::size_t i = 0; i < tofd.size(); ++i) tofd[i] = static_cast<std::int16_t>(i % 1000);
    ascan->SetTrace(0, tofd);

    std::vector<std::int16_t> trace;
    EXPECT_EQ(dig.GetAScanTrace(trace), 400);
    EXPECT_EQ(trace.size(), 400u);
    dig.SetAScanTOFDMode(true);  // the whole TOFD trace gets room
    EXPECT_EQ(dig.GetAScanTrace(trace), 1600);
    ASSERT_EQ(trace.size(), 1600u);
    EXPECT_EQ(trace[1599], 599);

    // Display mode 4 gives no trace, yet the caller's vector still holds 400 entries.
    ascan->Put(id::DisplayMode, std::int16_t{0}, std::int16_t{4});  // FFT display: no trace
    EXPECT_EQ(dig.GetAScanTrace(trace), 0);
    EXPECT_EQ(trace.size(), 400u);

    // The count returned is the signal's length (120), and the signal vector is resized to it. The
    // spectrum keeps its 1024 entries, all copied.
    ascan->SetSpectrum(0, std::vector<std::int16_t>(1024, 9), std::vector<std::int16_t>(120, 4));
    std::vector<std::int16_t> spectrum(1024);
    std::vector<std::int16_t> signal;
    EXPECT_EQ(dig.GetFFTAnalyzer(spectrum, signal), 120);
    EXPECT_EQ(signal.size(), 120u);
    EXPECT_EQ(spectrum[1023], 9);

    // Only mark 1 is set on the double; the unset mark 0 reads back a frequency of −1.
    ascan->SetFFTMark(0, 1, 2.5f, 100, 50);
    std::array<FFTMark, 3> marks{};
    dig.GetFFTMarks(marks);
    EXPECT_EQ(marks[0].freq, -1.0f);
    EXPECT_EQ(marks[1].freq, 2.5f);
    EXPECT_EQ(marks[1].x, 100);
}

// Records each visibility change in order and ignores colours.
class FakeButton : public instrument::WindowButton {
public:
    void SetVisible(bool visible) override { shown.push_back(visible); }
    void SetBackColor(std::uint32_t) override {}
    std::vector<bool> shown;
};

// Without a control, a menu page is dropped: the page stays 0 and the range setting stays
// inactive.
TEST_F(DisplayTest, MenuPagesReachTheSettingsOnlyWithAControl) {
    Create();
    dig.RangeParam()->SetMenus({3});
    dig.SetMenuNo(3);  // no control: forgotten
    EXPECT_FALSE(dig.RangeParam()->Active());
    EXPECT_EQ(dig.MenuNo(), 0);

    Attach();
    auto button = std::make_shared<FakeButton>();
    // The page is taken and activates the range setting before the missing small window raises 91.
    EXPECT_EQ(ErrorOf([&] { dig.SetMenuNo(3); }), platform::err::ObjectNotSet);  // the small window has none
    EXPECT_TRUE(dig.RangeParam()->Active());

    instrument::Module().MeasToolButton = button;
    // Page 7 shows the measuring-tool button and page 2 hides it again.
    dig.SetMenuNo(7);
    dig.SetMenuNo(2);
    EXPECT_EQ(button->shown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(dig.RangeParam()->Active());
}

// SetupGate picks which gate the alarm settings show. Case 2 shows gate A, whose untouched alarm
// values are 0. In case 3, logic 0 turns the alarm off but leaves the logic at 1.
TEST_F(DisplayTest, GateLogicFollowsTheAlarmSettingsOfTheShownGate) {
    Create();
    struct Case {
        int setupGate;
        std::int16_t gate;
        std::int16_t logic;
        float alarmSwitch;
        float alarmLogic;
    };
    const Case cases[] = {
        {1, 1, 2, 1, 1},  // gate B shown: ON, Negative
        {0, 1, 2, 0, 0},  // gate A shown: only gate B's state changes
        {1, 1, 0, 0, 1},  // alarm off keeps the logic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setupGate * 10 + c.logic);
        dig.SetupGate()->SetValue(static_cast<float>(c.setupGate));
        dig.SetGateLogic(c.gate, c.logic);
        EXPECT_EQ(dig.GateLogic(c.gate), c.logic);
        EXPECT_EQ(dig.AlarmSwitch()->Value(), c.alarmSwitch);
        EXPECT_EQ(dig.AlarmLogic()->Value(), c.alarmLogic);
    }
    // Switching the alarm on while gate A is shown sets gate A's logic to 1. Gate indices outside
    // 0..1 raise SubscriptOutOfRange.
    dig.SetupGate()->SetValue(0);  // the alarm settings show gate A again
    EXPECT_EQ(dig.AlarmSwitch()->Value(), 0);
    dig.AlarmSwitch()->SetValue(1);
    EXPECT_EQ(dig.GateLogic(0), 1);
    EXPECT_EQ(ErrorOf([&] { (void)dig.GateLogic(2); }), platform::err::SubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { dig.SetGateLogic(-1, 1); }), platform::err::SubscriptOutOfRange);
}

// SetEnabled(false) also drops the disabled message of the alarm logic. The DAC mode and the
// transfer loss stay editable.
TEST_F(DisplayTest, SetEnabledLocksThePanelSettingsButNotTheCurveSettings) {
    Create();
    dig.SetEnabled(false);
    EXPECT_FALSE(dig.RangeParam()->Editable());
    EXPECT_FALSE(dig.AlarmLogic()->ShowDisabledMessage());
    EXPECT_TRUE(dig.DacMode()->Editable());
    EXPECT_TRUE(dig.TransferLoss()->Editable());
    dig.SetEnabled(true);
    EXPECT_TRUE(dig.RangeParam()->Editable());
}

}  // namespace
}  // namespace display
