// The printed report of a channel on the single-channel control: the same measurement
// lines as on the multichannel control, and the dB/mm value read by the control's own number.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/ids/VistelIds.h"
#include "reports/MeasurementLines.h"
#include "reports/ReportTestSupport.h"
#include "reports/SetupList.h"
#include "reports/SetupListSections.h"
#include "singlechannel/MonelaBinding.h"
#include "testsupport/MonelaDouble.h"

namespace {

using reports::ReportTest;

class MonelaReportTest : public ReportTest {
protected:
    // Every report in this fixture starts printing at 125 down the page.
    MonelaReportTest() { state.ReportListTop = 125; }
    // The log is cleared after attaching, so only the report's own calls to the control are
    // checked.
    void UseMonela() {
        dig.SetAScan(monela, std::make_unique<singlechannel::MonelaBinding>(monela));
        monela->ClearLog();
    }
    // Only the texts are kept, so the comparison ignores where each line was placed.
    std::vector<std::string> PrintedMeasurements() {
        page.Clear();
        reports::MeasurementLines(channel, state, page).PrintMeasurements(20, 120);
        std::vector<std::string> texts;
        for (const auto& t : page.Texts()) texts.push_back(t.text);
        return texts;
    }

    std::shared_ptr<testsupport::MonelaDouble> monela = std::make_shared<testsupport::MonelaDouble>();
};

TEST_F(MonelaReportTest, TheSameMeasurementsPrintTheSameLinesOnEitherControl) {
    // Both doubles get the same nineteen values and the same two flags. Code 1 holds 10.125 and
    // code 19 holds 12.375.
    for (testsupport::PolyvaDouble* control : {ascan.get(), &monela->Inner()}) {
        for (int code = 1; code <= 19; ++code) control->SetMeasurement(0, code, 10.0f + code * 0.125f);
        control->SetMeasurementFlag(0, 2, 3);
        control->SetMeasurementFlag(0, 8, 1);
    }
    // Both gates are switched on, so the measurement lines for them are printed.
    dig.ASwitch()->SetValue(1);
    dig.BSwitch()->SetValue(1);
    const std::vector<std::string> multichannel = PrintedMeasurements();
    ASSERT_GT(multichannel.size(), 10u);

    UseMonela();
    // Printing through the single-channel binding must give the same lines, one for one.
    EXPECT_EQ(PrintedMeasurements(), multichannel);
    ASSERT_FALSE(monela->Log().empty());
    for (const auto& e : monela->Log()) {
        SCOPED_TRACE(e.Text());
        EXPECT_EQ(e.id, vistel::id::GetMeasurement);
        EXPECT_EQ(e.args.size(), 3u) << "code, result and flag: no channel index";
    }
}

TEST_F(MonelaReportTest, TheModeLineReadsTheDBPerMillimetreWithoutAChannel) {
    UseMonela();
    // dB/mm is 0.02 and the DAC mode is loaded. The log is then cleared, so only the reads made
    // while printing the list are counted.
    monela->Put(vistel::id::DBMM, 0.02f);
    LoadDacMode(1, 5);
    monela->ClearLog();
    reports::SetupList list(channel, state, page);
    page.SetCurrentY(200);
    reports::SetupListSections(channel, state, page, list).Print();
    EXPECT_TRUE(HasText("Mode = DAC, 0.02dB/mm")) << page.Transcript();
    EXPECT_EQ(monela->Texts(), (std::vector<std::string>{"73 get", "73 get"})) << "read, then read again to print";
}

}  // namespace
