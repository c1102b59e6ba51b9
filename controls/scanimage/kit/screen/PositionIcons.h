// The two icons of the live controls' position strips: a red triangle whose tip
// points at the last recorded column, and the cross shown before and after the scan.
//   PositionIcons::UpMarker(canvas, column - viewStart + 8, 434);
#pragma once

#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

class PositionIcons {
public:
    static constexpr int kSize = 9;  // the tip stands 4 pixels right of x
    static void UpMarker(platform::gfx::Canvas& c, int x, int y);
    static void DownMarker(platform::gfx::Canvas& c, int x, int y);
    static void Cross(platform::gfx::Canvas& c, int x, int y);
};

}  // namespace controls::scanimage
