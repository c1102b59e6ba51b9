#include "controls/weld/QuarnScreen.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/weld/QuarnTestSite.h"
#include "testsupport/TempFolder.h"

namespace controls::weld {
namespace {

using platform::gfx::Canvas;
using platform::gfx::Color;
using platform::gfx::Rgb;

constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kCyan = Rgb(192, 255, 255);

// A reopened scan wider than the view: 1020 pixels, column 0 at image x 20.
class QuarnScreenLoaded : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    QuarnTestSite site;
    QuarnEngine weld{site, Work::PostProcessing};

    void SetUp() override {
        site.geometry = {0, 1000.0f, 20.0f, 45, 0};
        ASSERT_TRUE(RecordAndReopen(site, temp.Path() / "weld.qrn", weld, [](QuarnEngine& recorder) {
            recorder.SetAScan(500.0f, std::vector<std::int16_t>(100, 300));
        }));
        ASSERT_EQ(weld.Layout().width, 1020);
    }
    // The colour the view shows at image pixel (x, y).
    Color ImageColour(int x, int y) const {
        const auto index = weld.Image().Bits()[static_cast<std::size_t>(y) * weld.Layout().stride + x];
        const platform::gfx::PaletteEntry e = weld.ShownPalette()[index];
        return Rgb(e.red, e.green, e.blue);
    }
    void PlaceMarkers(int measMode, int first, int second) {
        const auto f = weld.Frame();
        const auto at = [&](int m) {
            if (measMode == 0) (void)weld.OnMouseMove(f.left + m - weld.ViewStart(), f.top + 5);
            else (void)weld.OnMouseMove(f.left + 5, f.top + m);
            (void)weld.OnLButtonUp(0, 0);
        };
        weld.StartMeasurement(measMode);
        at(first);
        at(second);
    }
};

TEST_F(QuarnScreenLoaded, TheBorderRunsOnePixelRoundTheFrame) {
    Canvas live(kControlWidth, kControlHeight), snapshot(kControlWidth, kControlHeight);
    QuarnScreen::Compose(weld, live);
    ASSERT_TRUE(weld.GetSnapshot(0, [&](const RenderedSnapshot& shot) { QuarnScreen::ComposeSnapshot(weld, shot, snapshot); }));
    const auto f = weld.Frame();
    struct Probe {
        const char* where;
        int x, y;
        Color want;
    };
    const Probe probes[] = {
        {"left border", f.left - 1, f.top + 30, kBlue},       {"left of it", f.left - 2, f.top + 30, kCyan},
        {"right border", f.right, f.top + 30, kBlue},         {"right of it", f.right + 1, f.top + 30, kCyan},
        {"top border", f.left + 300, f.top - 1, kBlue},       {"bottom border", f.left + 300, f.bottom, kBlue},
        {"below it", f.left + 300, f.bottom + 1, kCyan},      {"bottom right corner", f.right, f.bottom, kBlue},
        {"past that corner", f.right + 1, f.bottom + 1, kCyan}, {"top left corner", f.left - 1, f.top - 1, kBlue},
    };
    for (const auto& [name, picture] : {std::pair{"live", &live}, std::pair{"snapshot", &snapshot}}) {
        for (const Probe& p : probes) {
            SCOPED_TRACE(std::string(name) + ", " + p.where);
            EXPECT_EQ(picture->PixelAt(p.x, p.y), p.want);
        }
    }
}

TEST_F(QuarnScreenLoaded, MarkerIconsReachTheScreenOnlyThroughTheirStrips) {
    PlaceMarkers(0, 290, 350);
    PlaceMarkers(1, weld.Layout().height - 1, 0);
    weld.ScrollTo(300);  // the red length marker is now 10 pixels left of the view
    Canvas live(kControlWidth, kControlHeight);
    QuarnScreen::Compose(weld, live);
    const auto f = weld.Frame();
    const int h = weld.Layout().height;

    int inMargin = 0, inImage = 0;
    for (int y = f.top - 6; y < f.top + h + 3; ++y) {
        for (int x = 0; x < f.left - 6; ++x) inMargin += live.PixelAt(x, y) != kCyan;
    }
    for (int x = f.left; x < f.right; ++x) inImage += live.PixelAt(x, f.top) != ImageColour(300 + x - f.left, 0);
    for (int y = f.top; y < f.bottom; ++y) inImage += live.PixelAt(f.left, y) != ImageColour(300, y - f.top);
    EXPECT_EQ(inMargin, 0) << "pixels drawn in the margin left of the strips";
    EXPECT_EQ(inImage, 0) << "pixels of the image's first row and column not the image's";
    EXPECT_EQ(live.PixelAt(f.left + 50, f.top - 2), Rgb(0, 160, 0)) << "the green length marker's tip";
    EXPECT_EQ(live.PixelAt(f.left - 2, f.top + h - 1), Rgb(255, 0, 0)) << "the red depth marker's tip";
    EXPECT_EQ(live.PixelAt(f.left - 2, f.top), Rgb(0, 160, 0)) << "the green depth marker's tip";
    EXPECT_NE(live.PixelAt(f.left + 51, f.top - 2), Rgb(0, 160, 0)) << "a tip one pixel wide, on the marker";
    EXPECT_NE(live.PixelAt(f.left - 2, f.top + 1), Rgb(0, 160, 0)) << "a tip one pixel high, on the marker";
}

// The snapshot picture's scale is the one of the snapshot's own view, so its lengths
// match the image it shows.
TEST_F(QuarnScreenLoaded, ASnapshotPictureScalesItsOwnView) {
    weld.ScrollTo(420);
    (void)weld.AddSnapshot();
    weld.ScrollTo(0);
    Canvas picture(kControlWidth, kControlHeight);
    ASSERT_TRUE(weld.GetSnapshot(1, [&](const RenderedSnapshot& shot) { QuarnScreen::ComposeSnapshot(weld, shot, picture); }));
    const int tickRow = weld.Frame().top - 3;
    const auto own = QuarnScreen::ScaleTicks(weld, 420);
    ASSERT_FALSE(own.empty());
    for (const ScaleTick& t : own) EXPECT_EQ(picture.PixelAt(t.x, tickRow), kBlue) << t.value;
    for (const ScaleTick& t : QuarnScreen::ScaleTicks(weld, 0)) {
        if (std::ranges::find(own, t.x, &ScaleTick::x) == own.end()) {
            EXPECT_EQ(picture.PixelAt(t.x, tickRow), kCyan) << "the live view's tick " << t.value;
        }
    }
}

// The scale's band, cleared over the whole width down to the row above the border,
// takes the upper three rows of the frame's end ticks: where no scale tick falls,
// only the border row stays blue.
TEST_F(QuarnScreenLoaded, TheScaleBandLeavesTheFrameTicksOnlyTheirBorderRow) {
    Canvas live(kControlWidth, kControlHeight), snapshot(kControlWidth, kControlHeight);
    QuarnScreen::Compose(weld, live);
    ASSERT_TRUE(weld.GetSnapshot(0, [&](const RenderedSnapshot& shot) { QuarnScreen::ComposeSnapshot(weld, shot, snapshot); }));
    const auto f = weld.Frame();
    const auto ticks = QuarnScreen::ScaleTicks(weld, weld.ViewStart());
    for (const auto& [name, picture] : {std::pair{"live", &live}, std::pair{"snapshot", &snapshot}}) {
        for (int x : {f.left, f.right - 1}) {
            ASSERT_EQ(std::ranges::find(ticks, x, &ScaleTick::x), ticks.end()) << "a scale tick at " << x;
            for (int y = f.top - 4; y < f.top; ++y) {
                SCOPED_TRACE(std::string(name) + ", x " + std::to_string(x) + ", row top " + std::to_string(y - f.top));
                EXPECT_EQ(picture->PixelAt(x, y), y == f.top - 1 ? kBlue : kCyan);
            }
        }
    }
}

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

// While scanning, once an A-scan has been placed, the probe's mark hangs in the 13 rows above the frame's border with its
// left edge 12 pixels left of the probe's place: over the image a red triangle 25 wide
// whose tip points at the probe's column, before or beyond the image a red cross 13 wide.
TEST(QuarnScreen, TheProbeMarkIsTheTriangleOverTheImageAndTheCrossOffIt) {
    constexpr Color kRed = Rgb(255, 0, 0);
    struct Pixel {
        int dx, dy;  // from the probe's place and the band's top
        bool red;
    };
    const std::vector<Pixel> triangle{{-12, 0, true}, {12, 0, true}, {-13, 0, false}, {13, 0, false}, {-6, 6, true},
                                      {6, 6, true},   {-7, 6, false}, {0, 12, true},  {-1, 12, false}, {1, 12, false},
                                      {0, -1, false}, {0, 13, false}};
    const std::vector<Pixel> cross{{-6, 0, true},  {6, 0, true},   {0, 6, true},   {-6, 12, true},  {6, 12, true},
                                   {-3, 3, true},  {3, 9, true},   {0, 0, false},  {-7, 0, false},  {7, 12, false},
                                   {0, 12, false}, {-6, 6, false}, {0, -1, false}, {0, 13, false}};
    struct Case {
        const char* name;
        std::vector<float> positions;  // the probe's last positions in mm
        int x;                         // the probe's place on the control
        int redPixels;
        const std::vector<Pixel>* icon;  // none: no mark
    };
    // 1000 mm at 45 degrees: the frame from x 17, column 0 at image x 20, a column a
    // millimetre; a probe past the view's end scrolls it.
    const Case cases[] = {
        {"over the image", {100.0f}, 17 + 20 + 100, 169, &triangle},
        {"back before it", {5.0f, -3.0f}, 17 + 20 - 1, 25, &cross},
        {"beyond it", {5.0f, 1005.0f}, 17 + 600, 25, &cross},
        {"no A-scan yet", {}, 0, 0, nullptr},
        {"only an A-scan before the image, ignored", {-5.0f}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuarnTestSite site;
        site.geometry = {0, 1000.0f, 20.0f, 45, 0};
        QuarnEngine weld(site, Work::Inspection);
        ASSERT_TRUE(weld.Initialize());
        weld.StartScan();
        for (float p : c.positions) weld.SetAScan(p, std::vector<std::int16_t>(100, 300));
        Canvas picture(kControlWidth, kControlHeight);
        QuarnScreen::Compose(weld, picture);
        const auto f = weld.Frame();
        ASSERT_EQ(f.left, 17);
        const int top = f.top - 14;
        int red = 0;
        for (int y = 0; y < f.top; ++y) {
            for (int px = 0; px < kControlWidth; ++px) red += picture.PixelAt(px, y) == kRed;
        }
        EXPECT_EQ(red, c.redPixels);
        if (c.icon == nullptr) continue;
        for (const Pixel& p : *c.icon) {
            EXPECT_EQ(picture.PixelAt(c.x + p.dx, top + p.dy) == kRed, p.red) << p.dx << ", " << p.dy;
        }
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
