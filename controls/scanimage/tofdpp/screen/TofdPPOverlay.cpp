// The TOFD post-processing view's overlays: the popup, cursor and length columns, the
// picked rows, the arc cursor and the measurement marks.
#include "controls/scanimage/tofdpp/screen/TofdPPOverlay.h"

#include <algorithm>

#include "controls/scanimage/tofdpp/screen/TofdPictures.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

constexpr platform::gfx::Color kBlue = platform::gfx::Rgb(0, 0, 255);

}  // namespace

// Every mark is drawn in blue on canvas pixels offset by (15, 21) from the 400 × 400 view. A
// column col shows at x = col − FirstColumn() + 15, and only while 0 ≤ col − FirstColumn() < 400.
void DrawTofdOverlay(platform::gfx::Canvas& c, const TofdPPEngine& engine, const TofdPPModes& modes) {
    if (!engine.IsLoaded()) return;
        const std::int32_t f = engine.FirstColumn(), top = engine.TopRow();
        auto column = [&](std::int32_t col) {
            if (col >= f && col - f < 400) c.FillBox(col - f + 15, 21, col - f + 15, 420, kBlue);
        };
        column(modes.PopupColumn());
        column(modes.CursorColumn());
        const std::int32_t lc1 = modes.LengthColumn1(), lc2 = modes.LengthColumn2();
        // Each picked row in view draws a horizontal line from the first length column to the
        // second. It starts at the left edge when the first column lies left of the view, and ends
        // at x 414 when the second column is negative or past the view.
        for (std::int32_t row : {modes.Row1(), modes.Row2()}) {
            if (row < 0 || row - top < 0 || row - top >= 400) continue;
            const int x0 = lc1 < f ? 15 : lc1 - f + 15;
            const int x1 = lc2 < 0 || lc2 - f > 400 ? 414 : std::min(414, lc2 - f + 15);
            c.FillBox(x0, row - top + 21, x1, row - top + 21, kBlue);
        }
        // In Straight mode the length columns run the full view height. Otherwise they span the
        // picked rows, and an end falls back to the top or bottom edge when its row is out of
        // view.
        const bool straight = modes.Mode() == TofdMode::Straight;
        for (std::int32_t col : {lc1, lc2}) {
            if (col < f || col - f >= 400) continue;
            const std::int32_t r1 = modes.Row1(), r2 = modes.Row2();
            const int y0 = straight || r1 < top || r1 - top >= 400 ? 21 : r1 - top + 21;
            const int y1 = straight || r2 < top || r2 - top >= 400 ? 420 : r2 - top + 21;
            c.FillBox(col - f + 15, y0, col - f + 15, y1, kBlue);
        }
        if (modes.Mode() == TofdMode::Arc) {
            if (modes.Step() == 1) {
                const std::int32_t ac = modes.AnchorColumn(), ay = modes.AnchorRow() - top + 21;
                const int mx = modes.MouseX(), my = modes.MouseY();
                // Step 1 draws the line from the anchor to the mouse. An anchor left of the view
                // is replaced by the line's crossing of x = 15: an anchor at x 5, row 100 with the
                // mouse at (105, 200) gives y = 200 − 90 × 100/100 = 110. When the mouse x equals
                // the anchor's, the division is skipped and no line is drawn.
                if (ac >= f) {
                    DrawClippedLine(c, ac - f + 15, ay, mx, my, kImageArea);
                    c.FillBox(ac - f + 15, ay - 4, ac - f + 15, ay + 3, kBlue);
                } else if (mx != ac - f + 15) {
                    const int y = platform::RoundHalfAway(my - (mx - 15.0) * (my - ay) / (mx - (ac - f + 15)));
                    DrawClippedLine(c, 15, y, mx, my, kImageArea);
                }
            }
            // The cursor mask is 400 × 400 and row-major, and each set entry becomes one blue
            // pixel.
            const auto& mask = modes.CursorMask();
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 400; ++x)
                    if (mask[static_cast<std::size_t>(y) * 400 + x]) c.FillBox(x + 15, y + 21, x + 15, y + 21, kBlue);
        }
        const auto& meas = engine.Measurements();
        for (std::size_t i = 0; i < meas.size(); ++i) {
            // Measurements with an empty label rect get no marks, and each drawn number is the
            // index plus 1.
            if (meas[i].labelRect.IsEmpty()) continue;
            const SegmentPoint v1 = engine.ViewPoint(meas[i].col1, meas[i].sample1);
            const SegmentPoint v2 = engine.ViewPoint(meas[i].col2, meas[i].sample2);
            DrawMeasurementMarks(c, meas[i], {v1.x + 15, v1.y + 21}, {v2.x + 15, v2.y + 21}, static_cast<int>(i) + 1,
                                 kImageArea);
        }
}

}  // namespace controls::scanimage
