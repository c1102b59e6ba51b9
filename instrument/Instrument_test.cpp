/*
 * Tests Instrument, which makes its channels through a creation function, probes the boards over
 * the port bus, and serves its interface by dispatch number, keeping some members itself and
 * forwarding the others to the current channel or to its window session. The fixture installs a
 * temporary registry and a recording port bus for each test, and collects the channel doubles in
 * `made` in creation order, all logging to `log`. Initialize calls the member through Invoke with
 * the arrays by reference, as a host does, and ErrorOf turns a raised AutomationError into its
 * number.
 */
#include "instrument/Instrument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/InstrumentIds.h"
#include "instrument/PRModule.h"
#include "instrument/PRNotify.h"
#include "instrument/PRProperty.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/AutomationError.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/registry/Registry.h"
#include "testsupport/PRWindowDoubles.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/VoxtraDouble.h"

namespace instrument {
namespace {

namespace reg = platform::registry;
namespace id = instrument_id;
using platform::Array;
using platform::AutomationError;
using platform::Variant;
using platform::VarType;
using platform::portio::AccessKind;
using platform::portio::RecordingBus;
using platform::portio::ScopedPortBus;
using testsupport::VoxtraDouble;

// Two 16-bit base addresses; a lower bound of 1 is used to show that Initialize reads elements 0
// and 1.
Array Bases(std::int16_t first, std::int16_t second, std::int32_t lowerBound = 0) {
    return Array::Of(VarType::Int16, {first, second}, lowerBound);
}

// Gives 0 when the call completes; only AutomationError is caught.
int ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AutomationError& e) {
        return e.Number();
    }
    return 0;
}

class InstrumentTest : public ::testing::Test {
protected:
    void SetUp() override { Module() = {}; }

    // An instrument whose channels are doubles, kept in `made` in creation order.
    std::shared_ptr<Instrument> Make(std::shared_ptr<PRWindowFactory> windows = nullptr) {
        // Channels are named ch1, ch2, ... from the size of `made`, so clearing `made` restarts
        // the naming. Without a factory the instrument's session has no windows.
        return Instrument::Create(
            [this] {
                auto channel = std::make_shared<VoxtraDouble>("ch" + std::to_string(made.size() + 1), &log);
                made.push_back(channel);
                return channel;
            },
            std::move(windows));
    }
    // The simulation model is appended only when given, so the default case checks the omitted
    // argument; the 16-bit result is returned.
    std::int16_t Initialize(Instrument& inst, const std::string& key, Array pulser, Array adc,
                            Variant simulation = Variant::Missing()) {
        Args args{Variant(key), Variant::Ref(pulser), Variant::Ref(adc)};
        if (!simulation.IsMissing()) args.push_back(simulation);
        return inst.Invoke(id::Initialize, platform::InvokeKind::Method, args).ToInt16();
    }
    // Reads Software\Kelvark\Metric under the local-machine root of the temporary registry, or
    // "<no key>" when the key is absent.
    std::string MetricValue() {
        reg::RegKey key;
        if (reg::RegOpenKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark", key) !=
            reg::RegStatus::Success)
            return "<no key>";
        return RegReadString(key, "Metric");
    }
    void SetMetric(const std::string& text) {
        reg::RegKey key;
        ASSERT_EQ(reg::RegCreateKey(reg::RegKey::Root(reg::RootKey::LocalMachine), "Software\\Kelvark", key),
                  reg::RegStatus::Success);
        ASSERT_EQ(RegWriteString(key, "Metric", text), reg::RegStatus::Success);
    }

    using Args = platform::Args;
    testsupport::TempRegistry registry_;
    std::shared_ptr<RecordingBus> bus_ = std::make_shared<RecordingBus>();
    // Declared after `bus_`, which it installs as the port bus for the fixture's lifetime.
    ScopedPortBus scope_{bus_};
    std::vector<std::shared_ptr<VoxtraDouble>> made;
    VoxtraDouble::Calls log;
};

TEST_F(InstrumentTest, CreationChoosesTheSecondChannelOffsetFromPort0x343) {
    struct Case {
        std::uint16_t port343;
        std::int16_t offset2;
    };
    // Port 0x343 reading 0xBB or 0xB8 gives a second-channel offset of 256; 0xB0 or 0xFF gives 32.
    // Each case also starts with an AveragingDefault of 9 to show that creation resets it to 1.
    for (const Case c : {Case{0xBB, 256}, Case{0xB8, 256}, Case{0xB0, 32}, Case{0xFF, 32}}) {
        SCOPED_TRACE(c.port343);
        bus_->SetDefaultRead(Instrument::kOffsetPort, c.port343);
        bus_->ClearLog();
        Module().AveragingDefault = 9;
        auto inst = Make();
        EXPECT_EQ(Module().ChannelOffset2, c.offset2);
        EXPECT_EQ(Module().AveragingDefault, 1);
        EXPECT_EQ(inst->CurrentChannel(), 0);
        // Creation reads that one port and writes nothing to the board.
        ASSERT_EQ(bus_->Log().size(), 1u);
        EXPECT_EQ(bus_->Log()[0].kind, AccessKind::ReadByte);
        EXPECT_EQ(bus_->Log()[0].port, 0x343);
    }
}

TEST_F(InstrumentTest, CreationReadsTheUnitSystemAndKeepsTheStoredText) {
    struct Case {
        const char* stored;  // nullptr: no value
        const char* unitText;
        float unitFactor;
        const char* after;
    };
    // Missing and empty stored values give millimetres and are written back as "mm"; "in" gives a
    // factor of 25.4. "MM" fails the exact comparison with "mm", so it counts as inches, and the
    // stored text is left as it was.
    const Case cases[] = {
        {nullptr, "mm", 1.0f, "mm"},
        {"", "mm", 1.0f, "mm"},
        {"mm", "mm", 1.0f, "mm"},
        {"in", "in", 25.4f, "in"},
        {"MM", "in", 25.4f, "MM"},  // exact comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        reg::RegKey machine = reg::RegKey::Root(reg::RootKey::LocalMachine);
        // The result is ignored: the first case starts with no key at all.
        static_cast<void>(reg::RegDeleteTree(machine, "Software\\Kelvark"));
        if (c.stored) SetMetric(c.stored);
        auto inst = Make();
        EXPECT_EQ(Module().UnitText, c.unitText);
        EXPECT_EQ(Module().UnitFactor, c.unitFactor);
        EXPECT_EQ(MetricValue(), c.after);
    }
}

TEST_F(InstrumentTest, InitializeNamesEachChannelByWhatTheProbeFound) {
    struct Case {
        const char* name;
        std::function<void(RecordingBus&)> boards;
        Variant simulation;
        std::string name1, name2;
        std::size_t channels;
    };
    // Pulser boards answer 0xAF at base + 11 and ADC boards answer 0xAC or 0xA8 at base + 3; bases
    // 800/1056 and 576/832 give the probed ports 811/1067 and 579/835.
    auto bothFound = [](RecordingBus& bus) {
        for (std::uint16_t p : {800, 1056}) bus.SetDefaultRead(p + 11, 0xAF);
        for (std::uint16_t a : {576, 832}) bus.SetDefaultRead(a + 3, 0xAC);
    };
    auto firstFound = [](RecordingBus& bus) {
        bus.SetDefaultRead(800 + 11, 0xAF);
        bus.SetDefaultRead(576 + 3, 0xA8);
    };
    // A board pair that is found gives "Tesvin" whatever the model named. With no boards, the
    // model "Tesvin" (also the default) gives simulation channels, while another model or a
    // non-text value makes no channel at all. With the first pair found, "tesvin" does not make
    // the second channel.
    const Case cases[] = {
        {"no boards, simulation by default", [](RecordingBus&) {}, Variant::Missing(), "Tesvin (Simulation)",
         "Tesvin (Simulation)", 2},
        {"no boards, simulation named", [](RecordingBus&) {}, Variant("Tesvin"), "Tesvin (Simulation)",
         "Tesvin (Simulation)", 2},
        {"no boards, another model", [](RecordingBus&) {}, Variant("Other"), "", "", 0},
        {"no boards, not a text", [](RecordingBus&) {}, Variant(std::int16_t{1}), "", "", 0},
        {"both found", bothFound, Variant("Other"), "Tesvin", "Tesvin", 2},
        {"second missing, letter case differs", firstFound, Variant("tesvin"), "Tesvin", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bus for each case, installed only for this iteration, so one case's answers
        // can't leak into the next.
        bus_ = std::make_shared<RecordingBus>();
        ScopedPortBus scope(bus_);
        c.boards(*bus_);
        made.clear();
        auto inst = Make();
        EXPECT_EQ(Initialize(*inst, "MyHost", Bases(800, 1056), Bases(576, 832), c.simulation), 0);
        EXPECT_EQ(inst->Get(id::InstrumentName, std::int16_t{0}).ToText(), c.name1);
        EXPECT_EQ(inst->Get(id::InstrumentName, std::int16_t{1}).ToText(), c.name2);
        ASSERT_EQ(made.size(), c.channels);
        // Each channel made is initialized with its registry key and its own pulser and ADC bases,
        // then given its zero-based index through ChannelID.
        for (std::size_t n = 0; n < made.size(); ++n) {
            const std::string key = "MyHost\\Tesvin\\Channel" + std::to_string(n + 1);
            const std::string bases = n == 0 ? "800,576" : "1056,832";
            EXPECT_EQ(made[n]->calls, (VoxtraDouble::Calls{"Initialize(" + key + "," + bases + ")",
                                                           "ChannelID(" + std::to_string(n) + ")"}));
        }
    }
}

TEST_F(InstrumentTest, TheProbeReadsTheADCBoardOnlyAfterThePulserAnswers) {
    struct Case {
        std::uint8_t pulser;
        std::vector<std::uint16_t> portsRead;
    };
    // With 0xAF at 811 the ADC port 579 is read next; with 0xAE only 811 is read. The second pair
    // (1067) never answers, so the probe stops there.
    for (const Case& c : {Case{0xAF, {811, 579}}, Case{0xAE, {811}}}) {
        SCOPED_TRACE(c.pulser);
        auto inst = Make();
        bus_->SetDefaultRead(811, c.pulser);
        bus_->SetDefaultRead(579, 0xA8);
        bus_->ClearLog();
        made.clear();
        // A single channel's worth: the second base pair fails the probe and stops.
        Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832), Variant("none"));
        std::vector<std::uint16_t> read;
        for (const auto& access : bus_->Log()) {
            if (access.port == 811 || access.port == 579) read.push_back(access.port);
        }
        EXPECT_EQ(read, c.portsRead);
    }
}

// A backslash is added only when the key lacks a trailing one, so an empty key gives a leading
// backslash.
TEST_F(InstrumentTest, ChannelKeysAppendOneBackslash) {
    EXPECT_EQ(Instrument::ChannelKey("MyHost", 1), "MyHost\\Tesvin\\Channel1");
    EXPECT_EQ(Instrument::ChannelKey("MyHost\\", 2), "MyHost\\Tesvin\\Channel2");
    EXPECT_EQ(Instrument::ChannelKey("", 1), "\\Tesvin\\Channel1");
}

TEST_F(InstrumentTest, BadBaseArraysAndPortsFailAtTheirChannel) {
    struct Case {
        const char* name;
        Array pulser, adc;
        int error;
        std::size_t channelsMade;
    };
    // Worked cases: lower bound 1 fails on element 0, before any channel. A single element fails
    // on element 1, after channel 1. The pulser port 32760 + 11 = 32771 overflows at channel 2.
    // The ADC port 32765 + 3 = 32768 overflows at channel 1, since its pulser answers. At channel
    // 2 the pulser is silent, so that ADC port is never computed. 70000 overflows 16 bits at
    // channel 2.
    const Case cases[] = {
        {"arrays from 1", Bases(800, 1056, 1), Bases(576, 832, 1), platform::err::SubscriptOutOfRange, 0},
        {"one element", Array::Of(VarType::Int16, {std::int16_t{800}}), Bases(576, 832),
         platform::err::SubscriptOutOfRange, 1},
        {"pulser probe port past 32767", Bases(800, 32760), Bases(576, 832), platform::err::Overflow, 1},
        {"ADC probe port past 32767", Bases(800, 1056), Bases(32765, 832), platform::err::Overflow, 0},
        {"ADC probe port past 32767, never read", Bases(800, 1056), Bases(576, 32765), 0, 2},
        {"base beyond 16 bits", Array::Of(VarType::Int32, {std::int32_t{800}, std::int32_t{70000}}), Bases(576, 832),
         platform::err::Overflow, 1},
    };
    bus_->SetDefaultRead(800 + 11, 0xAF);  // only channel 1's pulser board answers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        auto inst = Make();
        EXPECT_EQ(ErrorOf([&] { Initialize(*inst, "K", c.pulser, c.adc); }), c.error);
        EXPECT_EQ(made.size(), c.channelsMade);
        // A made channel whose ADC board does not answer runs as the default simulation model.
        EXPECT_EQ(inst->Get(id::InstrumentName, std::int16_t{0}).ToText(),
                  c.channelsMade > 0 ? "Tesvin (Simulation)" : "");
    }
}

// The creation function records, for each of the first two channels made, whether it has already
// been released; `old` holds only weak references, so only the instrument keeps them alive.
TEST_F(InstrumentTest, ASecondInitializeReleasesEachOldChannelBeforeMakingItsReplacement) {
    std::vector<std::weak_ptr<VoxtraDouble>> old;
    std::vector<bool> oldGoneAtCreation;
    auto inst = Instrument::Create([&] {
        for (const auto& w : old) oldGoneAtCreation.push_back(w.expired());
        auto channel = std::make_shared<VoxtraDouble>();
        if (old.size() < 2) old.push_back(channel);
        return channel;
    });
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));
    oldGoneAtCreation.clear();
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));
    // Making the new channel 1: old 1 gone, old 2 alive; making the new channel 2: both gone.
    EXPECT_EQ(oldGoneAtCreation, (std::vector<bool>{true, false, true, true}));
}

// The library-wide variables belong to the thread: an instrument on a second thread
// starts from its own copy, shares it with the next instrument made there, and leaves
// the first thread's alone.
TEST_F(InstrumentTest, AnInstrumentOnASecondThreadKeepsItsOwnLibraryWideVariables) {
    // On the main thread: TOFDDOn on, Averaging 8, and the Metric value set to "in" only after
    // this instrument was created.
    auto first = Make();
    first->Put(id::TOFDDOn, true);
    first->Put(id::Averaging, std::int16_t{8});
    SetMetric("in");  // read by the next instrument created

    struct Seen {
        bool tofdAtStart = true;
        std::int16_t averagingAtStart = 0;
        std::string unitText;
        bool tofdOfSecond = false;
        std::int16_t averagingOfFirstAfterSecond = 0;
    } seen;
    std::thread([&seen] {
        // An empty creation function is enough, since no Initialize runs on this thread.
        auto first = Instrument::Create({});
        // A new thread starts from default module values (TOFDDOn off, Averaging 1) but reads the
        // registry, which the threads share, so it sees "in".
        seen.tofdAtStart = first->Get(id::TOFDDOn).ToBool();
        seen.averagingAtStart = first->Get(id::Averaging).ToInt16();
        seen.unitText = Module().UnitText;
        first->Put(id::Averaging, std::int16_t{3});
        auto second = Instrument::Create({});  // the last one made on a thread wins
        // TOFDDOn set through the first instrument is read back through the second, and creating
        // the second reset Averaging to 1 for both: the values belong to the thread, not to one
        // instrument.
        first->Put(id::TOFDDOn, true);
        seen.tofdOfSecond = second->Get(id::TOFDDOn).ToBool();
        seen.averagingOfFirstAfterSecond = first->Get(id::Averaging).ToInt16();
    }).join();

    EXPECT_FALSE(seen.tofdAtStart);
    EXPECT_EQ(seen.averagingAtStart, 1);
    EXPECT_EQ(seen.unitText, "in");
    EXPECT_TRUE(seen.tofdOfSecond);
    EXPECT_EQ(seen.averagingOfFirstAfterSecond, 1);

    // The main thread keeps 8, TOFDDOn on and "mm", read before the Metric value was changed.
    EXPECT_TRUE(first->Get(id::TOFDDOn).ToBool());
    EXPECT_EQ(first->Get(id::Averaging).ToInt16(), 8);
    EXPECT_EQ(Module().UnitText, "mm");
}

TEST_F(InstrumentTest, InstrumentNameOutsideTheChannelsIsEmpty) {
    auto inst = Make();
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));
    // Both out-of-range indexes and an index past the two channels give empty text, with no error.
    for (const std::int16_t channel : {-1, 2, 100}) {
        EXPECT_EQ(inst->Get(id::InstrumentName, channel).ToText(), "") << channel;
    }
}

// Before Initialize no channel exists. TOFDDOn, Averaging (stored without a range check: 0, -5,
// 16), AScanColorScheme and NotifyObject are the instrument's own and work; each forwarding member
// raises error 91, as HRESULT 0x800A005B.
TEST_F(InstrumentTest, OwnMembersWorkBeforeInitializeAndForwardingMembersRaise91) {
    auto inst = Make();
    inst->Put(id::TOFDDOn, true);
    EXPECT_TRUE(inst->Get(id::TOFDDOn).ToBool());
    for (const std::int16_t averaging : {0, -5, 16}) {
        inst->Put(id::Averaging, averaging);
        EXPECT_EQ(inst->Get(id::Averaging).ToInt16(), averaging);
    }
    inst->Put(id::AScanColorScheme, std::int16_t{3});
    EXPECT_EQ(inst->AScanColorScheme(), 3);
    inst->PutRef(id::NotifyObject, PRNotify::Create());

    struct Case {
        const char* name;
        std::function<void()> call;
    };
    float result = 7;
    Array values(VarType::Single, 47);
    const Case cases[] = {
        {"Gain", [&] { inst->Get(id::Gain); }},
        {"RegKeyName", [&] { inst->Get(id::RegKeyName); }},
        {"MetricSystem", [&] { inst->Get(id::MetricSystem); }},
        {"Fire", [&] { inst->Call(id::Fire, true); }},
        {"MenuNo let", [&] { inst->Put(id::MenuNo, std::int16_t{2}); }},
        {"AScan set", [&] { inst->PutRef(id::AScan, nullptr); }},
        {"GetMeasurement", [&] { inst->Call(id::GetMeasurement, std::int16_t{1}, Variant::Ref(result)); }},
        {"GetPRParArray", [&] { inst->Call(id::GetPRParArray, Variant::Ref(values)); }},
        {"ShowMediumWindow", [&] { inst->Call(id::ShowMediumWindow, 0.0f, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.HResult(), 0x800A005Bu);
        }
    }
    // The failed call left the by-reference result untouched.
    EXPECT_EQ(result, 7.0f);
}

TEST_F(InstrumentTest, CurrentChannelTakesOnlyAChannelIndex) {
    bus_->SetDefaultRead(811, 0xAF);
    bus_->SetDefaultRead(579, 0xA8);
    auto inst = Make();
    // Only channel 1 is found, so the second entry stays empty.
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832), Variant("none"));  // channel 1 only
    struct Case {
        Variant value;
        std::int16_t after;
        int error;
    };
    // 2 and -1 are ignored without an error and the index stays 0; 65537 raises 6 instead of
    // wrapping to 1; 1 is taken though its channel is empty, and Gain then raises 91 on that empty
    // entry.
    const Case cases[] = {
        {Variant(std::int16_t{2}), 0, 0},
        {Variant(std::int16_t{-1}), 0, 0},
        {Variant(std::int32_t{65537}), 0, platform::err::Overflow},  // no wrap to 1
        {Variant(std::int16_t{1}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToText());
        EXPECT_EQ(ErrorOf([&] { inst->Put(id::CurrentChannel, c.value); }), c.error);
        EXPECT_EQ(inst->Get(id::CurrentChannel).ToInt16(), c.after);
    }
    EXPECT_EQ(ErrorOf([&] { inst->Get(id::Gain); }), platform::err::ObjectNotSet);
    inst->Put(id::CurrentChannel, std::int16_t{0});
    EXPECT_EQ(inst->Get(id::RegKeyName).ToText(), "K\\Tesvin\\Channel1");
}

TEST_F(InstrumentTest, SixteenBitArgumentsThatOverflowRaise6) {
    auto inst = Make();
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // Each value lies outside the 16-bit range of -32768..32767: 40000, 1e6, 65536, 65542 and
    // -32769.
    const Case cases[] = {
        {"Averaging", [&] { inst->Put(id::Averaging, std::int32_t{40000}); }},
        {"AScanColorScheme", [&] { inst->Put(id::AScanColorScheme, 1e6f); }},
        {"InstrumentName", [&] { inst->Get(id::InstrumentName, std::int32_t{65536}); }},
        {"MenuNo", [&] { inst->Put(id::MenuNo, std::int32_t{65542}); }},
        {"GateLogic", [&] { inst->Get(id::GateLogic, std::int32_t{-32769}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.call), platform::err::Overflow);
    }
    // The failed conversions changed nothing: Averaging stays at its default and the channel's
    // menu number is never set.
    EXPECT_EQ(Module().AveragingDefault, 1);
    EXPECT_EQ(made[0]->menuNo, 0);
}

TEST_F(InstrumentTest, ForwardingReachesTheCurrentChannelWithItsArgumentsAndResults) {
    auto inst = Make();
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));
    // Channel index 1 selects the second double; the checks end by showing that the first one
    // received no call.
    inst->Put(id::CurrentChannel, std::int16_t{1});
    VoxtraDouble& ch2 = *made[1];
    made[0]->calls.clear();
    ch2.calls.clear();

    // The channel's own setting object, the same each time.
    ch2.gain = std::make_shared<PRProperty>();
    // Gain returns the channel's own object, the same one on every get.
    EXPECT_EQ(inst->Get(id::Gain).ToObject(), ch2.gain);
    EXPECT_EQ(inst->Get(id::Gain).ToObject(), inst->Get(id::Gain).ToObject());

    // A by-reference result comes back; a failed measurement leaves it.
    float result = -3;
    ch2.measurement = 19.9f;
    EXPECT_EQ(inst->Call(id::GetMeasurement, std::int16_t{2}, Variant::Ref(result)).ToInt32(), 0);
    EXPECT_EQ(result, 19.9f);
    ch2.measurementStatus = 5;
    ch2.measurement = 1;
    EXPECT_EQ(inst->Call(id::GetMeasurement, std::int16_t{2}, Variant::Ref(result)).ToInt32(), 5);
    EXPECT_EQ(result, 19.9f);

    // The firing level as a 16-bit variant.
    ch2.firingLevel = 9;
    const Variant level = inst->Get(id::FiringLevel);
    EXPECT_EQ(level.Type(), VarType::Int16);
    EXPECT_EQ(level.ToInt16(), 9);

    // With and without a picture box.
    auto picture = PRNotify::Create();  // any object
    // Passed by reference; the second call passes no picture, and the channel logs it as Nothing.
    platform::DispatchPtr pictureRef = picture;
    inst->Call(id::InitializeFromRegistry, Variant::Ref(pictureRef));
    inst->Call(id::InitializeFromRegistry);
    EXPECT_EQ(ch2.lastPicture, nullptr);

    // By-reference lets see what the channel made of the value.
    bool enabled = false;
    // By-reference lets; the double rewrites the probe name, and the caller's string shows its
    // value.
    inst->Put(id::DGSEnabled, Variant::Ref(enabled));
    std::string probe = "B4S";
    inst->Put(id::DGSProbName, Variant::Ref(probe));
    EXPECT_EQ(probe, "chosen B4S");

    // The caller's own array, whatever its lower bound.
    Array params(VarType::Single, 3, 5);
    inst->Call(id::GetPRParArray, Variant::Ref(params));
    EXPECT_EQ(params.Get(7).ToSingle(), 7.0f);

    EXPECT_EQ(ch2.calls, (VoxtraDouble::Calls{"GetMeasurement(2)", "GetMeasurement(2)",
                                              "InitializeFromRegistry(picture)", "InitializeFromRegistry(Nothing)",
                                              "DGSEnabled(0)", "DGSProbName", "GetPRParArray"}));
    EXPECT_TRUE(made[0]->calls.empty());
}

TEST_F(InstrumentTest, DispatchNumbersFollowTheInterfaceOrder) {
    auto inst = Make();
    struct Case {
        const char* name;
        platform::DispId number;
    };
    // Numbers rise in interface order: CalibrateZero 0x6003004D, GetAveragedAScan 0x4E,
    // GetMeasurement 0x4F, Initialize 0x50, then a gap, and ChangeDGS2DAC 0x55.
    const Case cases[] = {
        {"AScanTOFDMode", 0x6803004C}, {"AScanColorScheme", 0x6803004B}, {"CurrentChannel", 0x6803004A},
        {"TOFDDOn", 0x68030041},       {"DacCurve", 0x68030029},         {"MetricSystem", 0x68030007},
        {"Tuning", 0x68030001},        {"RegKeyName", 0x68030000},       {"CalibrateZero", 0x6003004D},
        {"GetAveragedAScan", 0x6003004E}, {"GetMeasurement", 0x6003004F}, {"Initialize", 0x60030050},
        {"ChangeDGS2DAC", 0x60030055}, {"GetPRParArray", 0x6003005D},    {"HidePRWindow", 0x60030063},
        {"CreateDGSCurve", 0x60030066},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inst->GetIdOfName(c.name), c.number);
    }
    // Every member of the interface is served under its number.
    const Case members[] = {
        {"AScanTOFDMode", id::AScanTOFDMode}, {"AScanColorScheme", id::AScanColorScheme},
        {"CurrentChannel", id::CurrentChannel}, {"FiringLevel", id::FiringLevel}, {"HotKeyManager", id::HotKeyManager},
        {"InstrumentName", id::InstrumentName}, {"DGSEnabled", id::DGSEnabled}, {"PulseEnergy", id::PulseEnergy},
        {"DGSAddGain", id::DGSAddGain}, {"Caption", id::Caption}, {"TOFDDirection", id::TOFDDirection},
        {"TOFDDOn", id::TOFDDOn}, {"TOFDLineDC", id::TOFDLineDC}, {"DGSMode", id::DGSMode}, {"DGSDiam", id::DGSDiam},
        {"Averaging", id::Averaging}, {"IsFreezed", id::IsFreezed}, {"AScan", id::AScan},
        {"MeasureDisplay", id::MeasureDisplay}, {"GateLogic", id::GateLogic}, {"AScanPicture", id::AScanPicture},
        {"FreezeButton", id::FreezeButton}, {"RangeMCS", id::RangeMCS}, {"ShowLangButton", id::ShowLangButton},
        {"SpecialButton", id::SpecialButton}, {"DGSPrbCombobox", id::DGSPrbCombobox},
        {"DGSDiamCombobox", id::DGSDiamCombobox}, {"MyFFTPanel", id::MyFFTPanel}, {"MyMenu", id::MyMenu},
        {"Multilanguage", id::Multilanguage}, {"MultilanguageID", id::MultilanguageID}, {"Enabled", id::Enabled},
        {"NotifyObject", id::NotifyObject}, {"MenuNo", id::MenuNo}, {"DGSProbName", id::DGSProbName},
        {"DacCurve", id::DacCurve}, {"DacPoints", id::DacPoints}, {"DacMode", id::DacMode}, {"Angle", id::Angle},
        {"MeasMode", id::MeasMode}, {"MeasValue", id::MeasValue}, {"AlarmSwitch", id::AlarmSwitch},
        {"AlarmLogic", id::AlarmLogic}, {"SetupGate", id::SetupGate}, {"AStart", id::AStart},
        {"AThreshold", id::AThreshold}, {"AWidth", id::AWidth}, {"ASwitch", id::ASwitch}, {"BStart", id::BStart},
        {"BSwitch", id::BSwitch}, {"BThreshold", id::BThreshold}, {"BWidth", id::BWidth}, {"ProbeDelay", id::ProbeDelay},
        {"HighFFT", id::HighFFT}, {"LowFFT", id::LowFFT}, {"Reject", id::Reject}, {"Display", id::Display},
        {"DisplayDelay", id::DisplayDelay}, {"SpecialCaption", id::SpecialCaption}, {"SpecialPic", id::SpecialPic},
        {"USVelocity", id::USVelocity}, {"Range", id::Range}, {"TransferLoss", id::TransferLoss},
        {"MatAtten", id::MatAtten}, {"RefAtten", id::RefAtten}, {"Gain", id::Gain}, {"HPF", id::HPF}, {"BPF", id::BPF},
        {"Frequency", id::Frequency}, {"MetricSystem", id::MetricSystem}, {"LPF", id::LPF},
        {"PulserMode", id::PulserMode}, {"PRF", id::PRF}, {"Damping", id::Damping}, {"PulseWidth", id::PulseWidth},
        {"Tuning", id::Tuning}, {"RegKeyName", id::RegKeyName}, {"CalibrateZero", id::CalibrateZero},
        {"GetAveragedAScan", id::GetAveragedAScan}, {"GetMeasurement", id::GetMeasurement},
        {"Initialize", id::Initialize}, {"ChangeDGS2DAC", id::ChangeDGS2DAC}, {"FindAllPoints", id::FindAllPoints},
        {"Fire", id::Fire}, {"GetLangString", id::GetLangString}, {"GetValues", id::GetValues}, {"FindAll", id::FindAll},
        {"InitializeFromRegistry", id::InitializeFromRegistry}, {"GetDacArray", id::GetDacArray},
        {"GetPRParArray", id::GetPRParArray}, {"SetGate", id::SetGate}, {"PrintResults", id::PrintResults},
        {"ShowSmallWindow", id::ShowSmallWindow}, {"ShowMediumWindow", id::ShowMediumWindow},
        {"ShowLargeWindow", id::ShowLargeWindow}, {"HidePRWindow", id::HidePRWindow},
        {"ParameterOpen", id::ParameterOpen}, {"ParameterSave", id::ParameterSave},
        {"CreateDGSCurve", id::CreateDGSCurve},
    };
    for (const Case& c : members) {
        EXPECT_EQ(inst->GetIdOfName(c.name), c.number) << c.name;
    }
    // The four numbers after Initialize are not assigned.
    for (platform::DispId unassigned = 0x60030051; unassigned <= 0x60030054; ++unassigned) {
        EXPECT_EQ(ErrorOf([&] { inst->Call(unassigned); }), platform::err::MemberNotSupported);
    }
}

TEST_F(InstrumentTest, InitializeOnTheVirtualBoardFindsBothChannels) {
    // The virtual board answers the probe itself; its channel offset of 32 is read at creation as
    // ChannelOffset2.
    auto board = std::make_shared<platform::board::VirtualBoard>(
        platform::board::BoardConfig{.model = platform::board::DigitizerModel::First, .channelOffset = 32});
    ScopedPortBus scope(board);
    auto inst = Make();
    EXPECT_EQ(Module().ChannelOffset2, 32);
    // The second bases are 32 past the first: 800 + 32 = 832 and 0x240 + 0x20 = 0x260, so both
    // channels are found.
    Initialize(*inst, "K", Bases(800, 832), Bases(0x240, 0x260), Variant("none"));
    EXPECT_EQ(inst->Get(id::InstrumentName, std::int16_t{0}).ToText(), "Tesvin");
    EXPECT_EQ(inst->Get(id::InstrumentName, std::int16_t{1}).ToText(), "Tesvin");
}

TEST_F(InstrumentTest, WindowMembersReachTheSessionByTheirNumbers) {
    auto windows = std::make_shared<testsupport::PRWindowFactoryDouble>(&log);
    auto inst = Make(windows);
    auto sink = PRNotify::Create();
    sink->Events()->Connect([this](platform::DispId, Args& a) { log.push_back("notify " + a[0].ToText()); });
    inst->PutRef(id::NotifyObject, sink);
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));

    log.clear();
    // Position 2 moves the small window to (1465, 0) before Show, as in the session's table, and
    // hiding it sends 104.
    inst->Call(id::ShowSmallWindow, 5000.0f, 2000.0f, std::int16_t{2});
    inst->Call(id::HidePRWindow);
    EXPECT_EQ(log, (VoxtraDouble::Calls{"small:AttachVoxtra", "ch1:Fire(-1)", "ch2:Fire(-1)",
                                        "small:Move 1465.000000 0.000000", "small:Show", "ch1:Fire(0)", "ch2:Fire(0)",
                                        "small:StopOperation", "small:Unload", "notify 104"}));
    // A position that is no rule leaves the window where its design puts it, whatever its size.
    for (const Variant& position : {Variant(2.7), Variant(std::int32_t{40000})}) {
        SCOPED_TRACE(position.ToText());
        log.clear();
        // 2.7 and 40000 are no rule, so no Move is logged.
        inst->Call(id::ShowSmallWindow, 5000.0f, 2000.0f, position);
        inst->Call(id::HidePRWindow);
        EXPECT_EQ(log, (VoxtraDouble::Calls{"small:AttachVoxtra", "ch1:Fire(-1)", "ch2:Fire(-1)", "small:Show",
                                            "ch1:Fire(0)", "ch2:Fire(0)", "small:StopOperation", "small:Unload",
                                            "notify 104"}));
    }

    inst->Call(id::ShowLargeWindow);
    log.clear();
    // With the large window open the zero dialog is not opened; the window's close then sends 100.
    inst->Call(id::CalibrateZero);  // a window is open: nothing
    windows->large->Raise(windows->large->UnloadRequest);
    EXPECT_EQ(log, (VoxtraDouble::Calls{"ch1:Fire(0)", "ch2:Fire(0)", "large:Unload", "notify 100"}));

    // A build without windows.
    auto bare = Make();
    EXPECT_EQ(ErrorOf([&] { bare->Call(id::ShowLargeWindow); }), platform::err::MemberNotSupported);
    // Only a PRNotify takes notifications.
    EXPECT_EQ(ErrorOf([&] { bare->PutRef(id::NotifyObject, inst); }), platform::err::TypeMismatch);
}

// Every notification the instrument raises, to a host that lets its only reference go in
// the handler (holding it, while a call of its own runs, as a caller does): nothing more
// is raised, and the instrument goes once the call or input is over.
TEST_F(InstrumentTest, AHostThatLetsTheInstrumentGoInsideANotificationHearsNothingMore) {
    using Windows = testsupport::PRWindowFactoryDouble;
    struct Case {
        const char* name;
        std::function<void(Instrument&)> open;
        std::function<void(Windows&, std::shared_ptr<Instrument>&)> input;
        std::int16_t code;
    };
    // Each case opens one window, then gives the input named in its `name`; `code` is the one
    // notification the sink must hear.
    const auto small = [](Instrument& i) { i.Call(id::ShowSmallWindow, 0.0f, 0.0f, std::int16_t{0}); };
    const auto large = [](Instrument& i) { i.Call(id::ShowLargeWindow); };
    const auto raise = [](platform::Signal<> testsupport::LargeWindowDouble::*event) {
        return [event](Windows& w, std::shared_ptr<Instrument>&) { w.large->Raise((*w.large).*event); };
    };
    const Case cases[] = {
        {"the host hides the small window", small,
         [](Windows&, std::shared_ptr<Instrument>& inst) {
             // The copy holds the instrument while HidePRWindow runs, as a calling host would, so
             // the release in the handler is not the last one until the call returns.
             const std::shared_ptr<Instrument> caller = inst;
             caller->Call(id::HidePRWindow);
         },
         prnotify_id::kSmallWindowHidden},
        {"the small window's own close", small,
         [](Windows& w, std::shared_ptr<Instrument>&) { w.small->CloseRequest.Emit(); }, prnotify_id::kSmallWindowHidden},
        {"the large window's close", large, raise(&testsupport::LargeWindowDouble::UnloadRequest),
         prnotify_id::kWindowClosed},
        {"the special button", large, raise(&testsupport::LargeWindowDouble::SpecialClick),
         prnotify_id::kSpecialPressed},
        {"the special button's hot key", large, raise(&testsupport::LargeWindowDouble::IPressed),
         prnotify_id::kSpecialPressed},
        {"the second hot key", large, raise(&testsupport::LargeWindowDouble::IPressedD),
         prnotify_id::kTwoChannelPressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto windows = std::make_shared<Windows>(&log);
        std::shared_ptr<Instrument> inst = Make(windows);
        Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));
        auto sink = PRNotify::Create();
        inst->PutRef(id::NotifyObject, sink);
        c.open(*inst);
        const std::weak_ptr<Instrument> watch = inst;
        std::vector<std::int16_t> heard, afterwards;
        sink->Events()->Connect([&](platform::DispId, Args& a) {
            (inst ? heard : afterwards).push_back(a[0].ToInt16());
            inst.reset();
        });
        c.input(*windows, inst);
        EXPECT_EQ(heard, std::vector<std::int16_t>{c.code});
        EXPECT_TRUE(afterwards.empty()) << "a notification after the release";
        // Once the input is over, no reference is left and the instrument is gone.
        EXPECT_TRUE(watch.expired());
    }
}

}  // namespace
}  // namespace instrument

namespace instrument {
namespace {

TEST_F(InstrumentTest, TheLanguageLibraryGoesToEveryChannelAndNeedsThemAll) {
    auto inst = Make();
    // Before Initialize the channel entries are empty, so the let raises 91.
    EXPECT_EQ(ErrorOf([&] { inst->Put(id::MultilanguageID, std::int32_t{0}); }), platform::err::ObjectNotSet);
    Initialize(*inst, "K", Bases(800, 1056), Bases(576, 832));
    ASSERT_EQ(made.size(), 2u);
    log.clear();
    // The handle, here 0, is passed to the first channel and then to the second, in that order.
    inst->Put(id::MultilanguageID, std::int32_t{0});
    EXPECT_EQ(log, (VoxtraDouble::Calls{"ch1:MultilanguageID", "ch2:MultilanguageID"}));
    EXPECT_EQ(inst->Session().LanguageLibrary(), 0u) << "no library in the language folder";
}

}  // namespace
}  // namespace instrument
