// Places of the dialogs' controls as the designs give them, in twips at 15 twips per
// pixel, the caption-label focus colours and the centred value text the dialogs share.
//   label->setGeometry(TwipsRect(60, 30, 1395, 315));      // 4, 2, 93 x 21
//   FollowFocus(*valueBox, *label);   // white while the box has the focus, else yellow
#pragma once

#include <string>

#include <QRect>

#include "platform/ui/Twips.h"

namespace platform::ui {
class LabelControl;
class PictureSurface;
}  // namespace platform::ui

namespace dialogs {

using platform::ui::kTwipsPerPixel;
using platform::ui::TwipsPx;
using platform::ui::TwipsRect;

// The label turns white while `box` has the focus and yellow when it loses it; a click
// on the label moves the focus to the box.
void FollowFocus(platform::ui::PictureSurface& box, platform::ui::LabelControl& label);

// Clears the box and prints `text` centred in both directions.
void PrintCentred(platform::ui::PictureSurface& box, const std::string& text);

}  // namespace dialogs
