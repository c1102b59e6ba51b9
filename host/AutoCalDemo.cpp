// The two-echo calibration on the virtual board: a channel draws into the A-scan
// control over the 25 mm steel block, gate A on the back-wall echo (25 mm) and gate B
// on its repeat (50 mm); the calibration dialog takes both echo times, Autocal shows
// the probe delay and sound velocity, and Apply writes them into the channel. The
// dialog (in its review step) and its result are written as PNG files into FOLDER.
// The probe has a 2 µs wear plate, so the delay found is not zero.
//   orvex-autocal FOLDER
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "dialogs/views/frmAutoCal2View.h"
#include "dialogs/views/frmAutoCalView.h"
#include "engine/Kovra.h"
#include "host/CommandLine.h"
#include "host/DemoBoard.h"
#include "host/HostWrites.h"
#include "host/LiveChannel.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/AutomationError.h"
#include "platform/board/VirtualBoard.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/portio/PortIO.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalDialog.h"

namespace {

using dialogs::frmAutoCal;

constexpr float kPathA = 25, kPathB = 50;  // the back wall and its repeat, mm

// Gate A over the back-wall echo, gate B over its repeat, on a 70 mm screen. With no
// probe delay set yet the wear plate puts each echo about 6 mm beyond its path.
void SetUp(engine::Kovra& channel) {
    channel.USVelocity()->SetValue(static_cast<float>(host::DemoBoard::kVelocityMps));
    channel.Range()->SetValue(70);
    channel.AStart()->SetValue(kPathA + 2);
    channel.AWidth()->SetValue(8);
    channel.AThreshold()->SetValue(20);
    channel.ASwitch()->SetValue(1);
    channel.BStart()->SetValue(kPathB + 2);
    channel.BWidth()->SetValue(8);
    channel.BThreshold()->SetValue(20);
    channel.BSwitch()->SetValue(1);
}

bool Save(QWidget& dialog, const std::filesystem::path& file) {
    if (const auto why = host::WritePicture(dialog, file)) {
        std::cerr << "orvex-autocal: " << *why << "\n";
        return false;
    }
    std::cout << "wrote " << file.string() << "\n";
    return true;
}

// The user's steps: each known path entered, its echo read, then Autocal and Apply.
int Calibrate(const std::shared_ptr<engine::Kovra>& channel, const std::filesystem::path& folder) {
    int status = 0;
    dialogs::frmAutoCalView calibration;
    calibration.AttachVoxtra(channel);
    calibration.IniFrmControl();
    platform::ui::ScopedDialogAnswers answers;
    platform::ui::ScopedMessageBoxRecorder boxes;
    answers.Add([&](QDialog& d) {
        for (auto [row, path] : {std::pair{frmAutoCal::PathA, kPathA}, std::pair{frmAutoCal::PathB, kPathB}}) {
            calibration.Logic().Setting(row).SetValue(path);
            host::Wait(300);
            calibration.Tick();
            platform::ui::ClickControl(d, dialogs::frmAutoCalView::Command2Next);
        }
        std::cout << platform::FormatForUser("echo times %g and %g us",
                                             {calibration.Logic().Setting(frmAutoCal::TimeA).Value(),
                                              calibration.Logic().Setting(frmAutoCal::TimeB).Value()})
                  << "\n";
        if (!Save(d, folder / "autocal.png")) status = 1;
        platform::ui::ClickControl(d, dialogs::frmAutoCalView::Command1Autocal);
    });
    answers.Add([&](QDialog& result) {
        // A folder that took no first picture is said once: the second is not tried.
        if (status == 0 && !Save(result, folder / "autocal-result.png")) status = 1;
        platform::ui::ClickControl(result, dialogs::frmAutoCal2View::Command2Apply);
    });
    platform::ui::RunModal(calibration);
    if (!boxes.Shown().empty() || answers.Shown().size() != 2) {
        std::cerr << "the calibration failed: "
                  << (boxes.Shown().empty() ? std::string("no echo in a gate") : boxes.Shown().front().text) << "\n";
        return 1;
    }
    std::cout << platform::FormatForUser("probe delay %g us, sound velocity %g m/s",
                                         {channel->ProbeDelay()->Value(), channel->USVelocity()->Value()})
              << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    static constexpr host::CommandLine::Usage kUsage{
        "orvex-autocal", "usage: orvex-autocal FOLDER\n",
        "  Calibrates a channel by two echoes of the virtual board's steel block and writes the\n"
        "  calibration dialog (autocal.png) and its result (autocal-result.png) into FOLDER.\n"};
    std::filesystem::path folder;
    if (const auto end = host::CommandLine::ReadFolder(argc, argv, kUsage, folder)) return *end;
    host::PreferOffscreen();
    QApplication app(argc, argv);

    auto& module = instrument::Module();
    module.UnitFactor = 1.0f;
    module.UnitText = "mm";
    // The demo's block under a probe with a 2 µs wear plate, the delay to be found.
    auto scene = host::DemoBoard::SteelBlock();
    scene.probe.delayUs = 2.0;
    auto board = std::make_shared<platform::board::VirtualBoard>(
        platform::board::BoardConfig{.model = platform::board::DigitizerModel::First, .channels = 1});
    if (!board->SetScene(0, scene)) {
        std::cerr << "the virtual board did not start\n";
        return 1;
    }
    platform::portio::SetPortBus(board);
    const int status = host::RunLiveChannel("AutoCal", "the calibration", SetUp, 1000,
                                            [&](const std::shared_ptr<engine::Kovra>& channel) {
                                                return Calibrate(channel, folder);
                                            });
    host::DemoBoard::Remove();
    return status;
}
