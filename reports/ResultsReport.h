// The results report of one channel: captures the trace (or the spectrum, its marks and
// time signal) from the A-scan control, then prints the graph page and the setup list
// on one page.
//   ResultsReport report(state);
//   report.PrintResults(channel, [&] { return platform::print::OpenDefaultPrinter(folder); });
#pragma once

#include <functional>
#include <memory>

#include "reports/ReportChannel.h"
#include "reports/ReportState.h"

namespace reports {

class ResultsReport {
public:
    using PageOpener = std::function<std::unique_ptr<platform::print::Page>()>;

    explicit ResultsReport(ReportState& state) : state_(state) {}

    // The page is opened only once the capture succeeded. Any failure reaches the
    // caller with the page discarded (nothing printed, no document left open) and the
    // busy pointer gone. A report asked for while one of the same state prints (from a
    // window message handled inside it) is refused with error 5; the first one goes on.
    void PrintResults(const ReportChannel& channel, const PageOpener& openPage);

private:
    ReportState& state_;
};

}  // namespace reports
