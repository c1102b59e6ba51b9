/*
 * Draws the FFT part of a report page. It draws the spectrum curve between the channel's low and
 * high FFT settings, and numbered discs at up to three marks. It also draws a small framed inset
 * with a grid and the time trace. PrintSpectrum sets pen widths, draws the curve and marks, sets
 * ReportListTop to 170 and then draws the inset, all through page_.
 */
#include "reports/FFTPage.h"

#include <algorithm>
#include <cmath>

#include "display/KovraDig.h"
#include "instrument/PRProperty.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Canvas.h"
#include "reports/GraphPage.h"

namespace reports {

namespace {

// Spectrum bins are indexed 0..1023 across 0..f, the high setting's maximum.
constexpr int kLastBin = 1023;
constexpr double kInsetLeft = 113.75, kInsetTop = 120, kInsetWidth = 56.25, kInsetHeight = 37.5;
constexpr double kInsetRight = kInsetLeft + kInsetWidth, kInsetBottom = kInsetTop + kInsetHeight;
// Inset y for a trace value of 511, the middle: 120 + 37.5 / 2 = 138.75.
constexpr double kInsetZero = 138.75;
// Ten equal columns across the inset: 56.25 / 10.
constexpr double kInsetStep = 5.625;
constexpr int kMarkPixels = 32;
constexpr int kDiscPixels = 18;
constexpr double kMarkMm = 12;

// Spectrum value 199 maps to 40 and 0 to 40 + 74.625 = 114.625, so larger values sit higher.
double SpectrumY(double s) { return 40 + 0.375 * (199 - s); }

}  // namespace

platform::gfx::Canvas FFTPage::MarkPicture(int mark) {
    using namespace platform::gfx;
    Canvas picture(kMarkPixels, kMarkPixels, colors::White);
    const Color grey = colors::Silver;
    const double r = kDiscPixels / 2.0;
    // Fills the disc one row at a time with the chord at the row's centre. Row 0 has dy = -8.5 and
    // half = sqrt(81 − 72.25) ≈ 2.96, filling pixels 6..11.
    for (int row = 0; row < kDiscPixels; ++row) {
        const double dy = row + 0.5 - r;
        const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
        const int from = static_cast<int>(std::lround(r - half));
        const int to = static_cast<int>(std::lround(r + half)) - 1;
        if (to >= from) picture.FillBox(from, row, to, row, grey);
    }
    const char* label = mark == 0 ? "1" : mark == 1 ? "2" : "M";
    const FontDesc font{"Arial", 9, true};
    // Centres the label in the disc's 18-pixel square at the top left, not in the 32-pixel
    // picture.
    const int x = (kDiscPixels - Canvas::TextWidth(label, font)) / 2;
    const int y = (kDiscPixels - Canvas::TextHeight(font)) / 2;
    picture.DrawText(x, y, label, font, colors::Black);
    return picture;
}

void FFTPage::PrintResPicture(int mark, double x, double y) {
    // The 32-pixel picture is scaled to 12 × 12, so the disc covers 18/32 of it.
    page_.DrawPicture(MarkPicture(mark), x, y, kMarkMm, kMarkMm);
}

void FFTPage::PrintSpectrum() {
    page_.SetPenWidth(5);
    DrawSpectrumLine();

    for (int m = 0; m < 3; ++m) {
        const display::FFTMark& mark = state_.ReportFFTMarks[static_cast<std::size_t>(m)];
        // A freq of -1 marks an unset mark, which draws nothing.
        if (mark.freq == -1.0f) continue;
        // Mark x 8..407 maps to 20..170 and y 8..208 to 40..115. For example, x = 208 gives 20 +
        // 200 / 399 · 150 ≈ 95.2.
        PrintResPicture(m, 20 + (mark.x - 8) / 399.0 * 150, 40 + (mark.y - 8) / 200.0 * 75);
    }

    page_.SetPenWidth(1);
    state_.ReportListTop = 170;
    DrawInset();
}

void FFTPage::DrawSpectrumLine() {
    const double lo = ReportChannel::Value(ch_.dig.LowFFT());
    const double hi = ReportChannel::Value(ch_.dig.HighFFT());
    const double f = ch_.dig.HighFFT()->MaxValue();
    const auto& s = state_.ReportSpectrum;
    // Bins the settings keep inside the spectrum; a bin beyond it reads as 0.
    auto at = [&s](long i) -> double {
        return i >= 0 && i < static_cast<long>(s.size()) ? s[static_cast<std::size_t>(i)] : 0.0;
    };
    // With f = 100, lo = 10 and hi = 50: 102.3 rounds to a = 102, and 511.5 + 1 = 512.5 rounds
    // half-even to b = 512.
    const long a = static_cast<long>(platform::RoundHalfEven(lo / f * kLastBin));
    const long b = std::min<long>(static_cast<long>(platform::RoundHalfEven(hi / f * kLastBin + 1)), kLastBin);

    double first = at(a);
    // Bin 102 lies at 9.97, short of lo, so the first point is interpolated at p = 102.3: at(102)
    // + 0.3 · (at(103) − at(102)).
    if (a / static_cast<double>(kLastBin) * f < lo) {
        const double p = lo / f * kLastBin;
        first = at(a) + (p - a) * (at(a + 1) - at(a));
    }
    page_.Point(GraphPage::kLeft, SpectrumY(first));
    // Interior bins map frequency linearly, so that lo falls on kLeft and the span hi − lo covers
    // 150 units.
    for (long i = a + 1; i <= b - 1; ++i)
        page_.LineTo(GraphPage::kLeft + 150 / (hi - lo) * (i / static_cast<double>(kLastBin) * f - lo), SpectrumY(at(i)));
    double last = at(b);
    // Bin 512 lies at 50.05, past hi, so the end point is interpolated at q = 511.5: at(511) + 0.5
    // · (at(512) − at(511)).
    if (b / static_cast<double>(kLastBin) * f > hi) {
        const double q = hi / f * kLastBin;
        last = at(b - 1) + (q - b + 1) * (at(b) - at(b - 1));
    }
    page_.LineTo(GraphPage::kRight, SpectrumY(last));
}

void FFTPage::DrawInset() {
    // The frame is one line and three relative moves that close the box.
    page_.Line(kInsetLeft, kInsetTop, kInsetRight, kInsetTop);
    page_.LineBy(0, kInsetHeight);
    page_.LineBy(-kInsetWidth, 0);
    page_.LineBy(0, -kInsetHeight);
    // Side ticks every 7.5 units split the 37.5 height into four.
    for (const double y : {127.5, 135.0, 142.5, 150.0}) {
        page_.Line(kInsetLeft, y, kInsetLeft + 1, y);
        page_.Line(kInsetRight, y, kInsetRight - 1, y);
    }
    for (int k = 1; k <= 9; ++k) {
        const double x = kInsetLeft + kInsetStep * k;
        page_.Line(x, kInsetTop, x, kInsetTop + 1);
        page_.Line(x, kInsetBottom, x, kInsetBottom - 1);
    }
    // A small cross sits at each interior grid crossing, 9 columns by 4 rows.
    for (int k = 1; k <= 9; ++k) {
        for (int j = 1; j <= 4; ++j) {
            const double x = kInsetLeft + kInsetStep * k;
            const double y = kInsetTop + 7.5 * j;
            page_.Line(x - 0.75, y, x + 0.75, y);
            page_.Line(x, y - 0.75, x, y + 0.75);
        }
    }

    page_.SetPenWidth(3);
    const auto& signal = state_.ReportTrace;
    // A segment needs two samples.
    if (signal.size() < 2) return;
    const double n = static_cast<double>(signal.size() - 1);
    // 511 maps to 138.75 and 0 to 176.25, outside the inset, so each segment goes to DrawInBand
    // with the inset's top and bottom as its band.
    auto y = [](double v) { return kInsetZero - (v - 511) / 511 * kInsetHeight; };
    // Sample i sits at i / (size − 1) of the inset's width.
    for (std::size_t i = 1; i < signal.size(); ++i)
        GraphPage::DrawInBand(page_, kInsetLeft + (i - 1) / n * kInsetWidth, y(signal[i - 1]),
                              kInsetLeft + i / n * kInsetWidth, y(signal[i]), kInsetTop, kInsetBottom);
}

}  // namespace reports
