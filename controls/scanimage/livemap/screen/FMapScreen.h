// The live map control's picture: light cyan background, the framed 400 × 400 view,
// the position scale above it, the position strip below and the width labels.
//   Canvas picture(FMapScreen::kWidth, FMapScreen::kHeight);
//   FMapScreen::Compose(map, picture);
#pragma once

#include "controls/scanimage/livemap/engine/FMapEngine.h"
#include "platform/gfx/Canvas.h"

namespace controls::scanimage {

class FMapScreen {
public:
    static constexpr int kWidth = 427;
    static constexpr int kHeight = 455;
    static constexpr int kImageX = 12;
    static constexpr int kImageY = 34;

    // Everything, from the engine's current state; a map not initialized gives white.
    static void Compose(const FMapEngine& map, platform::gfx::Canvas& picture);
    // x of a scale tick at scan position `value`.
    static int TickX(const FMapEngine& map, int value);
};

}  // namespace controls::scanimage
