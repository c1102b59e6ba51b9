/*
 * Draws arrows, ticks and crosses as runs of lines on an indexed canvas, placed at fractions of
 * the box so they scale with it.
 */
#include "controls/scanimage/kit/KitPictures.h"

#include <algorithm>

namespace controls::scanimage::kit {

using platform::gfx::IndexedCanvas;
using platform::gfx::Rect;

void DrawArrow(IndexedCanvas& canvas, const Rect& box, Direction direction, int colour) {
    // Division binds tighter than |, so this is (min / 2) | 1: a 15 box gives 7 | 1 = 7, a 12 box
    // gives 6 | 1 = 7; tiny boxes fall back to 2.
    const int size = std::max(2, std::min(box.Width(), box.Height()) / 2 | 1);  // odd, so the tip is one pixel
    const int half = size / 2;
    const int cx = box.left + box.Width() / 2;
    const int cy = box.top + box.Height() / 2;
    // Line i of the triangle runs across it, 2 * (half - i) + 1 long, from the base
    // (i = 0) to the tip (i = half).
    const int base = half / 2;
    for (int i = 0; i <= half; ++i) {
        const int reach = half - i;
        switch (direction) {
            case Direction::Left: canvas.DrawLine(cx + base - i, cy - reach, cx + base - i, cy + reach, colour); break;
            case Direction::Right: canvas.DrawLine(cx - base + i, cy - reach, cx - base + i, cy + reach, colour); break;
            case Direction::Up: canvas.DrawLine(cx - reach, cy + base - i, cx + reach, cy + base - i, colour); break;
            case Direction::Down: canvas.DrawLine(cx - reach, cy - base + i, cx + reach, cy - base + i, colour); break;
        }
    }
}

// In a 15 box the tick's corners are (3, 7), (6, 11) and (12, 3); the second pass repeats both
// strokes one pixel lower.
void DrawCheckMark(IndexedCanvas& canvas, const Rect& box, int colour) {
    const int w = box.Width();
    const int h = box.Height();
    const int x0 = box.left + w / 5;
    const int y0 = box.top + h / 2;
    const int x1 = box.left + w * 2 / 5;
    const int y1 = box.top + h * 3 / 4;
    const int x2 = box.left + w * 4 / 5;
    const int y2 = box.top + h / 4;
    for (int d = 0; d < 2; ++d) {
        canvas.DrawLine(x0, y0 + d, x1, y1 + d, colour);
        canvas.DrawLine(x1, y1 + d, x2, y2 + d, colour);
    }
}

// The ends are inset a quarter of the box; right and bottom are taken one pixel in. The second
// pass repeats both strokes one pixel to the right.
void DrawCross(IndexedCanvas& canvas, const Rect& box, int colour) {
    const int l = box.left + box.Width() / 4;
    const int r = box.right - 1 - box.Width() / 4;
    const int t = box.top + box.Height() / 4;
    const int b = box.bottom - 1 - box.Height() / 4;
    for (int d = 0; d < 2; ++d) {
        canvas.DrawLine(l + d, t, r + d, b, colour);
        canvas.DrawLine(r + d, t, l + d, b, colour);
    }
}

}  // namespace controls::scanimage::kit
