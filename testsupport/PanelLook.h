// The look of the instrument panel's captions and value boxes, yellow on black in a
// given size and font, given to a label or picture box under test.
//   ui::PictureBox box;
//   testsupport::GivePanelLook(box, 113, 22, {"MS Sans Serif", 12, true});
#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/FontDesc.h"

namespace testsupport {

template <class Control>
void GivePanelLook(Control& control, int width, int height, const platform::gfx::FontDesc& font) {
    control.resize(width, height);
    control.SetBackColor(platform::gfx::colors::Black);
    control.SetForeColor(platform::gfx::colors::Yellow);
    control.SetFont(font);
}

}  // namespace testsupport
