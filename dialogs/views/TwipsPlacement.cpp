/*
 * Implements the two helpers the dialogs share: FollowFocus wires the label's focus colours and
 * its click-to-focus, and PrintCentred clears a box and prints text in its middle.
 */
#include "dialogs/views/TwipsPlacement.h"

#include "platform/gfx/Color.h"
#include "platform/ui/LabelControl.h"
#include "platform/ui/PictureSurface.h"

namespace dialogs {

void FollowFocus(platform::ui::PictureSurface& box, platform::ui::LabelControl& label) {
    // The connections live as long as the form's controls, which go together.
    (void)box.GotFocus.Connect([&label] { label.SetForeColor(platform::gfx::colors::White); });
    (void)box.LostFocus.Connect([&label] { label.SetForeColor(platform::gfx::colors::Yellow); });
    (void)label.Click.Connect([&box] { box.SetFocus(); });
}

void PrintCentred(platform::ui::PictureSurface& box, const std::string& text) {
    box.Cls();
    // With ScaleHeight 30 and TextHeight 12, CurrentY becomes 9.
    box.SetCurrentX((box.ScaleWidth() - box.TextWidth(text)) / 2);
    box.SetCurrentY((box.ScaleHeight() - box.TextHeight(text)) / 2);
    box.Print(text);
}

}  // namespace dialogs
