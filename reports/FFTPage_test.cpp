/*
 * Checks the spectrum page that GraphPage hands over to in display 4. It covers the spectrum drawn
 * with pen 5 across the frame, interpolation at the lower frequency, mark pictures over their
 * pixels, and the time signal in its inset. Each test prints and reads the recorded items by kind
 * or pen width.
 */
#include "reports/FFTPage.h"

#include "platform/gfx/Canvas.h"
#include "reports/GraphPage.h"
#include "reports/ReportTestSupport.h"

namespace reports {
namespace {

class FFTPageTest : public ReportTest {
protected:
    FFTPageTest() {
        SetDisplay(4);
        // Spectrum values repeat 0..199, so bin i holds i % 200 and neighbouring bins within a run
        // differ by exactly 1.
        for (int i = 0; i < 1024; ++i) state.ReportSpectrum[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 200);
        state.ReportFFTMarks = {display::FFTMark{-1}, display::FFTMark{-1}, display::FFTMark{-1}};
        state.ReportTrace.assign(300, 0);
    }
    void Print() { GraphPage(channel, state, page).PrintGraph(); }
    // Maps spectrum value s to mm: 200 values share the frame's 75 mm at 0.375 each, with 199 at
    // the top edge 40, so Y(0) = 114.625.
    static double Y(double s) { return 40 + 0.375 * (199 - s); }
};

TEST_F(FFTPageTest, FullBandRunsFromBinZeroToTheLastBin) {
    const float f = dig.HighFFT()->MaxValue();
    dig.HighFFT()->SetValue(f);
    dig.LowFFT()->SetValue(0);
    Print();
    const auto points = page.Of(Kind::Point);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].x1, 20);
    EXPECT_DOUBLE_EQ(points[0].y1, Y(0));
    const auto lines = LinesAt(5);
    ASSERT_EQ(lines.size(), 1023u);
    EXPECT_DOUBLE_EQ(lines.back().x2, 170);
    EXPECT_DOUBLE_EQ(lines.back().y2, Y(1023 % 200));
    EXPECT_EQ(state.ReportListTop, 170);
    EXPECT_TRUE(page.Of(Kind::Picture).empty());
    EXPECT_TRUE(LinesAt(7).empty()) << "no A-scan trace";
}

TEST_F(FFTPageTest, LowerFrequencyBetweenBinsIsInterpolated) {
    const float f = dig.HighFFT()->MaxValue();
    dig.HighFFT()->SetValue(f);
    const float lo = static_cast<float>(10.4 / 1023 * f);  // a 10.4th bin: rounds to bin 10
    dig.LowFFT()->SetValue(lo);
    Print();
    const double p = dig.LowFFT()->Value() / f * 1023;
    const auto first = page.Of(Kind::Point).at(0);
    // Bins 10 and 11 hold 10 and 11, so the value at fractional bin p is 10 + (p - 10) * 1.
    EXPECT_NEAR(first.y1, Y(10 + (p - 10) * 1), 1e-5);
}

TEST_F(FFTPageTest, MarkPicturesSitOverTheirPixels) {
    state.ReportFFTMarks[1] = display::FFTMark{5, 208, 108};
    Print();
    const auto pictures = page.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0].x1, 20 + 200 / 399.0 * 150, 1e-9);
    EXPECT_NEAR(pictures[0].y1, 77.5, 1e-9);
    EXPECT_NEAR(pictures[0].x2 - pictures[0].x1, 12, 1e-9);

    const auto icon = FFTPage::MarkPicture(1);
    EXPECT_EQ(icon.PixelAt(9, 2), platform::gfx::colors::Silver) << "the disc around (9, 9)";
    EXPECT_EQ(icon.PixelAt(25, 25), platform::gfx::colors::White);
}

TEST_F(FFTPageTest, InsetHoldsTheSignalWithinItsBand) {
    Print();
    // With 511 in every sample, the signal fills 299 segments running from x 113.75 to 170.
    EXPECT_TRUE(LinesAt(3).empty()) << "300 zeros lie below the inset";

    page.Clear();
    state.ReportTrace.assign(300, 511);
    Print();
    const auto signal = LinesAt(3);
    ASSERT_EQ(signal.size(), 299u);
    EXPECT_DOUBLE_EQ(signal.front().x1, 113.75);
    EXPECT_DOUBLE_EQ(signal.back().x2, 170);
    EXPECT_DOUBLE_EQ(signal.front().y1, 138.75);
}

}  // namespace
}  // namespace reports
