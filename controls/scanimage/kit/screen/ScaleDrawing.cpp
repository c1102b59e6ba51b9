/*
 * Implements the label and frame helpers the imaging controls draw their scales with. Every text
 * uses one shared 8-point label font, so measuring and drawing agree. Boxes are filled with
 * inclusive corners, so a rectangle's right and bottom edges stay outside. Numbers go through the
 * engines' FormatNumber, so the labels follow the user's decimal separator.
 */
#include "controls/scanimage/kit/screen/ScaleDrawing.h"

#include "controls/scanimage/kit/engine/NumberFormat.h"

namespace controls::scanimage {

using platform::gfx::Canvas;
using platform::gfx::Color;

const platform::gfx::FontDesc& ScaleDrawing::LabelFont() {
    // A function-local static, built once, so TextWidth measures the same font descriptor that
    // DrawText draws with.
    static const platform::gfx::FontDesc font{"Arial", 8, false};
    return font;
}

void ScaleDrawing::Frame(Canvas& c, const platform::gfx::Rect& r, Color border, Color inside) {
    if (r.IsEmpty()) return;
    // FillBox takes inclusive corners, hence right - 1 and bottom - 1: the rect {11, 33, 413, 435}
    // fills 11..412 × 33..434.
    c.FillBox(r.left, r.top, r.right - 1, r.bottom - 1, border);
    // The inside is filled only when at least one pixel lies within the border; a rect two pixels
    // wide or high stays all border.
    if (r.Width() > 2 && r.Height() > 2) c.FillBox(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, inside);
}

void ScaleDrawing::Tick(Canvas& c, int x, int y, int width, int height, Color colour) {
    c.FillBox(x, y, x + width - 1, y + height - 1, colour);
}

void ScaleDrawing::TextCentred(Canvas& c, int x, int y, std::string_view text, Color colour) {
    // Starts half the measured width left of x, in integer pixels.
    c.DrawText(x - TextWidth(text) / 2, y, text, LabelFont(), colour);
}

void ScaleDrawing::Text(Canvas& c, int x, int y, std::string_view text, Color colour) {
    c.DrawText(x, y, text, LabelFont(), colour);
}

void ScaleDrawing::TextUpFrom(Canvas& c, int x, int y, std::string_view text, Color colour) {
    c.DrawTextUp(x, y, text, LabelFont(), colour);
}

void ScaleDrawing::TextUpEndingAt(Canvas& c, int x, int y, std::string_view text, Color colour) {
    // Upward text runs toward smaller y, so starting it TextWidth below y makes it end at y.
    c.DrawTextUp(x, y + TextWidth(text), text, LabelFont(), colour);
}

int ScaleDrawing::TextWidth(std::string_view text) { return Canvas::TextWidth(text, LabelFont()); }

std::string ScaleDrawing::Format(const char* format, double value) { return FormatNumber(format, value); }

std::string ScaleDrawing::Whole(long value) { return std::to_string(value); }

std::string ScaleDrawing::Length(double value, bool inches) {
    return inches ? Format("%4.2f in", value) : Format("%3.1f mm", value);
}

std::string ScaleDrawing::Time(double microseconds) { return Format("%0.2f \xC2\xB5s", microseconds); }

}  // namespace controls::scanimage
