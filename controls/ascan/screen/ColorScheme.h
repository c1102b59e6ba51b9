// The palette of the A-scan canvases: which index draws what, the colours they
// start with, and the four colour schemes that repaint them without a redraw.
//   Palette p = InitialPalette();
//   const SchemeColors& c = SchemeColorsOf(3);   // white background, black trace
#pragma once

#include <cstdint>

#include "controls/ascan/screen/CDibCanvas.h"

namespace controls::ascan {

// Palette index of each thing drawn.
namespace ink {
inline constexpr int kBackground = 0;
inline constexpr int kTrace = 1;  // also frame, grid, ticks and scale
inline constexpr int kGateA = 2;
inline constexpr int kGateB = 3;
inline constexpr int kDraggedGate = 4;
inline constexpr int kDac = 5;    // also the gate-crossing markers
inline constexpr int kUpper = 6;  // upper level curve, reference curve 1, upper RF envelope
inline constexpr int kLower = 7;  // lower level curve, reference curve 2, lower RF envelope
}  // namespace ink

struct SchemeColors {
    PaletteEntry background;
    PaletteEntry trace;
    PaletteEntry accent;
    PaletteEntry text;
    PaletteEntry dragged;
};

inline constexpr int kColorSchemeCount = 4;

// Index 0 black, 1 and 2 green, 3 light blue, 4 grey, 5 red, 6 blue, 7 white, rest black.
const Palette& InitialPalette();

// Scheme 0..3; any other number gives scheme 0.
const SchemeColors& SchemeColorsOf(int scheme);

// As the platform numbers colours: 0x00BBGGRR.
constexpr std::uint32_t ColorValue(PaletteEntry e) {
    return static_cast<std::uint32_t>(e.red) | static_cast<std::uint32_t>(e.green) << 8 |
           static_cast<std::uint32_t>(e.blue) << 16;
}

}  // namespace controls::ascan
