/*
 * Paints the live map control from an FMapEngine: the background, the frame, the unit and width
 * labels, a position scale whose ticks follow the view, a position strip while scanning, and the
 * current view image at kImageX, kImageY. A map that is not initialised gives a plain white
 * picture.
 */
#include "controls/scanimage/livemap/screen/FMapScreen.h"

#include "controls/scanimage/kit/screen/PositionIcons.h"
#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

using D = ScaleDrawing;

// Scales a position over columns - 1, then shifts by the image origin and the view start. Example:
// with 1000 mm, 1000 columns and the view at 0, 500 gives round(499.5) = 500, so x = 512.
int FMapScreen::TickX(const FMapEngine& map, int value) {
    const auto& v = map.View();
    return platform::RoundHalfAway(static_cast<double>(value) * (v.Layout().columns - 1) / v.Length()) + kImageX -
           v.ViewStart();
}

void FMapScreen::Compose(const FMapEngine& map, platform::gfx::Canvas& c) {
    if (!map.IsInitialized()) {
        c.Fill(kWhite);
        return;
    }
    c.Fill(kLightCyan);
    D::Frame(c, {11, 33, 413, 435}, kBlue, kWhite);
    const bool inches = map.Setup().measUnit != 0;
    D::TextUpFrom(c, 1, 433, inches ? "0 in" : "0 mm", kBlack);
    D::TextUpEndingAt(c, 1, 33, D::Length(map.Setup().regionWidth, inches), kBlack);

    // Position scale: numbers above their ticks.
    const int textHeight = platform::gfx::Canvas::TextHeight(D::LabelFont());
    for (int b : map.View().TickValues()) {
        const int x = TickX(map, b);
        D::Tick(c, x, 29, 1, 4, kBlue);
        D::TextCentred(c, x, 29 - textHeight, D::Whole(b), kBlue);
    }

    // Position strip while scanning.
    if (map.IsScanning()) {
        const int last = map.LastColumn();
        const int n = map.View().Layout().columns;
        // Column -1 (before the region) and column n (past it) show a cross at the strip's left or
        // right end instead of a marker.
        if (last < 0) {
            PositionIcons::Cross(c, 4, 435);
        } else if (last >= n) {
            PositionIcons::Cross(c, 414, 435);
        } else {
            PositionIcons::UpMarker(c, last - map.View().ViewStart() + 8, 434);
        }
    }
    c.DrawImage(kImageX, kImageY, map.ViewImage());
}

}  // namespace controls::scanimage
