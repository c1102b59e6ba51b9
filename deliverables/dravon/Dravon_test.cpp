// The dual-channel instrument over its real channels, as a host drives it by dispatch
// number: channel creation on the port bus, forwarding, parameter array, measurements.
#include <array>
#include <cstdint>
#include <functional>
#include <latch>
#include <optional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "deliverables/dravon/DravonChannel.h"
#include "engine/Kovra.h"
#include "instrument/DACData.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/AutomationError.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/TempRegistry.h"

namespace {

namespace id = instrument_id;
using instrument::Instrument;
using instrument::Module;
using platform::Array;
using platform::AutomationError;
using platform::Variant;
using platform::VarType;
using platform::portio::ScopedPortBus;

// Each test runs with a temporary registry and a recording port bus installed for as long as the
// fixture lives.
class DravonTest : public ::testing::Test {
protected:
    // Resets the library-wide module state, so settings left by one test cannot carry into the
    // next.
    void SetUp() override { Module() = {}; }

    // Creates an instrument and runs Initialize with a host name and two Int16 arrays passed by
    // reference. The simulation argument is appended only when one is given, so the default call
    // leaves that optional argument missing. Initialize must return 0.
    std::shared_ptr<Instrument> Initialized(Variant simulation = Variant::Missing()) {
        auto inst = Instrument::Create(dravon::MakeDravonChannel);
        Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{832}});
        Array adc = Array::Of(VarType::Int16, {std::int16_t{0x240}, std::int16_t{0x260}});
        platform::Args args{Variant("MyHost"), Variant::Ref(pulser), Variant::Ref(adc)};
        if (!simulation.IsMissing()) args.push_back(simulation);
        EXPECT_EQ(inst->Invoke(id::Initialize, platform::InvokeKind::Method, args).ToInt16(), 0);
        return inst;
    }
    // Reads a setting's current value through the PRProperty object the instrument returns for it.
    float SettingValue(Instrument& inst, platform::DispId setting) {
        return inst.Get(setting).ToObjectOf<instrument::PRProperty>()->Value();
    }

    testsupport::TempRegistry registry_;
    std::shared_ptr<platform::portio::RecordingBus> bus_ = std::make_shared<platform::portio::RecordingBus>();
    // Members are built in declaration order, so bus_ exists before this scope installs it, and
    // the scope is torn down first.
    ScopedPortBus scope_{bus_};
};

// Each case pairs a board setup and a simulation argument with the model name that both channels
// must then report.
TEST_F(DravonTest, InitializeMakesTheChannelsTheProbeAllows) {
    struct Case {
        const char* name;
        bool virtualBoard;
        Variant simulation;
        const char* model;  // of both channels; empty: none made
    };
    const Case cases[] = {
        {"no boards, simulation by default", false, Variant::Missing(), "Tesvin (Simulation)"},
        {"the virtual board", true, Variant("none"), "Tesvin"},
        {"no boards, another simulation", false, Variant("Vistel"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A board is built for every case but installed as the port bus only in the virtual-board
        // case. The optional scope uninstalls it at the end of each iteration, including on
        // continue.
        auto board = std::make_shared<platform::board::VirtualBoard>(
            platform::board::BoardConfig{.model = platform::board::DigitizerModel::First, .channelOffset = 32});
        std::optional<ScopedPortBus> onBoard;
        if (c.virtualBoard) onBoard.emplace(board);
        auto inst = Initialized(c.simulation);
        for (std::int16_t channel = 0; channel < 2; ++channel) {
            EXPECT_EQ(inst->Get(id::InstrumentName, channel).ToText(), c.model);
        }
        // With no channels made, each channel-dependent get or call must throw an AutomationError
        // carrying the HResult 0x800A005B.
        if (std::string(c.model).empty()) {
            for (const auto& call : std::initializer_list<std::function<void()>>{
                     [&] { inst->Get(id::Gain); }, [&] { inst->Call(id::Fire, true); },
                     [&] { inst->Get(id::RegKeyName); }}) {
                try {
                    call();
                    // Reached only if the call returned normally instead of throwing.
                    ADD_FAILURE() << "no error";
                } catch (const AutomationError& e) {
                    EXPECT_EQ(e.HResult(), 0x800A005Bu);
                }
            }
            // The remaining checks need a channel, so this case stops here.
            continue;
        }
        // Selecting channel index 1 gives the registry key the suffix Channel2.
        inst->Put(id::CurrentChannel, std::int16_t{1});
        EXPECT_EQ(inst->Get(id::RegKeyName).ToText(), "MyHost\\Tesvin\\Channel2");
        // The channel's own setting: a value set through it reads back through the instrument.
        auto gain = inst->Get(id::Gain).ToObjectOf<instrument::PRProperty>();
        ASSERT_NE(gain, nullptr);
        // Raises the gain by 6, so the read-back has to see the new value rather than the initial
        // one.
        gain->SetValue(gain->Value() + 6);
        EXPECT_EQ(SettingValue(*inst, id::Gain), gain->Value());
        EXPECT_EQ(inst->Get(id::MetricSystem).ToText(), "mm");
    }
}

TEST_F(DravonTest, GetPRParArrayFillsTheTableAndKeepsItsGaps) {
    auto inst = Initialized();
    auto ascan = std::make_shared<testsupport::PolyvaDouble>();
    inst->PutRef(id::AScan, ascan);
    // Makes 47 slots, indexes 0 to 46, and presets each with a sentinel so that slots never
    // written can be told apart from written ones.
    Array params(VarType::Single, 47);
    constexpr float kUntouched = -7.5f;
    for (std::int32_t i = 0; i <= 46; ++i) params.Set(i, kUntouched);
    inst->Call(id::GetPRParArray, Variant::Ref(params));

    // GetPRParArray never writes these indexes, so each one must still hold the sentinel.
    for (const int gap : {18, 21, 22, 27, 28, 29, 30, 32, 34}) {
        EXPECT_EQ(params.Get(gap).ToSingle(), kUntouched) << gap;
    }
    struct Case {
        int index;
        float value;
    };
    // Most expected values are read from the live settings when the test runs. Indexes 42 and 45
    // both carry the DacCurve value, and 1, 17 and 46 are constants.
    const Case cases[] = {
        {0, SettingValue(*inst, id::Gain)},       {1, 1.0f},
        {3, SettingValue(*inst, id::USVelocity)}, {6, SettingValue(*inst, id::PRF)},
        {11, SettingValue(*inst, id::Range)},     {17, 0.0f},
        {23, SettingValue(*inst, id::AStart)},    {33, SettingValue(*inst, id::Angle)},
        {42, SettingValue(*inst, id::DacCurve)},  {45, SettingValue(*inst, id::DacCurve)},
        {46, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(params.Get(c.index).ToSingle(), c.value) << c.index;
    }
    // An array short of the table fails with a subscript error.
    Array shortArray(VarType::Single, 20);
    // Twenty slots fall short of index 46, the highest one the table writes.
    try {
        inst->Call(id::GetPRParArray, Variant::Ref(shortArray));
        ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.Number(), platform::err::SubscriptOutOfRange);
    }
}

TEST_F(DravonTest, GetMeasurementRoundsByMeasurementType) {
    auto inst = Initialized();
    float result = -1;
    // Without an A-scan control the call returns -1 and leaves the output as it was, which is why
    // result is preset to -1.
    EXPECT_EQ(inst->Call(id::GetMeasurement, std::int16_t{2}, Variant::Ref(result)).ToInt32(), -1);
    EXPECT_EQ(result, -1.0f);  // without a control

    auto ascan = std::make_shared<testsupport::PolyvaDouble>();
    inst->PutRef(id::AScan, ascan);
    struct Case {
        float range;
        std::int16_t type;
        float measured;
        float expected;
    };
    const Case cases[] = {
        {19.9f, 2, 12.3456f, 12.35f},  // a range below 20 mm: two decimals
        {20.0f, 2, 12.3456f, 12.3f},
        {20.0f, 1, 12.3456f, 12.35f},  // always two
        {20.0f, 5, 2.25f, 2.2f},       // halves to even
        {20.0f, 5, 2.75f, 2.8f},
        {20.0f, 20, 12.3456f, 12.3456f},  // not rounded
    };
    auto range = inst->Get(id::Range).ToObjectOf<instrument::PRProperty>();
    // The range is set before each case because the rounding for type 2 depends on it: 12.3456
    // becomes 12.35 at a range of 19.9 but 12.3 at 20.0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range) + " type " + std::to_string(c.type));
        range->SetValue(c.range);
        // Stops the case if the setting adjusted the value, since the case would then test a
        // different range.
        ASSERT_EQ(range->Value(), c.range);
        // Primes the A-scan double so the instrument reads c.measured back for this measurement
        // type.
        ascan->SetMeasurement(0, c.type, c.measured);
        EXPECT_EQ(inst->Call(id::GetMeasurement, c.type, Variant::Ref(result)).ToInt32(), 0);
        // The float comparison tolerates representation error, since a value such as 12.35 is not
        // exact in a float.
        EXPECT_FLOAT_EQ(result, c.expected);
    }
}

TEST_F(DravonTest, ADravonChannelHandsItsCurveToDACData) {
    auto inst = Initialized();
    auto data = instrument::DACData::Create();
    // A Dravon channel is accepted as a source. With no curve recorded it yields zero DAC points.
    EXPECT_TRUE(data->LoadFromChannel(inst->Channels()[0]));
    EXPECT_EQ(data->DacPoints(), 0);  // no curve recorded
}

// A channel's rule that refuses a value a host puts sets it back inside the setting's
// event, which is raised again nested in the first. A host that lets the setting and the
// instrument go in the first event it hears hears nothing more, and the instrument goes
// as its call returns.
TEST_F(DravonTest, AHostThatLetsGoAtARefusedValueHearsNothingMore) {
    struct Case {
        const char* name;
        platform::DispId setting;
        float put;
        bool control;  // an A-scan control attached
    };
    const Case cases[] = {
        {"DAC mode without points", id::DacMode, 1, false},
        {"DGS mode by hand", id::DacMode, 4, false},
        {"a curve choice outside DAC mode", id::DacCurve, 2, false},
        {"a DAC point outside the recording mode", id::DacPoints, 1, true},
        {"a measured value without its gates", id::MeasValue, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh instrument is made for each case, because the handler releases it.
        std::shared_ptr<Instrument> inst = Initialized();
        if (c.control) inst->PutRef(id::AScan, std::make_shared<testsupport::PolyvaDouble>());
        platform::DispatchPtr setting = inst->Get(c.setting).ToObject();
        ASSERT_NE(setting, nullptr);
        // Watches for the instrument's destruction without keeping it alive.
        const std::weak_ptr<Instrument> watch = inst;
        int heard = 0;
        int afterwards = 0;
        float read = -1;
        // The handler captures setting and inst by reference. It counts the first event, reads the
        // value the setting holds at that moment, and then drops both of the test's references.
        // Any nested event that arrives after that is counted in afterwards instead.
        setting->Events()->Connect([&](platform::DispId, platform::Args&) {
            // inst is null only after an earlier event has released it.
            if (!inst) {
                ++afterwards;
                return;
            }
            ++heard;
            read = setting->Get(instrument::PRProperty::kValue).ToSingle();
            setting.reset();
            inst.reset();
        });
        {
            const platform::DispatchPtr caller = setting;  // as a host holds it while it calls
            // The caller copy keeps the setting alive through the Put even after the handler
            // resets setting. Leaving this block releases the caller copy.
            caller->Put(instrument::PRProperty::kValue, c.put);
        }
        // Exactly one event reaches the handler, and it must not see the refused value.
        EXPECT_EQ(heard, 1);
        EXPECT_NE(read, c.put) << "refused";
        EXPECT_EQ(afterwards, 0);
        // Once the Put has returned and the caller copy is gone, nothing else holds the
        // instrument.
        EXPECT_TRUE(watch.expired());
    }
}

// Two hosts drive their own instruments on two threads at once: making the channels on
// one thread resets nothing of the other's, and what each sets is what it reads back.
TEST_F(DravonTest, InstrumentsOnTwoThreadsKeepTheirOwnLibraryWideVariables) {
    struct State {
        bool tofd = false;
        std::int16_t averaging = 0;
        bool dgsEnabled = false;
        bool gainFrozen = false;
    };
    // The two hosts set opposite flags and different averaging values, so any value carried across
    // from the other thread shows up as a mismatch.
    const std::array<State, 2> set{{{true, 10, false, true}, {false, 11, true, false}}};
    std::array<State, 2> seen{};
    // Both hosts must finish setting before either one reads back, so each read happens after the
    // other thread's writes.
    std::latch allSet(2);
    const auto host = [&](std::size_t i) {
        auto inst = Initialized();
        inst->Put(id::TOFDDOn, set[i].tofd);
        inst->Put(id::Averaging, set[i].averaging);
        inst->Put(id::DGSEnabled, set[i].dgsEnabled);
        // Freezing is applied to the channel object directly, and its effect is read back through
        // the module's GainFrozen variable.
        auto& channel = dynamic_cast<engine::Kovra&>(*inst->Channels()[0]);
        set[i].gainFrozen ? channel.Freeze() : channel.UnFreeze();
        allSet.arrive_and_wait();
        seen[i] = {inst->Get(id::TOFDDOn).ToBool(), inst->Get(id::Averaging).ToInt16(),
                   inst->Get(id::DGSEnabled).ToBool(), Module().GainFrozen};
    };
    // The second host runs on a new thread while the first runs on the test thread. The join
    // completes before any comparison.
    std::thread second(host, 1);
    host(0);
    second.join();
    for (std::size_t i = 0; i < set.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].tofd, set[i].tofd);
        EXPECT_EQ(seen[i].averaging, set[i].averaging);
        EXPECT_EQ(seen[i].dgsEnabled, set[i].dgsEnabled);
        EXPECT_EQ(seen[i].gainFrozen, set[i].gainFrozen);
    }
}

}  // namespace
