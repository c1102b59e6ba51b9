#include <cstdlib>
#include <fstream>
#include <iterator>
#include <type_traits>

#include <QTimer>
#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/DrivePaths.h"
#include "platform/fs/SystemFolders.h"
#include "platform/outside/ISpin.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/WaitCursor.h"
#include "testsupport/DGSFixture.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/PolyvaDouble.h"
#include "testsupport/TempFolder.h"

namespace engine {
namespace {

using display::ErrorOf;

class KovraReportTest : public testing::Test {
protected:
    KovraReportTest() {
        instrument::Module() = {};
        display::UseUnits(display::Units::Millimetres);
        platform::fs::SetDriveRoot('C', drive.Path());
        ch.Initialize(platform::Variant::Missing(), platform::Variant::Missing(), platform::Variant::Missing());
    }
    ~KovraReportTest() override {
        platform::fs::SetLibraryFolder({});
        platform::fs::SetDriveRoot('C', {});
        instrument::Module() = {};
    }
    std::filesystem::path Folder() const { return drive.Path() / "ORVEX 2007 Results" / "Tesvin Pulser Receiver"; }
    // The text of the one report in the results folder; empty with a skip reason when
    // the report went to a printer or no PDF reader is installed.
    std::string ReportText(std::string& skip) const {
        if (platform::print::PrinterInstalled()) {
            skip = "a default printer would print the report";
            return {};
        }
        if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
            skip = "pdftotext is not installed";
            return {};
        }
        const auto pdf = platform::print::LastPdfFile();
        const auto text = drive.Path() / "report.txt";
        if (!pdf || std::system(("pdftotext -layout '" + pdf->string() + "' '" + text.string() + "'").c_str()) != 0) return {};
        std::ifstream in(text);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testsupport::TempFolder drive;
    Kovra ch;
    std::shared_ptr<testsupport::PolyvaDouble> ascan = std::make_shared<testsupport::PolyvaDouble>();
};

TEST_F(KovraReportTest, WithoutAControlTheReportRaises91AndWritesNothing) {
    EXPECT_EQ(ErrorOf([&] { ch.PrintResults(); }), 91);
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_EQ(platform::ui::WaitCursor::Showing(), 0);
}

TEST_F(KovraReportTest, WithoutAPrinterTheReportIsAPdfInTheResultsFolder) {
    if (platform::print::PrinterInstalled()) GTEST_SKIP() << "a default printer would print the report";
    ch.AScan(ascan);
    ch.ASwitch()->SetValue(1);
    ascan->SetTrace(0, std::vector<std::int16_t>(400, 120));
    ascan->SetMeasurement(0, 2, 12.5f);
    ch.PrintResults();

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_EQ(platform::print::LastPdfFile(), files[0]);

    std::string skip;
    const std::string content = ReportText(skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    for (const char* expected : {"Kovra A-Scan and Setup List", "s(A) = 12.5 mm", "BASICS:", "Tuning = OFF"})
        EXPECT_NE(content.find(expected), std::string::npos) << expected << "\n" << content;
}

// A report that does not reach the disk whole raises 75 with the file and the system's
// reason, for the window's message line and the host, and leaves no file.
TEST_F(KovraReportTest, AReportThatCannotBeWrittenRaises75WithTheFileAndTheReason) {
    if (platform::print::PrinterInstalled()) GTEST_SKIP() << "a default printer would print the report";
    ch.AScan(ascan);
    std::string text;
    try {
        testsupport::FileSizeLimit noRoom(1024);  // less than any report
        ch.PrintResults();
    } catch (const platform::AutomationError& e) {
        EXPECT_EQ(e.Number(), 75);
        text = e.Text();
    }
    EXPECT_TRUE(text.starts_with("cannot write to " + (Folder() / "Report ").string())) << text;
    EXPECT_TRUE(text.ends_with(".pdf: File too large")) << text;
    EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

// A member of the channel's own interface that nothing calls: it takes a trace and the
// place of its picture and prints nothing.
TEST_F(KovraReportTest, PrintSignalTakesATraceAndItsPlaceAndPrintsNothing) {
    static_assert(std::is_same_v<decltype(&Kovra::PrintSignal),
                                 void (Kovra::*)(platform::Array&, std::int16_t, bool, float, float, float, float)>);
    ch.AScan(ascan);
    platform::Array signal =
        platform::Array::Of(platform::VarType::Int16, {std::int16_t{10}, std::int16_t{500}, std::int16_t{20}});
    const auto lastPdf = platform::print::LastPdfFile();
    for (const bool rf : {false, true}) ch.PrintSignal(signal, 3, rf, 20, 40, 170, 80);
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    EXPECT_EQ(platform::print::LastPdfFile(), lastPdf);
    EXPECT_EQ(signal.Get(1).ToInt16(), 500);
}

// In a language's texts the setup list lets window messages run; a handler there may
// let the channel go (its instrument initialised again or released, its window's Print
// button the caller): the report reads the channel it started with to the end.
TEST_F(KovraReportTest, AChannelLetGoInsideTheReportsMessagesLivesUntilTheReportEnds) {
    auto channel = std::make_shared<Kovra>();
    channel->Initialize(platform::Variant::Missing(), platform::Variant::Missing(), platform::Variant::Missing());
    channel->AScan(ascan);
    channel->MultilanguageID(1);
    const std::weak_ptr<Kovra> watch = channel;
    Kovra* running = channel.get();
    int ran = 0;
    bool aliveInside = false;
    QTimer::singleShot(0, [&] {
        ++ran;
        channel.reset();
        aliveInside = !watch.expired();
    });
    EXPECT_NO_THROW(running->PrintResults());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(watch.expired());
}

// The DGS section states what the curve was built with: a value changed while the setup
// dialog does not show it changes the setting, not the curve, and not the report.
TEST_F(KovraReportTest, DGSSectionPrintsTheValuesTheCurveWasBuiltWith) {
    if (platform::print::PrinterInstalled()) GTEST_SKIP() << "a default printer would print the report";
    platform::fs::SetLibraryFolder(drive.Path());
    testsupport::WriteRealisticDGSSet(drive.Path() / "DGS");
    ch.AScan(ascan);
    display::DGSCurve& dgs = ch.Digital()->Dgs();
    (void)dgs.ChooseProbe("B4S");
    dgs.ChooseDiameter(3, "2 mm");

    struct Spin : platform::outside::ISpin {
        bool Enabled() const override { return true; }
        void SetEnabled(bool) override {}
    } spin;
    struct Row {
        instrument::PRProperty* setting;
        float inDialog;
        float afterwards;
        const char* printed;
    };
    const Row rows[] = {
        {ch.RefAtten().get(), 20, 50, "Reference Attenuation = 20 dB/m"},
        {ch.MatAtten().get(), 10, 60, "Material Attenuation = 10 dB/m"},
        {ch.TransferLoss().get(), 4, 30, "Transfer Loss = 4 dB"},
    };
    for (const Row& row : rows) {
        row.setting->SetSpin(&spin);
        row.setting->SetValue(row.inDialog);
        row.setting->SetSpin(nullptr);
        row.setting->SetValue(row.afterwards);
        ASSERT_EQ(row.setting->Value(), row.afterwards);
    }
    ch.PrintResults();

    std::string skip;
    const std::string content = ReportText(skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_NE(content.find("Mode = DGS"), std::string::npos) << content;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.printed);
        EXPECT_NE(content.find(row.printed), std::string::npos) << content;
    }
}

}  // namespace
}  // namespace engine
