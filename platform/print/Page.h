// One printed page at millimetre scale, as the reports draw it: a pen and a text
// position shared by lines and texts, fonts by face name, and the end of the document.
//   auto page = OpenDefaultPrinter(resultsFolder);
//   page->SetFontSize(10);  page->SetCurrentX(20);  page->Print("Gain = ", LineEnd::Stay);
//   page->Line(20, 40, 170, 40);  if (!page->EndDoc()) ...;
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::gfx {
class Canvas;
}

namespace platform::print {

// The printer's current font: face name, size in points and style.
struct PageFont {
    std::string name = "Times New Roman";
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    std::int16_t charset = 0;
    bool operator==(const PageFont&) const = default;
};

// Whether a printed text leaves the position after it on the line or moves to the
// start of the next line.
enum class LineEnd { Stay, Next };

// Coordinates are millimetres from the top-left corner of the printable area, x to the
// right and y downwards; pen widths are device pixels. The document begins with the
// first drawing and ends with EndDoc (the page goes to the printer) or Abort (nothing
// is printed). Drawing after either raises nothing and draws nothing.
class Page {
public:
    virtual ~Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void SetPenWidth(int pixels) { penWidth_ = pixels; }
    int PenWidth() const noexcept { return penWidth_; }

    // The position that lines leave at their end and texts start at.
    double CurrentX() const noexcept { return x_; }
    double CurrentY() const noexcept { return y_; }
    void SetCurrentX(double x) { x_ = x; }
    void SetCurrentY(double y) { y_ = y; }

    void Line(double x1, double y1, double x2, double y2);
    void LineTo(double x, double y) { Line(x_, y_, x, y); }
    void LineBy(double dx, double dy) { Line(x_, y_, x_ + dx, y_ + dy); }
    void Point(double x, double y);
    // Outline of the rectangle between two corners; the position goes to the second.
    void Box(double x1, double y1, double x2, double y2);
    // Filled rectangle, fill and border in `rgb` (0xRRGGBB).
    void FillBox(double x1, double y1, double x2, double y2, std::uint32_t rgb);
    // A picture scaled into the rectangle with its top-left at (x, y); its white pixels
    // leave the page as it is, as an icon's transparent part does.
    void DrawPicture(const gfx::Canvas& picture, double x, double y, double width, double height);

    // The text with its top-left at the position, in the current font, background
    // untouched; Stay moves x right by its width, Next moves x to 0 and y one line down.
    void Print(std::string_view text, LineEnd end);
    double TextWidth(std::string_view text);
    double TextHeight(std::string_view text);

    const PageFont& Font() const noexcept { return font_; }
    void SetFont(const PageFont& font) { font_ = font; }
    void SetFontName(std::string name) { font_.name = std::move(name); }
    void SetFontSize(double points) { font_.size = points; }
    void SetBold(bool bold) { font_.bold = bold; }
    // Text printed without background (the page never fills behind text; kept for callers
    // that state it).
    void SetTransparentText(bool transparent) { transparentText_ = transparent; }
    bool TransparentText() const noexcept { return transparentText_; }

    // False when the document could not be handed on (a PDF that could not be written,
    // a printer that refused it); a second call answers true and does nothing.
    [[nodiscard]] bool EndDoc();
    void Abort();
    bool Ended() const noexcept { return closed_; }

protected:
    Page() = default;
    // Back to a fresh page: pen 1, position (0, 0), the default font, not ended.
    void ResetState();

    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawPoint(double x, double y) = 0;
    virtual void DrawBox(double x1, double y1, double x2, double y2) = 0;
    virtual void DrawFill(double x1, double y1, double x2, double y2, std::uint32_t rgb) = 0;
    virtual void DrawCanvas(const gfx::Canvas& picture, double x, double y, double width, double height) = 0;
    virtual void DrawText(double x, double y, std::string_view text) = 0;
    // Millimetres in the current font.
    virtual double MeasureWidth(std::string_view text) = 0;
    virtual double MeasureHeight() = 0;
    // A print request ended its line.
    virtual void LineEnded() {}
    virtual bool Finish() = 0;
    virtual void Discard() = 0;

private:
    int penWidth_ = 1;
    double x_ = 0;
    double y_ = 0;
    PageFont font_;
    bool transparentText_ = false;
    bool closed_ = false;
};

}  // namespace platform::print
