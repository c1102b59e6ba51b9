#include "controls/weld/QuarnScreen.h"

#include <gtest/gtest.h>

#include "controls/weld/QuarnTestSite.h"

namespace controls::weld {
namespace {

TEST(QuarnScreen, ScaleCountsFromTheScanStartNegatedAlongTheScan) {
    QuarnTestSite site;
    site.geometry = {0, 1000.0f, 20.0f, 45, 0};  // W 1020, beam offset 20, step 100
    QuarnEngine weld(site, Work::Inspection);
    ASSERT_TRUE(weld.Initialize());
    const int left = weld.Frame().left;

    const auto start = QuarnScreen::ScaleTicks(weld, 0);
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start.front(), (ScaleTick{left + 20, 0}));
    for (std::size_t i = 1; i < start.size(); ++i) {
        EXPECT_LT(start[i].value, 0);
        EXPECT_GT(start[i].x, left + 20);
        EXPECT_EQ(start[i].value % 100, 0);
    }

    const auto end = QuarnScreen::ScaleTicks(weld, 420);  // the scan start is left of the view
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end.back().value, -1000);
    for (const ScaleTick& t : end) {
        EXPECT_GE(t.x, left);
        EXPECT_LT(t.x, left + 600);
    }
}

TEST(QuarnScreen, ShowsTheViewOfTheImageInItsFrame) {
    QuarnTestSite site;
    QuarnEngine weld(site, Work::Inspection);
    platform::gfx::Canvas picture(kControlWidth, kControlHeight);
    QuarnScreen::Compose(weld, picture);
    EXPECT_EQ(picture.PixelAt(300, 130), platform::gfx::Rgb(255, 255, 255)) << "white before Initialize";

    ASSERT_TRUE(weld.Initialize());
    weld.StartScan();
    weld.SetAScan(0.0f, std::vector<std::int16_t>(100, 600));
    QuarnScreen::Compose(weld, picture);
    const auto f = weld.Frame();
    EXPECT_EQ(picture.PixelAt(2, 2), platform::gfx::Rgb(192, 255, 255));
    EXPECT_EQ(picture.PixelAt(f.left - 1, f.top + 5), platform::gfx::Rgb(0, 0, 255));
    EXPECT_EQ(picture.PixelAt(f.left + 300, f.top + 5), platform::gfx::Rgb(255, 255, 255)) << "no data";
    EXPECT_EQ(picture.PixelAt(f.left, f.top + 5), platform::gfx::Rgb(0, 0, 0)) << "saturated: the strongest colour";
}

}  // namespace
}  // namespace controls::weld
