/*
 * Prints the whole graph into a recording page and checks it by item kind and pen width: frame and
 * grid at pen 1, the trace at pen 7, gates and curves at pen 3. The cases cover trace clipping,
 * empty captures in both displays, gate placement, curve families with the RF mirror, when curves
 * are left out, and the peak-hold note.
 */
#include "reports/GraphPage.h"

#include "reports/ReportTestSupport.h"

namespace reports {
namespace {

class GraphPageTest : public ReportTest {
protected:
    void Print() { GraphPage(channel, state, page).PrintGraph(); }
    // Short strokes of 1.6 mm: one vertical and one horizontal per grid cross.
    int GridStrokes() const {
        int n = 0;
        for (const auto& l : LinesAt(1)) {
            if (Near(l.x1, l.x2) && Near(l.y2 - l.y1, 1.6)) ++n;
            if (Near(l.y1, l.y2) && Near(l.x2 - l.x1, 1.6)) ++n;
        }
        return n;
    }
};

TEST_F(GraphPageTest, FrameGridAndA400PointTraceCutAtTheTop) {
    std::vector<std::int16_t> trace(400);
    // Odd samples of 800 map above the top edge and even ones of 100 inside it, so every other
    // segment is cut at y 40; the last sample stays inside.
    for (std::size_t i = 0; i < trace.size(); ++i) trace[i] = i % 2 && i != 399 ? 800 : 100;
    state.ReportTrace = trace;
    Print();

    const auto boxes = page.Of(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Near(boxes[0].x1, 20) && Near(boxes[0].y1, 40) && Near(boxes[0].x2, 170) && Near(boxes[0].y2, 115));
    EXPECT_EQ(GridStrokes(), 2 * 81);

    const auto traceLines = LinesAt(7);
    ASSERT_EQ(traceLines.size(), 399u);
    EXPECT_DOUBLE_EQ(traceLines.front().x1, 20);
    EXPECT_DOUBLE_EQ(traceLines.back().x2, 170);
    double top = 1000;
    for (const auto& l : traceLines) top = std::min({top, l.y1, l.y2});
    EXPECT_DOUBLE_EQ(top, 40) << "values above 511 stop at the frame's top edge";
    EXPECT_EQ(state.ReportListTop, 125);
}

TEST_F(GraphPageTest, EmptyCaptureDrawsTheBaseLineRectifiedAndNothingInRF) {
    struct Case {
        int display;
        std::size_t segments;
    };
    // Rectified, zeros lie on the bottom edge and give 399 flat segments; in RF, zero maps to
    // 152.5 mm, below the frame, so every segment is dropped.
    for (const Case c : {Case{0, 399}, Case{3, 0}}) {
        SCOPED_TRACE(c.display);
        page.Clear();
        SetDisplay(c.display);
        state.ReportTrace.assign(400, 0);
        Print();
        const auto lines = LinesAt(7);
        EXPECT_EQ(lines.size(), c.segments);
        for (const auto& l : lines) EXPECT_DOUBLE_EQ(l.y1, 115);
    }
}

// The gate bar is the pen-3 horizontal line at the threshold's height.
TEST_F(GraphPageTest, GatePlacementFollowsDelaysVelocityAndRange) {
    struct Case {
        const char* name;
        float probeDelay, start, width;
        bool drawn;
        double x1, x2;
    };
    // Case 1 has offset 29.6 and scale 1.5, so the bar runs from 20 + 29.6 * 1.5 = 64.4 to 20 +
    // 49.6 * 1.5 = 94.4. Case 3 would start at 20 + 150 * 1.5 = 245, right of 170.
    const Case cases[] = {
        {"probe delay 10 us at 5920 m/s and range 100", 10, 0, 20, true, 64.4, 94.4},
        {"starting left of the screen", 0, 0, 50, true, 20, 95},
        {"wholly right of the screen", 0, 150, 20, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.Clear();
        dig.USVelocityParam()->SetValue(5920);
        dig.RangeParam()->SetValue(100);
        dig.DisplayDelay()->SetValue(0);
        dig.ProbeDelay()->SetValue(c.probeDelay);
        dig.AThreshold()->SetValue(40);
        dig.ASwitch()->SetValue(1);
        dig.AWidth()->SetValue(c.width);
        dig.AStart()->SetValue(c.start);
        Print();
        // Threshold 40 % in the rectified display: 115 - 0.75 * 40 = 85 mm.
        const double y = 115 - 0.75 * 40;
        std::vector<RecordingPage::Item> bars;
        // Only horizontal pen-3 lines at the bar's height count; the sloping end strokes drop out.
        for (const auto& l : LinesAt(3))
            if (Near(l.y1, y) && Near(l.y2, y)) bars.push_back(l);
        EXPECT_EQ(HasText("A"), c.drawn);
        if (!c.drawn) {
            EXPECT_TRUE(bars.empty());
            continue;
        }
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_NEAR(bars[0].x1, c.x1, 1e-4);
        EXPECT_NEAR(bars[0].x2, c.x2, 1e-4);
        const auto fills = page.Of(Kind::Fill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rgb, 0xC0C0C0u);
        EXPECT_NEAR((fills[0].x1 + fills[0].x2) / 2, (c.x1 + c.x2) / 2, 1e-6) << "the letter centred on the bar";
    }
}

TEST_F(GraphPageTest, CurveFamilyCompanionsAndTheRFMirror) {
    // A flat curve of 200 in all 400 columns, so each drawn curve is a run of horizontal segments
    // at one height.
    ascan->SetDacArray(0, std::vector<std::int16_t>(400, 200));
    struct Case {
        int display, family;
        std::vector<int> heights;  // the curves' values, drawn as flat lines
    };
    const Case cases[] = {
        {0, 4, {200, 399, 100}},  // 200 x and / 10^0.3, halves to even
        {0, 1, {200}},
        {3, 0, {200, 356, 156}},  // mirrored about the RF zero line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display * 10 + c.family);
        page.Clear();
        LoadDacMode(1);
        dig.DacCurve()->SetValue(static_cast<float>(c.family));
        SetDisplay(c.display);
        Print();
        // Distinct heights in drawing order: the main curve, then the upper and the lower
        // companion.
        std::vector<double> ys;
        for (const auto& l : LinesAt(3))
            if (Near(l.y1, l.y2) && std::find(ys.begin(), ys.end(), l.y1) == ys.end()) ys.push_back(l.y1);
        ASSERT_EQ(ys.size(), c.heights.size());
        for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], 115 - c.heights[i] / 1022.0 * 150, 1e-9);
    }
}

TEST_F(GraphPageTest, NoCurveInTCGOrWithOnePoint) {
    ascan->SetDacArray(0, std::vector<std::int16_t>(400, 200));
    // Mode 2 draws no curve whatever its point count, and mode 1 draws none with a single point.
    for (const auto& [mode, points] : {std::pair{2, 10}, std::pair{1, 1}}) {
        SCOPED_TRACE(mode);
        page.Clear();
        LoadDacMode(mode, points);
        Print();
        EXPECT_TRUE(LinesAt(3).empty());
    }
}

TEST_F(GraphPageTest, PeakHoldNoteEndsAtTheFrameEdgeBelowIt) {
    state.ReportTrace.assign(400, 0);
    Print();
    EXPECT_FALSE(HasText("Peak Hold"));

    page.Clear();
    dig.FreezePeakAScan();
    Print();
    const auto note = TextItem("Peak Hold");
    // The note's right edge ends on kRight and its top sits at 116 mm, under the frame.
    EXPECT_NEAR(note.x2, 170, 1e-9);
    EXPECT_DOUBLE_EQ(note.y1, 116);
}

}  // namespace
}  // namespace reports
