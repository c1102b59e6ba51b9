/*
 * Paints the still layer of the A-scan screen onto a palette canvas: a large builder for 400 × 210
 * and a small one for 200 × 160. Each builder fills and frames the canvas, places nine grid lines
 * per axis into a GridShape for DrawGrid, and draws the scale ticks. Then, each behind its own
 * test of the state, it draws the reference, DAC and level curves and the gate bars. The clip
 * changes between steps: grid and scale use the whole canvas, curves keep to the plot (the
 * channels' small cell excepted), and small gate bars get the whole cell again.
 */
#include "controls/ascan/screen/ScreenBackground.h"

#include <cmath>
#include <functional>

#include "controls/ascan/engine/AScanRounding.h"
#include "controls/ascan/screen/ColorScheme.h"
#include "controls/ascan/engine/TraceView.h"

namespace controls::ascan {

namespace {

// Crosses at every (x_i, y_j); a top tick at each x_i, 4 or 2 long by the parity of i
// (the channels' the other way round); left ticks, and the channels' right ticks
// ending on `rightEdge`, 2 long for odd i and 4 for even.
struct GridShape {
    std::array<int, 9> xs{}, ys{};
    int topOdd = 4, topEven = 2;
    int rightEdge = -1;  // none
};

// Every x meets every y, giving 81 crosses of 5 × 5 pixels. The side ticks run inward from column
// 0 and, when rightEdge is set, back from that column.
void DrawGrid(CDibCanvas& c, const GridShape& g) {
    for (int i = 1; i <= 9; ++i) {
        const int x = g.xs[i - 1];
        const bool odd = i % 2 == 1;
        c.DrawLine(x, 0, x, odd ? g.topOdd : g.topEven, ink::kTrace);
        for (int y : g.ys) {
            c.DrawLine(x - 2, y, x + 2, y, ink::kTrace);
            c.DrawLine(x, y - 2, x, y + 2, ink::kTrace);
        }
        const int y = g.ys[i - 1], length = odd ? 2 : 4;
        c.DrawLine(0, y, length, y, ink::kTrace);
        if (g.rightEdge >= 0) c.DrawLine(g.rightEdge - length, y, g.rightEdge, y, ink::kTrace);
    }
}

struct ScaleRows {
    int top20, bottom20, top10, bottom10, top, bottom;
};
void DrawScale(CDibCanvas& c, const std::function<int(int)>& columnOf, const ScaleRows& rows) {
    // k runs 2, 4, ... 98, so there are 49 ticks: multiples of 20 get the longest span, other
    // multiples of 10 the middle one and the rest the shortest. On the large screen these are rows
    // 197–206, 198–204 and 199–202, so each tick starts inside the plot's bottom rows.
    for (int k = 2; k <= 98; k += 2) {
        const int x = columnOf(k);
        if (k % 20 == 0)
            c.DrawLine(x, rows.top20, x, rows.bottom20, ink::kTrace);
        else if (k % 10 == 0)
            c.DrawLine(x, rows.top10, x, rows.bottom10, ink::kTrace);
        else
            c.DrawLine(x, rows.top, x, rows.bottom, ink::kTrace);
    }
}

// A polyline through the 400 curve points.
void DrawCurve(CDibCanvas& c, const ScreenCurve& v, int index, const std::function<int(int)>& xOf,
               const std::function<int(int)>& yOf) {
    // Joins each point to the next. With HalfColumn, two neighbouring points share a column, so
    // the 400 points fold onto 200 columns.
    int px = xOf(0), py = yOf(v[0]);
    for (int k = 1; k < kScreenColumns; ++k) {
        const int x = xOf(k), y = yOf(v[k]);
        c.DrawLine(px, py, x, y, index);
        px = x;
        py = y;
    }
}

// Each end of the bar gets two diagonal strokes of `arrow` pixels leaning out past that end.
void DrawBar(CDibCanvas& c, int x0, int x1, int y, int arrow, int index) {
    c.DrawLine(x0, y, x1, y, index);
    c.DrawLine(x0, y, x0 - arrow, y - arrow, index);
    c.DrawLine(x0, y, x0 - arrow, y + arrow, index);
    c.DrawLine(x1, y, x1 + arrow, y - arrow, index);
    c.DrawLine(x1, y, x1 + arrow, y + arrow, index);
}

// DAC modes 5 and 6 show the reference curves. Mode 5 can also show the DAC curve, but never its
// RF or level companions.
bool ShowsReferenceCurves(const BackgroundState& s) { return s.dacMode == 5 || s.dacMode == 6; }
bool ShowsDacCurve(const BackgroundState& s) {
    return s.dacMode != 0 && s.dacMode != 2 && s.dacMode != 6 && s.dacPointCount >= 2 &&
           s.displayMode != vistel::Spectrum;
}
bool ShowsLevelCurves(const BackgroundState& s) {
    return s.curveMode >= 2 && (s.dacMode == 1 || s.dacMode == 4);
}
// The level curves lie 2 (n - 1) dB, from 9 on 2 (n - 8) dB, above and below the curve.
double LevelFactor(int curveMode, LevelSteps rule) {
    // steps counts 2 dB units, so 10^(steps/10) is the amplitude factor 10^(2·steps/20). For
    // example, CurveMode 3 gives 2 steps, ≈1.585, 4 dB. CurveMode 9 gives 1 step (≈1.259, 2 dB)
    // under RestartAtNine but 8 steps (≈6.31, 16 dB) under Linear.
    const int steps = curveMode <= 8 || rule == LevelSteps::Linear ? curveMode - 1 : curveMode - 8;
    return std::pow(10.0, steps * 0.1);
}

int Identity(int k) { return k; }
int HalfColumn(int k) { return k / 2; }

}  // namespace

void BuildLargeBackground(CDibCanvas& c, const BackgroundState& s) {
    c.SetClipRect(0, 0, 400, 210);
    c.FillRect({0, 0, 400, 210}, ink::kBackground);
    c.FrameRect({0, 0, 400, 200}, ink::kTrace);
    const bool channel = s.grid == GridStyle::Channel;
    GridShape grid;
    for (int i = 1; i <= 9; ++i) {
        grid.xs[i - 1] = RoundHalfAway(i * 39.9);
        grid.ys[i - 1] = RoundHalfAway(channel ? i * 19.9 : 199 - i * 19.9);
    }
    if (channel) grid.topOdd = 2, grid.topEven = 4, grid.rightEdge = 399;
    DrawGrid(c, grid);
    DrawScale(c, [](int k) { return RoundHalfAway(k * 3.99); }, {197, 206, 198, 204, 199, 202});
    if (s.displayMode == vistel::Spectrum) return;

    c.SetClipRect(0, 0, 400, 200);
    // Value 0 maps to row 199 and 511 to row 0 (511 × 399 / 1023 ≈ 199.3). For example, 100 gives
    // 199 - 39 = 160; larger values fall above the plot and are clipped.
    auto onScreen = [](int v) { return 199 - RoundHalfAway(v * 399.0 / 1023.0); };
    if (ShowsReferenceCurves(s)) {
        DrawCurve(c, s.reference1, ink::kUpper, Identity, onScreen);
        DrawCurve(c, s.reference2, ink::kLower, Identity, onScreen);
    }
    if (ShowsDacCurve(s)) {
        DrawCurve(c, s.dacCurve, ink::kDac, Identity, onScreen);
        if (s.dacMode != 5) {
            // The RF pair mirrors the DAC curve around row 99 at half scale, so 511 gives rows 0
            // and 198.
            if (s.displayMode == vistel::RF) {
                DrawCurve(c, s.dacCurve, ink::kUpper, Identity,
                          [](int v) { return 99 - RoundHalfAway(v * 199.0 / 1023.0); });
                DrawCurve(c, s.dacCurve, ink::kLower, Identity,
                          [](int v) { return 99 + RoundHalfAway(v * 199.0 / 1023.0); });
            } else if (ShowsLevelCurves(s)) {
                const double g = LevelFactor(s.curveMode, s.levelSteps);
                DrawCurve(c, s.dacCurve, ink::kUpper, Identity,
                          [g](int v) { return 199 - RoundHalfAway(v * g * 399.0 / 1023.0); });
                DrawCurve(c, s.dacCurve, ink::kLower, Identity,
                          [g](int v) { return 199 - RoundHalfAway(v * 399.0 / g / 1023.0); });
            }
        }
    }
    if (s.gateA.visible) DrawBar(c, s.gateA.startColumn, s.gateA.endColumn, s.gateA.row, 3, ink::kGateA);
    if (s.gateB.visible) DrawBar(c, s.gateB.startColumn, s.gateB.endColumn, s.gateB.row, 3, ink::kGateB);
    if (s.dragPreview)
        DrawBar(c, s.dragPreview->startColumn, s.dragPreview->endColumn, s.dragPreview->row, 3, ink::kDraggedGate);
}

void BuildSmallBackground(CDibCanvas& c, const BackgroundState& s) {
    c.SetClipRect(0, 0, 200, 160);
    c.FillRect({0, 0, 200, 160}, ink::kBackground);
    c.FrameRect({0, 0, 200, 150}, ink::kTrace);
    const bool channel = s.grid == GridStyle::Channel;
    GridShape grid;
    for (int i = 1; i <= 9; ++i) {
        // The single grid uses integer division: 199·i/10 gives columns 19 ... 179, and 149 -
        // 149·i/10 gives rows 135 ... 15. The channel grid rounds i × 19.9 and i × 14.9 to 20 ...
        // 179 and 15 ... 134.
        grid.xs[i - 1] = channel ? RoundHalfAway(i * 19.9) : 199 * i / 10;
        grid.ys[i - 1] = channel ? RoundHalfAway(i * 14.9) : 149 - 149 * i / 10;
    }
    if (channel) grid.topOdd = 2, grid.topEven = 4, grid.rightEdge = 199;
    DrawGrid(c, grid);
    // The channel scale rounds k × 1.99 while the single one truncates 199·k/100, so k = 50 lands
    // on column 100 and 99 respectively.
    if (channel)
        DrawScale(c, [](int k) { return RoundHalfAway(k * 1.99); }, {147, 155, 148, 153, 149, 152});
    else
        DrawScale(c, [](int k) { return 199 * k / 100; }, {147, 155, 148, 153, 149, 152});
    const bool wholeCell = s.smallOverlays == SmallOverlays::Channel;
    // Only the channels' small screen stops at a spectrum. The single control's goes on, and there
    // the DAC curve is off but reference curves and gate bars can still appear.
    if (wholeCell && s.displayMode == vistel::Spectrum) return;

    c.SetClipRect(0, 0, 200, wholeCell ? 160 : 150);
    auto onScreen = [](int v) { return 149 - RoundHalfAway(v * 149.0 / 511.0); };
    if (ShowsReferenceCurves(s)) {
        DrawCurve(c, s.reference1, ink::kUpper, HalfColumn, onScreen);
        DrawCurve(c, s.reference2, ink::kLower, HalfColumn, onScreen);
    }
    if (ShowsDacCurve(s)) {
        DrawCurve(c, s.dacCurve, ink::kDac, HalfColumn, onScreen);
        if (s.dacMode != 5) {
            if (s.displayMode == vistel::RF) {
                DrawCurve(c, s.dacCurve, ink::kUpper, HalfColumn,
                          [](int v) { return 74 - RoundHalfAway(v * 149.0 / 1023.0); });
                DrawCurve(c, s.dacCurve, ink::kLower, HalfColumn,
                          [](int v) { return 74 + RoundHalfAway(v * 149.0 / 1023.0); });
            } else if (ShowsLevelCurves(s)) {
                const double g = LevelFactor(s.curveMode, s.levelSteps);
                DrawCurve(c, s.dacCurve, ink::kUpper, HalfColumn,
                          [g](int v) { return 149 - RoundHalfAway(v * g * 299.0 / 1023.0); });
                DrawCurve(c, s.dacCurve, ink::kLower, HalfColumn,
                          [g](int v) { return 149 - RoundHalfAway(v * 299.0 / g / 1023.0); });
            }
        }
    }

    c.SetClipRect(0, 0, 200, 160);
    const bool halved = s.smallGateBars == SmallGateBars::Halved;
    auto smallBar = [&c, halved](const GateBar& gate, int index) {
        if (!gate.visible) return;
        // Gate rows and columns arrive in large-screen pixels. For example, a gate over 120..279
        // on row 139 lands on row 104 and columns 60..139 either way: Scaled rounds × 199 / 399
        // and draws 2-pixel arrows, Halved halves with integer division and draws 3-pixel arrows.
        const int row = RoundHalfAway(gate.row * 149.0 / 199.0);
        if (halved)
            DrawBar(c, gate.startColumn / 2, gate.endColumn / 2, row, 3, index);
        else
            DrawBar(c, RoundHalfAway(gate.startColumn * 199.0 / 399.0), RoundHalfAway(gate.endColumn * 199.0 / 399.0),
                    row, 2, index);
    };
    smallBar(s.gateA, ink::kGateA);
    smallBar(s.gateB, ink::kGateB);
}

}  // namespace controls::ascan
