/*
 * Exercises AScanPlot by reading its three canvases and the images built from them pixel by pixel.
 * Small helpers collect the columns of a row, or the rows of a column, that hold a colour index.
 * The fixture creates a plot for each test, and most tests run a table of cases under
 * SCOPED_TRACE. Each test drives the gate, trace, curve, marker, image-column or band calls, then
 * compares Trace, Background, Display, Presented or Monochrome against exact pixel sets.
 */
#include "controls/scanimage/kit/AScanPlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace controls::scanimage::kit {
namespace {

using platform::gfx::IndexedCanvas;
using P = AScanPlot;

// The columns of `row` (or rows of a column) that hold `colour`.
std::set<int> ColumnsWith(const IndexedCanvas& c, int row, int colour) {
    std::set<int> found;
    for (int x = 0; x < c.Width(); ++x)
        if (c.PixelAt(x, row) == colour) found.insert(x);
    return found;
}
std::set<int> RowsWith(const IndexedCanvas& c, int column, int colour) {
    std::set<int> found;
    for (int y = 0; y < c.Height(); ++y)
        if (c.PixelAt(column, y) == colour) found.insert(y);
    return found;
}
std::set<int> Range(int from, int to) {
    std::set<int> r;
    for (int i = from; i <= to; ++i) r.insert(i);
    return r;
}
bool Holds(const IndexedCanvas& c, int colour) {
    for (int y = 0; y < c.Height(); ++y)
        if (!ColumnsWith(c, y, colour).empty()) return true;
    return false;
}
// Expected row of a curve value: 0..511 maps onto rows 149..0 with rounding, e.g. 200 gives 149 -
// 58.3 = 90.7, so row 91.
int CurveRow(int v) { return static_cast<int>(std::lround(149 - v * 149.0 / 511)); }

class AScanPlotTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plot.Create()); }
    AScanPlot plot;
};

// Two or three samples must still fill all 200 columns, so the trace is stretched over the whole
// width whatever the sample count.
TEST_F(AScanPlotTest, SamplesLandOnTheirRowsAcrossTheWholeWidth) {
    struct Case {
        const char* what;
        bool rf;
        std::vector<std::uint16_t> samples;
        int row;
    };
    const Case cases[] = {
        {"rectified 511 at the top", false, {511, 511, 511}, 0},
        {"rectified 0 at the bottom", false, {0, 0}, 149},
        {"RF 511 is the zero line", true, {511, 511}, 74},
        {"one sample: a line over all 200 columns", false, {300}, P::SampleRow(300, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A start of -1 only sets the RF flag, so no gate marks mix into the rows being checked.
        plot.SetROIGate(-1, 0, 0, c.rf);
        plot.DrawAScan(c.samples);
        EXPECT_EQ(ColumnsWith(plot.Trace(), c.row, P::kGreen), Range(0, 199));
        // The static SampleRow must agree with where DrawAScan actually put the sample.
        EXPECT_EQ(P::SampleRow(c.samples[0], c.rf), c.row);
    }
    // With no samples, the trace at row 60 matches the background: only the grid is left.
    plot.DrawAScan({});
    EXPECT_EQ(ColumnsWith(plot.Trace(), 60, P::kGreen), ColumnsWith(plot.Background(), 60, P::kGreen))
        << "no samples: no trace";
}

// Rows fall as the threshold rises: rectified 50 % and RF 0 both give row 75, rectified 95 % gives
// 7, and RF -100 the bottom row 149.
TEST_F(AScanPlotTest, GateRowFromThresholdAndItsMarksInTheDisplay) {
    struct Case {
        const char* what;
        std::int16_t threshold;
        bool rf;
        int row;
    };
    const Case cases[] = {
        {"rectified 50 %", 50, false, 75},
        {"RF 0", 0, true, 75},
        {"RF -100", -100, true, 149},
        {"rectified 95 %", 95, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plot.SetROIGate(20, 40, c.threshold, c.rf);
        EXPECT_EQ(plot.GateRow(), c.row);
    }
    plot.SetROIGate(20, 40, 50, false);
    plot.DrawAScan(std::vector<std::uint16_t>{0, 0});
    // Start 20 and width 40 cover columns 20..59. The gate line is two rows thick (74 and 75) at
    // the threshold row.
    EXPECT_EQ(ColumnsWith(plot.Display(), 75, P::kRed), Range(20, 59));
    EXPECT_EQ(ColumnsWith(plot.Display(), 74, P::kRed), Range(20, 59));
    // Two rows above the line only the end ticks show, two columns wide at each end.
    EXPECT_EQ(ColumnsWith(plot.Display(), 72, P::kRed), (std::set<int>{20, 21, 58, 59}));
    // Column 21 is inside an end tick, which spans rows 72..77 around the line.
    EXPECT_EQ(RowsWith(plot.Display(), 21, P::kRed), Range(72, 77));
    EXPECT_FALSE(Holds(plot.Trace(), P::kRed)) << "the gate is in the display only";

    plot.SetROIGate(-1, 40, 50, false);
    // RefreshView rebuilds the display from the trace, so the gate marks drawn before are removed.
    plot.RefreshView();
    EXPECT_FALSE(Holds(plot.Display(), P::kRed)) << "no gate below start 0";
}

TEST_F(AScanPlotTest, GridCrossesTicksAndBottomScale) {
    const IndexedCanvas& b = plot.Background();
    // Row 15 carries no full grid line, only the 5-pixel arms of crosses at grid points and
    // 4-pixel ticks at the left and right edges.
    EXPECT_EQ(ColumnsWith(b, 15, P::kGreen),
              (std::set<int>{0,   1,   2,   3,   18,  19,  20,  21,  22,  38,  39,  40,  41,  42,  58,  59,  60,  61,
                             62,  78,  79,  80,  81,  82,  98,  99,  100, 101, 102, 117, 118, 119, 120, 121, 137, 138,
                             139, 140, 141, 157, 158, 159, 160, 161, 177, 178, 179, 180, 181, 196, 197, 198, 199}));
    // Down column 100 the crosses sit about every 15 rows. The group 148..152 runs past the plot's
    // last row 149 into the scale.
    EXPECT_EQ(RowsWith(b, 100, P::kGreen),
              (std::set<int>{0,   1,   2,   3,   13,  14,  15,  16,  17,  28,  29,  30,  31,  32,  43,  44,  45,  46,
                             47,  58,  59,  60,  61,  62,  73,  74,  75,  76,  77,  87,  88,  89,  90,  91,  102, 103,
                             104, 105, 106, 117, 118, 119, 120, 121, 132, 133, 134, 135, 136, 148, 149, 150, 151, 152}))
        << "column 100 also carries a scale tick of k = 100";
    struct Tick {
        int column;
        std::set<int> below;  // rows under the frame
    };
    // Scale ticks under the frame come in three lengths: 5 rows at column 40, 3 at column 20 and 2
    // at column 4.
    for (const Tick& t : {Tick{40, Range(150, 154)}, Tick{20, Range(150, 152)}, Tick{4, Range(150, 151)}}) {
        SCOPED_TRACE(t.column);
        std::set<int> rows = RowsWith(b, t.column, P::kGreen);
        // Only the part hanging below the plot (rows 150 and on) is compared; grid crosses above
        // are dropped.
        std::erase_if(rows, [](int y) { return y < 150; });
        EXPECT_EQ(rows, t.below);
    }
}

TEST_F(AScanPlotTest, CurveModesDrawTheCompanionsOfTheirStyle) {
    // A flat curve at 200 puts the main curve on row 91, and its companions on single rows that
    // are easy to check.
    const std::vector<std::int16_t> curve(400, 200);
    struct Case {
        const char* what;
        AScanWndStyle style;
        std::int16_t mode;
        int raisedRow;   // -1: none
        int loweredRow;  // -1: none
    };
    const Case cases[] = {
        {"mode 1: the curve alone", AScanWndStyle::ScanImage(), 1, -1, -1},
        {"mode 7: +-6 dB", AScanWndStyle::ScanImage(), 7, CurveRow(399), CurveRow(100)},
        {"mode 16: half amplitude", AScanWndStyle::ScanImage(), 16, CurveRow(356), CurveRow(156)},
        {"mode 17: +-16 dB, raised above the plot", AScanWndStyle::ScanImage(), 17, -1, CurveRow(32)},
        {"weld mode 17: half amplitude", AScanWndStyle::Weld(), 17, CurveRow(356), CurveRow(156)},
        {"weld mode 7: +-6 dB", AScanWndStyle::Weld(), 7, CurveRow(399), CurveRow(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AScanPlot p(c.style);
        ASSERT_TRUE(p.Create());
        p.DrawAScan(std::vector<std::uint16_t>{100, 100});
        p.DrawCurve(true, c.mode, curve);
        // The main curve is red in every mode, across all 200 columns.
        EXPECT_EQ(ColumnsWith(p.Display(), CurveRow(200), P::kRed), Range(0, 199));
        EXPECT_EQ(ColumnsWith(p.Display(), c.raisedRow, P::kRaised).size(), c.raisedRow < 0 ? 0u : 200u);
        EXPECT_EQ(ColumnsWith(p.Display(), c.loweredRow, P::kLowered).size(), c.loweredRow < 0 ? 0u : 200u);
        if (c.raisedRow < 0) {
            EXPECT_FALSE(Holds(p.Display(), P::kRaised));
        }
        // DrawCurve redraws the background and copies it to the display, so the trace drawn just
        // before is gone.
        EXPECT_EQ(p.Display().ToImage().bits, p.Background().ToImage().bits)
            << "the trace is gone until the next DrawAScan";
    }
    EXPECT_EQ(AScanWndStyle::Weld().raisedCurve, platform::gfx::RgbEntry(0, 0, 255));
}

TEST_F(AScanPlotTest, CurveOutsideThePlotIsCutAtTheEdges) {
    // 300, then 700 from index 100, back to 300 from 200: cut at row 0, no line along it.
    std::vector<std::int16_t> over(400, 300);
    std::fill(over.begin() + 100, over.begin() + 200, 700);
    plot.DrawCurve(true, 1, over);
    // 400 points over 200 columns: indices 100 and 199 land on columns 50 and 99. These two
    // crossings are the only red on row 0; the clipped part is not drawn along the edge.
    EXPECT_EQ(ColumnsWith(plot.Background(), 0, P::kRed), (std::set<int>{50, 99}));

    // Above, then below, then back: a vertical line where it jumps.
    std::vector<std::int16_t> jump(400, 300);
    std::fill(jump.begin() + 100, jump.begin() + 150, 700);
    std::fill(jump.begin() + 150, jump.begin() + 200, -50);
    plot.DrawCurve(true, 1, jump);
    // At column 75 (index 150) the curve jumps from above the plot to below it, so one vertical
    // line covers rows 0..149.
    EXPECT_EQ(RowsWith(plot.Background(), 75, P::kRed), Range(0, 149));

    // Starting outside: the first segment that enters starts at its crossing.
    std::vector<std::int16_t> late(400, -20);
    std::fill(late.begin() + 10, late.end(), 100);
    plot.DrawCurve(true, 1, late);
    // The curve starts below the plot and enters between indices 9 and 10. The first segment
    // starts at its crossing on row 149, column 4.
    EXPECT_EQ(ColumnsWith(plot.Background(), 149, P::kRed), (std::set<int>{4}));
    EXPECT_TRUE(ColumnsWith(plot.Background(), CurveRow(100), P::kRed).contains(199));

    // Every value is below 0, so no segment enters the plot and no red is drawn at all.
    plot.DrawCurve(true, 1, std::vector<std::int16_t>(400, -1));
    EXPECT_FALSE(Holds(plot.Background(), P::kRed)) << "nothing in range: nothing drawn";
}

TEST_F(AScanPlotTest, MarkersReplaceTheGateAndOnlyInRange) {
    plot.SetROIGate(20, 40, 50, false);
    plot.DrawAScan(std::vector<std::uint16_t>{0, 0});
    // Position 399 is outside 0..398 and -1 is below it, so no marker line appears. The gate marks
    // are still gone.
    plot.SetMarkers(-1, 399);
    EXPECT_FALSE(Holds(plot.Display(), P::kRaised));
    EXPECT_FALSE(Holds(plot.Display(), P::kRed)) << "no gate marks with markers";
    // Marker positions are halved into columns: 0 and 200 give full-height lines at columns 0 and
    // 100.
    plot.SetMarkers(0, 200);
    EXPECT_EQ(RowsWith(plot.Display(), 0, P::kRaised), Range(0, 149));
    EXPECT_EQ(RowsWith(plot.Display(), 100, P::kRaised), Range(0, 149));

    AScanPlot weld(AScanWndStyle::Weld());
    ASSERT_TRUE(weld.Create());
    weld.SetMarkers(0, 200);
    EXPECT_FALSE(Holds(weld.Display(), P::kRaised)) << "the weld popup has no markers";
}

TEST_F(AScanPlotTest, BandBrightensItsColumnsOfThePlotOnly) {
    plot.DrawAScan(std::vector<std::uint16_t>{0, 511});
    const auto plain = plot.Display().ToImage();
    // Width 0 is the no-band case; the indices are identical to the display.
    EXPECT_EQ(plot.Presented(40, 0).bits, plain.bits) << "a band of width 0 changes nothing";

    const auto banded = plot.Presented(40, 10);
    // Band columns 40..49 use the shifted palette. Black or-ed with (0, 64, 0) becomes (0, 64, 0),
    // while full green is unchanged.
    EXPECT_EQ(banded.palette[banded.At(45, 100)], platform::gfx::RgbEntry(0, 64, 0));
    EXPECT_EQ(banded.palette[banded.At(45, 0)], platform::gfx::RgbEntry(0, 255, 0)) << "green stays green";
    // Columns 39 and 50 lie just outside the band and keep their indices.
    EXPECT_EQ(banded.At(39, 100), plain.At(39, 100));
    EXPECT_EQ(banded.At(50, 100), plain.At(50, 100));
    EXPECT_EQ(banded.At(45, 152), plain.At(45, 152)) << "below the plot";

    const auto mono = plot.Monochrome(40, 10);
    // Monochrome inverts the scheme: background white, lines black, band light grey.
    EXPECT_EQ(mono.palette[mono.At(100, 100)], platform::gfx::RgbEntry(255, 255, 255));
    EXPECT_EQ(mono.palette[mono.At(0, 0)], platform::gfx::RgbEntry(0, 0, 0));
    EXPECT_EQ(mono.palette[mono.At(45, 100)], platform::gfx::RgbEntry(192, 192, 192));
}

TEST_F(AScanPlotTest, ImageColumnDrawsItsFourHundredBytesUnlessEmpty) {
    std::vector<std::uint8_t> image(400 * 400, 127);
    plot.SetImageColumn(image);
    EXPECT_EQ(ColumnsWith(plot.Display(), 75, P::kGreen).size(), 200u);  // 127 * 149 / 254 = 74.5

    image[0] = 255;
    // A first byte of 255 marks the column as having no data, so only the background is shown.
    plot.SetImageColumn(image);
    EXPECT_EQ(ColumnsWith(plot.Display(), 75, P::kGreen), ColumnsWith(plot.Background(), 75, P::kGreen));
    // The column needs bytes up to 399 * 400 = 159600; 1000 bytes are too short, so nothing is
    // drawn.
    plot.SetImageColumn(std::span(image).first(1000));
    EXPECT_EQ(ColumnsWith(plot.Display(), 75, P::kGreen), ColumnsWith(plot.Background(), 75, P::kGreen))
        << "a column shorter than the image is not read";
}

}  // namespace
}  // namespace controls::scanimage::kit
