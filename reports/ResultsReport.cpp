/*
 * Prints one channel's results report. It first refuses a nested run using the state's Printing
 * flag. It then captures the spectrum, marks and time signal, or only the trace, from the display
 * part and sets the Greek font. Finally it opens the page and prints the graph page and the setup
 * list on it. Any exception discards the page, and the flag and the wait cursor clear on every
 * exit.
 */
#include "reports/ResultsReport.h"

#include "display/KovraDig.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/WaitCursor.h"
#include "reports/GraphPage.h"
#include "reports/SetupList.h"

namespace reports {

namespace {
constexpr int kFFTDisplay = 4;
}  // namespace

void ResultsReport::PrintResults(const ReportChannel& channel, const PageOpener& openPage) {
    // The page in hand belongs to the first report; a second one has none to print on.
    if (state_.Printing) {
        throw platform::AutomationError(platform::err::InvalidCall, "A report of this channel is already printing");
    }
    state_.Printing = true;
    // Clears Printing on every exit, including throws from the capture or the printing, so a
    // failed report does not block the next one.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{state_.Printing};
    const platform::ui::WaitCursor busy;
    display::KovraDig& dig = channel.dig;
    // The FFT display fills the spectrum, puts the time signal into ReportTrace and reads the
    // marks. Any other display captures only the trace.
    if (ReportChannel::Whole(dig.Display()) == kFFTDisplay) {
        (void)dig.GetFFTAnalyzer(state_.ReportSpectrum, state_.ReportTrace);
        dig.GetFFTMarks(state_.ReportFFTMarks);
    } else {
        (void)dig.GetAScanTrace(state_.ReportTrace);
    }

    platform::print::PageFont symbol;
    symbol.bold = false;
    symbol.charset = 0;
    symbol.italic = false;
    symbol.name = "Symbol";
    symbol.strikethrough = false;
    symbol.underline = false;
    state_.ReportSymbolFont = symbol;

    // The page is opened only after the capture, so a capture that throws opens nothing.
    std::unique_ptr<platform::print::Page> page = openPage();
    if (!page) throw platform::AutomationError(platform::err::ObjectNotSet);
    try {
        page->SetFontName("Times New Roman");
        page->SetFontSize(10);
        GraphPage(channel, state_, *page).PrintGraph();
        SetupList(channel, state_, *page).PrintSetupList();
    } catch (...) {
        page->Abort();
        throw;
    }
    // Reached only when both sections printed without a throw.
    state_.ReportSymbolFont.reset();
}

}  // namespace reports
