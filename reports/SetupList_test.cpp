/*
 * Tests the whole setup list on a recording page starting from ReportListTop 125. The cases cover
 * section lines in English, title and heading placement, values that change with display and
 * units, and language libraries written to a temporary file with fall-back to built-in texts. They
 * also cover the damping name printed in the Symbol font as it reads at print time, and an
 * out-of-range name code that raises an error before the document ends. SetDamping searches the
 * damping setting's indices for one that reads back as the wanted code.
 */
#include "reports/SetupList.h"

#include <filesystem>
#include <fstream>

#include "platform/text/LanguageLibrary.h"
#include "reports/ReportTestSupport.h"

namespace reports {
namespace {

class SetupListTest : public ReportTest {
protected:
    SetupListTest() { state.ReportListTop = 125; }
    void Print() { SetupList(channel, state, page).PrintSetupList(); }
    void SetDamping(int code) {
        // Tries indices 0 to 16 until one reads back as the code; the test fails if none does.
        for (int i = 0; i < 17; ++i) {
            pul.Damping()->SetValue(static_cast<float>(i));
            if (ReportChannel::Whole(pul.Damping()) == code) return;
        }
        FAIL() << "no damping code " << code;
    }
    // A language library with these lines; freed with the fixture.
    std::uint32_t Library(const std::string& lines) {
        // The library is a text file with a header line followed by numbered, quoted texts. The
        // handle is kept so the destructor can free it.
        const auto file = std::filesystem::path(testing::TempDir()) / "report_lang.dll";
        std::ofstream(file) << "LANGUAGE-LIBRARY 1\n" << lines;
        handle_ = platform::text::LoadLanguageLibrary(file);
        EXPECT_NE(handle_, 0u);
        return handle_;
    }
    ~SetupListTest() override {
        if (handle_) platform::text::FreeLanguageLibrary(handle_);
    }
    std::uint32_t handle_ = 0;
};

TEST_F(SetupListTest, EnglishVariantLinesAndTheEnd) {
    rec.BPF()->SetValue(0);
    rec.HPF()->SetValue(0);  // 0.35 MHz
    rec.LPF()->SetValue(4);  // 13 MHz
    SetDamping(62);
    rec.Gain()->SetValue(30);
    Print();
    // Each line is a substring check against the page; "Gain =  30  dB" shows the padding around
    // the number.
    for (const char* line : {"Kovra A-Scan and Setup List", "BASICS:", "Frequency = 0.35-13 MHz", "Filter = BB",
                             "Gain =  30  dB", "GATE A:", "aSwitch = OFF", "ALARM:", "aLogic = OFF", "DAC/TCG/DGS:",
                             "MEASURE:", "Measure: OFF"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(HasText(line)) << page.Transcript();
    }
    // Damping code 62 prints as "25 W" in the Symbol font, placed ten character widths after x
    // 145, the width of "Damping = ".
    const auto damping = TextItem("25 W");
    EXPECT_EQ(damping.font.name, "Symbol");
    EXPECT_DOUBLE_EQ(damping.x1, 145 + RecordingPage::CharWidth(10) * 10) << "after \"Damping = \"";
    // After the Symbol-font name the page's face is the ordinary one again, and the document is
    // ended exactly once.
    EXPECT_EQ(page.Font().name, "Times New Roman");
    EXPECT_EQ(page.EndCount(), 1);
}

TEST_F(SetupListTest, TitleAndHeadingsStandWhereTheLayoutPutsThem) {
    Print();
    const auto title = TextItem("Kovra A-Scan and Setup List");
    EXPECT_DOUBLE_EQ(title.x1, 55);
    EXPECT_DOUBLE_EQ(title.y1, 25);
    EXPECT_EQ(title.font.size, 22);
    const auto basics = TextItem("BASICS:");
    const auto pulser = TextItem("PULSER:");
    // BASICS and PULSER share the list's top row at 125, one at x 20 and the other at x 105.
    EXPECT_DOUBLE_EQ(basics.y1, 125);
    EXPECT_DOUBLE_EQ(pulser.y1, 125);
    EXPECT_DOUBLE_EQ(pulser.x1, 105);
    EXPECT_TRUE(basics.font.bold);
    // GATE A and RECEIVER start five line heights lower, as the next pair of sections.
    EXPECT_NEAR(TextItem("GATE A:").y1, 125 + 5 * LineHeight(), 1e-9);
    EXPECT_NEAR(TextItem("RECEIVER:").y1, 125 + 5 * LineHeight(), 1e-9);
    EXPECT_FALSE(TextItem("aSwitch = OFF").font.bold);
}

TEST_F(SetupListTest, ValuesThatDependOnDisplayAndUnits) {
    struct Case {
        const char* name;
        int display;
        bool inches;
        std::vector<std::string> lines;
    };
    dig.Reject()->SetValue(20);
    // Under RF the reject line shows 0 % even though Reject is 20.
    const Case cases[] = {
        {"full wave", 0, false, {"Reject =  20  %", "Display = FULL"}},
        {"RF shows no reject", 3, false, {"Reject =  0  %", "Display = RF"}},
        {"FFT", 4, false, {"Kovra FFT and Setup List", "Display = FFT", "LowFreq = 0 MHz", "UpperFreq = 10 MHz"}},
        {"inch", 0, true, {"US Velocity = ", " in/ms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a cleared page and resets the display to 0 at its end.
        page.Clear();
        UseInches(c.inches);
        SetDisplay(c.display);
        Print();
        for (const auto& line : c.lines) {
            // The whole transcript is searched, so fragments such as " in/ms" match.
            const std::string& t = page.Transcript();
            EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
        }
        SetDisplay(0);
    }
}

TEST_F(SetupListTest, LanguageVariantTakesLibraryTextsAndFallsBackToBuiltIn) {
    // Only texts 218 and 119 are in the library. The rest come from the built-in table, as the
    // checks for texts 226 and 310 show.
    channel.language = static_cast<std::int32_t>(Library("218 \"Gain (dB) = \"\n119 \"SENDER\"\n"));
    int rounds = 0;
    channel.processMessages = [&] { ++rounds; };
    SetDamping(62);
    Print();
    EXPECT_TRUE(HasText("SENDER"));
    EXPECT_TRUE(HasText("Damping = ")) << "text 226 from the built-in table";
    EXPECT_TRUE(HasText("Kovra A-Scan and Setup List")) << "text 310";
    // The heading "BASIC:" is the built-in table's text, not the English variant's "BASICS:".
    EXPECT_TRUE(HasText("BASIC:"));
    // processMessages is called 200 times in all while one list prints.
    EXPECT_EQ(rounds, 200) << "messages handled around the damping name";
    EXPECT_EQ(page.EndCount(), 1);
}

// The damping value is read as its name is printed: a change a window's handler makes
// while the messages before the name are handled is the one printed, one made after
// the name is not.
TEST_F(SetupListTest, TheDampingNameIsTheValueAsItIsPrinted) {
    // Uses the language variant, as in the test that counts 200 message rounds.
    channel.language = static_cast<std::int32_t>(Library("119 \"SENDER\"\n"));
    struct Case {
        const char* name;
        int changeAtRound;
        const char* printed;
    };
    const Case cases[] = {
        {"changed before the name", 1, "1000 W"},
        {"changed after the name", 101, "25 W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.Clear();
        SetDamping(62);
        int rounds = 0;
        channel.processMessages = [&] {
            // At the chosen round the damping switches to code 0, which prints as "1000 W".
            if (++rounds == c.changeAtRound) SetDamping(0);
        };
        Print();
        const auto name = TextItem(c.printed);
        EXPECT_EQ(name.font.name, "Symbol");
        // The value not chosen must not appear anywhere on the page.
        EXPECT_FALSE(HasText(std::string(c.printed) == "25 W" ? "1000 W" : "25 W"));
    }
}

TEST_F(SetupListTest, FFTTitleInTheLanguageVariantTakesTheModelWord) {
    // Only text 110 is defined, and the FFT title's model word then differs from the English
    // title's.
    channel.language = static_cast<std::int32_t>(Library("110 \"AUS\"\n"));
    SetDisplay(4);
    Print();
    EXPECT_TRUE(HasText("Tesvin FFT and Setup List"));
}

TEST_F(SetupListTest, ACodeOutsideANameTableStopsTheListBeforeItsEnd) {
    // Ten names leave code 62 outside the table.
    channel.dampingNames.resize(10);
    SetDamping(62);
    // Print raises error 9 and EndDoc is never reached, so the end count stays 0.
    EXPECT_EQ(ErrorOf([&] { Print(); }), 9);
    EXPECT_EQ(page.EndCount(), 0);
}

}  // namespace
}  // namespace reports
