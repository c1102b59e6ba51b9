/*
 * Grid geometry over PolyvaLayout's plain fields. SetMultiLayout derives the grid from the column
 * count and channels, so channels must be set first. firstRow/firstColumn together with
 * viewRows/viewColumns decide which channels are visible. Placement, ControlSize and EmptyCells
 * turn that into pixel rectangles of 200×160 cells, or 400×210 pictures in single and large multi
 * views. Scroll moves firstRow or firstColumn within ScrollLimit.
 */
#include "controls/multiascan/PolyvaLayout.h"

#include <algorithm>

namespace controls::multiascan {

bool PolyvaLayout::SetMultiLayout(int r, int c, int vr, int vc) {
    if (r < 1 || c < 1 || vr < 1 || vc < 1 || largeMulti) return false;
    rows = r, columns = c, viewRows = vr, viewColumns = vc;
    firstRow = firstColumn = 0;
    // A requested single row widens to hold every channel. Otherwise rows = ceil(channels /
    // columns) and the requested row count is discarded. Example: 8 channels in 3 columns gives 3
    // rows.
    if (rows == 1 && columns != channels) columns = channels;
    else rows = (channels + columns - 1) / columns;
    // The view is clamped to the grid, and a bar appears only when part of the grid stays hidden.
    viewColumns = std::min(viewColumns, columns);
    viewRows = std::min(viewRows, rows);
    horizontalBar = viewColumns < columns;
    verticalBar = viewRows < rows;
    return true;
}

// Leaves largeMulti and firstColumn untouched; the caller sets largeMulti itself.
void PolyvaLayout::EnterLargeMulti() {
    firstRow = 0;
    verticalBar = channels > 2;
    horizontalBar = false;
}

bool PolyvaLayout::IsChannelVisible(int i) const {
    if (i < 0 || i >= channels) return false;
    // In large multi view firstRow counts channels, and the two stacked pictures show firstRow and
    // the one after it.
    if (largeMulti) return i == firstRow || i == firstRow + 1;
    const int r = i / columns - firstRow, c = i % columns - firstColumn;
    return r >= 0 && r < viewRows && c >= 0 && c < viewColumns;
}

std::optional<CellRect> PolyvaLayout::Placement(int i) const {
    if (!multiMode) {
        if (i != singleChannel) return std::nullopt;
        return CellRect{0, 0, kLargeWidth, kLargeHeight};
    }
    if (!IsChannelVisible(i)) return std::nullopt;
    // Example: with firstRow 1, channel 2 is the second picture, at top 210.
    if (largeMulti) return CellRect{0, (i - firstRow) * kLargeHeight, kLargeWidth, kLargeHeight};
    return CellRect{(i % columns - firstColumn) * kCellWidth, (i / columns - firstRow) * kCellHeight, kCellWidth,
                    kCellHeight};
}

CellRect PolyvaLayout::ControlSize(int barWidth, int barHeight) const {
    if (!multiMode) return smallSingle ? CellRect{0, 0, kCellWidth, kCellHeight} : CellRect{0, 0, kLargeWidth, kLargeHeight};
    if (largeMulti) return {0, 0, kLargeWidth + (verticalBar ? barWidth : 0), 2 * kLargeHeight};
    return {0, 0, viewColumns * kCellWidth + (verticalBar ? barWidth : 0),
            viewRows * kCellHeight + (horizontalBar ? barHeight : 0)};
}

std::optional<CellRect> PolyvaLayout::EmptyCells() const {
    // Only when the last grid row is scrolled into view and is short. Example: 8 channels in 3
    // columns leaves k = 2. With firstColumn 0 and viewColumns 3, the blank area starts at left
    // 400, is 200 wide and sits at top 320.
    if (!multiMode || largeMulti || rows <= 1 || firstRow != rows - viewRows) return std::nullopt;
    const int k = channels % columns;
    if (k == 0 || firstColumn + viewColumns <= k) return std::nullopt;
    const int left = std::max(0, (k - firstColumn) * kCellWidth);
    return CellRect{left, (viewRows - 1) * kCellHeight, viewColumns * kCellWidth - left, kCellHeight};
}

// The large multi view scrolls its stacked channels two at a time in view.
int PolyvaLayout::ScrollLimit(ScrollBar bar) const {
    // Example: 4 channels in large multi view can scroll to firstRow 2, showing channels 2 and 3.
    if (largeMulti) return bar == ScrollBar::Vertical ? std::max(0, channels - 2) : 0;
    return bar == ScrollBar::Horizontal ? columns - viewColumns : rows - viewRows;
}

Scrolled PolyvaLayout::Scroll(ScrollBar bar, ScrollCode code, int thumb) {
    int& first = bar == ScrollBar::Horizontal ? firstColumn : firstRow;
    switch (code) {
        case ScrollCode::LineUp:
        case ScrollCode::PageUp:
            // Page codes move by one cell, exactly like line codes.
            if (first <= 0) return Scrolled::No;
            --first;
            break;
        case ScrollCode::LineDown:
        case ScrollCode::PageDown:
            if (first >= ScrollLimit(bar)) return Scrolled::No;
            ++first;
            break;
        case ScrollCode::ThumbPosition:
        // The max with 0 keeps a negative limit from giving std::clamp an inverted range.
        case ScrollCode::ThumbTrack: first = std::clamp(thumb, 0, std::max(0, ScrollLimit(bar))); break;
        case ScrollCode::Other: break;
    }
    return Scrolled::Yes;
}

}  // namespace controls::multiascan
