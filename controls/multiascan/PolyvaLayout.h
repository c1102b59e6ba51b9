// Where the multichannel A-scan control puts its channels: the grid of the multi
// view, which cells are visible, the scroll position and the control's size.
//   PolyvaLayout l;  l.channels = 8;  l.SetMultiLayout(5, 3, 9, 9);
//   auto cell = l.Placement(2);   // 400,0 200 x 160
#pragma once

#include <cstdint>
#include <optional>

namespace controls::multiascan {

struct CellRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const CellRect&) const = default;
};

enum class ScrollBar { Horizontal, Vertical };
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };
enum class Scrolled { No, Yes };

struct PolyvaLayout {
    static constexpr int kCellWidth = 200, kCellHeight = 160;
    static constexpr int kLargeWidth = 400, kLargeHeight = 210;

    int channels = 2;
    int rows = 1, columns = 2, viewRows = 1, viewColumns = 2;
    bool multiMode = false;
    bool smallSingle = false;
    bool largeMulti = false;
    int singleChannel = 0;
    bool horizontalBar = false, verticalBar = false;
    int firstRow = 0, firstColumn = 0;

    // False (ignored) for a value below 1 or in large multi view.
    bool SetMultiLayout(int rows, int columns, int viewRows, int viewColumns);
    // Large multi view: the top channel first, a bar when more than two channels.
    void EnterLargeMulti();
    bool IsChannelVisible(int channel) const;
    // The channel's picture rectangle in the control, or none.
    std::optional<CellRect> Placement(int channel) const;
    // Control size without the scroll bars' own width.
    CellRect ControlSize(int scrollBarWidth, int scrollBarHeight) const;
    // The black part of an incomplete last grid row, when it is in view.
    std::optional<CellRect> EmptyCells() const;
    // The bar's new first cell, or No when nothing moves at all.
    Scrolled Scroll(ScrollBar bar, ScrollCode code, int thumb);
    int ScrollLimit(ScrollBar bar) const;
};

}  // namespace controls::multiascan
