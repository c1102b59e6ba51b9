// Colours as the platform numbers them: 0x00BBGGRR, red in the low byte. A number
// with the top bit set names a system colour (0x80000000 + index), resolved when drawn.
//   Color yellow = Rgb(255, 255, 0);                  // 0x0000FFFF
//   Color text = ResolveColor(SystemColor(7));        // the menu-text colour: black
#pragma once

#include <cstdint>

namespace platform::gfx {

using Color = std::uint32_t;

constexpr Color Rgb(int red, int green, int blue) {
    return static_cast<Color>(red & 0xFF) | static_cast<Color>(green & 0xFF) << 8 |
           static_cast<Color>(blue & 0xFF) << 16;
}
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>(c >> 8 & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>(c >> 16 & 0xFF); }

constexpr Color SystemColor(int index) { return 0x80000000u | static_cast<Color>(index & 0xFF); }
constexpr bool IsSystemColor(Color c) { return (c & 0x80000000u) != 0; }

// The plain 0x00BBGGRR value to draw with: a system colour becomes its colour in the
// classic scheme (unknown indices black); a plain colour loses its unused top byte.
Color ResolveColor(Color c);

namespace colors {
inline constexpr Color Black = Rgb(0, 0, 0);
inline constexpr Color White = Rgb(255, 255, 255);
inline constexpr Color Red = Rgb(255, 0, 0);
inline constexpr Color Green = Rgb(0, 255, 0);
inline constexpr Color Blue = Rgb(0, 0, 255);
inline constexpr Color Yellow = Rgb(255, 255, 0);
inline constexpr Color Silver = Rgb(192, 192, 192);
inline constexpr Color Gray = Rgb(128, 128, 128);
inline constexpr Color DarkRed = Rgb(128, 0, 0);
}  // namespace colors

}  // namespace platform::gfx
