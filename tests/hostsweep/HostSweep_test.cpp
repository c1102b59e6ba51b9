// Every member of every creatable object of every deliverable, called as a host calls
// it (created by ProgID, by dispatch number) with hostile arguments in each position:
// only an automation error may come back. Files the members write go to a temporary
// folder standing for drive C:, the system and temporary folders.
#include <cstdint>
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
        // Dialogs for files are cancelled; message boxes answer with their first button.
        platform::outside::ScopedFileDialogRecorder files;
        platform::ui::ScopedMessageBoxRecorder boxes;
        hostsweep::Sweeper sweep;
        for (const auto& [member, reason] : skips) sweep.Skip(member, reason);
        for (const auto& [name, make] : objects) sweep.Sweep(name, make);
        std::cout << sweep.MemberReport() << sweep.Calls() << " calls\n";
        EXPECT_EQ(sweep.FaultReport(), "");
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

}  // namespace
