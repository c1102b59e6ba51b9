/*
 * Tests the legend against a graph frame at left 20 and top 40 with a pen width of 3. The checks
 * cover the texts, the four frame lines, the growth of ReportListTop and the restored pen.
 */
#include "reports/VelocityLegend.h"

#include "reports/ReportTestSupport.h"

namespace reports {
namespace {

class VelocityLegendTest : public ReportTest {
protected:
    VelocityLegendTest() {
        state.ReportListTop = 125;
        // A pen width other than 1, so the restore after the frame can be seen.
        page.SetPenWidth(3);
    }
    void Print() { VelocityLegend(channel, state, page).PrintVelocityLegend(20, 40); }
};

TEST_F(VelocityLegendTest, BoxEndsAtTheFrameEdgeBelowTheGraph) {
    struct Case {
        const char* name;
        bool inches;
        float velocity;
        std::string text, line1;
    };
    const Case cases[] = {
        {"metric", false, 3230, "12.5 mm", " = 3230 m/s"},
        {"inch", true, 0.127f, "0.5 in", " = 0.127 in/ms"},
        {"never printed by the tool", false, 0, "", " = 0 m/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.Clear();
        page.SetPenWidth(3);
        // Each case restarts from list top 125 so the growth can be compared with the box height.
        state.ReportListTop = 125;
        UseInches(c.inches);
        instrument::Module().DeltaSVelocity = c.velocity;
        instrument::Module().DeltaSText = c.text;
        Print();
        EXPECT_TRUE(HasText("US Velocity"));
        EXPECT_TRUE(HasText(c.line1)) << page.Transcript();
        EXPECT_TRUE(HasText("s = " + c.text));
        EXPECT_EQ(TextItem("D").font.name, "Symbol");
        EXPECT_LT(TextItem("1").font.size, 10);

        const auto lines = page.Of(Kind::Line);
        ASSERT_EQ(lines.size(), 4u);
        // 20 + 150 across and 40 + 80 down.
        EXPECT_DOUBLE_EQ(lines[0].x2, 170);
        EXPECT_DOUBLE_EQ(lines[0].y1, 120);
        // The second line is the right edge, drawn downward by h.
        const double h = lines[1].y2 - lines[1].y1;
        EXPECT_NEAR(state.ReportListTop, 125 + h, 1e-4);
        // Two text lines plus the 6 that PrintVelocityLegend adds.
        EXPECT_NEAR(h, 2 * LineHeight() + 6, 1e-9);
        EXPECT_EQ(page.PenWidth(), 3);
    }
}

TEST_F(VelocityLegendTest, LanguageCaptionIsTheTextBeforeItsEquals) {
    channel.language = 12345;  // no such library: the built-in "US Velocity = "
    EXPECT_EQ(VelocityLegend(channel, state, page).Caption(), "US Velocity");
}

}  // namespace
}  // namespace reports
