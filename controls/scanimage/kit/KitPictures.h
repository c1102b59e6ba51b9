// The button pictures of the kit, drawn rather than loaded: filled arrows, check
// marks and crosses on the 8-bit canvas, and the widget that shows such a picture.
//   IndexedCanvas c;  if (!c.Create(15, 15, &palette)) return;
//   DrawArrow(c, {0, 0, 15, 15}, Direction::Left, 1);
#pragma once

#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage::kit {

enum class Direction { Left, Right, Up, Down };

// A filled triangle pointing in `direction`, centred in `box`, about half its size.
void DrawArrow(platform::gfx::IndexedCanvas& canvas, const platform::gfx::Rect& box, Direction direction, int colour);
// A tick and a diagonal cross, two pixels thick, inside `box`.
void DrawCheckMark(platform::gfx::IndexedCanvas& canvas, const platform::gfx::Rect& box, int colour);
void DrawCross(platform::gfx::IndexedCanvas& canvas, const platform::gfx::Rect& box, int colour);

}  // namespace controls::scanimage::kit
