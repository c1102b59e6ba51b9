/*
 * Draws the spectrum view's pieces onto an indexed canvas. DrawSpectrumLine treats the values as
 * 1024 bins over 0..highest. It picks the bins inside the band [low, high], stretches them over
 * columns 0..399, and treats each value as its height above row 199. DrawFFTMarkIcons draws up to
 * three numbered disc icons for the visible marks. It can widen the canvas clip to the whole
 * window for this, and it restores the caller's clip afterwards.
 */
#include "controls/ascan/screen/FFTDrawing.h"

#include <algorithm>
#include <cmath>

#include "controls/ascan/screen/ColorScheme.h"

namespace controls::ascan {

void DrawSpectrumLine(CDibCanvas& canvas, std::span<const std::int16_t> values, const SpectrumBand& band,
                      TopBin top) {
    const double low = band.low, high = band.high, highest = band.highest;
    // The `!(high > low)` test also rejects a NaN bound.
    if (!(high > low) || high > highest || values.empty()) return;
    // Example: highest 10, low 2.5 and high 5 give first bin 256. They also give last bin 512, or
    // 513 when the top bin is drawn.
    const int first = static_cast<int>(std::trunc(low / highest * 1024));
    const int past = static_cast<int>(std::floor(high / highest * 1024)) + (top == TopBin::Drawn ? 1 : 0);
    // Clamps the last bin to the data, so a short value list ends the line early instead of
    // reading past it.
    const int last = std::min(past, static_cast<int>(values.size()) - 1);
    // Nothing is drawn when the band starts past the data.
    if (first < 0 || first > last) return;
    // In the example, bin 256 lands on column 0 and bin 512 on column 399. The extra drawn bin 513
    // gives 400, just past the plot.
    auto xOf = [&](int i) { return static_cast<int>(std::trunc((i / 1024.0 * highest - low) * 399 / (high - low))); };
    int px = xOf(first), py = 199 - values[first];
    for (int i = first + 1; i <= last; ++i) {
        const int x = xOf(i), y = 199 - values[i];
        canvas.DrawLine(px, py, x, y, ink::kTrace);
        px = x;
        py = y;
    }
}

void DrawFFTMarkIcon(CDibCanvas& canvas, int mark, int x, int y) {
    static constexpr const char* kGlyphs[3][7] = {
        {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
        {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
        {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},
    };
    if (mark < 0 || mark > 2) return;
    // The 18 × 18 disc is centred at (x − 0.5, y − 0.5). The 5 × 7 glyph covers columns 7..11 and
    // rows 6..12 of that box, so its centre cell falls on (x, y).
    const int left = x - 9, top = y - 9;
    for (int row = 0; row < 18; ++row)
        for (int col = 0; col < 18; ++col) {
            const double cx = col - 8.5, cy = row - 8.5;
            if (cx * cx + cy * cy <= 8.5 * 8.5) canvas.SetPixel(left + col, top + row, ink::kMarkDisc);
        }
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (kGlyphs[mark][row][col] == '#') canvas.SetPixel(left + 7 + col, top + 6 + row, ink::kMarkGlyph);
}

void DrawFFTMarkIcons(CDibCanvas& canvas, const std::array<FFTMark, 3>& marks, IconReach reach) {
    // The caller's clip is saved first so it can be restored after the icons are drawn.
    const Rect clip = canvas.ClipRect();
    // Window reach lets icons near the plot's edge spill into the margins instead of being cut
    // off.
    if (reach == IconReach::Window) canvas.SetClipRect(0, 0, canvas.Width(), canvas.Height());
    for (int m = 0; m < 3; ++m)
        if (marks[static_cast<std::size_t>(m)].visible)
            DrawFFTMarkIcon(canvas, m, marks[static_cast<std::size_t>(m)].x, marks[static_cast<std::size_t>(m)].y);
    canvas.SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
}

}  // namespace controls::ascan
