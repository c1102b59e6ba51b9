// The live TOFD control's picture: the framed 400 × 400 view, the position strip above
// it, the position scale below and the start and end times along the left edge.
//   Canvas picture(TofdScreen::kWidth, TofdScreen::kHeight);
//   TofdScreen::Compose(tofd, picture);
#pragma once

#include "controls/scanimage/livetofd/engine/TofdEngine.h"
#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

class TofdScreen {
public:
    static constexpr int kWidth = 427;
    static constexpr int kHeight = 455;
    static constexpr int kImageX = 12;
    static constexpr int kImageY = 21;

    // Before Initialize: the background with the empty frame.
    static void Compose(const TofdEngine& tofd, platform::gfx::Canvas& picture);
    // x of a scale tick at scan position `value`; `origin` is the image's left edge.
    static int TickX(const LiveView& view, int value, int origin);
};

}  // namespace controls::scanimage
