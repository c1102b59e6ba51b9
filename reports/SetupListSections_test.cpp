/*
 * Tests the closing sections on a recording page. The fixture sets ReportListTop to 125 and the
 * page's y to 200, prints the sections, and reads back the placed text items. The cases cover the
 * DGS and ordinary curve lines, the dB-per-length suffix and how often DBMM is read, the curve
 * state by family and display, the caption with a Symbol-font letter, the FFT mark blocks, and the
 * subscript's size and position.
 */
#include "reports/SetupListSections.h"

#include "reports/ReportTestSupport.h"
#include "reports/SetupList.h"

namespace reports {
namespace {

class SectionsTest : public ReportTest {
protected:
    SectionsTest() { state.ReportListTop = 125; }
    void Print() {
        SetupList list(channel, state, page);
        // The curve section starts wherever y stands, so the sections begin at y 200.
        page.SetCurrentY(200);
        SetupListSections(channel, state, page, list).Print();
    }
    // The lines of the left column from the curve heading on (x 20).
    std::vector<std::string> LeftColumn() const {
        std::vector<std::string> texts;
        // Collects every text placed at x 20, which takes in the heading and all left-column
        // entries.
        for (const auto& t : page.Texts())
            if (t.x1 == 20) texts.push_back(t.text);
        return texts;
    }
};

TEST_F(SectionsTest, DGSCurveSectionHasSevenLines) {
    LoadDacMode(4);
    channel.dgs = [] { return DGSReportValues{"B2S-N     ", "2.0       ", 20, 10, 4}; };
    // Guards the expected "Curve = OFF" line by requiring the DGS mode's curve value to be 0.
    ASSERT_EQ(ReportChannel::Whole(dig.DacCurve()), 0) << "the DGS mode's curve choice";
    Print();
    // NumberItem pads its number with spaces, hence " 20 ", while the diameter string comes
    // through unchanged.
    const std::vector<std::string> expected = {
        "DAC/TCG/DGS:", "Mode = DGS", "Curve = OFF", "Probe = B2S-N     ", "Equivalent Diameter (FBH) = 2.0       ",
        "Reference Attenuation =  20  dB/m", "Material Attenuation =  10  dB/m", "Transfer Loss =  4  dB"};
    EXPECT_EQ(LeftColumn(), expected);
    EXPECT_FALSE(HasText("Rec = ")) << "no point count in DGS";
}

TEST_F(SectionsTest, CurveModeLineAndItsDBPerMillimetreSuffix) {
    struct Case {
        const char* name;
        int mode;
        float dbmm;
        bool inches;
        std::string line;
    };
    const Case cases[] = {
        {"DAC at 0.125 dB/mm", 1, 0.125f, false, "Mode = DAC, 0.125dB/mm"},
        {"0.0009 is off", 1, 0.0009f, false, "Mode = DAC"},
        {"update, three decimals", 3, 0.1234f, false, "Mode = Update, 0.123dB/mm"},
        {"inch", 1, 0.25f, true, "Mode = DAC, 0.25dB/in"},
        {"TCG never", 2, 0.125f, false, "Mode = TCG"},
        {"none", 0, 0, false, "Mode = OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.Clear();
        UseInches(c.inches);
        // The dB/mm value goes to the fake control before the mode loads, and ClearLog then limits
        // the counted reads to those made by Print.
        ascan->Put(polyva::id::DBMM, std::int16_t{0}, c.dbmm);
        LoadDacMode(c.mode, 5);
        ascan->ClearLog();
        Print();
        EXPECT_TRUE(HasText(c.line)) << page.Transcript();
        EXPECT_TRUE(HasText("Rec =  5 "));
        const bool suffixMode = c.mode == 1 || c.mode == 3;
        // The 0.0009 case still counts one read, because the value is read before the threshold
        // decides the suffix.
        EXPECT_EQ(ascan->Calls(polyva::id::DBMM).size(), suffixMode ? 1u : 0u) << "read once, only for DAC and Update";
        // Zeroing DBMM after each case keeps one case's value from reaching the next.
        ascan->Put(polyva::id::DBMM, std::int16_t{0}, 0.0f);
    }
}

TEST_F(SectionsTest, CurveStateByFamilyAndDisplay) {
    struct Case {
        int mode, family, display;
        std::string english;
    };
    for (const Case& c : {Case{0, 0, 0, "OFF"}, Case{1, 1, 0, "ON"}, Case{1, 4, 0, "ON \u00B1 6dB"},
                          Case{1, 4, 3, "ON"}, Case{1, 8, 1, "ON \u00B1 14dB"}}) {
        SCOPED_TRACE(c.english);
        LoadDacMode(c.mode, c.mode == 0 ? 0 : 2);
        // Mode 0 keeps its curve at 0; every other mode sets the curve family directly.
        if (c.mode != 0) dig.DacCurve()->SetValue(static_cast<float>(c.family));
        SetDisplay(c.display);
        // Under the RF display the family read-back is not asserted, and the expected text there
        // is plain ON regardless.
        if (c.display != 3) {
            ASSERT_EQ(ReportChannel::Whole(dig.DacCurve()), c.family);
        }
        SetupList list(channel, state, page);
        EXPECT_EQ(SetupListSections(channel, state, page, list).CurveState(), c.english);
        SetDisplay(0);
    }
}

TEST_F(SectionsTest, MeasuredValueLineWithGreekLetters) {
    instrument::Module().MeasureCaptionText = "1.25 mm";
    dig.ASwitch()->SetValue(1);
    dig.BSwitch()->SetValue(1);
    dig.MeasValue()->SetValue(14);  // "_Ds"
    ASSERT_EQ(dig.MeasCaption(), "_Ds");
    Print();
    const auto texts = page.Texts();
    // The first Symbol-font item is the letter after '_'. The two items after it are the rest of
    // the caption and the read-out.
    const auto delta = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.font.name == "Symbol"; });
    ASSERT_NE(delta, texts.end());
    EXPECT_EQ(delta->text, "D");
    EXPECT_EQ((delta + 1)->text, "s");
    EXPECT_EQ((delta + 2)->text, " = 1.25 mm");
    // The face after the Symbol-font letter is the page's ordinary one again.
    EXPECT_EQ((delta + 1)->font.name, "Times New Roman");
}

TEST_F(SectionsTest, FFTMarkLines) {
    struct Case {
        const char* name;
        float f0, f1, f2;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"only mark 0", 2.25f, -1, -1, {"FFT MEASUREMENTS:", "f1 = 2.25 MHz"}},
        {"marks 0 and 1", 2, 5, -1, {"FFT MEASUREMENTS:", "f2 - f1 = 3.0 MHz"}},
        {"all three", 2, 5, 7.333f, {"FFT MEASUREMENTS:", "fm = 7.33 MHz", "f1 = 2.0 MHz", "f2 = 5.0 MHz"}},
        {"only mark 1", -1, 5, -1, {"FFT MEASUREMENTS:", "f2 = 5.0 MHz"}},
        {"none", -1, -1, -1, {}},
    };
    SetDisplay(4);
    // With ReportListTop 170 the block's heading is expected at 130, forty above.
    state.ReportListTop = 170;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.Clear();
        state.ReportFFTMarks = {display::FFTMark{c.f0}, display::FFTMark{c.f1}, display::FFTMark{c.f2}};
        Print();
        std::vector<std::string> block;
        for (const auto& line : Lines())
            if (line.rfind("FFT", 0) == 0 || line.rfind("f", 0) == 0) block.push_back(line);
        EXPECT_EQ(block, c.lines);
        if (!c.lines.empty()) {
            EXPECT_DOUBLE_EQ(TextItem("FFT MEASUREMENTS:").y1, 130);
        }
    }
}

TEST_F(SectionsTest, SubscriptSitsLowerAndSmaller) {
    SetDisplay(4);
    state.ReportListTop = 170;
    state.ReportFFTMarks = {display::FFTMark{2.25f}, display::FFTMark{-1}, display::FFTMark{-1}};
    Print();
    const auto f = TextItem("f");
    const auto index = TextItem("1");
    // 6 points, the subscript drop of 4 from the page's size.
    EXPECT_EQ(index.font.size, 6);
    EXPECT_GT(index.y1, f.y1);
    // The index's bottom lies the rounded letter height below the letter's top.
    EXPECT_NEAR(index.y2, f.y1 + 4, 1e-9) << "its line's bottom at the letter's height, rounded to whole mm";
    // The text after the index returns to the letter's top line.
    EXPECT_DOUBLE_EQ(TextItem(" = 2.25 MHz").y1, f.y1);
}

}  // namespace
}  // namespace reports
