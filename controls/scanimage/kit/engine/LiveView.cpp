/*
 * Tracks which 400-column window of a wider image is shown and keeps the arrow-button state in
 * step with it. Every move goes through MoveTo, which clamps the start and, only when it changes,
 * calls ViewMoved to recompute the start in length units and the button enables. FollowColumn and
 * Scroll only choose a target. Reset must come first, so the layout and length those steps use are
 * set.
 */
#include "controls/scanimage/kit/engine/LiveView.h"

#include <algorithm>
#include <cmath>

namespace controls::scanimage {

void LiveView::Reset(const ColumnLayout& layout, std::int32_t length) {
    layout_ = layout;
    length_ = length;
    viewStart_ = 0;
    viewStartUnits_ = 0.0;
    // Only the left button is cleared; the right button and the shown flag keep their previous
    // values until the next move.
    buttons_.leftEnabled = false;
}

bool LiveView::MoveTo(std::int32_t start) {
    // With fewer than 400 columns the last start is 0, so the view cannot move.
    const std::int32_t last = std::max(0, layout_.columns - kViewColumns);
    start = std::clamp(start, 0, last);
    // Returning false on an unchanged start lets callers skip redrawing.
    if (start == viewStart_) return false;
    viewStart_ = start;
    ViewMoved();
    return true;
}

bool LiveView::FollowColumn(std::int32_t column) {
    const std::int32_t d = column - viewStart_;
    // Example with 1000 columns and start 0: column 381 gives d = 381, so the view moves to 200;
    // column 10 does not move it back, because the start is already 0.
    if (d < 20 && viewStart_ > 0) return MoveTo(viewStart_ - 200);
    if (d > 380 && layout_.columns - viewStart_ > kViewColumns) return MoveTo(viewStart_ + 200);
    return false;
}

bool LiveView::Scroll(std::int32_t code) {
    switch (code) {
        // Codes 0..3 match both ScrollCode and the kit's scroll constants.
        case static_cast<int>(ScrollCode::LineLeft): return MoveTo(viewStart_ - 30);
        case static_cast<int>(ScrollCode::LineRight): return MoveTo(viewStart_ + 30);
        case static_cast<int>(ScrollCode::PageLeft): return MoveTo(viewStart_ - 100);
        case static_cast<int>(ScrollCode::PageRight): return MoveTo(viewStart_ + 100);
        default: return false;
    }
}

void LiveView::ViewMoved() {
    viewStartUnits_ = PositionOfColumn(viewStart_, layout_.columns, length_);
    buttons_.leftEnabled = viewStart_ > 0;
    buttons_.rightEnabled = viewStart_ < layout_.columns - kViewColumns;
}

std::vector<std::int32_t> LiveView::TickValues() const {
    return scanimage::TickValues(viewStartUnits_, layout_.tickStep, layout_.viewLength);
}

std::vector<std::int32_t> TickValues(double start, std::int32_t step, std::int32_t viewLength) {
    std::vector<std::int32_t> ticks;
    if (step <= 0) return ticks;
    const double end = start + viewLength;
    // Example: start 37.5, step 10 and view length 100 give 40, 50, …, 130; the end is inclusive.
    for (auto b = static_cast<std::int32_t>(std::ceil(start / step)) * step; b <= end; b += step) ticks.push_back(b);
    return ticks;
}

platform::gfx::IndexedImage ViewOf(const platform::gfx::IndexedCanvas& image, std::int32_t start,
                                   const platform::gfx::Palette& palette) {
    platform::gfx::IndexedImage view;
    view.width = kViewColumns;
    view.height = kImageRows;
    view.stride = kViewColumns;
    view.palette = palette;
    // 255 is the palette's white entry, so unfilled parts read as no data.
    view.bits.assign(static_cast<std::size_t>(kViewColumns) * kImageRows, 255);
    if (!image.IsCreated() || start < 0) return view;
    const auto bits = image.Bits();
    // A start at or past the image width makes the width zero or less, leaving the view all white.
    const std::int32_t width = std::min(kViewColumns, image.Width() - start);
    const std::int32_t height = std::min(kImageRows, image.Height());
    for (int y = 0; y < height && width > 0; ++y) {
        const auto* row = bits.data() + static_cast<std::size_t>(y) * image.Stride() + start;
        std::copy(row, row + width, view.bits.begin() + static_cast<std::ptrdiff_t>(y) * kViewColumns);
    }
    return view;
}

}  // namespace controls::scanimage
