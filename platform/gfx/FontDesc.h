// A font as the controls name it: face name, size in points, bold. Points are at
// 96 dots per inch, one pixel per dot on the screen and in memory canvases alike.
//   FontDesc box{"MS Sans Serif", 12, true};   // 16 pixels high
//   box.name = "Symbol";
#pragma once

#include <string>

namespace platform::gfx {

struct FontDesc {
    std::string name = "MS Sans Serif";
    double size = 8.25;  // points
    bool bold = false;
    bool operator==(const FontDesc&) const = default;
};

// Height of the em in pixels for a size in points (8.25 pt gives 11, 12 pt gives 16);
// at least 1.
int FontPixelSize(double points);

}  // namespace platform::gfx
