/*
 * Checks the screens' pixels and the label formats: the map screen's frame, column, tick and
 * marker; the TOFD screen before and after Initialize; the whole-scan tick positions and frames;
 * and labels under a scoped decimal separator.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scanimage/livemap/screen/FMapScreen.h"
#include "controls/scanimage/kit/screen/PostFrames.h"
#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "controls/scanimage/livetofd/screen/TofdScreen.h"
#include "platform/base/RegionalNumbers.h"

namespace controls::scanimage {
namespace {

using platform::gfx::Canvas;
using platform::gfx::Rgb;

// Turns a palette entry into a Color, so a screen pixel can be compared with the colour the engine
// gives an index.
platform::gfx::Color EntryColour(const platform::gfx::Palette& p, int index) {
    const auto& e = p[static_cast<std::size_t>(index)];
    return Rgb(e.red, e.green, e.blue);
}

TEST(FMapScreen, FrameScaleViewAndMarker) {
    FMapEngine map;
    ASSERT_TRUE(map.Initialize({0, 1000, 20.0f, false, 400}, {}));
    map.StartScan();
    // Initialize asked for 400 range points, so the 400 samples fill rows 34 to 433.
    map.SetAScan(100.0f, std::vector<std::int16_t>(400, 200));
    Canvas c(FMapScreen::kWidth, FMapScreen::kHeight);
    FMapScreen::Compose(map, c);
    EXPECT_EQ(c.PixelAt(420, 10), kLightCyan);
    EXPECT_EQ(c.PixelAt(11, 33), kBlue);
    EXPECT_EQ(c.PixelAt(412, 434), kBlue);
    // Column 100, first sample in the bottom row.
    EXPECT_EQ(c.PixelAt(12 + 100, 34 + 399), EntryColour(map.Palette(), MapAmplitudeIndex(200)));
    // Only column 100 received an A-scan, so the next column keeps the white background.
    EXPECT_EQ(c.PixelAt(12 + 101, 34 + 399), kWhite);
    // Tick at 100 mm.
    const int x = FMapScreen::TickX(map, 100);
    // Here the 1000-unit region puts tick 100 at column 100, offset by the image's left edge at x
    // 12.
    EXPECT_EQ(x, 12 + 100);
    EXPECT_EQ(c.PixelAt(x, 30), kBlue);
    // The marker's tip under the column.
    EXPECT_EQ(c.PixelAt(12 + 100, 434), kRed);

    FMapEngine blank;
    FMapScreen::Compose(blank, c);
    // A never-initialised engine leaves (11, 33) white on the same canvas that held the blue
    // frame, so Compose repaints that pixel.
    EXPECT_EQ(c.PixelAt(11, 33), kWhite);
}

TEST(TofdScreen, FrameBeforeAndAfterInitialize) {
    TofdEngine t;
    Canvas c(TofdScreen::kWidth, TofdScreen::kHeight);
    TofdScreen::Compose(t, c);
    EXPECT_EQ(c.PixelAt(11, 20), kBlue);
    EXPECT_EQ(c.PixelAt(200, 200), kWhite);
    ASSERT_TRUE(t.Initialize({0, 60.0f, 2.0f, 40.0f, 400, 1.0f, 5920.0f, 1000}));
    t.StartScan();
    std::vector<std::int16_t> s(400, 511);
    s[10] = 900;
    t.SetAScan(0.0f, s);
    TofdScreen::Compose(t, c);
    // The 900 at sample 10 takes palette entry 0, and the 511 below it takes entry 127, one row
    // per sample from row 21.
    EXPECT_EQ(c.PixelAt(12, 21 + 10), EntryColour(t.Palette(), 0));
    EXPECT_EQ(c.PixelAt(12, 21 + 11), EntryColour(t.Palette(), 127));
    // The 400th of 400 view positions falls on the last column, 12 + 399.
    EXPECT_EQ(TofdScreen::TickX(t.View(), 400, 12), 12 + 399);
    EXPECT_EQ(c.PixelAt(12 + 399, 423), kBlue);
}

TEST(PostFrames, WholeScanTicksAndFrame) {
    const FullPicScale s{1000, 1000, 50, false};
    // With 1000 columns over 1000 units, the scale's ends fall at x 25 and 1024.
    EXPECT_EQ(PostFrames::FullPicTickX(s, 0), 25);
    EXPECT_EQ(PostFrames::FullPicTickX(s, 1000), 1024);
    Canvas c(1060, 445);
    PostFrames::TofdFullPicAxes(c, s, {false, 1.0, 14.5});
    // The frame's corners lie one pixel outside the scale ends: 24 and 1025.
    EXPECT_EQ(c.PixelAt(24, 14), kBlue);
    EXPECT_EQ(c.PixelAt(1025, 415), kBlue);
    EXPECT_EQ(c.PixelAt(500, 200), kWhite);
    EXPECT_EQ(c.PixelAt(PostFrames::FullPicTickX(s, 500), 417), kBlue);
    Canvas frame(430, 455);
    // Unloaded, the map frame draws no width labels, so the left strip stays white.
    PostFrames::MapFrame(frame, false, false, 20.0);
    EXPECT_EQ(frame.PixelAt(14, 20), kBlue);
    EXPECT_EQ(frame.PixelAt(5, 200), kWhite);
    PostFrames::MapFrame(frame, true, false, 20.0);
    bool labelled = false;
    // Any non-white pixel in the strip 0..13 × 300..420 counts; the label's text itself is not
    // checked.
    for (int y = 300; y < 421 && !labelled; ++y)
        for (int x = 0; x < 14; ++x) labelled = labelled || frame.PixelAt(x, y) != kWhite;
    EXPECT_TRUE(labelled);
}

TEST(ScaleDrawing, Formats) {
    EXPECT_EQ(ScaleDrawing::Length(20.0, false), "20.0 mm");
    EXPECT_EQ(ScaleDrawing::Length(0.5, true), "0.50 in");
    EXPECT_EQ(ScaleDrawing::Time(1.0), "1.00 \xC2\xB5s");
}

// The scale labels the frames draw are shown: the user's separator.
TEST(ScaleDrawing, LabelsWriteTheUsersSeparator) {
    {
        // The scoped separator holds only to the end of this block. "%.0f" writes no decimals, so
        // no separator appears in "300 mm".
        const platform::ScopedUserDecimalSeparator comma(",");
        EXPECT_EQ(ScaleDrawing::Length(20.0, false), "20,0 mm");
        EXPECT_EQ(ScaleDrawing::Length(0.5, true), "0,50 in");
        EXPECT_EQ(ScaleDrawing::Time(12.5), "12,50 \xC2\xB5s");
        EXPECT_EQ(ScaleDrawing::Format("%.0f mm", 300.0), "300 mm");
    }
    const platform::ScopedUserDecimalSeparator point(".");
    EXPECT_EQ(ScaleDrawing::Time(12.5), "12.50 \xC2\xB5s");
}

// Run by the comma-locale test; elsewhere it skips.
TEST(ScaleDrawing, UnderACommaLocaleLabelsWriteTheUsersSeparatorNotTheCLibrarys) {
    if (platform::UserDecimalSeparator() != ",") GTEST_SKIP() << "the environment's locale writes no comma";
    EXPECT_EQ(ScaleDrawing::Length(20.0, false), "20,0 mm");
    const platform::ScopedUserDecimalSeparator point(".");
    EXPECT_EQ(ScaleDrawing::Length(20.0, false), "20.0 mm") << "the C library's comma does not decide";
}

}  // namespace
}  // namespace controls::scanimage
