// The channel's results report: its parts, language and name tables handed to the
// report, printed on the default printer or, without one, into the results folder.
#include "engine/Kovra.h"

#include "display/KovraDig.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/DrivePaths.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/PendingMessages.h"
#include "reports/ResultsReport.h"

namespace engine {

namespace {
constexpr const char* kResultsFolder = "C:\\ORVEX 2007 Results\\Tesvin Pulser Receiver";
}  // namespace

void Kovra::PrintResults() {
    // The setup list lets the window's messages run, and a handler there may initialise
    // the instrument again or release it: the report holds the channel it reads.
    const auto self = weak_from_this().lock();
    if (!report_) report_ = std::make_shared<reports::ReportState>();
    reports::ReportChannel channel{Dig(), Rec(), Pul()};
    channel.language = languageHandle_;
    channel.dampingNames = DampingNames();
    channel.tuningNames = TuningNames();
    channel.pulseWidthNames = PulseWidthNames();
    channel.dgs = [this] {
        // The copies the curve was built with: a setting changed while the setup dialog
        // does not show it leaves the curve, and so the report, as they were.
        const display::DGSValues& values = Dig().Dgs().Values();
        reports::DGSReportValues dgs;
        dgs.probeName = values.probeName;
        dgs.diameter = values.diameterText;
        dgs.refAtten = values.refAtten;
        dgs.matAtten = values.matAtten;
        dgs.transferLoss = values.transferLoss;
        return dgs;
    };
    channel.processMessages = platform::ui::ProcessPendingMessages;
    reports::ResultsReport(*report_).PrintResults(channel, [] {
        const auto folder = platform::fs::MapWindowsPath(kResultsFolder);
        if (!folder) throw platform::AutomationError(platform::err::PathFileAccess);
        return platform::print::OpenDefaultPrinter(*folder);
    });
}

void Kovra::PrintSignal(platform::Array&, std::int16_t, bool, float, float, float, float) {}

}  // namespace engine
