/*
 * Paints the menu strip: clears the cell area to black, then draws each text centred in its cell,
 * inverting the colours of the cell whose index equals the selector's menu number.
 */
#include "controls/menu/selector/screen/MenuStripScreen.h"

#include "platform/base/Rounding.h"

namespace controls::menu {

namespace colors = platform::gfx::colors;

void DrawMenuStrip(platform::gfx::Canvas& canvas, const MenuSelector& selector, const MenuTexts& texts) {
    const platform::gfx::Rect caption = selector.CaptionRect();
    // The -1 on the right and bottom edges matches the cell fill below, so the black fill stops
    // one pixel before the caption's left and bottom.
    canvas.FillBox(0, 0, caption.left - 1, caption.bottom - 1, colors::Black);
    const int textHeight = platform::gfx::Canvas::TextHeight(kMenuFont);
    for (int i = 0; i < static_cast<int>(texts.cells.size()); ++i) {
        const platform::gfx::Rect cell = selector.CellRect(i);
        const bool selected = selector.MenuNo() == i;
        if (selected) canvas.FillBox(cell.left, cell.top, cell.right - 1, cell.bottom - 1, colors::Yellow);
        const std::string& text = texts.cells[static_cast<std::size_t>(i)];
        const int textWidth = platform::gfx::Canvas::TextWidth(text, kMenuFont);
        // Centred with half-away rounding: a 40-pixel cell at left 0 with 25-pixel text gives 7.5,
        // drawn at x 8.
        const int x = platform::RoundHalfAway(cell.left + (cell.Width() - textWidth) / 2.0);
        const int y = platform::RoundHalfAway(cell.top + (cell.Height() - textHeight) / 2.0);
        canvas.DrawText(x, y, text, kMenuFont, selected ? colors::Black : colors::Yellow);
    }
}

}  // namespace controls::menu
