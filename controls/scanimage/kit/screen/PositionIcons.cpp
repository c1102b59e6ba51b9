/*
 * Draws the three 9-pixel red position icons one pixel box at a time on a canvas.
 */
#include "controls/scanimage/kit/screen/PositionIcons.h"

#include "controls/scanimage/kit/screen/ScaleDrawing.h"

namespace controls::scanimage {

// Five rows, widening by one pixel each side from the tip.
void PositionIcons::UpMarker(platform::gfx::Canvas& c, int x, int y) {
    // The tip sits at (x + 4, y), and the base spans x to x + 8 on row y + 4.
    for (int r = 0; r < 5; ++r) c.FillBox(x + 4 - r, y + r, x + 4 + r, y + r, kRed);
}

void PositionIcons::DownMarker(platform::gfx::Canvas& c, int x, int y) {
    // Mirror image of UpMarker: the tip sits at (x + 4, y + 4) and the base lies on row y.
    for (int r = 0; r < 5; ++r) c.FillBox(x + 4 - r, y + 4 - r, x + 4 + r, y + 4 - r, kRed);
}

void PositionIcons::Cross(platform::gfx::Canvas& c, int x, int y) {
    for (int i = 0; i < 6; ++i) {
        // Two diagonals across a 6 × 6 box, crossing in its middle.
        c.FillBox(x + i, y + i, x + i, y + i, kRed);
        c.FillBox(x + 5 - i, y + i, x + 5 - i, y + i, kRed);
    }
}

}  // namespace controls::scanimage
