/*
 * Draws the live TOFD picture from an engine's state. The background and frame are always drawn;
 * once the engine is initialized, the time labels, the scale ticks, a position icon while scanning
 * and the visible image follow.
 */
#include "controls/scanimage/livetofd/screen/TofdScreen.h"

#include "controls/scanimage/kit/screen/PositionIcons.h"
#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

using D = ScaleDrawing;

int TofdScreen::TickX(const LiveView& view, int value, int origin) {
    // For example, in a view 400 units long starting at 0, value 200 maps to 200/400 × 399 =
    // 199.5, which rounds half away to origin + 200.
    return origin + platform::RoundHalfAway((value - view.ViewStartUnits()) / view.Layout().viewLength * 399);
}

void TofdScreen::Compose(const TofdEngine& tofd, platform::gfx::Canvas& c) {
    c.Fill(kLightCyan);
    D::Frame(c, {11, 20, 413, 422}, kBlue, kWhite);
    if (!tofd.IsInitialized()) return;

    D::TextUpFrom(c, 1, 420, D::Time(tofd.EndTime()), kBlack);
    D::TextUpEndingAt(c, 1, 20, D::Time(tofd.StartTime()), kBlack);
    for (int b : tofd.View().TickValues()) {
        const int x = TickX(tofd.View(), b, kImageX);
        D::Tick(c, x, 422, 1, 4, kBlue);
        D::TextCentred(c, x, 427, D::Whole(b), kBlue);
    }

    if (tofd.IsScanning()) {
        const bool discrete = tofd.Mode() == Positioning::Discrete;
        const int last = tofd.LastColumn();
        // A last column before the image draws a left cross, and one past its columns draws a
        // right cross. Inside the image, only continuous mode draws the down marker.
        if (last < 0) {
            PositionIcons::Cross(c, discrete ? 0 : 4, 14);
        } else if (last >= tofd.View().Layout().columns) {
            PositionIcons::Cross(c, discrete ? 420 : 414, 14);
        } else if (!discrete) {
            PositionIcons::DownMarker(c, last - tofd.View().ViewStart() + 8, 16);
        }
    }
    c.DrawImage(kImageX, kImageY, tofd.ViewImage());
}

}  // namespace controls::scanimage
