// The menu selector's state and rules: the selected cell, where the eight cells and
// the caption lie in the strip, and where an arrow key or a click moves the selection.
//   MenuSelector m;                       // 400 x 29, cell 0
//   if (m.PressKey(keys::Right)) Changed();   // 0 -> 1
//   m.ClickAt(100, 20);                   // lower row, column 1: cell 5
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/IndexedCanvas.h"

namespace controls::menu {

class MenuSelector {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 29;

    // Not range-checked: a number outside 0..7 is kept and reported, and no cell shows selected.
    std::int16_t MenuNo() const { return menuNo_; }
    void SetMenuNo(std::int16_t cell) { menuNo_ = cell; }

    // The client size the cells and caption are laid out in.
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Cell i (0..7): row i div 4, column i mod 4, the caption taking the fifth column.
    platform::gfx::Rect CellRect(int cell) const;
    // The caption label: the right fifth, one pixel taller than the strip.
    platform::gfx::Rect CaptionRect() const;

    // Left and Right step and wrap between 0 and 7, Up and Down change the row. True
    // when the selection moved; other keys and a move off the strip change nothing.
    bool PressKey(int keyCode);
    // A left-button release over the cell area selects the cell under it. True when a
    // cell was selected (also when it already was).
    bool ClickAt(double x, double y);

private:
    std::int16_t menuNo_ = 0;
    int width_ = kWidth;
    int height_ = kHeight;
};

}  // namespace controls::menu
