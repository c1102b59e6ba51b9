// What the live imaging controls share: the 400-column view over an image of N
// columns, its scroll rules and button states, and the per-control scan texts.
//   LiveView v;  v.Reset(layout, length);
//   if (v.FollowColumn(c)) RedrawScale();   if (v.Scroll(ScrollCode::PageRight)) ...
#pragma once

#include <cstdint>
#include <vector>

#include "controls/scanimage/scanfile/ColumnGeometry.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

constexpr int kViewColumns = 400;
constexpr int kImageRows = 400;

// Codes of the scroll buttons' messages.
enum class ScrollCode { LineLeft = 0, LineRight = 1, PageLeft = 2, PageRight = 3 };

// The arrow buttons' state; by default as a control makes them, hidden and disabled.
struct ScrollButtons {
    bool shown = false;
    bool leftEnabled = false;
    bool rightEnabled = false;
};

class LiveView {
public:
    void Reset(const ColumnLayout& layout, std::int32_t length);

    const ColumnLayout& Layout() const { return layout_; }
    std::int32_t Length() const { return length_; }
    std::int32_t ViewStart() const { return viewStart_; }
    double ViewStartUnits() const { return viewStartUnits_; }
    ScrollButtons& Buttons() { return buttons_; }
    const ScrollButtons& Buttons() const { return buttons_; }

    // Keeps a recorded column in view: 200 columns back when it comes within 20 of the
    // left edge, 200 on when beyond 380. True when the view moved.
    bool FollowColumn(std::int32_t column);
    // 30 or 100 columns either way; true when the view moved.
    bool Scroll(std::int32_t code);
    // Shows the view starting at `start`, limited to the image; true when it moved.
    bool MoveTo(std::int32_t start);

    // Position-scale ticks: values from the first multiple of the tick step not below
    // the view start, while not beyond it plus the view length.
    std::vector<std::int32_t> TickValues() const;

private:
    void ViewMoved();

    ColumnLayout layout_{};
    std::int32_t length_ = 0;
    std::int32_t viewStart_ = 0;
    double viewStartUnits_ = 0.0;
    ScrollButtons buttons_;
};

// Scale ticks over a view: from the first multiple of `step` not below `start`, every
// `step` while not beyond start + viewLength.
std::vector<std::int32_t> TickValues(double start, std::int32_t step, std::int32_t viewLength);

// The 400 × 400 view of `image` from column `start`, with `palette`; white where the
// image has no such column.
platform::gfx::IndexedImage ViewOf(const platform::gfx::IndexedCanvas& image, std::int32_t start,
                                   const platform::gfx::Palette& palette);

}  // namespace controls::scanimage
