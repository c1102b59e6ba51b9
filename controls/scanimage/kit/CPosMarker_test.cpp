/*
 * Checks where the position marker's icon lands on the strip for a view length of 200, and that a
 * negative offset, an unknown state or a zero view length draws no icon. It also checks the
 * strip's creation geometry, that the strip starts hidden, its control id, and the edges of the
 * yellow track.
 */
#include "controls/scanimage/kit/CPosMarker.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/ModalDialog.h"

namespace controls::scanimage::kit {
namespace {

// The leftmost column holding `colour`, or -1.
int LeftmostOf(const platform::gfx::IndexedCanvas& c, int colour) {
    // Columns are scanned in the outer loop, so the first hit is the leftmost column.
    for (int x = 0; x < c.Width(); ++x)
        for (int y = 0; y < c.Height(); ++y)
            if (c.PixelAt(x, y) == colour) return x;
    return -1;
}

TEST(CPosMarkerTest, IconLandsWhereTheOffsetFallsOnTheView) {
    QWidget tofd;
    CPosMarker marker;
    ASSERT_TRUE(marker.Create(&tofd));
    EXPECT_EQ(marker.Window()->geometry(), QRect(6, 2, 412, 17));
    EXPECT_FALSE(marker.Window()->isVisible());
    EXPECT_EQ(platform::ui::ControlId(*marker.Window()), 33605);
    marker.SetViewLength(200.0f);
    struct Case {
        const char* what;
        float offset;
        int state;
        int colour;  // -1: no icon
        int left;
    };
    // The left edge is round(offset / 200 * 399) + 2. An offset of 0 gives 2, 200 gives 401, and
    // 100 gives 199.5, which rounds away from zero to 200, so 202. Both triangles and the dot have
    // a full-width row that starts at that x.
    const Case cases[] = {
        {"start of the view: left edge at 2", 0.0f, CPosMarker::kOn, CPosMarker::kBlue, 2},
        {"end of the view: left edge at 401", 200.0f, CPosMarker::kBehind, CPosMarker::kRed, 401},
        {"middle", 100.0f, CPosMarker::kAhead, CPosMarker::kRed, 202},  // 199.5 rounds away
        {"outside the view", -1.0f, CPosMarker::kOn, -1, -1},
        {"unknown state", 50.0f, 7, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each call first restores the plain strip, so the no-icon cases prove that the previous
        // icon was erased.
        marker.ShowPosition(c.offset, c.state);
        if (c.colour < 0) {
            EXPECT_EQ(LeftmostOf(marker.Shown(), CPosMarker::kRed), -1);
            EXPECT_EQ(LeftmostOf(marker.Shown(), CPosMarker::kBlue), -1);
        } else {
            EXPECT_EQ(LeftmostOf(marker.Shown(), c.colour), c.left);
        }
    }
    // The track fill spans columns 6..405 and rows 3..11; column 406 and column 5 are strip.
    EXPECT_EQ(marker.Shown().PixelAt(5, 7), CPosMarker::kStrip);
    EXPECT_EQ(marker.Shown().PixelAt(6, 3), CPosMarker::kTrack);
    EXPECT_EQ(marker.Shown().PixelAt(405, 11), CPosMarker::kTrack);
    EXPECT_EQ(marker.Shown().PixelAt(406, 11), CPosMarker::kStrip);

    marker.SetViewLength(0.0f);
    // A view length of 0 is guarded, so no division happens and no icon is drawn.
    marker.ShowPosition(10.0f, CPosMarker::kOn);
    EXPECT_EQ(LeftmostOf(marker.Shown(), CPosMarker::kBlue), -1) << "no view length: no marker";
}

}  // namespace
}  // namespace controls::scanimage::kit
