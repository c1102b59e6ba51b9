// Every member of every creatable object of every deliverable, called as a host calls
// it (created by ProgID, by dispatch number) with hostile arguments in each position:
// only an automation error may come back. Files the members write go to a temporary
// folder standing for drive C:, the system and temporary folders.
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "controls/menu/LadrinIds.h"
#include "controls/multiascan/ids/PolyvaIds.h"
#include "controls/scanimage/ids/TervaskIds.h"
#include "controls/weld/QuarnIds.h"
#include "instrument/InstrumentIds.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/com/control/Control.h"
#include "platform/com/server/CreateObject.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SystemFolders.h"
#include "platform/outside/FileDialog.h"
#include "platform/portio/ScopedPortBus.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/MessageBox.h"
#include "singlechannel/SolvanIds.h"
#include "testsupport/InChild.h"
#include "testsupport/TempRegistry.h"
#include "testsupport/host/HostObjects.h"
#include "tests/hostsweep/Sweeper.h"

namespace {

using platform::DispatchPtr;
using platform::Variant;
using namespace platform::com;
using Keep = std::vector<std::shared_ptr<void>>;

class HostSweep : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::RegisterServers(testsupport::ServerLibraries()), "");
        const auto root = registry_.Folder();
        platform::fs::SetDriveRoot('C', root / "C");
        platform::fs::SetSystemFolder(root / "system");
        platform::fs::SetTempFolder(root / "temp");
        for (const char* sub : {"C", "system", "temp"}) std::filesystem::create_directories(root / sub);
    }
    void TearDown() override {
        platform::fs::SetDriveRoot('C', {});
        platform::fs::SetSystemFolder({});
        platform::fs::SetTempFolder({});
    }

    // A control by its ProgID, sited at run time, its window open on a shown form.
    static hostsweep::Sweeper::Maker Control(const char* progId) {
        return [progId](Keep& keep) -> DispatchPtr {
            auto site = std::make_shared<AmbientSite>(UserMode::Run);
            auto form = std::make_shared<QWidget>();
            form->resize(640, 480);
            auto ctl = testsupport::CreateSitedControl(progId, *site, *form);
            if (!ctl) return nullptr;
            form->show();
            keep.push_back(site);
            // The window goes before the form, the site after the control.
            keep.push_back(std::shared_ptr<void>(nullptr, [ctl, form, site](void*) {
                ctl->DestroyControlWindow();
                ctl->SetSite(nullptr);
            }));
            keep.push_back(form);
            return ctl;
        };
    }

    void Run(const std::vector<std::pair<std::string, hostsweep::Sweeper::Maker>>& objects,
             const std::vector<std::pair<std::string, std::string>>& skips = {}) {
        EXPECT_EQ(Faults(objects, skips, Report::Members), "");
    }

    enum class Report { Members, FaultsOnly };
    static std::string Faults(const std::vector<std::pair<std::string, hostsweep::Sweeper::Maker>>& objects,
                              const std::vector<std::pair<std::string, std::string>>& skips, Report report) {
        // Dialogs for files are cancelled; message boxes answer with their first button.
        platform::outside::ScopedFileDialogRecorder files;
        platform::ui::ScopedMessageBoxRecorder boxes;
        hostsweep::Sweeper sweep;
        for (const auto& [member, reason] : skips) sweep.Skip(member, reason);
        for (const auto& [name, make] : objects) sweep.Sweep(name, make);
        if (report == Report::Members) std::cout << sweep.MemberReport() << sweep.Calls() << " calls\n";
        return sweep.FaultReport();
    }

    // Without a printer a report goes to a PDF file on drive C:, inside the test's folder.
    static std::vector<std::pair<std::string, std::string>> InstrumentSkips() {
        if (!platform::print::PrinterInstalled()) return {};
        return {{"PrintResults", "a printer is installed and would print every call"}};
    }

    testsupport::TempRegistry registry_;
};

TEST_F(HostSweep, Vistel) { Run({{vistel::kVistelProgId, Control(vistel::kVistelProgId)}}); }

TEST_F(HostSweep, Monela) { Run({{vistel::kMonelaProgId, Control(vistel::kMonelaProgId)}}); }

TEST_F(HostSweep, Polyva) { Run({{polyva::kPolyvaProgId, Control(polyva::kPolyvaProgId)}}); }

TEST_F(HostSweep, Ladrin) {
    Run({{ladrin::kMenuControlProgId, Control(ladrin::kMenuControlProgId)},
         {ladrin::kFFTPanelProgId, Control(ladrin::kFFTPanelProgId)}});
}

TEST_F(HostSweep, Tervask) {
    Run({{tervask::fmap::kProgId, Control(tervask::fmap::kProgId)},
         {tervask::tofd::kProgId, Control(tervask::tofd::kProgId)},
         {tervask::fmappp::kProgId, Control(tervask::fmappp::kProgId)},
         {tervask::tofdpp::kProgId, Control(tervask::tofdpp::kProgId)}});
}

TEST_F(HostSweep, Quarn) { Run({{quarn::kProgId, Control(quarn::kProgId)}}); }

// The instruments on a virtual board with their channels initialised, the notification
// object set.
TEST_F(HostSweep, Dravon) {
    auto board = std::make_shared<platform::board::VirtualBoard>(platform::board::BoardConfig{
        .model = platform::board::DigitizerModel::Second, .channels = 2, .channelOffset = 32, .pulserBase = 800,
        .adcBase = 576});
    platform::portio::ScopedPortBus bus(board);
    const auto make = [](Keep& keep) -> DispatchPtr {
        DispatchPtr inst = CreateObject("Dravon.Instrument");
        DispatchPtr notify = CreateObject("Dravon.PRNotify");
        keep.push_back(notify);
        inst->PutRef(instrument_id::NotifyObject, Variant(notify));
        testsupport::InitializeInstrument(*inst, false, "Software\\Host Sweep", {800, 832}, {576, 608});
        return inst;
    };
    Run({{"Dravon.Instrument", make}, {"Dravon.PRNotify", [](Keep&) { return CreateObject("Dravon.PRNotify"); }}},
        InstrumentSkips());
}

TEST_F(HostSweep, Solvan) {
    auto board = std::make_shared<platform::board::VirtualBoard>(platform::board::BoardConfig{
        .model = platform::board::DigitizerModel::Second, .channels = 1, .channelOffset = 32, .pulserBase = 800,
        .adcBase = 576});
    platform::portio::ScopedPortBus bus(board);
    const auto make = [](Keep& keep) -> DispatchPtr {
        DispatchPtr inst = CreateObject(solvan::kInstrumentProgId);
        DispatchPtr notify = CreateObject(solvan::kPRNotifyProgId);
        keep.push_back(notify);
        testsupport::InitializeInstrument(*inst, true, "Software\\Host Sweep", {800}, {576});
        inst->PutRef(solvan_id::NotifyObject, Variant(notify));
        return inst;
    };
    Run({{solvan::kInstrumentProgId, make},
         {solvan::kPRNotifyProgId, [](Keep&) { return CreateObject(solvan::kPRNotifyProgId); }}},
        InstrumentSkips());
}

// Every way Initialize fails leaves the instrument with what the failed step left: no
// engine, or an engine whose own Initialize could not make its parts. Every member then
// answers or raises an automation error. Each way runs in a child process.
TEST_F(HostSweep, InstrumentsAfterEveryFailedInitialize) {
    using Initialize = std::function<void(platform::Dispatch&)>;
    auto dual = [](std::int16_t pulser1, std::int16_t pulser2, Variant adc1, Variant adc2) -> Initialize {
        return [=](platform::Dispatch& inst) {
            platform::Array pulser = platform::Array::Of(platform::VarType::Int16, {pulser1, pulser2});
            platform::Array adc(platform::VarType::Variant, 2);
            adc.Set(0, adc1);
            adc.Set(1, adc2);
            inst.Call(instrument_id::Initialize, std::string("Software\\Host Sweep"), Variant::Ref(pulser),
                      Variant::Ref(adc));
        };
    };
    auto single = [](Variant pulser, Variant adc) -> Initialize {
        return [=](platform::Dispatch& inst) {
            inst.Call(solvan_id::Initialize, std::string("Software\\Host Sweep"), pulser, adc, Variant::Missing());
        };
    };
    struct Way {
        const char* name;
        const char* progId;
        Initialize initialize;
        std::int16_t channel;  // the dual-channel instrument's current channel
        int error;
    };
    const std::int16_t kPastProbe = 32760;     // the board probe's ports do not fit
    const std::int16_t kPastReceiver = 32756;  // the probe's ports fit, the receiver's do not
    const Variant kPastPulser(std::int16_t{32767});  // as an ADC base: the pulser's ADC ports do not fit
    const Variant adc1(std::int16_t{576}), adc2(std::int16_t{608});
    const char* const kSingle = solvan::kInstrumentProgId;
    const char* const kDual = "Dravon.Instrument";
    const Way ways[] = {
        {"single: the receiver's ports", kSingle, single(Variant(kPastReceiver), adc1), 0, platform::err::Overflow},
        {"single: the pulser's ADC ports", kSingle, single(Variant(std::int16_t{800}), kPastPulser), 0,
         platform::err::Overflow},
        {"single: a base that is no number", kSingle, single(Variant("x"), adc1), 0, platform::err::TypeMismatch},
        {"single: the probe's ports", kSingle, single(Variant(kPastProbe), adc1), 0, platform::err::Overflow},
        {"dual: channel 1's receiver ports", kDual, dual(kPastReceiver, 832, adc1, adc2), 0, platform::err::Overflow},
        {"dual: channel 1's pulser ADC ports", kDual, dual(800, 832, kPastPulser, adc2), 0, platform::err::Overflow},
        {"dual: channel 2's receiver ports", kDual, dual(800, kPastReceiver, adc1, adc2), 1, platform::err::Overflow},
        {"dual: channel 2's ADC base out of range", kDual, dual(800, 832, adc1, Variant(40000)), 1,
         platform::err::Overflow},
        {"dual: channel 2's probe ports", kDual, dual(800, kPastProbe, adc1, adc2), 1, platform::err::Overflow},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto make = [&way](Keep&) -> DispatchPtr {
            DispatchPtr inst = CreateObject(way.progId);
            try {
                way.initialize(*inst);
            } catch (const platform::AutomationError&) {
            }
            if (way.channel != 0) inst->Put(instrument_id::CurrentChannel, way.channel);
            return inst;
        };
        const int error = [&] {
            try {
                way.initialize(*CreateObject(way.progId));
            } catch (const platform::AutomationError& e) {
                return e.Number();
            }
            return 0;
        }();
        EXPECT_EQ(error, way.error) << "Initialize fails as the way says";
        EXPECT_IN_CHILD(Faults({{way.progId, make}}, InstrumentSkips(), Report::FaultsOnly));
    }
}

}  // namespace
