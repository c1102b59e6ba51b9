// Drawing helpers of the imaging controls' frames and scales: rectangles whose right
// and bottom edges are excluded, ticks, centred and upward labels, number formats.
//   ScaleDrawing::Frame(canvas, {11, 33, 413, 435}, kBlue, kWhite);
//   ScaleDrawing::TextUpEndingAt(canvas, 1, 33, Format("%3.1f mm", width), kBlack);
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

inline constexpr platform::gfx::Color kLightCyan = platform::gfx::Rgb(192, 255, 255);
inline constexpr platform::gfx::Color kBlue = platform::gfx::Rgb(0, 0, 255);
inline constexpr platform::gfx::Color kWhite = platform::gfx::Rgb(255, 255, 255);
inline constexpr platform::gfx::Color kBlack = platform::gfx::Rgb(0, 0, 0);
inline constexpr platform::gfx::Color kRed = platform::gfx::Rgb(255, 0, 0);

class ScaleDrawing {
public:
    // "Arial" 8 point, the controls' label font.
    static const platform::gfx::FontDesc& LabelFont();

    // A one-pixel border of `rect` (right and bottom outside) filled with `inside`.
    static void Frame(platform::gfx::Canvas& c, const platform::gfx::Rect& rect, platform::gfx::Color border,
                      platform::gfx::Color inside);
    static void Tick(platform::gfx::Canvas& c, int x, int y, int width, int height, platform::gfx::Color colour);
    // Horizontal text with its top centred on (x, y), or starting there.
    static void TextCentred(platform::gfx::Canvas& c, int x, int y, std::string_view text, platform::gfx::Color colour);
    static void Text(platform::gfx::Canvas& c, int x, int y, std::string_view text, platform::gfx::Color colour);
    // Upward text starting at (x, y), or ending there.
    static void TextUpFrom(platform::gfx::Canvas& c, int x, int y, std::string_view text, platform::gfx::Color colour);
    static void TextUpEndingAt(platform::gfx::Canvas& c, int x, int y, std::string_view text, platform::gfx::Color colour);
    static int TextWidth(std::string_view text);

    // One printf-style number: "%3.1f mm", "%0.2f µs" (UTF-8); the engines' FormatNumber.
    static std::string Format(const char* format, double value);
    static std::string Whole(long value);
    // "%3.1f mm" or "%4.2f in" for a length label.
    static std::string Length(double value, bool inches);
    static std::string Time(double microseconds);
};

}  // namespace controls::scanimage
