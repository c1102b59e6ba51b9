/*
 * Keeps the selected cell and the strip's size, and turns them into cell and caption rectangles
 * and into the results of keys and clicks. The strip is split into fifths across and halves down:
 * four columns of cells in two rows, with the fifth column for the caption. CellRect rounds halves
 * to even, so 29 pixels split at row 14, while ClickAt splits rows at exactly half the height.
 */
#include "controls/menu/selector/engine/MenuSelector.h"

#include <cmath>
#include <limits>

#include "platform/base/Rounding.h"
#include "platform/ui/KeyCodes.h"

namespace controls::menu {

namespace {

constexpr int kColumns = 4;
constexpr int kFifths = 5;

int Even(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

}  // namespace

void MenuSelector::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

platform::gfx::Rect MenuSelector::CellRect(int cell) const {
    const double cellWidth = static_cast<double>(width_) / kFifths;
    const double rowHeight = static_cast<double>(height_) / 2;
    // Multiplying before dividing keeps x0 exact: cell 5 at width 400 gives 400 * 1 / 5 = 80, and
    // y0 = Even(29 * 1 / 2.0) = Even(14.5) = 14.
    const int x0 = Even(width_ * (cell % kColumns) / static_cast<double>(kFifths));
    const int y0 = Even(height_ * (cell / kColumns) / 2.0);
    // The far edges round x0 plus a fifth and y0 plus half the height, so cell 5 gets right
    // Even(160) = 160 and bottom Even(28.5) = 28.
    return {x0, y0, Even(x0 + cellWidth), Even(y0 + rowHeight)};
}

platform::gfx::Rect MenuSelector::CaptionRect() const {
    const int width = width_ / kFifths;
    // Integer division makes the width 400 / 5 = 80, which gives {320, 0, 400, 30} with the bottom
    // at height_ + 1.
    return {width_ - width, 0, width_, height_ + 1};
}

bool MenuSelector::PressKey(int keyCode) {
    namespace keys = platform::ui::keys;
    // The step is worked out in int, so a move past the int16 range can be caught before it is
    // stored.
    int next = menuNo_;
    switch (keyCode) {
        case keys::Left: next = menuNo_ == 0 ? 7 : menuNo_ - 1; break;
        case keys::Right: next = menuNo_ == 7 ? 0 : menuNo_ + 1; break;
        case keys::Up:
            // The upper row 0..3 has nothing above it. Any number below 0 also counts as the upper
            // row, so -1 cannot move Up.
            if (menuNo_ <= 3) return false;
            next = menuNo_ - kColumns;
            break;
        case keys::Down:
            if (menuNo_ >= 4) return false;
            next = menuNo_ + kColumns;
            break;
        default: return false;
    }
    // A number stored from outside may sit at the type's edge; stepping off it is no move.
    if (next < std::numeric_limits<std::int16_t>::min() || next > std::numeric_limits<std::int16_t>::max()) {
        return false;
    }
    menuNo_ = static_cast<std::int16_t>(next);
    return true;
}

bool MenuSelector::ClickAt(double x, double y) {
    const double cellWidth = static_cast<double>(width_) / kFifths;
    // A release off the strip (the press slid off it) selects nothing.
    if (cellWidth <= 0 || x < 0 || y < 0 || y >= height_) return false;
    const double column = std::floor(x / cellWidth);
    // The caption's column belongs to the caption label.
    if (column >= kColumns) return false;
    // A click at exactly half the height, 14.5 of 29, falls in the lower row.
    const int row = y < height_ / 2.0 ? 0 : 1;
    // For (100, 20) in 400 x 29, the column is floor(100 / 80) = 1 and the row is 1, so the cell
    // is 1 + 4 = 5.
    menuNo_ = static_cast<std::int16_t>(static_cast<int>(column) + row * kColumns);
    return true;
}

}  // namespace controls::menu
