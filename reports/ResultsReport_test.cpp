/*
 * Tests the results report end to end on the fixture's recording page. A forwarding page passes
 * each drawing, text and end call on to that page, so the report can own and destroy its page
 * while the fixture keeps the record. The cases cover the A-scan and FFT captures, a report asked
 * for from inside another, an empty capture and three failures. Each case checks how often a page
 * was opened, ended or discarded, and that no wait cursor remains.
 */
#include "reports/ResultsReport.h"

#include "platform/ui/WaitCursor.h"
#include "reports/ReportTestSupport.h"

namespace reports {
namespace {

// Hands the fixture's recording page to the report, which owns what it opens.
class ForwardingPage : public platform::print::Page {
public:
    explicit ForwardingPage(RecordingPage& target) : target_(target) {}

protected:
    void DrawLine(double x1, double y1, double x2, double y2) override { target_.Line(x1, y1, x2, y2); }
    void DrawPoint(double x, double y) override { target_.Point(x, y); }
    void DrawBox(double x1, double y1, double x2, double y2) override { target_.Box(x1, y1, x2, y2); }
    void DrawFill(double x1, double y1, double x2, double y2, std::uint32_t rgb) override {
        target_.FillBox(x1, y1, x2, y2, rgb);
    }
    void DrawCanvas(const platform::gfx::Canvas& c, double x, double y, double w, double h) override {
        target_.DrawPicture(c, x, y, w, h);
    }
    // Places text by moving the recording page's current position and printing with no line end,
    // applying the current font first.
    void DrawText(double x, double y, std::string_view text) override {
        target_.SetFont(Font());
        target_.SetCurrentX(x);
        target_.SetCurrentY(y);
        target_.Print(text, platform::print::LineEnd::Stay);
    }
    // The measurements apply the current font first, so widths and heights match what DrawText
    // prints.
    double MeasureWidth(std::string_view text) override {
        target_.SetFont(Font());
        return target_.TextWidth(text);
    }
    double MeasureHeight() override {
        target_.SetFont(Font());
        return target_.TextHeight("");
    }
    // Each finished line becomes one Next print, which is what splits the transcript into lines.
    void LineEnded() override { target_.Print("", platform::print::LineEnd::Next); }
    // Returns the recording page's EndDoc result, so FailOnEnd reaches the report as a finish that
    // failed.
    bool Finish() override { return target_.EndDoc(); }
    void Discard() override { target_.Abort(); }

private:
    RecordingPage& target_;
};

class ResultsReportTest : public ReportTest {
protected:
    // Each call builds a fresh report on the shared state and counts how often the opener runs.
    void Print() {
        ResultsReport(state).PrintResults(channel, [this] {
            ++opened;
            return std::make_unique<ForwardingPage>(page);
        });
    }
    int opened = 0;
};

TEST_F(ResultsReportTest, AScanReportCapturesTheTraceAndEndsTheDocumentOnce) {
    std::vector<std::int16_t> trace(400, 100);
    ascan->SetTrace(0, trace);
    state.ReportSymbolFont.reset();
    Print();
    EXPECT_EQ(state.ReportTrace, trace);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(page.EndCount(), 1);
    EXPECT_EQ(page.AbortCount(), 0);
    EXPECT_FALSE(state.ReportSymbolFont) << "the Greek font lives only while printing";
    EXPECT_EQ(platform::ui::WaitCursor::Showing(), 0);
    EXPECT_TRUE(HasText("Kovra A-Scan and Setup List"));
    EXPECT_EQ(page.Texts().front().font.name, "Times New Roman");
}

TEST_F(ResultsReportTest, FFTReportCapturesSpectrumMarksAndSignal) {
    SetDisplay(4);
    ascan->Put(polyva::id::DisplayMode, std::int16_t{0}, std::int16_t{4});
    std::vector<std::int16_t> spectrum(1024, 50);
    // A time signal of 120 samples beside the 1024 bins; the capture leaves ReportTrace at that
    // size.
    ascan->SetSpectrum(0, spectrum, std::vector<std::int16_t>(120, 511));
    // Marks 1 and 2 are at 2 and 5 MHz, so the list prints their difference as 3.0 MHz. Mark M is
    // never set and reads -1.
    ascan->SetFFTMark(0, 0, 2, 100, 50);
    ascan->SetFFTMark(0, 1, 5, 200, 60);
    Print();
    EXPECT_EQ(state.ReportTrace.size(), 120u);
    EXPECT_EQ(state.ReportSpectrum, spectrum);
    EXPECT_EQ(state.ReportFFTMarks[2].freq, -1);
    EXPECT_TRUE(HasLine("f2 - f1 = 3.0 MHz")) << page.Transcript();
    EXPECT_EQ(page.Of(Kind::Picture).size(), 2u);
    EXPECT_EQ(page.EndCount(), 1);
}

// The window's print button clicked while the damping name waits for the messages: the
// second report is refused with an error and the first one prints on.
TEST_F(ResultsReportTest, AReportAskedForWhileOnePrintsRaisesAnError) {
    // Any language other than 0 leaves the English variant, so PrintDamping handles the window
    // messages around the damping name.
    channel.language = 1;  // no such library: the built-in texts, with the message rounds
    int nested = 0;
    int refused = 0;
    channel.processMessages = [&] {
        // Only the first round starts a nested report; the later rounds just count.
        if (nested++ == 0) refused = ErrorOf([&] { Print(); });
    };
    Print();
    EXPECT_EQ(refused, platform::err::InvalidCall);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(page.EndCount(), 1);
    EXPECT_EQ(page.AbortCount(), 0);
    // 200 rounds: 100 before and 100 after the damping name, in the one report that printed.
    EXPECT_EQ(nested, 200);
    state.ReportSymbolFont.reset();
    Print();
    // Printing was cleared on exit, so a later report is accepted.
    EXPECT_EQ(opened, 2) << "the next report prints again";
}

TEST_F(ResultsReportTest, EmptyCaptureKeepsZeroPoints) {
    Print();
    // With no trace set on the double, the capture yields 400 zero points.
    EXPECT_EQ(state.ReportTrace, std::vector<std::int16_t>(400, 0));
}

// A report that cannot finish leaves no document open and no busy pointer behind.
TEST_F(ResultsReportTest, FailuresReachTheCallerWithNothingLeftOpen) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int error;
        int opened;
    };
    // Without a control the capture fails before any page opens. The other two cases open one
    // page, which must then be ended or discarded.
    const Case cases[] = {
        {"no A-scan control", [this] { dig.SetAScan(nullptr); }, 91, 0},
        {"a damping code beyond the table, while printing", [this] { channel.dampingNames.resize(1); }, 9, 1},
        {"a document that cannot be handed on", [this] { page.FailOnEnd(); }, 75, 1},
    };
    pul.Damping()->SetValue(0);
    // Damping setting 0 must round to a code above 0, so shrinking the table to one name puts that
    // code out of range.
    ASSERT_GT(ReportChannel::Whole(pul.Damping()), 0);
    // The full tables are saved here and restored before each case, because one case shrinks them.
    const auto names = channel.dampingNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared page, the full tables, a zero count and the A-scan
        // control attached.
        page.Clear();
        channel.dampingNames = names;
        opened = 0;
        dig.SetAScan(ascan);
        c.arrange();
        EXPECT_EQ(ErrorOf([&] { Print(); }), c.error);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(page.EndCount() + page.AbortCount(), c.opened) << "ended or discarded, never left open";
        EXPECT_EQ(platform::ui::WaitCursor::Showing(), 0);
    }
}

}  // namespace
}  // namespace reports
