/*
 * Renders the text "CH n" once per channel and size onto a black canvas, keeps a mask of the
 * pixels the text covers, and derives from that mask the horizontal runs of covered pixels. For()
 * builds all sixteen labels under a once-flag and hands out references to them. The constructor
 * fills mask_ first and runs_ from it. Covers then answers single-pixel questions, and StampOnto
 * paints only run pixels that are still background on a target canvas.
 */
#include "controls/multiascan/ChannelLabel.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gfx/Canvas.h"

namespace controls::multiascan {

// Slots 0..7 hold the Large labels and slots 8..15 the Small ones. For example, channel 9 with
// Small clamps to 7 and returns slot 15. The array is static, so the returned references outlive
// every caller.
const ChannelLabel& ChannelLabel::For(int channel, ViewSize size) {
    static std::once_flag once;
    static std::array<std::unique_ptr<ChannelLabel>, 16> labels;
    std::call_once(once, [] {
        for (int i = 0; i < 8; ++i) {
            labels[i].reset(new ChannelLabel(i, ViewSize::Large));
            labels[8 + i].reset(new ChannelLabel(i, ViewSize::Small));
        }
    });
    const int c = std::clamp(channel, 0, 7);
    return *labels[(size == ViewSize::Small ? 8 : 0) + c];
}

// The text is rendered in any colour on black; only what it covers counts.
ChannelLabel::ChannelLabel(int channel, ViewSize size) {
    const bool small = size == ViewSize::Small;
    width_ = small ? 200 : 400;
    height_ = small ? 160 : 210;
    const int boxHeight = small ? 150 : 200;
    const platform::gfx::FontDesc font{"Arial", small ? 24.0 : 36.0, true};
    const std::string text = "CH " + std::to_string(channel + 1);
    platform::gfx::Canvas canvas(width_, height_, platform::gfx::colors::Black);
    // The text is centred across the full width but vertically only within the top boxHeight rows.
    // For the large label that is the top 200 of its 210 rows.
    const int x = (width_ - platform::gfx::Canvas::TextWidth(text, font)) / 2;
    const int y = (boxHeight - platform::gfx::Canvas::TextHeight(font)) / 2;
    canvas.DrawText(x, y, text, font, platform::gfx::Rgb(0, small ? 80 : 96, 0));
    mask_.resize(static_cast<std::size_t>(width_) * height_);
    for (int py = 0; py < height_; ++py)
        for (int px = 0; px < width_; ++px)
            mask_[static_cast<std::size_t>(py) * width_ + px] = canvas.PixelAt(px, py) != platform::gfx::colors::Black;
    // The label covers a few per cent of its box: a stamp walks only its runs.
    for (int py = 0; py < height_; ++py)
        for (int px = 0; px < width_;) {
            if (!Covers(px, py)) {
                ++px;
                continue;
            }
            // Runs are appended row by row and left to right, so runs_ is sorted by y. StampOnto's
            // early break depends on that order.
            const int from = px;
            while (px < width_ && Covers(px, py)) ++px;
            runs_.push_back({py, from, px});
        }
}

bool ChannelLabel::Covers(int x, int y) const {
    // Coordinates outside the picture, negatives included, report uncovered instead of indexing
    // the mask.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return mask_[static_cast<std::size_t>(y) * width_ + x] != 0;
}

void ChannelLabel::StampOnto(controls::ascan::CDibCanvas& canvas) const {
    // Runs are clipped to the smaller canvas. The first run at or below row h ends the loop,
    // because rows only ascend. A run starting at or beyond w draws nothing. Only pixels still at
    // index 0 change, so anything already drawn stays over the label.
    const int w = std::min(width_, canvas.Width()), h = std::min(height_, canvas.Height());
    for (const Run& run : runs_) {
        if (run.y >= h) break;
        for (int x = run.from, to = std::min(run.to, w); x < to; ++x)
            if (canvas.PixelAt(x, run.y) == 0) canvas.SetPixel(x, run.y, kLabelIndex);
    }
}

}  // namespace controls::multiascan
