// Test helpers for both A-scan controls' pictures: the pixels of an ink and of the
// spectrum's mark icons in the picture last handed to the window, and the order in
// which a complete measurement is reported and its marks drawn.
//   for (const ClickOrder& c : ClickOrders()) { ...clicks, counting icons in the handler...
//       ExpectReportedInOrder(c, iconsInHandler, MarkIconPixels(slot.Latest())); }
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/engine/FrameSlot.h"
#include "controls/ascan/screen/FFTDrawing.h"
#include "controls/ascan/screen/FramePicture.h"

namespace controls::ascan::testing_support {

// Pixels of the inks `is` accepts in a frame's picture; -1 without one.
template <class Ink>
int PixelsOf(const std::shared_ptr<const AScanFrame>& frame, Ink is) {
    if (!frame || !frame->picture) return -1;
    const auto& bits = frame->picture->image.bits;  // 400 wide: no row padding
    return static_cast<int>(std::count_if(bits.begin(), bits.end(), is));
}

inline int InkPixels(const std::shared_ptr<const AScanFrame>& frame, int ink) {
    return PixelsOf(frame, [ink](std::uint8_t i) { return i == ink; });
}

// Pixels of the mark icons in a frame's picture; -1 without one.
inline int MarkIconPixels(const std::shared_ptr<const AScanFrame>& frame) {
    return PixelsOf(frame, [](std::uint8_t i) { return i == ink::kMarkDisc || i == ink::kMarkGlyph; });
}

// The clicks (columns) that complete an interactive measurement, and whether its marks
// are drawn by the time the host hears of it: a frequency or a difference is reported
// before its mark is drawn, the peak between two clicks after.
struct ClickOrder {
    std::int16_t mode;
    std::vector<int> clicks;
    bool drawnWhenReported;
};

inline const std::vector<ClickOrder>& ClickOrders() {
    static const std::vector<ClickOrder> orders{{0, {200}, false}, {2, {300, 100}, false}, {1, {150, 250}, true}};
    return orders;
}

// The icons the host's handler saw, once per report, against those drawn after.
inline void ExpectReportedInOrder(const ClickOrder& order, const std::vector<int>& inHandler, int drawn) {
    ASSERT_EQ(inHandler.size(), 1u);
    if (order.drawnWhenReported)
        EXPECT_EQ(inHandler[0], drawn);
    else
        EXPECT_LT(inHandler[0], drawn);
}

}  // namespace controls::ascan::testing_support
