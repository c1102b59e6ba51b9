#include <cstdlib>
#include <fstream>
#include <iterator>
#include <type_traits>

#include <gtest/gtest.h>

#include "display/DisplayTestSupport.h"
#include "engine/Kovra.h"
#include "instrument/PRModule.h"
#include "platform/fs/DrivePaths.h"
#include "platform/print/PrinterPage.h"
#include "platform/ui/WaitCursor.h"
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
        platform::fs::SetDriveRoot('C', {});
        instrument::Module() = {};
    }
    std::filesystem::path Folder() const { return drive.Path() / "ORVEX 2007 Results" / "Tesvin Pulser Receiver"; }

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

    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const auto text = drive.Path() / "report.txt";
    ASSERT_EQ(std::system(("pdftotext -layout '" + files[0].string() + "' '" + text.string() + "'").c_str()), 0);
    std::ifstream in(text);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char* expected : {"Kovra A-Scan and Setup List", "s(A) = 12.5 mm", "BASICS:", "Tuning = OFF"})
        EXPECT_NE(content.find(expected), std::string::npos) << expected << "\n" << content;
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

}  // namespace
}  // namespace engine
