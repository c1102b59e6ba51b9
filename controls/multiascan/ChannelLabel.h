// The large "CH n" label under a multichannel A-scan channel's grid: which pixels of
// the 400 × 210 or 200 × 160 picture it covers. Rendered once per channel and size.
//   const ChannelLabel& label = ChannelLabel::For(2, ViewSize::Large);   // "CH 3"
//   if (label.Covers(x, y)) canvas.SetPixel(x, y, kLabelIndex);
#pragma once

#include <cstdint>
#include <vector>

#include "controls/ascan/screen/CDibCanvas.h"
#include "controls/multiascan/CChannel.h"

namespace controls::multiascan {

class ChannelLabel {
public:
    static constexpr int kLabelIndex = 8;

    // Channel index 0..7; any other is clamped.
    static const ChannelLabel& For(int channel, ViewSize size);

    bool Covers(int x, int y) const;
    // Turns the background pixels of `canvas` under the label into the label colour.
    void StampOnto(controls::ascan::CDibCanvas& canvas) const;

private:
    ChannelLabel(int channel, ViewSize size);

    struct Run {
        int y, from, to;  // pixels [from, to) of row y, rows in order
    };
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> mask_;
    std::vector<Run> runs_;
};

}  // namespace controls::multiascan
