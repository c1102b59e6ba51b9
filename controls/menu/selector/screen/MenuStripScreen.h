// Draws the menu selector's cells: a black strip with the eight menu texts in
// yellow, the selected cell filled yellow with its text in black.
//   Canvas strip(320, 29, colors::Black);
//   DrawMenuStrip(strip, selector, lang.Texts());
#pragma once

#include "controls/menu/selector/engine/MenuLanguage.h"
#include "controls/menu/selector/engine/MenuSelector.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontDesc.h"

namespace controls::menu {

// The control's font: the cell texts are drawn in it.
inline const platform::gfx::FontDesc kMenuFont{"MS Sans Serif", 8.25, true};

// Draws the cell area, (0, 0) to the caption's left and height, on `canvas`.
void DrawMenuStrip(platform::gfx::Canvas& canvas, const MenuSelector& selector, const MenuTexts& texts);

}  // namespace controls::menu
