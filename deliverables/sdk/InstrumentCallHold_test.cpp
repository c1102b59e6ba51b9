// Both instruments as a host drives them: inside an event raised by one of its own calls,
// the host lets the instrument go or initialises it again. The call goes on with the
// instrument and the channel it started with, and they go when it returns.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <QTimer>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "instrument/InstrumentIds.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/server/CreateObject.h"
#include "platform/com/server/ServerExports.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SystemFolders.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/text/LanguageLibrary.h"
#include "singlechannel/SolvanIds.h"
#include "testsupport/Caught.h"
#include "testsupport/InChild.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempRegistry.h"

namespace {

using namespace platform;
using namespace platform::com;

using testsupport::Caught;

struct Build {
    const char* name;
    const char* progId;
    const char* ascanProgId;
    std::function<void(Dispatch&)> initialize;
    std::function<float(Dispatch&)> controlGateAWidth;
};

const Build kBuilds[] = {
    {"dual channel", "Dravon.Instrument", polyva::kPolyvaProgId,
     [](Dispatch& inst) {
         Array pulser = Array::Of(VarType::Int16, {std::int16_t{800}, std::int16_t{1056}});
         Array adc = Array::Of(VarType::Int16, {std::int16_t{576}, std::int16_t{832}});
         inst.Call(instrument_id::Initialize, "K", Variant::Ref(pulser), Variant::Ref(adc));
     },
     [](Dispatch& ctl) { return ctl.Get(polyva::id::GateAWidth, std::int16_t{0}).ToSingle(); }},
    {"single channel", solvan::kInstrumentProgId, vistel::kMonelaProgId,
     [](Dispatch& inst) { inst.Call(solvan_id::Initialize, std::string("K")); },
     [](Dispatch& ctl) { return ctl.Get(vistel::id::GateAWidth).ToSingle(); }},
};

// Writes to the ports of both channels' boards: pulser and receiver at P..P+18, the
// digitizer's control and repetition divider at A..A+7.
std::size_t BoardWrites(const portio::RecordingBus& bus) {
    std::size_t writes = 0;
    for (const std::uint16_t pulser : {800, 1056}) writes += bus.Writes(pulser, pulser + 18).size();
    for (const std::uint16_t adc : {576, 832}) writes += bus.Writes(adc, adc + 7).size();
    return writes;
}

// A host's call, and the setting whose ValueChanged it raises on the way.
struct Entry {
    const char* name;
    const char* raising;
    std::function<void(Dispatch&)> prepare;
    std::function<void(Dispatch&)> call;
};

const Entry kEntries[] = {
    {"SetGate", "AStart", nullptr, [](Dispatch& i) { i.CallByName("SetGate", std::int16_t{0}, 10.0f, 20.0f); }},
    {"InitializeFromRegistry", "Gain",
     [](Dispatch& i) { i.CallByName("InitializeFromRegistry"); },  // writes the missing values
     [](Dispatch& i) { i.CallByName("InitializeFromRegistry"); }},
    {"DGSMode", "Gain", nullptr, [](Dispatch& i) { i.PutByName("DGSMode", false); }},
};

// The host's acts inside the call: let the instrument go, initialise it again, or let it
// go and make another on the same boards with the same A-scan control.
enum class Action { Release, Initialize, ReleaseAndMakeAnother };

class InstrumentCallHold : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterServer(ORVEX_DRAVON_LIBRARY), hresult::Ok);
        ASSERT_EQ(RegisterServer(ORVEX_SOLVAN_LIBRARY), hresult::Ok);
        ASSERT_EQ(RegisterServer(ORVEX_MONELA_LIBRARY), hresult::Ok);
        ASSERT_EQ(RegisterServer(ORVEX_POLYVA_LIBRARY), hresult::Ok);
    }

    // With an A-scan control attached, as a host has it. The host's handler acts once;
    // the scenario says what the call found: the channel it started on alive until it
    // returns (a setting of the channel shows it, which only the channel holds), and gone
    // after it, released with the instrument or replaced by the new Initialize. Once the
    // handler has given the boards and the control to the new channel, the replaced one
    // writes nothing more to either: not the rest of the call, not its end.
    static std::string Run(portio::RecordingBus& bus, const Build& build, Action action,
                           const std::function<void(Dispatch&)>& prepare,
                           const std::function<void(Dispatch&, std::function<void()>)>& arrange,
                           const std::function<void(Dispatch&)>& call) {
        DispatchPtr inst = CreateObject(build.progId);
        build.initialize(*inst);
        DispatchPtr ascan = CreateObject(build.ascanProgId);
        inst->PutRefByName("AScan", ascan);
        if (prepare) prepare(*inst);
        const std::weak_ptr<Dispatch> channelSetting = inst->GetByName("Range").ToObject();
        int acted = 0;
        std::size_t boardWrites = 0;
        float gateAWidth = 0;
        std::string inside;
        DispatchPtr another;
        arrange(*inst, [&] {
            if (acted++) return;
            if (action == Action::Release) {
                inst.reset();
                ascan.reset();
            } else if (action == Action::ReleaseAndMakeAnother) {
                inst.reset();
                another = CreateObject(build.progId);
                build.initialize(*another);
                another->PutRefByName("AScan", ascan);
                boardWrites = BoardWrites(bus);
                gateAWidth = build.controlGateAWidth(*ascan);
            } else {
                build.initialize(*inst);
                inst->PutRefByName("AScan", ascan);
                boardWrites = BoardWrites(bus);
                gateAWidth = build.controlGateAWidth(*ascan);
            }
            if (channelSetting.expired()) inside += " channel gone inside the call;";
        });
        Dispatch* object = inst.get();
        call(*object);
        std::string result = inside;
        if (acted == 0) result += " the handler never ran;";
        if (!channelSetting.expired()) result += " the channel outlived the call;";
        if (action == Action::Initialize && inst->GetByName("Range").ToObject() == nullptr) result += " no new channel;";
        if (action != Action::Release && BoardWrites(bus) != boardWrites)
            result += " the boards written after the new channel took them;";
        if (action != Action::Release && build.controlGateAWidth(*ascan) != gateAWidth)
            result += " the control's gate A width written after the new channel took it;";
        return result;
    }

    std::shared_ptr<portio::RecordingBus> bus_ = std::make_shared<portio::RecordingBus>();
    portio::ScopedPortBus scope_{bus_};
    // Each child process writes the store hundreds of times, each write synced.
    testsupport::TempRegistry registry_{testsupport::TempFolder::Medium::Memory};
};

TEST_F(InstrumentCallHold, AHostsHandlerInsideACallEndsNothingTheCallStillUses) {
    for (const Build& build : kBuilds) {
        for (const Entry& entry : kEntries) {
            for (const Action action : {Action::Release, Action::Initialize, Action::ReleaseAndMakeAnother}) {
                SCOPED_TRACE(std::string(build.name) + ", " + entry.name + ", " +
                             (action == Action::Release      ? "released"
                              : action == Action::Initialize ? "initialised again"
                                                             : "released, another made on its boards"));
                EXPECT_IN_CHILD(Caught([&] {
                    return Run(
                        *bus_, build, action, entry.prepare,
                        [&](Dispatch& i, std::function<void()> handler) {
                            DispatchPtr setting = i.GetByName(entry.raising).ToObject();
                            setting->Events()->Connect([handler](DispId e, Args&) {
                                if (e == 1) handler();  // ValueChanged
                            });
                        },
                        entry.call);
                }));
            }
        }
    }
}

// The setup list lets pending window messages run while it prints in a language's texts:
// a host's timer there lets the instrument go or initialises it again.
TEST_F(InstrumentCallHold, AHostsTimerInsideTheReportEndsNothingTheReportReads) {
    for (const Build& build : kBuilds) {
        for (const Action action : {Action::Release, Action::Initialize}) {
            SCOPED_TRACE(std::string(build.name) + ", " + (action == Action::Release ? "released" : "initialised again"));
            EXPECT_IN_CHILD(Caught([&] {
                // A language library for the host's codes, and the results folder on drive C.
                testsupport::TempFolder temp;
                std::filesystem::create_directories(temp.Path() / "system" / "Tolq");
                fs::SetSystemFolder(temp.Path() / "system");
                fs::SetDriveRoot('C', temp.Path());
                std::ofstream(temp.Path() / "system" / "Tolq" / "Zv002701.dll") << "LANGUAGE-LIBRARY 1\n311 \"X\"\n";
                std::ofstream(temp.Path() / "host.dll") << "LANGUAGE-LIBRARY 1\n98 \"00\"\n99 \"01\"\n";
                const auto hostModule = static_cast<std::int32_t>(text::LoadLanguageLibrary(temp.Path() / "host.dll"));
                return Run(
                    *bus_, build, action, [&](Dispatch& i) { i.PutByName("MultilanguageID", hostModule); },
                    [](Dispatch&, std::function<void()> handler) { QTimer::singleShot(0, handler); },
                    [](Dispatch& i) { i.CallByName("PrintResults"); });
            }));
        }
    }
}

}  // namespace
