/*
 * Tests for AScanScreen and its drawing helpers. They check which palette index ends up at chosen
 * pixels of the backgrounds that BuildBackground makes and of the pictures that DrawAScan hands
 * on. The fixture creates the screen and builds the large background before each test. A test
 * therefore changes `state` and calls Build again before drawing, and it builds the small layout
 * itself before it reads that layout. DrawLargeTrace is also tested alone on a blank canvas, and
 * CStateIcon is tested on its own.
 */
#include "controls/ascan/screen/AScanScreen.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/screen/CStateIcon.h"

namespace controls::ascan {
namespace {

class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        // If Create fails, SetUp stops here, so the test never builds on a screen that does not
        // exist.
        ASSERT_TRUE(screen.Create());
        Build();
    }
    void Build(ScreenLayout layout = ScreenLayout::Large) { screen.BuildBackground(state, layout); }
    void Draw(const std::vector<std::uint16_t>& t, int mode = 0, ScreenLayout layout = ScreenLayout::Large,
              bool tofd = false) {
        // The brace list fills the trace view as samples, display mode and TOFD flag. The
        // fixture's `markers` go along with every draw.
        screen.DrawAScan({t, mode, tofd}, markers, layout);
    }
    // The last picture of the layout: what the window is handed.
    const IndexedImage& Shown(ScreenLayout layout = ScreenLayout::Large) const {
        // If Picture gives nothing for the layout, the helpers below read this empty image
        // instead. RowsAt and CountOf then loop zero times.
        static const IndexedImage none;
        const auto picture = screen.Picture(layout);
        return picture ? picture->image : none;
    }
    int Px(int x, int y, ScreenLayout layout = ScreenLayout::Large) const { return Shown(layout).At(x, y); }
    // Reads the built large background and not the last picture, so it sees what BuildBackground
    // drew, without any trace over it.
    int Bg(int x, int y) const { return screen.Background(ScreenLayout::Large).PixelAt(x, y); }
    // Rows of column x holding `index` in the last picture.
    std::vector<int> RowsAt(int x, int index, ScreenLayout layout = ScreenLayout::Large) const {
        std::vector<int> rows;
        const IndexedImage& image = Shown(layout);
        for (int y = 0; y < image.height; ++y)
            if (image.At(x, y) == index) rows.push_back(y);
        return rows;
    }
    int CountOf(const IndexedImage& image, int index) const {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) n += image.At(x, y) == index;
        return n;
    }

    AScanScreen screen;
    BackgroundState state;
    MarkerSlots markers;
};

// The columns are round(39.9 × i) for i 1..9. For example 5 × 39.9 = 199.5 becomes 200, which
// shows that halves round away from zero.
TEST_F(Screen, GridTicksAndScaleOfTheLargeBackground) {
    // Crosses at every (x_i, y_j).
    for (int x : {40, 80, 120, 160, 200, 239, 279, 319, 359})
        for (int y : {179, 159, 139, 119, 100, 80, 60, 40, 20}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Each cross has arms 2 pixels long. The checks at x + 3 and at the diagonal (x + 1, y
            // + 1) prove that the arms stop there and do not fill the corners.
            EXPECT_EQ(Bg(x - 2, y), ink::kTrace);
            EXPECT_EQ(Bg(x + 2, y), ink::kTrace);
            EXPECT_EQ(Bg(x, y + 2), ink::kTrace);
            EXPECT_EQ(Bg(x + 3, y), ink::kBackground);
            EXPECT_EQ(Bg(x + 1, y + 1), ink::kBackground);
        }
    // Ticks alternate in length. On the top edge the odd i tick is the longer one; on the left
    // edge it is the even j tick.
    EXPECT_EQ(Bg(40, 4), ink::kTrace) << "odd top tick is 4 long";
    EXPECT_EQ(Bg(80, 3), ink::kBackground);
    EXPECT_EQ(Bg(4, 179), ink::kBackground) << "odd left tick is 2 long";
    EXPECT_EQ(Bg(4, 159), ink::kTrace);
    // Scale: k 20 at x 80 (197..206), k 10 at x 40 (198..204), k 2 at x 8 (199..202).
    EXPECT_EQ(Bg(80, 206), ink::kTrace);
    EXPECT_EQ(Bg(80, 207), ink::kBackground);
    EXPECT_EQ(Bg(40, 204), ink::kTrace);
    EXPECT_EQ(Bg(40, 205), ink::kBackground);
    EXPECT_EQ(Bg(8, 202), ink::kTrace);
    EXPECT_EQ(Bg(8, 203), ink::kBackground);
    // Row 200 is below the 200-row plot, in the scale strip.
    EXPECT_EQ(Bg(391, 200), ink::kTrace);
    EXPECT_EQ(Bg(399, 100), ink::kTrace) << "frame";
}

TEST_F(Screen, SmallBackgroundGrid) {
    Build(ScreenLayout::Small);
    const auto& c = screen.Background(ScreenLayout::Small);
    // The small layout's frame corner sits at (199, 149), so its plot is 200 × 150.
    EXPECT_EQ(c.PixelAt(19 - 2, 135), ink::kTrace);
    EXPECT_EQ(c.PixelAt(179, 15 + 2), ink::kTrace);
    EXPECT_EQ(c.PixelAt(199, 149), ink::kTrace) << "frame corner";
    EXPECT_EQ(c.PixelAt(39, 155), ink::kTrace) << "k 20 scale line";
    EXPECT_EQ(c.PixelAt(39, 156), ink::kBackground);
}

// The channels' grid beside the single control's, at the pixels where they differ.
TEST_F(Screen, ChannelGridHasTicksOnBothSidesAndItsOwnSmallPlaces) {
    constexpr int T = ink::kTrace, B = ink::kBackground;
    struct Case {
        const char* what;
        ScreenLayout layout;
        int x, y;
        int single, channel;
    };
    // Each case gives the expected index for the single control's grid and for a channel's grid at
    // one pixel.
    const Case cases[] = {
        {"right tick, odd i: 397..399", ScreenLayout::Large, 397, 20, B, T},
        {"right tick, odd i", ScreenLayout::Large, 396, 20, B, B},
        {"right tick, even i: 395..399", ScreenLayout::Large, 395, 40, B, T},
        {"left tick, even i", ScreenLayout::Large, 4, 40, T, T},
        {"top tick, i 1: to row 2 on a channel", ScreenLayout::Large, 40, 3, T, B},
        {"top tick, i 1", ScreenLayout::Large, 40, 2, T, T},
        {"top tick, i 2: to row 4 on a channel", ScreenLayout::Large, 80, 4, B, T},
        {"cross", ScreenLayout::Large, 239, 117, T, T},
        {"small right tick, odd i", ScreenLayout::Small, 197, 15, B, T},
        {"small right tick, even i", ScreenLayout::Small, 195, 30, B, T},
        {"small top tick, i 1", ScreenLayout::Small, 20, 2, B, T},
        {"small top tick, i 1", ScreenLayout::Small, 20, 3, B, B},
        {"small top tick, i 2", ScreenLayout::Small, 40, 4, B, T},
        {"small cross at round(1 x 19.9), round(1 x 14.9)", ScreenLayout::Small, 22, 15, B, T},
        {"small cross at 19, 15", ScreenLayout::Small, 17, 15, T, B},
        {"small cross at round(6 x 19.9), round(6 x 14.9)", ScreenLayout::Small, 119, 87, B, T},
        {"small scale k 2 at round(2 x 1.99)", ScreenLayout::Small, 4, 150, B, T},
        {"small scale k 2 at 199 x 2 / 100", ScreenLayout::Small, 3, 150, T, B},
        {"small scale k 20", ScreenLayout::Small, 40, 155, B, T},
        {"small scale k 20", ScreenLayout::Small, 39, 155, T, B},
    };
    // Both layouts are rebuilt under each style before any case is checked, so small and large
    // cases alike see the current style.
    for (const GridStyle style : {GridStyle::Single, GridStyle::Channel}) {
        state.grid = style;
        Build(ScreenLayout::Large);
        Build(ScreenLayout::Small);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (style == GridStyle::Channel ? ", channel" : ", single"));
            EXPECT_EQ(screen.Background(c.layout).PixelAt(c.x, c.y), style == GridStyle::Channel ? c.channel : c.single);
        }
    }
}

TEST(TraceDrawing, ScaledTracesReachTheLastColumn) {
    // A blank background, so that column 399 is not hidden by the frame.
    CDibCanvas background, trace;
    // Both canvases are 400 × 210, the 200-row plot plus the scale strip. Only `trace` is clipped
    // to the plot.
    ASSERT_TRUE(background.Create(400, 210, &InitialPalette()));
    ASSERT_TRUE(trace.Create(400, 210, &InitialPalette()));
    trace.SetClipRect(0, 0, 400, 200);
    auto draw = [&](const TraceView& view) {
        // Every draw starts again from the blank background, so the previous trace does not leave
        // pixels behind.
        background.CopyTo(trace, 0, 0, 0, 0, 400, 210);
        DrawLargeTrace(trace, view, {}, nullptr);
    };
    auto traceRows = [&](int x) {
        std::vector<int> rows;
        for (int y = 0; y < 210; ++y)
            if (trace.PixelAt(x, y) == ink::kTrace) rows.push_back(y);
        return rows;
    };

    std::vector<std::uint16_t> rf(200, 511);
    rf[199] = 600;  // row 99 - round(89 * 199 / 512) = 64
    draw({rf, vistel::RF, false});
    ASSERT_FALSE(traceRows(399).empty());
    EXPECT_EQ(traceRows(399).front(), 64) << "point 199 on column 399, the steep last segment below it";
    // Column 396 lies in the flat stretch before the last point, which is still at 511, the RF
    // centre row 99.
    EXPECT_EQ(traceRows(396), (std::vector<int>{99}));

    std::vector<std::uint16_t> rect(200, 0);
    rect[199] = 511;
    // Mode 0 is rectified. Sample 0 maps to the bottom row 199 and sample 511 to the top row 0.
    draw({rect, 0, false});
    ASSERT_FALSE(traceRows(399).empty());
    EXPECT_EQ(traceRows(399).front(), 0);
    EXPECT_EQ(traceRows(396), (std::vector<int>{199}));

    // With one point there is no segment to draw, so nothing is drawn at all.
    draw({std::vector<std::uint16_t>(1, 300), 0, false});
    for (int x : {0, 200, 399}) EXPECT_TRUE(traceRows(x).empty()) << "a single point shows the background only";
}

TEST_F(Screen, RowsOfRectifiedAndRFSamples) {
    struct Case {
        int mode;
        std::uint16_t sample;
        int row;  // -1: off the top, clipped
    };
    // The RF rows follow 99 − round((s − 511) × 199 / 512). For 255 this gives 99 + 100 = 199. For
    // 767 it gives 99 − 100 = −1, above the plot.
    for (const Case c : {Case{0, 511, 0}, Case{0, 0, 199}, Case{0, 1023, -1}, Case{vistel::RF, 767, -1},
                         Case{vistel::RF, 255, 199}, Case{vistel::RF, 511, 99}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.sample);
        Draw(std::vector<std::uint16_t>(400, c.sample), c.mode);
        // Column 210 has no grid cross or tick, so any trace ink there other than the frame's rows
        // 0 and 199 comes from the trace.
        const auto rows = RowsAt(210, ink::kTrace);
        if (c.row < 0)
            EXPECT_EQ(rows, (std::vector<int>{0, 199})) << "only the frame";
        else
            EXPECT_TRUE(std::find(rows.begin(), rows.end(), c.row) != rows.end());
    }
}

TEST_F(Screen, TofdSpreadsAllPointsOnBothScreens) {
    // With TOFD on, 1600 points must spread over the whole width. The test checks this by placing
    // only the last one high, at column 399.
    std::vector<std::uint16_t> t(1600, 0);
    t[1599] = 511;
    Draw(t, 0, ScreenLayout::Large, true);
    EXPECT_EQ(Px(399, 1), ink::kTrace);
    Build(ScreenLayout::Small);
    Draw(t, 0, ScreenLayout::Small, true);
    EXPECT_EQ(Px(199, 0, ScreenLayout::Small), ink::kTrace);
    EXPECT_EQ(Px(198, 149, ScreenLayout::Small), ink::kTrace);

    // A plain 400-point flat trace on the small screen lies along its bottom row, 149, from edge
    // to edge.
    Draw(std::vector<std::uint16_t>(400, 0), 0, ScreenLayout::Small);
    for (int x : {0, 1, 100, 199}) EXPECT_EQ(Px(x, 149, ScreenLayout::Small), ink::kTrace) << x;
    EXPECT_EQ(Px(100, 148, ScreenLayout::Small), ink::kBackground);
}

TEST_F(Screen, MarkersOnSegmentStartsOnly) {
    std::vector<std::uint16_t> t(400, 0);
    // Counts kDac pixels in the whole picture. Each case redraws the same flat trace with new
    // marker slots, so the count changes only with the markers.
    auto markerPixels = [&] { return CountOf(Shown(), ink::kDac); };
    struct Case {
        MarkerSlots slots;
        int pixels;
    };
    const Case cases[] = {
        {{MeasurementMarker{-1}, MeasurementMarker{-1}}, 0},
        {{MeasurementMarker{100, 0, -50}, MeasurementMarker{-1}}, 25},
        {{MeasurementMarker{399}, MeasurementMarker{-1}}, 0},  // the last point starts no segment
        {{MeasurementMarker{100}, MeasurementMarker{300, 0, -60}}, 1 + 3 + 5 + 7 + 25},  // first one cut at row 199
    };
    for (const Case& c : cases) {
        // Markers are passed at draw time, so changing the slots needs no rebuild of the
        // background.
        markers = c.slots;
        Draw(t);
        EXPECT_EQ(markerPixels(), c.pixels);
    }
    // The second marker of the last case is still shown, at row 139 = 199 − 60.
    EXPECT_EQ(Px(300, 139), ink::kDac);
}

TEST_F(Screen, CurvesFollowDacModeAndCurveMode) {
    state.dacPointCount = 2;
    state.dacCurve.fill(255);       // row 199 - round(255 * 399 / 1023) = 100
    state.reference1.fill(128);     // row 149
    state.reference2.fill(64);      // row 174
    struct Case {
        std::int32_t dacMode;
        std::int16_t curveMode;
        int displayMode;
        std::vector<int> dacRows, upperRows, lowerRows;  // at column 200
    };
    const Case cases[] = {
        {1, 0, 0, {100}, {}, {}},
        {1, 2, 0, {100}, {74}, {120}},   // g = 10^0.1: 255 * 1.2589 -> 125 rows, 255 / 1.2589 -> 79
        {1, 9, 0, {100}, {74}, {120}},   // 9 is ±2 dB like 2
        {1, 8, 0, {100}, {}, {179}},     // ±14 dB: the upper line is off the top
        {3, 8, 0, {100}, {}, {}},        // level curves only in DAC modes 1 and 4
        {1, 2, vistel::RF, {100}, {49}, {149}},  // RF envelopes 99 ∓ round(255 * 199 / 1023)
        {5, 2, 0, {100}, {149}, {174}},  // reference curves, no level curves
        {6, 2, 0, {}, {149}, {174}},
        {2, 2, 0, {}, {}, {}},
        {1, 2, vistel::Spectrum, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dacMode << " " << c.curveMode << " " << c.displayMode);
        state.dacMode = c.dacMode;
        state.curveMode = c.curveMode;
        state.displayMode = c.displayMode;
        // The curves belong to the background, so each case rebuilds it. Drawing an empty trace
        // then leaves only the background's curves in the picture.
        Build();
        Draw({});
        // Column 200 is read for each ink separately; an empty list means that ink is not drawn
        // there.
        EXPECT_EQ(RowsAt(200, ink::kDac), c.dacRows);
        EXPECT_EQ(RowsAt(200, ink::kUpper), c.upperRows);
        EXPECT_EQ(RowsAt(200, ink::kLower), c.lowerRows);
    }
}

TEST_F(Screen, GateBarsAndDragPreview) {
    // A gate bar is given as enabled flag, start column, end column and row. The drag preview uses
    // the same fields.
    state.gateA = {true, 120, 279, 139};
    state.gateB = {true, 40, 60, 199};
    state.dragPreview = GateBar{true, 130, 289, 120};
    Build();
    EXPECT_EQ(Bg(200, 139), ink::kGateA);
    // The arrow tips are 3 pixels diagonally out from the bar ends: (117, 136) from (120, 139),
    // and (282, 142) from (279, 139).
    EXPECT_EQ(Bg(117, 136), ink::kGateA) << "left arrow";
    EXPECT_EQ(Bg(282, 142), ink::kGateA) << "right arrow";
    EXPECT_EQ(Bg(50, 199), ink::kGateB);
    EXPECT_EQ(Bg(39, 198), ink::kGateB);
    // Gate B lies on the plot's last row 199, so the lower half of its arrow falls into row 200
    // and is clipped away.
    EXPECT_EQ(Bg(39, 200), ink::kBackground) << "lower arrow clipped at the plot";
    EXPECT_EQ(Bg(200, 120), ink::kDraggedGate);

    state.displayMode = vistel::Spectrum;
    Build();
    // Column 210 is inside gate A's span, so background ink there shows that the bar was left out.
    EXPECT_EQ(Bg(210, 139), ink::kBackground) << "no gates on the spectrum screen";

    state.displayMode = 0;
    Build(ScreenLayout::Small);
    const auto& small = screen.Background(ScreenLayout::Small);
    EXPECT_EQ(small.PixelAt(100, 104), ink::kGateA);  // row round(139 * 149 / 199)
    EXPECT_EQ(small.PixelAt(110, 90), ink::kBackground) << "no drag preview on the small screen";
}

TEST_F(Screen, SmallGateBarsScaledOrHalved) {
    struct Case {
        SmallGateBars rule;
        int x0, x1, arrow;
    };
    // Gate A over columns 121..279 on row 139: row 104 of the small screen.
    for (const Case c : {Case{SmallGateBars::Scaled, 60, 139, 2}, Case{SmallGateBars::Halved, 60, 139, 3}}) {
        SCOPED_TRACE(c.arrow);
        state.gateA = {true, 121, 279, 139};
        state.smallGateBars = c.rule;
        Build(ScreenLayout::Small);
        const auto& small = screen.Background(ScreenLayout::Small);
        EXPECT_EQ(small.PixelAt(c.x0, 104), ink::kGateA);
        EXPECT_EQ(small.PixelAt(c.x1, 104), ink::kGateA);
        EXPECT_EQ(small.PixelAt(c.x0 - c.arrow, 104 - c.arrow), ink::kGateA) << "left arrow tip";
        EXPECT_EQ(small.PixelAt(c.x0 - c.arrow, 104 + c.arrow), ink::kGateA);
        // The pixel one step past the diagonal tip must not be gate ink, which shows the arrow is
        // exactly as long as its rule.
        EXPECT_NE(small.PixelAt(c.x0 - c.arrow - 1, 104 - c.arrow - 1), ink::kGateA) << "no longer than its rule";
        EXPECT_EQ(small.PixelAt(c.x1 + c.arrow, 104 + c.arrow), ink::kGateA) << "right arrow tip";
    }
}

// The single control's small curves stop at the plot; a channel's reach into the scale
// strip, and its spectrum cell has no bars.
TEST_F(Screen, SmallOverlaysOfTheSingleControlAndOfAChannel) {
    struct Case {
        SmallOverlays rule;
        int curveBelowPlot, barOverSpectrum;
    };
    for (const Case c : {Case{SmallOverlays::Single, ink::kBackground, ink::kGateA},
                         Case{SmallOverlays::Channel, ink::kDac, ink::kBackground}}) {
        SCOPED_TRACE(c.rule == SmallOverlays::Single ? "single" : "channel");
        state.smallOverlays = c.rule;
        state.dacMode = 1;
        state.dacPointCount = 2;
        // The value −20 is below the zero line, so the curve falls under the 150-row small plot,
        // into the scale strip.
        state.dacCurve.fill(-20);  // row 149 + round(20 * 149 / 511) = 155
        state.gateA = {true, 120, 279, 139};
        state.displayMode = 0;
        Build(ScreenLayout::Small);
        const auto& small = screen.Background(ScreenLayout::Small);
        // Column 101 is within gate A's span, on the row where the curve lies below the plot.
        EXPECT_EQ(small.PixelAt(101, 155), c.curveBelowPlot);
        // Same gate, now over the spectrum display; (90, 104) lies on gate A's small row.
        state.displayMode = vistel::Spectrum;
        Build(ScreenLayout::Small);
        EXPECT_EQ(small.PixelAt(90, 104), c.barOverSpectrum);
    }
}

TEST_F(Screen, ColorSchemeRepaintsEveryCanvas) {
    state.dacPointCount = 2;
    state.dacMode = 1;
    Build();
    // The backgrounds' colours and those of both layouts' next pictures.
    auto palettes = [&] {
        Draw({}, 0, ScreenLayout::Large);
        Draw({}, 0, ScreenLayout::Small);
        return std::array{screen.Background(ScreenLayout::Large).Colours(),
                          screen.Background(ScreenLayout::Small).Colours(), Shown(ScreenLayout::Large).palette,
                          Shown(ScreenLayout::Small).palette};
    };
    ASSERT_TRUE(screen.SetColorScheme(3));
    for (const Palette& p : palettes()) {
        // Scheme 3 gives a white background, black trace and blue accent, while kDac keeps its
        // red.
        EXPECT_EQ(p[ink::kBackground], RgbEntry(255, 255, 255));
        EXPECT_EQ(p[ink::kTrace], RgbEntry(0, 0, 0));
        EXPECT_EQ(p[ink::kGateB], RgbEntry(0, 0, 255));
        EXPECT_EQ(p[ink::kDac], RgbEntry(255, 0, 0));
    }
    // Pixel indices stay as they were. The frame at (0, 0) is still trace ink and now shows black.
    EXPECT_EQ(Bg(0, 0), ink::kTrace) << "only the palette changed";
    // 4 and −1 are out of range. Setting 3 again, while 3 is already the current scheme, also
    // returns false.
    for (std::int16_t ignored : {4, -1, 3}) EXPECT_FALSE(screen.SetColorScheme(ignored)) << ignored;
    // The rejected calls leave scheme 3 in force.
    EXPECT_EQ(screen.ColorScheme(), 3);

    ASSERT_TRUE(screen.SetColorScheme(1));
    const auto scheme1 = palettes();
    // The small background's dragged-gate entry takes scheme 1's light grey.
    EXPECT_EQ(scheme1[1][ink::kDraggedGate], RgbEntry(192, 192, 192));
    EXPECT_EQ(scheme1[2][ink::kDac], RgbEntry(255, 0, 0));
    // Index 8 lies past every ink and stays black under the scheme.
    EXPECT_EQ(scheme1[2][8], RgbEntry(0, 0, 0));
}

TEST(CStateIcon, PaintsItsState) {
    CStateIcon icon;
    int repaints = 0;
    // `c` keeps the connection alive for the rest of the test, so each Repaint is counted.
    auto c = icon.Repaint.Connect([&] { ++repaints; });
    auto greens = [&] {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += icon.Picture().PixelAt(x, y) == 1;
        return n;
    };
    // The constructor paints the blank state, so no pixel is green before the first SetState.
    EXPECT_EQ(greens(), 0);
    icon.SetState(CStateIcon::kFrozen);
    EXPECT_GT(greens(), 30);
    EXPECT_EQ(icon.Picture().PaletteAt(1), RgbEntry(0, 255, 0));
    icon.SetState(CStateIcon::kPeakHold);
    EXPECT_EQ(icon.Picture().PixelAt(23, 6), 2) << "the red dot on the peak";
    // 5 is neither frozen nor peak hold, so the picture is filled black, yet State still reports
    // 5.
    icon.SetState(5);
    EXPECT_EQ(greens(), 0);
    EXPECT_EQ(icon.State(), 5);
    // One repaint for each of the three SetState calls; the constructor emits none.
    EXPECT_EQ(repaints, 3);
}

}  // namespace
}  // namespace controls::ascan
