/*
 * Each Draw call becomes an Item holding its rectangle together with the pen width and font at
 * that moment. Text sizes follow a fixed rule, based on the code-point count and the font size,
 * rather than a real font.
 */
#include "platform/print/RecordingPage.h"

#include "platform/gfx/Canvas.h"

namespace platform::print {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "ab" gives 2 and a
// two-byte character counts once.
std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// At 10 points a character is 10 × 25.4 / 72 × 0.5 ≈ 1.76 mm wide and a line is 10 × 25.4 / 72 ×
// 1.15 ≈ 4.06 mm high.
double RecordingPage::CharWidth(double points) { return points * kMmPerPoint * 0.5; }
double RecordingPage::LineHeight(double points) { return points * kMmPerPoint * 1.15; }

// Also clears a pending FailOnEnd, so the next EndDoc succeeds again.
void RecordingPage::Clear() {
    ResetState();
    items_.clear();
    transcript_.clear();
    ends_ = 0;
    aborts_ = 0;
    failEnd_ = false;
}

std::vector<RecordingPage::Item> RecordingPage::Of(Kind kind) const {
    std::vector<Item> out;
    for (const Item& item : items_)
        if (item.kind == kind) out.push_back(item);
    return out;
}

void RecordingPage::Add(Kind kind, double x1, double y1, double x2, double y2) {
    Item item;
    item.kind = kind;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.penWidth = PenWidth();
    item.font = Font();
    items_.push_back(std::move(item));
}

void RecordingPage::DrawLine(double x1, double y1, double x2, double y2) { Add(Kind::Line, x1, y1, x2, y2); }
void RecordingPage::DrawPoint(double x, double y) { Add(Kind::Point, x, y, x, y); }
void RecordingPage::DrawBox(double x1, double y1, double x2, double y2) { Add(Kind::Box, x1, y1, x2, y2); }

void RecordingPage::DrawFill(double x1, double y1, double x2, double y2, std::uint32_t rgb) {
    Add(Kind::Fill, x1, y1, x2, y2);
    items_.back().rgb = rgb;
}

void RecordingPage::DrawCanvas(const gfx::Canvas&, double x, double y, double width, double height) {
    Add(Kind::Picture, x, y, x + width, y + height);
}

void RecordingPage::DrawText(double x, double y, std::string_view text) {
    // The item spans the measured width and one line height; the transcript's line break comes
    // from LineEnded, not from here.
    Add(Kind::Text, x, y, x + MeasureWidth(text), y + MeasureHeight());
    items_.back().text = std::string(text);
    transcript_ += text;
}

double RecordingPage::MeasureWidth(std::string_view text) {
    return static_cast<double>(CodePoints(text)) * CharWidth(Font().size);
}

double RecordingPage::MeasureHeight() { return LineHeight(Font().size); }

}  // namespace platform::print
