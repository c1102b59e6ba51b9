#include "platform/gfx/Color.h"

#include <array>

namespace platform::gfx {

namespace {

// The classic desktop scheme, by system colour index.
constexpr std::array<Color, 25> kSystemColors = {
    Rgb(212, 208, 200),  //  0 scroll bars
    Rgb(58, 110, 165),   //  1 desktop
    Rgb(10, 36, 106),    //  2 active title bar
    Rgb(128, 128, 128),  //  3 inactive title bar
    Rgb(212, 208, 200),  //  4 menu bar
    Rgb(255, 255, 255),  //  5 window background
    Rgb(0, 0, 0),        //  6 window frame
    Rgb(0, 0, 0),        //  7 menu text
    Rgb(0, 0, 0),        //  8 window text
    Rgb(255, 255, 255),  //  9 title bar text
    Rgb(212, 208, 200),  // 10 active border
    Rgb(212, 208, 200),  // 11 inactive border
    Rgb(128, 128, 128),  // 12 application workspace
    Rgb(10, 36, 106),    // 13 highlight
    Rgb(255, 255, 255),  // 14 highlight text
    Rgb(212, 208, 200),  // 15 button face
    Rgb(128, 128, 128),  // 16 button shadow
    Rgb(128, 128, 128),  // 17 grey text
    Rgb(0, 0, 0),        // 18 button text
    Rgb(212, 208, 200),  // 19 inactive title bar text
    Rgb(255, 255, 255),  // 20 button highlight
    Rgb(64, 64, 64),     // 21 3D dark shadow
    Rgb(212, 208, 200),  // 22 3D light
    Rgb(0, 0, 0),        // 23 tool-tip text
    Rgb(255, 255, 225),  // 24 tool-tip background
};

}  // namespace

Color ResolveColor(Color c) {
    if (!IsSystemColor(c)) return c & 0x00FFFFFFu;
    const Color index = c & 0x7FFFFFFFu;
    return index < kSystemColors.size() ? kSystemColors[index] : colors::Black;
}

}  // namespace platform::gfx
