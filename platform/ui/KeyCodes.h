// Key codes, shift states and mouse buttons as the platform's KeyDown and mouse
// events pass them (the virtual-key numbers: 37 left arrow, 38 up, 39 right, 40 down).
//   box.KeyDown.Connect([](int key, KeyShift shift) {
//       if (key == keys::Up && !Has(shift, KeyShift::Ctrl)) StepUp(); });
#pragma once

namespace platform::ui {

enum class KeyShift : int { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

constexpr KeyShift operator|(KeyShift a, KeyShift b) {
    return static_cast<KeyShift>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool Has(KeyShift set, KeyShift flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

enum class MouseButton : int { None = 0, Left = 1, Right = 2, Middle = 4 };

// Digits and letters are their upper-case ASCII codes ('0', 'A').
namespace keys {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int Pause = 19;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Numpad0 = 96;  // to Numpad9 = 105
inline constexpr int Multiply = 106;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Divide = 111;
inline constexpr int F1 = 112;  // to F12 = 123
}  // namespace keys

}  // namespace platform::ui
