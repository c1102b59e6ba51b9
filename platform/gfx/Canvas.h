// A memory canvas: a true-colour picture in memory that text and filled boxes are
// drawn on, read back by pixel and saved as PNG. Coordinates are pixels.
//   Canvas c(113, 22, colors::Black);
//   int advance = c.DrawText(10, 3, "25 ", {"Arial", 12, true}, colors::Yellow);
//   if (!c.SavePng("/tmp/value.png")) { ... }
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/Color.h"
#include "platform/gfx/FontDesc.h"
#include "platform/gfx/IndexedCanvas.h"

class QImage;

namespace platform::gfx {

class Canvas {
public:
    Canvas(int width, int height, Color fill = colors::White);
    ~Canvas();
    Canvas(Canvas&&) noexcept;
    Canvas& operator=(Canvas&&) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const;
    int Height() const;
    // Keeps the part that still fits at its place; new area gets `fill`.
    void Resize(int width, int height, Color fill);
    // A blank picture of that size, as a new Canvas(width, height, fill) would be; the
    // memory is kept when the size stays.
    void Reset(int width, int height, Color fill = colors::White);

    void Fill(Color color);
    // Box between two corners given in any order, both corners included, clipped.
    void FillBox(int x1, int y1, int x2, int y2, Color color);
    // One line of UTF-8 text with its top-left at (x, y), background untouched;
    // returns the advance, TextWidth of the same text and font.
    int DrawText(int x, int y, std::string_view text, const FontDesc& font, Color color);

    // The same text turned by 90° to read upward: it starts at (x, y) and runs towards
    // smaller y, its cell to the right of x; returns the advance.
    int DrawTextUp(int x, int y, std::string_view text, const FontDesc& font, Color color);
    // An indexed image in its palette's colours with its top-left at (x, y), clipped.
    void DrawImage(int x, int y, const IndexedImage& image);

    static int TextWidth(std::string_view text, const FontDesc& font);
    static int TextHeight(const FontDesc& font);

    Color PixelAt(int x, int y) const;  // black outside the canvas
    // False when the file cannot be written; platform::fs::TakeWriteFailure() tells why.
    [[nodiscard]] bool SavePng(const std::string& path) const;

    const QImage& Image() const;  // for the widget that shows the canvas

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::gfx
