/*
 * Unit tests of the Kovra channel: how Initialize takes its key and port bases, how members refuse
 * to work without parts, which part each setting and value reaches, what control-dependent members
 * answer with and without a control, and how freeze, peak hold, menu pages, the FFT panel,
 * notifications, language and a policy-supplied control binding behave. KovraTest empties the
 * shared Module around each test, since channels write to it when they are made and when they end.
 * Start must come before Attach, because before Initialize a channel has no parts and AScan raises
 * 91. Live chains both with the freeze button, gain and display.
 */
#include "engine/Kovra.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "display/KovraDig.h"
#include "controls/menu/LadrinIds.h"
#include "engine/WindowMembers.h"
#include "instrument/KovraPul.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "testsupport/RegisterTrace.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/WaitCursor.h"
#include "testsupport/InChild.h"
#include "testsupport/ObjectDouble.h"
#include "testsupport/PolyvaDouble.h"

namespace engine {
namespace {

namespace id = polyva::id;
using display::RecordingButton;
using instrument::VOXTRA;
using instrument::Module;
using platform::Array;
using platform::AutomationError;
using platform::Variant;
using platform::VarType;
using testsupport::ObjectDouble;

// The display setting values these tests put: 0 for the full wave, 3 for RF and 4 for FFT.
enum Display { kFull = 0, kRF = 3, kFFT = 4 };

// Only AutomationError is caught; any other exception still ends the test. A call that returns
// normally gives 0, which is why tests expect 0 for an accepted base.
int ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AutomationError& e) {
        return static_cast<int>(e.Number());
    }
    return 0;
}

// Records each code together with whether a wait cursor was showing when it came, so a test can
// prove the notification ran under the cursor.
struct RecordingSink : instrument::PRNotifySink {
    void Notify(std::int16_t code) override {
        codes.push_back(code);
        underWaitCursor.push_back(platform::ui::WaitCursor::Showing() > 0);
    }
    std::vector<std::int16_t> codes;
    std::vector<bool> underWaitCursor;
};

class KovraTest : public testing::Test {
protected:
    // Module is emptied before the channel is made, and the buttons are installed after it,
    // because making a Kovra clears Module().MeasToolButton. dbmmButton is a member so tests can
    // read its visibility.
    KovraTest() {
        Module() = {};
        display::UseUnits(display::Units::Millimetres);
        ch = std::make_unique<Kovra>();
        // The window's buttons, which the parts show and hide by page.
        Module().MeasToolButton = std::make_shared<RecordingButton>();
        Module().FiringLevelButton = std::make_shared<RecordingButton>();
        Module().DBMMButton = dbmmButton;
    }
    // The channel goes before Module is emptied, because ending a channel itself writes to Module,
    // emptying ModelTag.
    ~KovraTest() override {
        ch.reset();
        Module() = {};
    }

    // A missing key and missing bases give the default key "Kovra" and the bases 800 and 576.
    // ChannelID comes after Initialize because before it the channel has no parts and raises 91.
    void Start(std::int16_t channel = 0) {
        ch->Initialize(Variant::Missing(), Variant::Missing(), Variant::Missing());
        ch->ChannelID(channel);
    }
    // Clears the control's log after attaching, so later checks see only the calls that the test's
    // own steps cause.
    void Attach() {
        ch->AScan(ascan);
        ascan->ClearLog();
    }
    // Start, the control, the freeze button, at `gain` dB in display `display`.
    void Live(float gain, int display) {
        Start();
        Attach();
        ch->FreezeButton(freezeButton);
        ch->Gain()->SetValue(gain);
        ch->Display()->SetValue(static_cast<float>(display));
        ascan->ClearLog();
    }
    std::string Caption() const { return freezeButton->Prop("Caption").ToText(); }
    // Min and max of the gain setting: 0..120 when live, and a band around the frozen gain when
    // frozen.
    std::pair<float, float> GainLimits() const { return {ch->Gain()->MinValue(), ch->Gain()->MaxValue()}; }

    // Built with the two default bases, 800 and 576, that Start's missing arguments leave on the
    // channel.
    testsupport::RegisterTrace trace{800, 576};
    std::unique_ptr<Kovra> ch;
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
    std::shared_ptr<ObjectDouble> freezeButton = ObjectDouble::Button();
    std::shared_ptr<RecordingButton> dbmmButton = std::make_shared<RecordingButton>();
};

// --- Life cycle and wiring.

TEST_F(KovraTest, InitializeTakesTheGivenKeyAndBasesAndKeepsTheDefaultsOtherwise) {
    struct Case {
        const char* name;
        Variant key, pulser, adc;
        std::string expectedKey;
        std::int16_t expectedPulser, expectedAdc;
    };
    // Bases that are not whole are rounded halves to even: 768.5 becomes 768, not 769.
    const Case cases[] = {
        {"nothing given", Variant::Missing(), Variant::Missing(), Variant::Missing(), "Kovra", 800, 576},
        {"only a key", Variant("KelvarkTesvinChannel1"), Variant::Missing(), Variant::Missing(),
         "KelvarkTesvinChannel1", 800, 576},
        {"all three, bases rounded halves to even", Variant("K2"), Variant(768.5), Variant(std::int16_t{592}), "K2",
         768, 592},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kovra channel;
        channel.Initialize(c.key, c.pulser, c.adc);
        EXPECT_EQ(channel.RegKeyName(), c.expectedKey);
        EXPECT_EQ(channel.VoxtraBase(), c.expectedPulser);
        EXPECT_EQ(channel.ADBase(), c.expectedAdc);
        // In every case the receiver's gain setting and the one the display part holds are the
        // same object.
        EXPECT_EQ(channel.Gain(), channel.Digital()->GainProperty()) << "the display part knows the receiver gain";
    }
}

// A bad base raises and keeps what the steps before it took: the new key, and the
// pulser base when only the ADC base is bad; the parts stay as they were.
TEST_F(KovraTest, BadBaseRaisesAndKeepsWhatCameBeforeIt) {
    struct Case {
        const char* name;
        bool initialisedBefore;
        Variant pulser, adc;
        int error;
        std::int16_t expectedPulser, expectedAdc;
    };
    // Error 6 for a pulser base beyond the 16-bit range, and 13 for an ADC base given as text. In
    // the second case the good pulser base 900 is kept while the ADC base stays 576.
    const Case cases[] = {
        {"pulser base out of range", false, Variant(40000.0), Variant(std::int16_t{600}), 6, 800, 576},
        {"ADC base no number", false, Variant(std::int16_t{900}), Variant("port"), 13, 900, 576},
        {"pulser base out of range on a set-up channel", true, Variant(-40000.0), Variant::Missing(), 6, 800, 576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kovra channel;
        // The third case sets up the channel with OldKey first. It shows that a failing Initialize
        // on a set-up channel still replaces the key while the bases stay as they were.
        if (c.initialisedBefore) channel.Initialize(Variant("OldKey"), Variant::Missing(), Variant::Missing());
        // Recorded before the failing call, so the check below can show that the parts were
        // neither replaced nor dropped.
        const display::KovraDig* partsBefore = channel.Digital();
        EXPECT_EQ(ErrorOf([&] { channel.Initialize(Variant("NewKey"), c.pulser, c.adc); }), c.error);
        EXPECT_EQ(channel.RegKeyName(), "NewKey");
        EXPECT_EQ(channel.VoxtraBase(), c.expectedPulser);
        EXPECT_EQ(channel.ADBase(), c.expectedAdc);
        EXPECT_EQ(channel.Digital(), partsBefore);
    }
}

// The receiver's highest port is base + 18: a base of 32750 puts it past 32767.
TEST_F(KovraTest, ABaseWhosePortsLeaveSixteenBitsRaises6) {
    Kovra channel;
    EXPECT_EQ(ErrorOf([&] { channel.Initialize(Variant("K"), Variant(std::int16_t{32750}), Variant::Missing()); }),
              platform::err::Overflow);
    Kovra highest;
    // 32767 − 18 = 32749 is the highest base whose receiver ports all fit, so it must raise
    // nothing.
    EXPECT_EQ(ErrorOf([&] { highest.Initialize(Variant("K"), Variant(std::int16_t{32767 - 18}), Variant::Missing()); }),
              0);
}

// Before its Initialize, and after one that failed at its parts' ports, the channel has
// no parts: each member that needs one raises 91 and none reaches a setting never made.
// Each state runs in a child process; a crash names the member under way.
TEST_F(KovraTest, MembersThatReachAPartRaise91WithoutParts) {
    // Sized 47, the length GetPRParArray fills in ParameterArrayPacksTheSettingsAndKeepsTheGaps.
    Array values(VarType::Single, 47);
    const std::pair<const char*, std::function<void()>> members[] = {
        {"Gain", [&] { (void)ch->Gain(); }},
        {"PRF", [&] { (void)ch->PRF(); }},
        {"DacMode", [&] { (void)ch->DacMode(); }},
        {"ChannelID let", [&] { ch->ChannelID(1); }},
        {"IsFreezed", [&] { (void)ch->IsFreezed(); }},
        {"Fire", [&] { ch->Fire(true); }},
        {"GetPRParArray", [&] { ch->GetPRParArray(values); }},
        {"AScan", [&] { ch->AScan(ascan); }},
        {"BigScreen with a window", [&] { ch->BigScreen(ObjectDouble::Window(ObjectDouble::Button())); }},
        {"MenuNo let", [&] { ch->MenuNo(2); }},
        {"ChangeDGS2DAC", [&] { ch->ChangeDGS2DAC(); }},
        {"DGSMode let", [&] { ch->DGSMode(true); }},
        {"Enabled let", [&] { ch->Enabled(false); }},
    };
    // Each name goes to stderr before its call, so a crash in the child leaves the last name
    // printed. Any member that returns, or raises something other than 91, is listed with its
    // number, 0 meaning it returned.
    auto faults = [&] {
        std::string found;
        for (const auto& [name, call] : members) {
            std::fprintf(stderr, "%s\n", name);
            if (const int error = ErrorOf(call); error != 91)
                found += std::string(name) + ": error " + std::to_string(error) + "\n";
        }
        return found;
    };
    struct State {
        const char* name;
        std::optional<std::pair<std::int16_t, std::int16_t>> failedBases;
    };
    // 32756 + 18 = 32774 puts the receiver's ports past 32767. An ADC base of 32767 puts the ADC
    // ports above it past 32767 too.
    const State states[] = {
        {"before Initialize", std::nullopt},
        {"the receiver's ports past 32767", std::pair<std::int16_t, std::int16_t>{32756, 576}},
        {"the pulser's ADC ports past 32767", std::pair<std::int16_t, std::int16_t>{800, 32767}},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        ch = std::make_unique<Kovra>();
        // Only the failed states run Initialize, and the key still becomes "K" even though
        // Initialize raised.
        if (const auto bases = state.failedBases) {
            EXPECT_EQ(ErrorOf([&] { ch->Initialize(Variant("K"), Variant(bases->first), Variant(bases->second)); }),
                      platform::err::Overflow);
            EXPECT_EQ(ch->RegKeyName(), "K");
        }
        EXPECT_IN_CHILD(faults());
    }
}

// Module is set to values an earlier channel could have left, and then a second channel is made
// while the fixture's channel still lives.
TEST_F(KovraTest, EachCreationResetsTheSharedFlagsAndEachEndEmptiesTheModelTag) {
    Module().GainFrozen = true;
    Module().GainChanging = true;
    Module().PRFGuard = true;
    Module().LanguageChanged = true;
    Module().ModelTag = "other";
    Module().MeasToolButton = std::make_shared<RecordingButton>();
    auto second = std::make_unique<Kovra>();
    EXPECT_EQ(Module().MeasToolButton, nullptr) << "the window registers it again";
    EXPECT_FALSE(Module().GainFrozen);
    EXPECT_FALSE(Module().GainChanging);
    EXPECT_FALSE(Module().PRFGuard);
    EXPECT_FALSE(Module().LanguageChanged);
    EXPECT_EQ(Module().ModelTag, "Tesvin");
    EXPECT_TRUE(Module().NoHelp);
    // Ending the second channel empties ModelTag even though the fixture's channel still exists.
    second.reset();
    EXPECT_EQ(Module().ModelTag, "");
}

TEST_F(KovraTest, BigScreenHoldsOneWindowAtATime) {
    Start();
    EXPECT_EQ(ch->Caption(), "");
    ch->Caption("ignored");  // no window: nothing happens
    auto dgs = ObjectDouble::Button();
    auto first = ObjectDouble::Window(dgs);
    auto second = ObjectDouble::Window(ObjectDouble::Button());
    // A Button is not a window and is refused with 13, as is the picture box below; neither
    // displaces a held window.
    EXPECT_EQ(ErrorOf([&] { ch->BigScreen(ObjectDouble::Button()); }), 13) << "no window";
    EXPECT_EQ(ch->BigScreen(), nullptr);
    ch->BigScreen(first);
    EXPECT_EQ(ErrorOf([&] { ch->BigScreen(ObjectDouble::PictureBox()); }), 13);
    // A second window while the first is held is ignored without an error; the first stays held.
    ch->BigScreen(second);
    EXPECT_EQ(ch->BigScreen(), first);
    ch->Caption("Channel 1");
    EXPECT_EQ(first->Prop("Caption").ToText(), "Channel 1");
    EXPECT_EQ(ch->Caption(), "Channel 1");
    ch->BigScreen(nullptr);
    EXPECT_EQ(ch->BigScreen(), nullptr);
    // A use_count of 2 leaves room only for the test's dgs and the window's own hold on it.
    EXPECT_EQ(dgs.use_count(), 2) << "the DGS button is released with the window";
}

TEST_F(KovraTest, AScanRefusesAControlOfAnotherKind) {
    Start();
    EXPECT_EQ(ErrorOf([&] { ch->AScan(ObjectDouble::Button()); }), 13);
    ch->AScan(ascan);
    // The one attached control is shared by the display part and the pulser part.
    EXPECT_EQ(ch->Digital()->AScan(), ascan);
    EXPECT_EQ(ch->Pulser()->AScan(), ascan);
    ch->AScan(nullptr);
    // Detaching leaves Averaging at the fixed 0 that a channel without a control gives.
    EXPECT_EQ(ch->Averaging(), 0);
}

TEST_F(KovraTest, EnabledLocksThePartsAndReappliesThePageThroughTheMenu) {
    Start();
    auto menu = ObjectDouble::Menu();
    ch->MyMenu(menu);
    Attach();
    // Page 4 is set while the channel is enabled. After disabling, page 5 moves only the menu
    // selector, and enabling pushes page 4 back to the selector.
    ch->MenuNo(4);
    ch->Enabled(false);
    EXPECT_FALSE(ch->Enabled());
    EXPECT_FALSE(ch->Gain()->Editable());
    EXPECT_FALSE(ch->Range()->Editable());
    ch->MenuNo(5);  // a disabled channel: the selector moves, the page stays
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 5);
    EXPECT_EQ(ch->MenuNo(), 4);
    ch->Enabled(true);
    EXPECT_TRUE(ch->Enabled());
    EXPECT_TRUE(ch->Gain()->Editable());
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 4);
    EXPECT_EQ(ch->MenuNo(), 4);
}

TEST_F(KovraTest, NameTablesOfTheSetupList) {
    EXPECT_EQ(Kovra::DampingNames().size(), 63u);
    EXPECT_EQ(Kovra::DampingNames()[62], "25 W");
    EXPECT_EQ(Kovra::DampingNames()[1], "");
    EXPECT_EQ(Kovra::TuningNames()[0], "OFF");
    EXPECT_EQ(Kovra::TuningNames()[16], "78 \u00B5H");
    EXPECT_EQ(Kovra::TuningNames()[31], "2 \u00B5H");
    EXPECT_EQ(Kovra::PulseWidthNames()[0], "600 nS");
    EXPECT_EQ(Kovra::PulseWidthNames()[107], "65 nS");
    EXPECT_EQ(Kovra::PulseWidthNames()[108], "Spike (250 \u00B5J)");
    EXPECT_EQ(Kovra::PulseWidthNames()[109], "");
}

// --- Member routing.

TEST_F(KovraTest, SettingMembersReachTheirPart) {
    Start();
    const display::KovraDig& dig = *ch->Digital();
    const instrument::KovraRec& rec = *ch->Receiver();
    const instrument::KovraPul& pul = *ch->Pulser();
    using Get = std::function<VOXTRA::Setting()>;
    // Each row pairs a channel getter with the object its part holds. The getter must return that
    // very object, so a change made through either is seen by both.
    const std::vector<std::tuple<const char*, Get, VOXTRA::Setting>> table = {
        {"Gain", [&] { return ch->Gain(); }, rec.Gain()},
        {"Frequency", [&] { return ch->Frequency(); }, rec.Freq()},
        {"BPF", [&] { return ch->BPF(); }, rec.BPF()},
        {"HPF", [&] { return ch->HPF(); }, rec.HPF()},
        {"LPF", [&] { return ch->LPF(); }, rec.LPF()},
        {"PulserMode", [&] { return ch->PulserMode(); }, rec.PulserMode()},
        {"Damping", [&] { return ch->Damping(); }, pul.Damping()},
        {"PulseWidth", [&] { return ch->PulseWidth(); }, pul.PulseWidth()},
        {"PRF", [&] { return ch->PRF(); }, pul.PRF()},
        {"Tuning", [&] { return ch->Tuning(); }, pul.Tuning()},
        {"AlarmLogic", [&] { return ch->AlarmLogic(); }, dig.AlarmLogic()},
        {"AlarmSwitch", [&] { return ch->AlarmSwitch(); }, dig.AlarmSwitch()},
        {"Angle", [&] { return ch->Angle(); }, dig.Angle()},
        {"AStart", [&] { return ch->AStart(); }, dig.AStart()},
        {"ASwitch", [&] { return ch->ASwitch(); }, dig.ASwitch()},
        {"AThreshold", [&] { return ch->AThreshold(); }, dig.AThreshold()},
        {"AWidth", [&] { return ch->AWidth(); }, dig.AWidth()},
        {"BStart", [&] { return ch->BStart(); }, dig.BStart()},
        {"BSwitch", [&] { return ch->BSwitch(); }, dig.BSwitch()},
        {"BThreshold", [&] { return ch->BThreshold(); }, dig.BThreshold()},
        {"BWidth", [&] { return ch->BWidth(); }, dig.BWidth()},
        {"DacCurve", [&] { return ch->DacCurve(); }, dig.DacCurve()},
        {"DacMode", [&] { return ch->DacMode(); }, dig.DacMode()},
        {"DacPoints", [&] { return ch->DacPoints(); }, dig.DacPoints()},
        {"Display", [&] { return ch->Display(); }, dig.Display()},
        {"DisplayDelay", [&] { return ch->DisplayDelay(); }, dig.DisplayDelay()},
        {"HighFFT", [&] { return ch->HighFFT(); }, dig.HighFFT()},
        {"LowFFT", [&] { return ch->LowFFT(); }, dig.LowFFT()},
        {"MeasMode", [&] { return ch->MeasMode(); }, dig.MeasMode()},
        {"MeasValue", [&] { return ch->MeasValue(); }, dig.MeasValue()},
        {"ProbeDelay", [&] { return ch->ProbeDelay(); }, dig.ProbeDelay()},
        {"Reject", [&] { return ch->Reject(); }, dig.Reject()},
        {"SetupGate", [&] { return ch->SetupGate(); }, dig.SetupGate()},
        {"TransferLoss", [&] { return ch->TransferLoss(); }, dig.TransferLoss()},
        {"MatAtten", [&] { return ch->MatAtten(); }, dig.MaterialAtten()},
        {"RefAtten", [&] { return ch->RefAtten(); }, dig.ReferenseAtten()},
        {"Range", [&] { return ch->Range(); }, dig.RangeParam()},
        {"USVelocity", [&] { return ch->USVelocity(); }, dig.USVelocityParam()},
    };
    for (const auto& [name, get, part] : table) {
        SCOPED_TRACE(name);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(get(), part) << "the part's own object, not a copy";
    }
    EXPECT_EQ(ch->PulseEnergy(), nullptr);
}

TEST_F(KovraTest, ValuesReachTheirPart) {
    Start();
    ch->Diameter(120.5f);
    ch->CurvedObject(true);
    ch->Thickness(8);
    ch->FiniteThickness(true);
    ch->FiringLevel(3);
    ch->Slave(true);
    // ChannelID is set after the other values, and it must reach both the display part and the
    // pulser.
    ch->ChannelID(1);
    const display::KovraDig& dig = *ch->Digital();
    EXPECT_FLOAT_EQ(dig.m_diameter, 120.5f);
    EXPECT_TRUE(dig.m_curvedObject);
    EXPECT_FLOAT_EQ(dig.m_thickness, 8);
    EXPECT_TRUE(dig.m_finiteThickness);
    EXPECT_EQ(ch->Pulser()->FiringLevelIndex(), 3);
    EXPECT_TRUE(ch->Pulser()->Slave());
    EXPECT_EQ(dig.ChannelID(), 1);
    EXPECT_EQ(ch->Pulser()->ChannelID(), 1);
    EXPECT_EQ(ch->ChannelID(), 1);
}

TEST_F(KovraTest, WithoutAControlTheControlMembersGiveFixedAnswers) {
    Start();
    // With Start only and no control attached, the trace and measurement members give fixed
    // answers, the setters are ignored and nothing raises.
    Array values(VarType::Int16, 400);
    float result = 7.5f;
    EXPECT_EQ(ch->Averaging(), 0);
    ch->Averaging(4);
    EXPECT_EQ(ch->GetValues(values), 0);
    EXPECT_EQ(ch->GetAverageValues(values), 0);
    // -1 reports that there is no measurement, and result keeps the caller's 7.5.
    EXPECT_EQ(ch->GetMeasurement(2, result), -1);
    EXPECT_FLOAT_EQ(result, 7.5f);
    EXPECT_EQ(ch->RangeMCS(), 0);
    EXPECT_EQ(ch->TOFDDirection(), 0);
    ch->TOFDDirection(1);
    EXPECT_FALSE(ch->TOFDDOn());
    ch->TOFDDOn(true);
    EXPECT_EQ(ch->TOFDLineDC(), 0);
    EXPECT_FALSE(ch->GetDacArray(values));
    ch->UpdateCTParams();
    // Without a control, FindAll and FindAllPoints answer -1, while GetValues gives 0.
    EXPECT_EQ(ch->FindAll(values), -1);
    EXPECT_EQ(ch->FindAllPoints(values), -1);
}

TEST_F(KovraTest, MembersTheMultichannelControlLacksRaise438) {
    Start();
    // With PolyvaDouble attached, these seven members raise 438 instead of giving the fixed
    // answers they give with no control.
    Attach();
    Array values(VarType::Int16, 400);
    const std::pair<const char*, std::function<void()>> members[] = {
        {"GetAverageValues", [&] { (void)ch->GetAverageValues(values); }},
        {"RangeMCS", [&] { (void)ch->RangeMCS(); }},
        {"TOFDDirection get", [&] { (void)ch->TOFDDirection(); }},
        {"TOFDDirection let", [&] { ch->TOFDDirection(1); }},
        {"TOFDDOn get", [&] { (void)ch->TOFDDOn(); }},
        {"TOFDDOn let", [&] { ch->TOFDDOn(true); }},
        {"TOFDLineDC", [&] { (void)ch->TOFDLineDC(); }},
    };
    for (const auto& [name, call] : members) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf(call), 438);
    }
}

// A multichannel control that also names GetAveragedAScan: the channel asks it by that
// name, with the caller's buffer and no channel index.
class AveragingControl : public testsupport::PolyvaDouble {
public:
    // An id of the double's own, returned for the one name and routed by InvokeMember to the
    // averaged-trace answer.
    static constexpr platform::DispId kAveraged = 0x4001;
    std::vector<std::size_t> averagedCalls;  // the argument count of each call

    platform::DispId GetIdOfName(std::string_view name) const override {
        return name == "GetAveragedAScan" ? kAveraged : PolyvaDouble::GetIdOfName(name);
    }
    // Any other id falls through to the multichannel double. For kAveraged it records the argument
    // count, fills the first three elements from the buffer's lower bound with 55, and returns 3
    // as the count written.
    Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override {
        if (id != kAveraged) return PolyvaDouble::InvokeMember(id, kind, args);
        averagedCalls.push_back(args.size());
        Array& out = args.at(0).MutableArray();
        for (std::int32_t i = 0; i < 3; ++i) out.Set(out.LowerBound() + i, std::int16_t{55});
        return std::int16_t{3};
    }
};

TEST_F(KovraTest, TheAveragedTraceIsAskedOfTheControlByName) {
    auto averaging = std::make_shared<AveragingControl>();
    ascan = averaging;
    Start();
    Attach();
    Array values(VarType::Int16, 400);
    // The count 3 comes straight from the control. One call with a single argument shows that no
    // channel index was passed.
    EXPECT_EQ(ch->GetAverageValues(values), 3);
    EXPECT_EQ(averaging->averagedCalls, (std::vector<std::size_t>{1}));
    // Elements 0 to 2 are written; element 3 keeps the 0 the new array was made with.
    EXPECT_EQ(values.Get(2).ToInt16(), 55);
    EXPECT_EQ(values.Get(3).ToInt16(), 0);

    // Lower bound 1 leaves no element 0 to start counting from.
    Array noElementZero(VarType::Int16, 10, 1);
    EXPECT_EQ(ErrorOf([&] { (void)ch->GetAverageValues(noElementZero); }), platform::err::SubscriptOutOfRange);
    EXPECT_EQ(averaging->averagedCalls.size(), 1u) << "the control is not asked";
}

TEST_F(KovraTest, MeasurementsAreRoundedByTheirType) {
    struct Case {
        const char* name;
        float unitFactor;
        float range;
        std::int16_t type;
        float value;
        float expected;
    };
    // For type 2 the number of decimals depends on the range and the unit factor; type 1 is fixed
    // at two, and type 20 is not rounded. A half goes to the even digit: 1.25 becomes 1.2 at one
    // decimal, and 2.75 becomes 2.8.
    const Case cases[] = {
        {"length below a 20 mm range: 2 decimals", 1, 19.9f, 2, 1.2345f, 1.23f},
        {"length at 20 mm: 1 decimal", 1, 20, 2, 1.25f, 1.2f},
        {"length in inch: 3 decimals", 25.4f, 100, 2, 1.23456f, 1.235f},
        {"type 1: always 2 decimals", 1, 100, 1, 3.14159f, 3.14f},
        {"type 5: halves to even, down", 1, 100, 5, 2.25f, 2.2f},
        {"type 5: halves to even, up", 1, 100, 5, 2.75f, 2.8f},
        {"type 20: not rounded", 1, 100, 20, 1.23456f, 1.23456f},
    };
    Start();
    Attach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unit factor and the range are set before the measurement is read, since they decide
        // the number of decimals.
        Module().UnitFactor = c.unitFactor;
        ch->Range()->SetValue(c.range);
        ascan->SetMeasurement(0, c.type, c.value);
        float result = -1;
        EXPECT_EQ(ch->GetMeasurement(c.type, result), 0);
        EXPECT_FLOAT_EQ(result, c.expected);
    }
}

TEST_F(KovraTest, MeasurementErrorOfTheControlComesBackAndLeavesTheResult) {
    Start();
    Attach();
    ch->ChannelID(5);  // the control has no channel 5: error flag 5
    float result = 7.5f;
    EXPECT_EQ(ch->GetMeasurement(2, result), 5);
    EXPECT_FLOAT_EQ(result, 7.5f);
}

TEST_F(KovraTest, TraceCopiesTakeTheCallersCapacityFromElementZero) {
    Start();
    Attach();
    std::vector<std::int16_t> trace(400);
    // Element i holds i + 1, so a copied value tells which trace point it came from.
    for (std::size_t i = 0; i < trace.size(); ++i) trace[i] = static_cast<std::int16_t>(i + 1);
    ascan->SetTrace(0, trace);

    Array full(VarType::Int16, 400);
    EXPECT_EQ(ch->GetValues(full), 400);
    EXPECT_EQ(full.Get(399).ToInt16(), 400);

    Array shortArray(VarType::Int16, 100);
    // The copy stops at the caller's capacity: 100 elements, 100 points.
    EXPECT_EQ(ch->GetValues(shortArray), 100);
    EXPECT_EQ(shortArray.Get(99).ToInt16(), 100);

    Array fromMinusTwo = Array::Of(VarType::Int16, {-1, -1, -1, -1, -1, -1, -1, -1}, -2);  // -2..5
    // Bounds −2..5 give six elements from 0 to 5, so six points are copied.
    EXPECT_EQ(ch->GetValues(fromMinusTwo), 6);
    EXPECT_EQ(fromMinusTwo.Get(-1).ToInt16(), -1) << "nothing before element 0";
    EXPECT_EQ(fromMinusTwo.Get(0).ToInt16(), 1);
    EXPECT_EQ(fromMinusTwo.Get(5).ToInt16(), 6);

    ascan->ClearLog();
    Array fromOne(VarType::Int16, 400, 1);
    // Lower bound 1 has no element 0 to count from.
    EXPECT_EQ(ErrorOf([&] { (void)ch->GetValues(fromOne); }), 9);
    EXPECT_TRUE(ascan->Calls(id::GetAScanPoints).empty()) << "refused before the control is called";
}

TEST_F(KovraTest, ParameterArrayPacksTheSettingsAndKeepsTheGaps) {
    Start();
    Attach();
    ch->Gain()->SetValue(42);
    ch->Digital()->SetGateLogic(0, 2);  // gate A alarm on, logic 1
    Module().UnitFactor = 1;
    Array values(VarType::Single, 47);
    // Every slot starts at 99, so slots the channel leaves alone can be told apart from slots it
    // writes.
    for (int i = 0; i < 47; ++i) values.Set(i, 99.0f);
    ch->GetPRParArray(values);

    // Slot 0 carries the 42 dB gain. Slots 11, 42 and 45 are compared with the channel's own Range
    // and DacCurve values.
    const std::pair<int, float> expected[] = {
        {0, 42}, {1, 1}, {11, ch->Range()->Value()}, {17, 0}, {35, 1}, {36, 1}, {38, 0}, {39, 0},
        {42, ch->DacCurve()->Value()}, {45, ch->DacCurve()->Value()}, {46, 0},
    };
    for (const auto& [index, value] : expected) {
        SCOPED_TRACE(index);
        EXPECT_FLOAT_EQ(values.Get(index).ToSingle(), value);
    }
    // These slots are gaps the channel leaves unwritten, so they must still hold 99.
    for (int kept : {18, 21, 22, 27, 28, 29, 30, 32, 34}) {
        SCOPED_TRACE(kept);
        EXPECT_FLOAT_EQ(values.Get(kept).ToSingle(), 99);
    }

    // GetPRParArray writes up to slot 46, so the 19-slot array fails with 9 part way, after slot 0
    // is written.
    Array shortArray(VarType::Single, 19);  // 0..18: index 19 is missing
    EXPECT_EQ(ErrorOf([&] { ch->GetPRParArray(shortArray); }), 9);
    EXPECT_FLOAT_EQ(shortArray.Get(0).ToSingle(), 42) << "what came before stays written";
}

TEST_F(KovraTest, AveragingAndCurvatureGoToTheChannelsIndex) {
    // Channel 1, so per-channel members must use index 1 on the control.
    Start(1);
    Attach();
    ch->Averaging(8);
    EXPECT_EQ(ascan->Get(id::Averaging, std::int16_t{1}).ToInt16(), 8);
    // Index 0 keeps the control's value of 1; only the channel's own index changes.
    EXPECT_EQ(ascan->Get(id::Averaging, std::int16_t{0}).ToInt16(), 1);
    EXPECT_EQ(ch->Averaging(), 8);
    ascan->ClearLog();
    ch->UpdateCTParams();  // flat, thickness unknown
    EXPECT_EQ(ascan->Texts(), (std::vector<std::string>{"18 call 1, -1, -1"}));
}

// --- Freeze, peak hold, menus and change events.

TEST_F(KovraTest, FreezeButtonCyclesByDisplay) {
    struct Step {
        const char* caption;
        std::pair<float, float> limits;
        bool gainFrozen;
        bool frozen;
    };
    struct Case {
        const char* name;
        int display;
        std::vector<Step> steps;  // after Freeze, then after each click
    };
    // A frozen full-wave trace offers Peak next and pins the gain to 50 ± 6 = 44..56. Peak hold
    // and live both give back the full 0..120, and neither counts as frozen. A frozen RF trace
    // offers Un&freeze at once and skips peak hold.
    const Step frozenRectified{"Peak", {44, 56}, true, true};
    const Step frozenRF{"Un&freeze", {44, 56}, true, true};
    const Step peak{"Un&freeze", {0, 120}, false, false};
    const Step live{"&Freeze", {0, 120}, false, false};
    const Case cases[] = {
        {"full: frozen, peak hold, live", kFull, {frozenRectified, peak, live}},
        {"RF: frozen, live", kRF, {frozenRF, live}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Live(50, c.display);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            // Step 0 is the Freeze call; every later step is a click on the freeze button.
            i == 0 ? ch->Freeze() : freezeButton->Click();
            EXPECT_EQ(Caption(), c.steps[i].caption);
            EXPECT_EQ(GainLimits(), c.steps[i].limits);
            EXPECT_EQ(Module().GainFrozen, c.steps[i].gainFrozen);
            EXPECT_EQ(ch->IsFreezed(), c.steps[i].frozen);
        }
        // After the last step no peak hold remains, and Module keeps 50 as the frozen gain.
        EXPECT_FALSE(ch->Digital()->IsFreezePeak());
        EXPECT_FLOAT_EQ(Module().FrozenGain, 50);
    }
}

TEST_F(KovraTest, FrozenGainBandStaysWithinTheGainRange) {
    // The ±6 band is clipped at the gain range: 3 − 6 would be −3, giving 0..9, and 117 + 6 would
    // be 123, giving 111..120.
    const std::pair<float, std::pair<float, float>> cases[] = {{3, {0, 9}}, {117, {111, 120}}};
    for (const auto& [gain, limits] : cases) {
        SCOPED_TRACE(gain);
        Live(gain, kFull);
        ch->Freeze();
        EXPECT_EQ(GainLimits(), limits);
        EXPECT_FLOAT_EQ(ch->Gain()->Value(), gain) << "the gain itself stays";
        ch->UnFreeze();
    }
}

TEST_F(KovraTest, FrozenTraceFollowsAGainChangeOnlyWithoutReject) {
    struct Case {
        const char* name;
        float reject;
        std::function<void(Kovra&)> change;
        bool staysFrozen;
    };
    // Only a gain change with reject 0 keeps the trace frozen and sends the control a GainChange
    // call. A reject above 0, or a filter, pulser or display change, returns the channel to live
    // with no GainChange call.
    const Case cases[] = {
        {"gain, reject 0: re-scaled", 0, [](Kovra& k) { k.Gain()->SetValue(54); }, true},
        {"gain, reject above 0: live", 10, [](Kovra& k) { k.Gain()->SetValue(54); }, false},
        {"filter: live", 0, [](Kovra& k) { k.HPF()->SetValue(1); }, false},
        {"pulser: live", 0, [](Kovra& k) { k.Damping()->SetValue(1); }, false},
        {"display setting: live", 0, [](Kovra& k) { k.Range()->SetValue(80); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Live(50, kFull);
        ch->Reject()->SetValue(c.reject);
        ch->Freeze();
        // Cleared after Freeze, so any GainChange in the log comes from the change alone.
        ascan->ClearLog();
        c.change(*ch);
        EXPECT_EQ(ch->IsFreezed(), c.staysFrozen);
        EXPECT_EQ(Module().GainFrozen, c.staysFrozen);
        if (c.staysFrozen)
            EXPECT_EQ(ascan->Calls(id::GainChange).back().Text(), "64 put 0, 4");
        else
            EXPECT_TRUE(ascan->Calls(id::GainChange).empty());
        // UnFreeze comes before the next case, which starts again through Live.
        ch->UnFreeze();
    }
}

TEST_F(KovraTest, AnySettingChangeEndsPeakHold) {
    Live(50, kFull);
    ch->FreezePeak();
    ASSERT_TRUE(ch->Digital()->IsFreezePeak());
    // Even a gain change ends peak hold, and the button returns to &Freeze.
    ch->Gain()->SetValue(51);
    EXPECT_FALSE(ch->Digital()->IsFreezePeak());
    EXPECT_EQ(Caption(), "&Freeze");
}

TEST_F(KovraTest, FreezeButtonGivenWhileGainIsFrozenFreezesThisChannel) {
    Start();
    Attach();
    ch->Display()->SetValue(kFull);
    Module().GainFrozen = true;  // the other channel froze
    // Handing over the button while Module says the gain is frozen puts this channel into freeze
    // too, in the full-wave state that offers Peak next.
    ch->FreezeButton(freezeButton);
    EXPECT_TRUE(ch->IsFreezed());
    EXPECT_EQ(Caption(), "Peak");
}

TEST_F(KovraTest, MenuPageGoesToThePartsOnlyForPagesZeroToSeven) {
    Start();
    Attach();
    // Pages 8 and −1 lie outside 0..7 and are ignored, so the page stays at 0.
    for (std::int16_t page : {std::int16_t{8}, std::int16_t{-1}}) ch->MenuNo(page);
    EXPECT_EQ(ch->MenuNo(), 0);
    ch->MenuNo(3);
    EXPECT_EQ(ch->MenuNo(), 3);
    EXPECT_EQ(ch->Digital()->MenuNo(), 3);

    auto menu = ObjectDouble::Menu();
    // From here on, the page goes to the menu first.
    ch->MyMenu(menu);
    ch->MenuNo(7);
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 7);
    EXPECT_EQ(ch->Digital()->MenuNo(), 7) << "through the selector's MenuChanged";
}

TEST_F(KovraTest, DbmmButtonShowsOnlyInUpdateModeOnTheDacPage) {
    Start();
    Attach();
    auto menu = ObjectDouble::Menu();
    ch->MyMenu(menu);
    // Only mode 3 on page 6 shows the button; changing either the mode or the page hides it.
    const std::tuple<int, std::int16_t, bool> cases[] = {{3, 6, true}, {3, 5, false}, {0, 6, false}};
    for (const auto& [mode, page, visible] : cases) {
        SCOPED_TRACE(page);
        ch->DacMode()->SetValue(static_cast<float>(mode));  // no points: 3 stays Update, 0 None
        ch->MenuNo(page);
        EXPECT_EQ(dbmmButton->visible, visible);
    }
}

TEST_F(KovraTest, FFTDisplaySwapsTheMenuForThePanelAndBack) {
    Start();
    auto menu = ObjectDouble::Menu();
    auto panel = ObjectDouble::FFTPanel();
    ch->MyMenu(menu);
    ch->MyFFTPanel(panel);
    Attach();
    ch->MenuNo(1);
    // Switching to FFT parks the channel on page 8 and hands the screen to the panel.
    ch->Display()->SetValue(kFFT);
    EXPECT_EQ(ch->MenuNo(), 8);
    EXPECT_FALSE(menu->Prop("Enabled").ToBool());
    EXPECT_FALSE(menu->Prop("Visible").ToBool());
    EXPECT_TRUE(panel->Prop("Visible").ToBool());
    EXPECT_EQ(panel->Log().back(), "ZOrder call 0");

    ch->MenuNo(3);  // ignored in the FFT display
    EXPECT_EQ(ch->MenuNo(), 8);
    // In FFT a click on cell 5 is taken back: the selector shows 2 afterwards, and the channel's
    // page stays 8.
    menu->Put(ladrin::menu::MenuNo, std::int16_t{5});  // a click on another cell
    EXPECT_EQ(menu->Prop("MenuNo").ToInt16(), 2);
    EXPECT_EQ(ch->MenuNo(), 8);
    EXPECT_FALSE(ch->Reject()->Editable());

    // Leaving FFT puts the channel on page 2, the page the selector showed, and gives the menu
    // back.
    ch->Display()->SetValue(kFull);
    EXPECT_EQ(ch->MenuNo(), 2);
    EXPECT_TRUE(menu->Prop("Enabled").ToBool());
    EXPECT_TRUE(menu->Prop("Visible").ToBool());
    EXPECT_FALSE(panel->Prop("Visible").ToBool());
}

TEST_F(KovraTest, FFTMeasurementStartUnfreezesWhileTheFrozenPictureShows) {
    Live(50, kFull);
    auto panel = ObjectDouble::FFTPanel();
    auto picture = ObjectDouble::PictureBox();
    ch->MyFFTPanel(panel);
    ch->AScanPicture(picture);
    // The trace stays frozen only while its picture is visible; with the picture hidden,
    // StartMeasure unfreezes.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        picture->SetProp("Visible", shown);
        ch->Freeze();
        panel->Raise(static_cast<platform::DispId>(ladrin::FFTEvent::StartMeasure));
        EXPECT_EQ(ch->IsFreezed(), !shown);
    }
}

TEST_F(KovraTest, SpecialButtonNotifiesOnlyThroughASinkUnderTheWaitCursor) {
    Start();
    auto button = ObjectDouble::Button();
    ch->SpecialButton(button);
    button->Click();  // no sink: nothing is sent
    auto sink = std::make_shared<RecordingSink>();
    ch->NotifyObject(sink);
    button->Click();
    EXPECT_EQ(sink->codes, (std::vector<std::int16_t>{101}));
    EXPECT_EQ(sink->underWaitCursor, (std::vector<bool>{true}));
    EXPECT_EQ(platform::ui::WaitCursor::Showing(), 0) << "the pointer is back";
    // Clearing the button cuts its click off from the channel, so no second code reaches the sink.
    ch->SpecialButton(nullptr);
    button->Click();
    EXPECT_EQ(sink->codes.size(), 1u);
}

TEST_F(KovraTest, LanguageGoesToThePartsAndTheMenuAndADialogsChangeIsAnnounced) {
    Start();
    auto menu = ObjectDouble::Menu();
    ch->MyMenu(menu);
    EXPECT_EQ(menu->Prop("MultilinID").ToInt32(), 0) << "the handle the channel holds when the menu comes";
    auto sink = std::make_shared<RecordingSink>();
    ch->NotifyObject(sink);

    ch->MultilanguageID(0);  // not from the language dialog: nothing to announce
    EXPECT_TRUE(sink->codes.empty());
    // With LanguageChanged set, the same call sends one code and clears the flag.
    Module().LanguageChanged = true;
    ch->MultilanguageID(0);
    EXPECT_EQ(sink->codes, (std::vector<std::int16_t>{102}));
    EXPECT_FALSE(Module().LanguageChanged);
    EXPECT_EQ(ch->MultilanguageID(), 0);
    EXPECT_EQ(menu->Log().back(), "MultilinID put 0");
    EXPECT_EQ(ch->GetLangString(321), "Peak");
    EXPECT_TRUE(ch->Multilanguage());
}

// A control binding of another build: answers from fixed values, logs what reaches it.
struct FakeBinding : display::AScanBinding {
    FakeBinding(platform::DispatchPtr c, std::vector<std::string>& l) : AScanBinding(std::move(c)), log(l) {}
    // Does not push all members on attach. It gives a fixed 3 for Averaging reads, logs Averaging
    // writes and StartOperation, and writes 1.26 into the result argument of GetMeasurement.
    display::AScanProtocol Protocol() const noexcept override { return {.pushAllOnAttach = false}; }
    Variant Invoke(display::AScanMember member, platform::InvokeKind kind, platform::Args args) override {
        using display::AScanMember;
        if (member == AScanMember::Averaging && kind == platform::InvokeKind::PropertyGet) return std::int16_t{3};
        if (member == AScanMember::Averaging) log.push_back("Averaging " + args.at(0).ToText());
        if (member == AScanMember::StartOperation) log.push_back("StartOperation");
        if (member == AScanMember::GetMeasurement) args.at(1).Assign(1.26f);
        return {};
    }
    void OnEvent(platform::DispId, platform::Args&) override {}

    // Held by reference, so the test's log must outlive the binding the channel keeps.
    std::vector<std::string>& log;
};

TEST_F(KovraTest, TheBuildsPolicyBindsTheControlAndFires) {
    std::vector<std::string> log;
    ChannelPolicy policy;
    // acceptsAScan takes any control and bindAScan wraps it in FakeBinding, so every control
    // member goes through the fake; the fire hook logs the state it is given.
    policy.acceptsAScan = [](platform::Dispatch&) { return true; };
    policy.bindAScan = [&log](platform::DispatchPtr control, ChannelPolicy::IndexFn) {
        return std::make_unique<FakeBinding>(std::move(control), log);
    };
    policy.fire = [&log](instrument::KovraPul&, bool state) { log.push_back(state ? "fire" : "stop"); };
    ch = std::make_unique<Kovra>(policy);
    Start();
    ch->AScan(ascan);
    ch->Fire(true);
    ch->Averaging(2);
    float result = 0;
    EXPECT_EQ(ch->GetMeasurement(1, result), 0);
    EXPECT_FLOAT_EQ(result, 1.26f);
    // Reads come from the binding, not from the value put: Averaging(2) was logged, yet the read
    // gives the fake's 3.
    EXPECT_EQ(ch->Averaging(), 3);
    // Fire(true) reaches the binding's StartOperation before the policy's fire hook, and apart
    // from the averaging write nothing else is logged.
    EXPECT_EQ(log, (std::vector<std::string>{"StartOperation", "fire", "Averaging 2"}));
}

}  // namespace
}  // namespace engine
