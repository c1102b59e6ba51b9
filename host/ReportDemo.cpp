// The channel engine on the virtual board, printing its results report: a channel
// draws into the A-scan control over the 25 mm steel block, gate A on the flaw and
// gate B on the back wall, and prints to the default printer or, without one, to a
// PDF in the results folder under FOLDER (which stands for drive C:).
//   orvex-report FOLDER
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "controls/ascan/CVistelCtrl.h"
#include "controls/ascan/ids/VistelIds.h"
#include "display/KovraDig.h"
#include "engine/Kovra.h"
#include "host/CommandLine.h"
#include "host/ControlSetup.h"
#include "host/DemoBoard.h"
#include "host/HostPaths.h"
#include "host/LiveChannel.h"
#include "instrument/KovraRec.h"
#include "instrument/PRModule.h"
#include "platform/com/AutomationError.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/fs/DrivePaths.h"
#include "platform/print/PrinterPage.h"
#include "reports/ReportNumbers.h"

namespace {

void SetUp(engine::Kovra& channel) {
    using host::ControlSetup;
    channel.USVelocity()->SetValue(static_cast<float>(host::DemoBoard::kVelocityMps));
    channel.Range()->SetValue(ControlSetup::kRangeMm);
    channel.AStart()->SetValue(ControlSetup::kGateAStartMm);
    channel.AWidth()->SetValue(ControlSetup::kGateAWidthMm);
    channel.AThreshold()->SetValue(ControlSetup::kGateAThreshold);
    channel.ASwitch()->SetValue(1);
    channel.BStart()->SetValue(ControlSetup::kGateBStartMm);
    channel.BWidth()->SetValue(ControlSetup::kGateBWidthMm);
    channel.BThreshold()->SetValue(ControlSetup::kGateBThreshold);
    channel.BSwitch()->SetValue(1);
    channel.MeasValue()->SetValue(2);  // s(A), the flaw's sound path
}

// What the instrument window's read-out shows for the chosen value.
std::string Readout(engine::Kovra& channel) {
    float path = 0;
    if (channel.GetMeasurement(2, path) != 0) return "No Sig";
    return reports::Length(path, 1) + " " + instrument::Module().UnitText;
}

}  // namespace

int main(int argc, char** argv) {
    static constexpr host::CommandLine::Usage kUsage{
        "orvex-report", "usage: orvex-report FOLDER\n",
        "  Prints the results report of a channel over the virtual board's steel block, gate A\n"
        "  on the flaw and gate B on the back wall: on the default printer, else as a PDF in the\n"
        "  results folder under FOLDER, which stands for drive C:.\n"};
    std::filesystem::path folder;
    if (const auto end = host::CommandLine::ReadFolder(argc, argv, kUsage, folder, host::ResultsFolder({})))
        return *end;
    host::PreferOffscreen();
    QApplication app(argc, argv);
    platform::fs::SetDriveRoot('C', folder);

    auto& module = instrument::Module();
    module.UnitFactor = 1.0f;
    module.UnitText = "mm";
    auto board = host::DemoBoard::Install();
    const int status = host::RunLiveChannel("Report", "report", SetUp, 1500,
                                            [&](const std::shared_ptr<engine::Kovra>& channel) {
                                                module.MeasureCaptionText = Readout(*channel);
                                                try {
                                                    channel->PrintResults();
                                                } catch (const platform::AutomationError& e) {
                                                    // A PDF that cannot be written names itself and the reason.
                                                    std::cerr << "orvex-report: " << e.Text() << "\n";
                                                    return 1;
                                                }
                                                if (const auto pdf = platform::print::LastPdfFile())
                                                    std::cout << "wrote " << pdf->string() << "\n";
                                                else
                                                    std::cout << "printed on the default printer\n";
                                                return 0;
                                            });
    host::DemoBoard::Remove();
    return status;
}
