// Where the engine's values land on the normal 400 × 200 plot: the rows of samples,
// the shapes of gate bars and 400-column curves. The screen draws them; gates and
// measurements place their mouse zones and markers by them.
//   int y = RectifiedRow(511);   // 0, the top of the plot
//   GateBar bar = gate.Bar();    // columns and row of the gate's bar
#pragma once

#include <array>
#include <cstdint>

namespace controls::ascan {

// 400 screen amplitudes on the 0..511 scale, one per column.
using ScreenCurve = std::array<std::int16_t, 400>;

// A gate as drawn, in normal-screen coordinates.
struct GateBar {
    bool visible = false;
    int startColumn = 0;
    int endColumn = 0;
    int row = 0;
};

// A rectangle of the plot in pixels: left and top inside, right and bottom outside.
struct PlotZone {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Row of a sample on the normal screen: rectified 511 is row 0; RF 511 is row 99.
int RectifiedRow(int sample);
int RFRow(int sample);

}  // namespace controls::ascan
