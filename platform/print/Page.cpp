/*
 * Page passes each drawing or text call to its Draw, Measure or LineEnded step only while the
 * document is open, but keeps moving the current position x_, y_ even after it closes. EndDoc and
 * Abort each close the document only once and do nothing if it is already closed; ResetState
 * reopens it and resets the pen, position and font.
 */
#include "platform/print/Page.h"

#include "platform/fs/SaveTemp.h"

namespace platform::print {

void Page::Line(double x1, double y1, double x2, double y2) {
    if (!closed_) DrawLine(x1, y1, x2, y2);
    // The position moves to the end of the line, so a following Print starts there.
    x_ = x2;
    y_ = y2;
}

void Page::Point(double x, double y) {
    if (!closed_) DrawPoint(x, y);
    x_ = x;
    y_ = y;
}

void Page::Box(double x1, double y1, double x2, double y2) {
    if (!closed_) DrawBox(x1, y1, x2, y2);
    x_ = x2;
    y_ = y2;
}

void Page::FillBox(double x1, double y1, double x2, double y2, std::uint32_t rgb) {
    if (!closed_) DrawFill(x1, y1, x2, y2, rgb);
    x_ = x2;
    y_ = y2;
}

void Page::DrawPicture(const gfx::Canvas& picture, double x, double y, double width, double height) {
    // A picture leaves the current position unchanged.
    if (!closed_) DrawCanvas(picture, x, y, width, height);
}

void Page::Print(std::string_view text, LineEnd end) {
    if (!closed_ && !text.empty()) DrawText(x_, y_, text);
    if (end == LineEnd::Stay) {
        // Text on the same line advances x by its width; empty text skips measuring.
        x_ += text.empty() ? 0 : MeasureWidth(text);
    } else {
        // A new line returns x to 0 and moves y down by one line height.
        x_ = 0;
        y_ += MeasureHeight();
        if (!closed_) LineEnded();
    }
}

double Page::TextWidth(std::string_view text) { return text.empty() ? 0 : MeasureWidth(text); }

double Page::TextHeight(std::string_view) { return MeasureHeight(); }

bool Page::EndDoc() {
    // A second EndDoc returns true without finishing again.
    if (closed_) return true;
    closed_ = true;
    (void)platform::fs::TakeWriteFailure();  // a failure now is this document's own
    return Finish();
}

void Page::Abort() {
    // After EndDoc or an earlier Abort, this call does nothing.
    if (closed_) return;
    closed_ = true;
    Discard();
}

void Page::ResetState() {
    penWidth_ = 1;
    x_ = 0;
    y_ = 0;
    font_ = PageFont();
    transparentText_ = false;
    // Clearing closed_ lets the page draw again.
    closed_ = false;
}

}  // namespace platform::print
