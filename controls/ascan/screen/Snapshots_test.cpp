/*
 * Checks the snapshot pictures against a real AScanScreen background and a blank canvas. The
 * fixture builds the large background from a default state, and Make passes a trace, display mode
 * and optional spectrum to MakeSnapshot. Make can take the blank canvas as background so that only
 * what is drawn can turn black. BlackIn counts black pixels over rows, which is how clipping and
 * single pixels are checked.
 */
#include "controls/ascan/screen/Snapshots.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/screen/AScanScreen.h"
#include "platform/gfx/Canvas.h"

namespace controls::ascan {
namespace {

using platform::gfx::Color;
namespace colors = platform::gfx::colors;

class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.Create());
        screen.BuildBackground({}, ScreenLayout::Large);
        ASSERT_TRUE(blank.Create(400, 210, &InitialPalette()));
    }
    void Make(const std::vector<std::uint16_t>& t, int mode = 0, const SpectrumSnapshot* spectrum = nullptr,
              const CDibCanvas* background = nullptr) {
        snapshots.MakeSnapshot({ScreenSize::Large, background ? *background : screen.Background(ScreenLayout::Large),
                                {t, mode, false}, spectrum});
    }
    Color At(int x, int y) const { return snapshots.Screen()->PixelAt(x, y); }
    // Black pixels of the screen picture in rows [top, bottom).
    int BlackIn(int top, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 400; ++x) n += At(x, y) == colors::Black;
        return n;
    }

    AScanScreen screen;
    CDibCanvas blank;
    Snapshots snapshots;
};

TEST_F(Snapshot, BlackOnWhiteWhateverTheScheme) {
    EXPECT_FALSE(snapshots.Screen());
    EXPECT_FALSE(snapshots.Signal());
    const std::vector<std::uint16_t> trace(400, 100);
    Make(trace);
    const auto first = snapshots.Screen();
    ASSERT_TRUE(first);
    ASSERT_TRUE(snapshots.Signal());
    EXPECT_EQ(first->Width(), 400);
    EXPECT_EQ(first->Height(), 210);
    EXPECT_EQ(snapshots.Signal()->Width(), 150);
    EXPECT_EQ(snapshots.Signal()->Height(), 99);
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 400; ++x) {
            const Color c = first->PixelAt(x, y);
            ASSERT_TRUE(c == colors::White || c == colors::Black) << x << "," << y;
        }
    EXPECT_EQ(At(0, 0), colors::Black) << "frame";
    EXPECT_EQ(At(10, 10), colors::White);
    // 100 × 399 / 1023 ≈ 39.0 puts the trace on row 160; the pen's 2 × 2 block also covers row
    // 159.
    EXPECT_EQ(At(10, 160), colors::Black) << "the trace, row 199 - round(100 * 399 / 1023)";
    EXPECT_EQ(At(10, 159), colors::Black) << "two pixels wide";
    EXPECT_EQ(snapshots.Signal()->PixelAt(75, 50), colors::White) << "no signal outside the spectrum";

    // A new scheme must give the same picture, since the copy only tells index 0 from the rest.
    ASSERT_TRUE(screen.SetColorScheme(3));
    Make(trace);
    const auto second = snapshots.Screen();
    EXPECT_NE(second, first) << "each snapshot is a new picture";
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 400; ++x) ASSERT_EQ(second->PixelAt(x, y), first->PixelAt(x, y));

    snapshots.MakeSnapshot({ScreenSize::Small, screen.Background(ScreenLayout::Large), {trace, 0, false}, nullptr});
    EXPECT_EQ(snapshots.Screen(), second) << "ignored on the small screen";
}

TEST_F(Snapshot, ScaledTracesAndSinglePoints) {
    std::vector<std::uint16_t> t(200, 0);
    // Point 199 of 200 maps to column 399 and value 511 to row 0, drawn by the closing
    // single-pixel Plot.
    t[199] = 511;
    Make(t, 0, nullptr, &blank);
    EXPECT_EQ(At(399, 0), colors::Black) << "point 199 on column 399";
    EXPECT_EQ(At(0, 199), colors::Black);

    // A single point draws no line, only the closing Plot, so there is exactly one black pixel, at
    // row 199 - round(255 × 399 / 1023) = 100.
    Make(std::vector<std::uint16_t>(1, 255), 0, nullptr, &blank);
    EXPECT_EQ(BlackIn(0, 210), 1);
    EXPECT_EQ(At(0, 199 - 99), colors::Black);
}

TEST_F(Snapshot, RFStaysInThePlotAndLeavesTheScreenAlone) {
    std::vector<std::uint16_t> t(400, 0);  // far below the zero line
    screen.DrawAScan({t, vistel::RF, false}, {}, ScreenLayout::Large);
    const auto live = screen.Picture(ScreenLayout::Large);
    Make(t, vistel::RF, nullptr, &blank);
    EXPECT_EQ(BlackIn(200, 210), 0);
    EXPECT_EQ(screen.Picture(ScreenLayout::Large), live) << "the screen's picture is not redrawn";
    // Alternating values make steep segments in every column: many black pixels in the plot, none
    // in the scale strip.
    for (int k = 0; k < 400; ++k) t[k] = k % 2 ? 900 : 120;
    Make(t, vistel::RF, nullptr, &blank);
    EXPECT_EQ(BlackIn(200, 210), 0);
    EXPECT_GT(BlackIn(0, 200), 400);
}

TEST_F(Snapshot, SpectrumBandMarksAndSignal) {
    std::vector<std::int16_t> bins(1024, 0);
    for (int i = 204; i <= 820; ++i) bins[i] = 100;
    // These two bins reach row 19 but lie just outside the band 204..820 that 2..8 of 10 MHz
    // gives, so row 19 must stay white.
    bins[203] = 180;
    bins[821] = 180;
    CDibCanvas signal;
    ASSERT_TRUE(signal.Create(150, 99, &InitialPalette()));
    signal.SetPixel(10, 10, 1);
    SpectrumSnapshot s{bins, 2.0f, 8.0f, 10.0f, {}, &signal};
    s.marks[1] = {true, 200, 50};
    Make({}, vistel::Spectrum, &s, &blank);
    EXPECT_EQ(At(0, 99), colors::Black) << "bin 204 on column 0";
    EXPECT_EQ(At(399, 99), colors::Black) << "bin 820 on column 399";
    EXPECT_EQ(BlackIn(19, 20), 0) << "bins 203 and 821 lie outside the band";
    // Mark 1's box starts at (191, 41). (192, 49) is inside the disc and left of the glyph, which
    // starts 7 columns in.
    EXPECT_EQ(At(200 - 9 + 1, 50 - 9 + 8), platform::gfx::Rgb(192, 192, 192)) << "the disc of mark 2";
    EXPECT_EQ(At(200 - 9 + 7, 50 - 9 + 12), colors::Black) << "the foot of its 2";
    EXPECT_EQ(snapshots.Signal()->PixelAt(10, 10), colors::Black);
    EXPECT_EQ(snapshots.Signal()->PixelAt(11, 10), colors::White);

    // A band up to the highest frequency ends at the last bin there is.
    s = {bins, 0.0f, 10.0f, 10.0f, {}, nullptr};
    // With high equal to highest the line ends at bin 1023, on column 398 and row 199 - 50.
    bins[1023] = 50;
    Make({}, vistel::Spectrum, &s, &blank);
    EXPECT_EQ(At(398, 149), colors::Black);
    // High above highest fails the band test and no mark is visible, so the blank background stays
    // all white.
    s.highFFT = 11.0f;  // above the highest frequency: no line
    Make({}, vistel::Spectrum, &s, &blank);
    EXPECT_EQ(BlackIn(0, 210), 0);
}

TEST_F(Snapshot, SavesAsPng) {
    Make(std::vector<std::uint16_t>(400, 300));
    const auto path = std::filesystem::temp_directory_path() / "ascan-snapshot-test.png";
    // The canvas built for saving keeps the frame corner black and the inside white.
    ASSERT_TRUE(snapshots.Screen()->SavePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    const auto canvas = snapshots.Screen()->ToCanvas();
    EXPECT_EQ(canvas.PixelAt(0, 0), colors::Black);
    EXPECT_EQ(canvas.PixelAt(10, 10), colors::White);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace controls::ascan
