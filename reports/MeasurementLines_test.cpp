/*
 * Prints the measured values for a channel whose codes each hold 10 + code, so T(A) reads 11, T(B)
 * 17, DT 23 and DVC(A) 28. The cases check which columns appear for each pair of gate switches,
 * how flags print a status or drop a line, separators and decimals, and when the curve line
 * appears. They also check how PrintWithDelta splits text around each Delta.
 */
#include "reports/MeasurementLines.h"

#include "platform/base/RegionalNumbers.h"
#include "reports/ReportTestSupport.h"

namespace reports {
namespace {

using platform::print::LineEnd;

class MeasurementLinesTest : public ReportTest {
protected:
    MeasurementLinesTest() {
        for (int code = 1; code <= 19; ++code) ascan->SetMeasurement(0, code, 10.0f + code);
        // The graph's own list top, which the measurements may only lower.
        state.ReportListTop = 125;
    }
    void Print() { MeasurementLines(channel, state, page).PrintMeasurements(20, 120); }
    void Gates(bool a, bool b) {
        dig.ASwitch()->SetValue(a ? 1.0f : 0.0f);
        dig.BSwitch()->SetValue(b ? 1.0f : 0.0f);
    }
};

TEST_F(MeasurementLinesTest, ColumnsByTheGatesThatAreOn) {
    struct Case {
        bool a, b;
        std::vector<std::pair<std::string, double>> columnTops;  // first line of each column and its x
    };
    // Column tops at x 20, 55 and 90: each gate that is on takes the next 35 mm column, and the
    // difference column appears only with both.
    const Case cases[] = {
        {false, false, {}},
        {true, false, {{"T(A) = 11.00 \u00B5s", 20}}},
        {false, true, {{"T(B) = 17.00 \u00B5s", 20}}},
        {true, true, {{"T(A) = 11.00 \u00B5s", 20}, {"T(B) = 17.00 \u00B5s", 55}, {"", 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << c.b);
        page.Clear();
        state.ReportListTop = 125;
        Gates(c.a, c.b);
        Print();
        if (c.columnTops.empty()) {
            EXPECT_TRUE(page.Texts().empty());
            EXPECT_EQ(state.ReportListTop, 125) << "120 + 5 does not pass the graph's 125";
        }
        for (const auto& [text, x] : c.columnTops) {
            // The difference column has no plain label to look up, so its first item, text 12
            // after two six-line columns, is used instead.
            const auto item = text.empty() ? page.Of(Kind::Text).at(12) : TextItem(text);
            EXPECT_DOUBLE_EQ(item.x1, x);
            EXPECT_DOUBLE_EQ(item.y1, 120);
        }
    }
    // The difference column starts with a Delta, then "T = ..." beside it.
    EXPECT_EQ(page.Texts().at(12).text, "D");
    EXPECT_EQ(page.Texts().at(12).font.name, "Symbol");
    EXPECT_EQ(page.Texts().at(13).text, "T = 23.00 \u00B5s");
    // With both gates the tallest column has 6 lines (differences have 5), so the list starts 5 mm
    // under 120 + 6 lines.
    EXPECT_FLOAT_EQ(state.ReportListTop, static_cast<float>(120 + 6 * LineHeight() + 5));
}

TEST_F(MeasurementLinesTest, FlagsPrintStatusOrCloseUpTheColumn) {
    Gates(true, true);
    ascan->SetMeasurementFlag(0, 2, 3);  // zero amplitude: no s(A) line
    // Code 8 is s(B) and code 13 is DT; flags 1 and 2 print the threshold and overflow statuses.
    ascan->SetMeasurementFlag(0, 8, 1);
    ascan->SetMeasurementFlag(0, 13, 2);
    ascan->SetMeasurement(0, 14, -1.25f);
    Print();
    EXPECT_DOUBLE_EQ(TextItem("t(A) = 13 mm").y1, 120 + LineHeight()) << "t(A) moves up into s(A)'s place";
    EXPECT_TRUE(HasText("s(B): <Threshold"));
    EXPECT_TRUE(HasLine("DT: >200%"));
    EXPECT_TRUE(HasLine("Ds = -1.2 mm")) << "the sign stays; one decimal at range 100, the half to even";
}

TEST_F(MeasurementLinesTest, EveryValueIsPrintedWithTheUsersDecimalSeparator) {
    struct Case {
        std::int16_t code;
        float value;
        std::string point, comma;
    };
    // Halves test the rounding: 12.125 to one decimal gives 12.1 and -3.25 gives -3.2, halves to
    // even; percent drops all decimals.
    const Case cases[] = {
        {1, 3.2f, "T(A) = 3.20 \u00B5s", "T(A) = 3,20 \u00B5s"},
        {2, 12.125f, "s(A) = 12.1 mm", "s(A) = 12,1 mm"},
        {5, -3.25f, "V(A) = -3.2 dB", "V(A) = -3,2 dB"},
        {6, 80.4f, "H(A) = 80 %", "H(A) = 80 %"},
        {13, 1.5f, "DT = 1.50 \u00B5s", "DT = 1,50 \u00B5s"},
        {14, 12.44f, "Ds = 12.4 mm", "Ds = 12,4 mm"},
        {17, 6.0f, "DV = 6.0 dB", "DV = 6,0 dB"},
    };
    for (const Case& c : cases) ascan->SetMeasurement(0, c.code, c.value);
    Gates(true, true);
    ASSERT_FLOAT_EQ(dig.RangeParam()->Value(), 100) << "one decimal for lengths";
    for (const char* separator : {".", ","}) {
        const platform::ScopedUserDecimalSeparator users(separator);
        page.Clear();
        Print();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << ", separator " << separator);
            EXPECT_TRUE(HasLine(*separator == '.' ? c.point : c.comma)) << page.Transcript();
        }
    }
}

TEST_F(MeasurementLinesTest, LengthDecimalsByRangeAndUnit) {
    struct Case {
        const char* name;
        bool inches;
        float range;
        std::string line;
    };
    // Range 19.5 gives 0.0975 per column, below 0.1, so 2 decimals; 20 gives exactly 0.1, so 1;
    // inches give 3.
    const Case cases[] = {
        {"range 19.5 mm: two", false, 19.5f, "s(A) = 45.12 mm"},  // 45.125: the half to even
        {"range 20 mm: one", false, 20, "s(A) = 45.1 mm"},
        {"inch: three", true, 20, "s(A) = 45.125 in"},
    };
    // 45.125 is exact in float, so two decimals meet a true half and round to even, giving 45.12.
    ascan->SetMeasurement(0, 2, 45.125f);
    Gates(true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.Clear();
        UseInches(c.inches);
        dig.RangeParam()->SetValue(c.range);
        ASSERT_FLOAT_EQ(dig.RangeParam()->Value(), c.range);
        Print();
        EXPECT_TRUE(HasText(c.line)) << page.Transcript();
    }
}

TEST_F(MeasurementLinesTest, CurveLineOnlyWithAUsableCurve) {
    struct Case {
        int mode, points;
        bool line;
    };
    Gates(true, false);
    // Mode 2 and a single point leave out the curve line; modes 3 and 1 with 2 or more points
    // print DVC(A) with code 18's value, 28.
    for (const Case c : {Case{2, 10, false}, Case{1, 1, false}, Case{3, 2, true}, Case{1, 5, true}}) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.points);
        page.Clear();
        LoadDacMode(c.mode, c.points);
        Print();
        EXPECT_EQ(HasLine("DVC(A) = 28.0 dB"), c.line) << page.Transcript();
    }
}

TEST_F(MeasurementLinesTest, PrintWithDeltaPrintsEachDeltaInTheSymbolFont) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, bool>> items;  // text, in Symbol
    };
    // Expected texts in order with their font: each "_D" splits off a Symbol "D", while a
    // lower-case "_d" stays plain text.
    const Case cases[] = {
        {"_DVC(B) = 3.0 dB", {{"D", true}, {"VC(B) = 3.0 dB", false}}},
        {"a_Db_Dc", {{"a", false}, {"D", true}, {"b", false}, {"D", true}, {"c", false}}},
        {"s_d", {{"s_d", false}}},
        {"_D", {{"D", true}}},
    };
    MeasurementLines lines(channel, state, page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        page.Clear();
        // A bold 12 pt text font, which every Delta must copy and which must be back in place
        // after the call.
        page.SetFontName("Times New Roman");
        page.SetFontSize(12);
        page.SetBold(true);
        lines.PrintWithDelta(c.text, LineEnd::Next);
        const auto texts = page.Texts();
        ASSERT_EQ(texts.size(), c.items.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.items[i].first);
            EXPECT_EQ(texts[i].font.name, c.items[i].second ? "Symbol" : "Times New Roman");
            EXPECT_EQ(texts[i].font.size, 12);
            EXPECT_TRUE(texts[i].font.bold) << "the Delta takes the style around it";
        }
        EXPECT_EQ(page.Font().name, "Times New Roman");
        EXPECT_DOUBLE_EQ(page.CurrentX(), 0) << "the line ended";
    }
}

}  // namespace
}  // namespace reports
