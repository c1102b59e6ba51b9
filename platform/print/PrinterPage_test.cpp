/*
 * Checks the PDF page end to end: nothing reaches the disk before EndDoc, a dropped or aborted
 * page leaves no file, a failed write reports the path and the system's reason, and text metrics
 * scale with the font size. Where pdftotext is on the path, the written PDF is read back to see
 * that its text, Symbol text included, reads as printed.
 */
#include "platform/print/PrinterPage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/fs/SaveTemp.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempFolder.h"

namespace platform::print {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs through the shell, so the check needs a POSIX shell that knows command -v.
bool HavePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

TEST(PrinterPage, PdfPageWritesItsFileOnlyWhenTheDocumentEnds) {
    testsupport::TempFolder temp;
    const auto file = temp.Path() / "report.pdf";
    {
        auto page = OpenPdfPage(file);
        page->SetFontSize(10);
        page->SetCurrentX(20);
        page->SetCurrentY(30);
        page->Print("Gain =  30  dB", LineEnd::Next);
        page->SetFontName("Symbol");
        page->Print("DW = 2", LineEnd::Stay);
        page->Line(20, 40, 170, 40);
        // The PDF is built in memory, so the file appears only when the document ends.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(page->EndDoc());
        EXPECT_TRUE(page->EndDoc());  // a second end changes nothing
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFile(file).rfind("%PDF", 0), 0u);
    EXPECT_EQ(LastPdfFile(), file);
    // No temporary file is left beside the finished report.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

    if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    const auto text = temp.Path() / "report.txt";
    ASSERT_EQ(std::system(("pdftotext '" + file.string() + "' '" + text.string() + "'").c_str()), 0);
    const std::string content = ReadFile(text);
    EXPECT_NE(content.find("Gain = 30 dB"), std::string::npos) << content;  // blanks run together
    // Symbol text reads as the characters it shows, not as its codes.
    EXPECT_NE(content.find("\u0394\u03a9 = 2"), std::string::npos) << content;
}

TEST(PrinterPage, AbortedOrDroppedPdfLeavesNoFile) {
    testsupport::TempFolder temp;
    const auto file = temp.Path() / "aborted.pdf";
    {
        auto page = OpenPdfPage(file);
        // Something is drawn so that the document has begun before it is aborted.
        page->Line(0, 0, 10, 10);
        page->Abort();
    }
    {
        auto page = OpenPdfPage(temp.Path() / "dropped.pdf");
        // Leaving the scope without EndDoc destroys the page, which aborts it.
        page->Line(0, 0, 10, 10);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

// A report that does not reach the disk whole fails at its end, names the file and the
// system's reason, and leaves neither a cut PDF nor its temporary file.
TEST(PrinterPage, PdfThatCannotBeWrittenFailsAtTheEndWithTheReason) {
    testsupport::TempFolder temp;
    const auto blocker = temp.Path() / "file";
    std::ofstream(blocker) << "x";
    // With a printer installed, OpenDefaultPrinter returns a printer page and no PDF would be
    // written.
    if (PrinterInstalled()) GTEST_SKIP() << "the default printer takes the page";
    struct Case {
        const char* what;
        std::filesystem::path folder;
        std::string reason;
    };
    const Case cases[] = {
        {"no room", temp.Path() / "results", "File too large"},
        {"no folder", blocker / "results", "Not a directory"},  // below a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = OpenDefaultPrinter(c.folder);
        page->Print("Gain", LineEnd::Next);
        page->Line(20, 40, 170, 40);
        {
            // The file size limit lasts only for EndDoc, where the whole PDF is written at once.
            testsupport::FileSizeLimit noRoom(1024);  // less than any PDF
            EXPECT_FALSE(page->EndDoc());
        }
        const auto failure = platform::fs::TakeWriteFailure();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Text().rfind("cannot write to " + (c.folder / "Report ").string(), 0), 0u) << failure->Text();
        EXPECT_TRUE(failure->Text().ends_with(".pdf: " + c.reason)) << failure->Text();
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path() / "results"));
    // Only the blocker file and the results folder remain in the temporary folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 2);
}

TEST(PrinterPage, MillimetreMetricsFollowTheFontSize) {
    testsupport::TempFolder temp;
    auto page = OpenPdfPage(temp.Path() / "metrics.pdf");
    page->SetFontSize(10);
    const double small = page->TextHeight("f");
    EXPECT_GT(small, 3.0);  // a 10-point line is about 4 mm
    EXPECT_LT(small, 5.5);
    page->SetFontSize(20);
    // Doubling the size doubles the line height within 0.3 mm.
    EXPECT_NEAR(page->TextHeight("f"), 2 * small, 0.3);
    const double width = page->TextWidth("Gain");
    page->Print("Gain", LineEnd::Stay);
    // A fresh page starts at x = 0, so Print with Stay leaves x at exactly the measured width.
    EXPECT_NEAR(page->CurrentX(), width, 1e-9);
    // Aborting keeps metrics.pdf from being written.
    page->Abort();
}

}  // namespace
}  // namespace platform::print
