// The weld control's pictures: background, framed 600-pixel view of the image, the
// length scale, the icon strips, and the snapshot pictures with the A-scan read-out.
//   Canvas picture(kControlWidth, kControlHeight);
//   QuarnScreen::Compose(engine, picture);
#pragma once

#include <string>
#include <vector>

#include "controls/weld/QuarnEngine.h"
#include "platform/gfx/Canvas.h"

namespace controls::weld {

struct ScaleTick {
    int x = 0;  // control client x
    int value = 0;
    bool operator==(const ScaleTick&) const = default;
};

class QuarnScreen {
public:
    static constexpr int kAScanPictureWidth = 200;
    static constexpr int kAScanPictureHeight = 240;

    // A control not initialised is white.
    static void Compose(const QuarnEngine& weld, platform::gfx::Canvas& picture);
    // The control-sized snapshot picture of a rendering.
    static void ComposeSnapshot(const QuarnEngine& weld, const RenderedSnapshot& shot, platform::gfx::Canvas& picture);
    // The 200 x 240 A-scan picture: the A-scan window's display and the read-out below.
    static void ComposeSnapshotAScan(const QuarnEngine& weld, const RenderedSnapshot& shot,
                                     platform::gfx::Canvas& picture);
    // The ticks of the length scale for a view starting at `viewStart`.
    static std::vector<ScaleTick> ScaleTicks(const QuarnEngine& weld, int viewStart);
};

}  // namespace controls::weld
