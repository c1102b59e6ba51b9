// The binding to the single-channel control: the same members as the multichannel
// binding by the control's own numbers, with no channel index, and every curve event
// taken; and the display part driving the control through it.
#include "singlechannel/MonelaBinding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "display/KovraDig.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/registry/Registry.h"
#include "testsupport/MonelaDouble.h"
#include "testsupport/TempRegistry.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"

namespace {

using platform::Args;
using platform::InvokeKind;
using platform::Variant;
using singlechannel::MonelaBinding;
namespace id = vistel::id;

// Logs each call as "number/argument count" and answers a measurement and averaging.
class RecordingControl : public platform::Dispatch {
public:
    // Each entry is "member number/argument count". A channel index would show as one extra
    // argument.
    std::vector<std::string> calls;
    platform::ConnectionPoint events;

    // GetMeasurement writes the result 2.5 into args[1] and the flag 7 into args[2]. A get of
    // Averaging, with no arguments, returns 16, so a read can be told apart from the 4 that was
    // put.
    Variant InvokeMember(platform::DispId member, InvokeKind, Args& args) override {
        calls.push_back(std::to_string(member) + "/" + std::to_string(args.size()));
        if (member == id::GetMeasurement) {
            args[1].Assign(2.5f);
            args[2].Assign(std::int32_t{7});
        }
        if (member == id::Averaging && args.empty()) return std::int32_t{16};
        return {};
    }
    // Only AddDACPoint is known. Accepts compares the number returned for it.
    platform::DispId GetIdOfName(std::string_view name) const override {
        if (name == "AddDACPoint") return id::AddDACPoint;
        throw platform::AutomationError(platform::err::MemberNotSupported);
    }
    platform::ConnectionPoint* Events() override { return &events; }
};

TEST(MonelaBindingTest, CallsCarryNoChannelIndex) {
    auto control = std::make_shared<RecordingControl>();
    MonelaBinding binding(control);
    EXPECT_TRUE(MonelaBinding::Accepts(*control));

    binding.SetAveraging(4);
    // 16 comes from the control, so the binding really read Averaging instead of echoing the 4.
    EXPECT_EQ(binding.Averaging(), 16);
    float result = 0;
    // The return value is the flag the control wrote. The measured value comes back through
    // result.
    EXPECT_EQ(binding.GetMeasurement(3, result), 7);
    EXPECT_EQ(result, 2.5f);
    platform::Array heights = platform::Array::Of(platform::VarType::Int16, {std::int16_t{0}});
    binding.GetDacArray(heights);
    // Both arguments are -1. The control must receive exactly two, with no index before them.
    binding.SetCurvature(-1, -1);
    binding.DelDACPoint();
    // The calls in order: put of Averaging (one argument), get (none), GetMeasurement with code,
    // result and flag (three), GetDacArray (one), SetCurvature (two) and DelDACPoint (none).
    const std::vector<std::string> expected = {"25/1", "25/0", "29/3", "49/1", "55/2", "32/0"};
    EXPECT_EQ(control->calls, expected);
}

TEST(MonelaBindingTest, EveryCurveEventIsThisChannels) {
    auto control = std::make_shared<RecordingControl>();
    MonelaBinding binding(control);
    std::vector<std::string> seen;
    binding.SetCurveEvents({}, {.dbmmChange = [&](std::int16_t n, Variant&) { seen.push_back("change " + std::to_string(n)); },
                            .dbmmCancelled = [&](Variant& gain) {
                                seen.push_back("cancelled");
                                gain.Assign(6.0f);
                            }});
    std::int32_t address = 0;
    (void)control->events.Raise(vistel::event::DBMMChange, std::int16_t{40}, Variant::Ref(address));
    float gain = 0;
    (void)control->events.Raise(vistel::event::DBMMCancelled, Variant::Ref(gain));
    EXPECT_EQ(seen, (std::vector<std::string>{"change 40", "cancelled"}));
    // The gain the cancelled callback assigned reaches the raiser's float through the reference.
    EXPECT_EQ(gain, 6.0f);
}

TEST(MonelaBindingTest, RefusesAControlThatPlacesItsMembersElsewhere) {
    // Every name answers 999, so AddDACPoint is not where a single-channel control places it.
    class Other : public RecordingControl {
        platform::DispId GetIdOfName(std::string_view) const override { return 999; }
    } other;
    EXPECT_FALSE(MonelaBinding::Accepts(other));
}

}  // namespace

// --- The display part on the single-channel control.
namespace display_on_monela {

using display::KovraDig;
using testsupport::MonelaDouble;

// These are the seventeen members a full push sends, in the order RefreshAScan sends them. The
// load test also expects them as the last seventeen calls.
const std::vector<platform::DispId> kRefreshOrder = {
    id::USVelocity,   id::Range,          id::DisplayDelay, id::HighFFT,        id::LowFFT,     id::DisplayMode,
    id::GateAVisible, id::GateAThreshold, id::GateBVisible, id::GateBThreshold, id::GateAStart, id::GateAWidth,
    id::GateBStart,   id::GateBWidth,     id::ProbeDelay,   id::ProbeAngle,     id::SetCurvature};

class DisplayOnMonelaTest : public ::testing::Test {
protected:
    // Millimetre units with factor 1 and base address 576 give every test the same starting
    // values.
    DisplayOnMonelaTest() {
        instrument::Module() = {};
        instrument::Module().UnitFactor = 1;
        instrument::Module().UnitText = "mm";
        dig.SetBaseAddress(576);
    }
    // The module state is shared, so it is reset for the tests that follow.
    ~DisplayOnMonelaTest() override { instrument::Module() = {}; }
    void Attach() { dig.SetAScan(ascan, std::make_unique<MonelaBinding>(ascan)); }
    // Every put carries its value alone (CurveVisible its curve index too): no channel
    // index before it.
    void ExpectNoChannelIndex() const {
        // Puts other than CurveVisible must carry exactly their value. One more argument would be
        // a channel index.
        for (const auto& e : ascan->Log()) {
            SCOPED_TRACE(e.Text());
            if (e.kind == InvokeKind::PropertyPut && e.id != id::CurveVisible) {
                EXPECT_EQ(e.args.size(), 1u);
            }
        }
    }

    KovraDig dig;
    std::shared_ptr<MonelaDouble> ascan = std::make_shared<MonelaDouble>();
};

TEST_F(DisplayOnMonelaTest, GivenTheControlItSetsTheTOFDModeAndStartsAcquiring) {
    // TOFD mode is set before attaching, so attaching puts it first and then makes one call to
    // start acquiring. No settings are pushed on attach.
    dig.SetAScanTOFDMode(true);
    Attach();
    EXPECT_EQ(ascan->Texts(), (std::vector<std::string>{"72 put True", "27 call"}));
    EXPECT_TRUE(ascan->Inner().TOFD(0));

    ascan->ClearLog();
    // Detaching must only drop the binding. A call to the control here would be logged.
    dig.SetAScan(nullptr);
    EXPECT_TRUE(ascan->Log().empty()) << "taking the control away calls nothing";
    EXPECT_EQ(dig.Binding(), nullptr);
}

TEST_F(DisplayOnMonelaTest, RefreshPushesSeventeenValuesAndNeitherCurveModeNorCurve) {
    Attach();
    // A curved object of diameter 300 without finite thickness gives SetCurvature(300, -1), the
    // last call of the push.
    dig.m_curvedObject = true;
    dig.m_diameter = 300;
    dig.m_finiteThickness = false;
    ascan->ClearLog();
    dig.RefreshAScan();
    EXPECT_EQ(ascan->Ids(), kRefreshOrder);
    EXPECT_EQ(ascan->Texts().back(), "55 call 300, -1") << "a curved object of unknown wall";
    ExpectNoChannelIndex();
}

// A load with the picture clears the control's curves first and ends with the full push.
TEST_F(DisplayOnMonelaTest, LoadingWithThePictureClearsFirstAndPushesLast) {
    namespace reg = platform::registry;
    testsupport::TempRegistry registry;
    reg::RegKey key;
    // The key must exist before the settings are saved into it.
    ASSERT_EQ(reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark\\K\\Tesvin", key),
              reg::RegStatus::Success);
    Attach();
    // The settings are saved first, so the load below has a full set to read.
    ASSERT_EQ(dig.SaveDigitalSettings(key), reg::RegStatus::Success);
    ascan->ClearLog();
    // true asks for the load with the picture, the path that clears the curves and ends with the
    // full push.
    ASSERT_TRUE(dig.LoadDigitalSettings(key, true));
    const std::vector<platform::DispId> ids = ascan->Ids();
    // At least the clear plus the seventeen pushed members.
    ASSERT_GE(ids.size(), 18u);
    EXPECT_EQ(ids.front(), id::ClearCurvePoints);
    EXPECT_EQ(std::vector<platform::DispId>(ids.end() - 17, ids.end()), kRefreshOrder);
    ExpectNoChannelIndex();
}

TEST_F(DisplayOnMonelaTest, TheDisplayPartsCallsUseTheControlsOwnNumbers) {
    Attach();
    ascan->ClearLog();
    dig.FreezeAScan();
    dig.UnfreezeAScan();
    std::vector<std::int16_t> trace;
    (void)dig.GetAScanTrace(trace);
    dig.Link().ShowFFTSignal(false);
    dig.Link().PutSingle(display::AScanLink::Member::DBMM, 0);
    // 400 elements; the log shows the array's size, as in "array[400]".
    platform::Array heights(platform::VarType::Int16, 400);
    dig.Binding()->GetDacArray(heights);
    EXPECT_EQ(ascan->Ids(), (std::vector<platform::DispId>{id::Freeze, id::Unfreeze, id::GetAScanPoints,
                                                           id::ShowFFTSignal, id::DBMM, id::GetDACArray}));
    // Each text starts with the member's number on the control. The DBMM put carries just 0.
    EXPECT_EQ(ascan->Texts(), (std::vector<std::string>{"36 call", "37 call", "39 call array[400]", "48 call False",
                                                        "73 put 0", "49 call array[400]"}));
}

// Every dB/mm event of the control is the channel's: there is no index to compare, so
// even a channel index other than 0 hears them.
TEST_F(DisplayOnMonelaTest, EveryDBMMEventIsAnswered) {
    auto gain = std::make_shared<instrument::PRProperty>();
    // A gain of 42 within a maximum of 120 is the value the cancelled event should give back.
    gain->SetMaxValue(120);
    gain->SetValue(42);
    dig.SetGainProperty(gain);
    // Channel 1 instead of 0 shows that no index is compared before an event is handled.
    dig.SetChannelID(1);
    Attach();
    // The double raises the change event with its 40 points, and the binding copies them into the
    // channel's curve.
    ascan->Put(id::DBMM, 0.02f);
    EXPECT_EQ(dig.DacPoints()->Value(), 40);
    EXPECT_EQ(dig.DacCurvePoints()[39].time, 39) << "the control copied its 40 points";

    // Deleting a point raises the cancelled event. The channel answers with its gain of 42, which
    // is used for the first 39 points and for the control's curve.
    ascan->Call(id::DelDACPoint);
    for (int i = 0; i < 39; ++i) EXPECT_FLOAT_EQ(dig.DacCurvePoints()[static_cast<std::size_t>(i)].gain, 42) << i;
    EXPECT_FLOAT_EQ(ascan->Inner().Curve(0, 0)[0].gain, 42) << "the control took the answered gain";

    ascan->Put(id::DBMM, 0.02f);
    // A dB/mm of 0 raises the change again with no points, which empties the channel's curve.
    ascan->Put(id::DBMM, 0.0f);
    EXPECT_EQ(dig.DacPoints()->Value(), 0);
}

}  // namespace display_on_monela
