// The picture a frame carries to the window: the screen's pixels and colours as drawn
// for one shot, and where they go on the window. Shared, never changed once drawn.
//   auto picture = screen.Picture(layout);           // after DrawAScan
//   painter.drawImage(dest(picture->placement), ToQImage(picture->image), ...);
#pragma once

#include "controls/ascan/screen/CDibCanvas.h"

namespace controls::ascan {

struct FramePicture {
    IndexedImage image;
    BlitRects placement;
};

}  // namespace controls::ascan
