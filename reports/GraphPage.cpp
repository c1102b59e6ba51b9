/*
 * Draws the upper half of the results page in mm: the frame with ticks and grid, then, unless the
 * FFT display hands the graph to FFTPage, the legend, measured values, trace, gate bars, DAC
 * curves and peak-hold note. PrintGraph sets pen width 1 for frame and note, 7 for the trace, and
 * 3 for the parts between. Trace and curves map control values to mm through fixed scales, and
 * every plotted segment goes through DrawInBand so nothing leaves the frame's band.
 */
#include "reports/GraphPage.h"

#include <cmath>

#include "display/DACCurve.h"
#include "display/KovraDig.h"
#include "instrument/PRModule.h"
#include "platform/base/Rounding.h"
#include "platform/com/Array.h"
#include "reports/MeasurementLines.h"
#include "reports/FFTPage.h"
#include "reports/VelocityLegend.h"

namespace reports {

namespace {

using platform::print::LineEnd;
using platform::print::Page;

constexpr int kFFTDisplay = 4;
constexpr int kRFDisplay = 3;
constexpr int kCurveColumns = 400;
constexpr std::uint32_t kLabelGrey = 0xC0C0C0;
constexpr std::int32_t kPeakHoldNote = 322;

// Rectified value to mm: 0 sits on the bottom edge 115 and 511 on the top edge 40 (150 mm per 1022
// units); values above 511 land above the frame and are clipped.
double RectifiedY(double v) { return GraphPage::kBottom - v / 1022 * 150; }
// RF value to mm: 511 is the zero line at 77.5 and 511 units span 75 mm, so only 255.5..766.5 fall
// inside the frame; 0 maps to 152.5, below it.
double RFY(double v) { return 77.5 - (v - 511) / 511 * 75; }

}  // namespace

void GraphPage::DrawInBand(Page& page, double xa, double ya, double xb, double yb, double top, double bottom) {
    // A horizontal segment either ends here or lies wholly inside the band, so the divisions by m
    // below never meet m = 0.
    if ((ya > bottom && yb > bottom) || (ya < top && yb < top)) return;
    const double m = (yb - ya) / (xb - xa);
    const double c = yb - xb * m;
    auto clip = [&](double& x, double& y) {
        if (y < top) {
            y = top;
            x = (top - c) / m;
        } else if (y > bottom) {
            y = bottom;
            x = (bottom - c) / m;
        }
    };
    clip(xa, ya);
    clip(xb, yb);
    page.Line(xa, ya, xb, yb);
}

void GraphPage::PrintGraph() {
    // 125 mm, just below the frame, is where the list starts unless the measured values or the
    // spectrum page move it down.
    state_.ReportListTop = 125;
    page_.SetPenWidth(1);
    DrawFrame();

    const int display = ReportChannel::Whole(ch_.dig.Display());
    if (display == kFFTDisplay) {
        // The spectrum page draws the rest and sets ReportListTop itself; legend, trace, gates and
        // curves are skipped.
        FFTPage(ch_, state_, page_).PrintSpectrum();
        return;
    }
    const bool rf = display == kRFDisplay;

    page_.SetPenWidth(3);
    if (instrument::Module().DeltaSToolOpen) VelocityLegend(ch_, state_, page_).PrintVelocityLegend(kLeft, kTop);
    MeasurementLines(ch_, state_, page_).PrintMeasurements(kLeft, 120);

    page_.SetPenWidth(7);
    DrawTrace(rf);

    page_.SetPenWidth(3);
    // The gate letters print at 8 pt; the caller's font size is put back afterwards.
    const double keptSize = page_.Font().size;
    page_.SetFontSize(8);
    if (ReportChannel::Value(ch_.dig.ASwitch()) != 0)
        DrawGate(ch_.dig.AThreshold(), ch_.dig.AStart(), ch_.dig.AWidth(), "A", rf);
    if (ReportChannel::Value(ch_.dig.BSwitch()) != 0)
        DrawGate(ch_.dig.BThreshold(), ch_.dig.BStart(), ch_.dig.BWidth(), "B", rf);
    page_.SetFontSize(keptSize);

    DrawCurves(rf);

    page_.SetPenWidth(1);
    if (ch_.dig.IsFreezePeak()) DrawPeakNote();
}

void GraphPage::DrawFrame() {
    page_.Box(kLeft, kTop, kRight, kBottom);
    // Long side ticks of 2 mm on both edges, every 15 mm.
    for (const double y : {55.0, 70.0, 85.0, 100.0}) {
        page_.Line(kLeft, y, kLeft + 2, y);
        page_.Line(kRight, y, kRight - 2, y);
    }
    // Short 1 mm side ticks from 47.5 to 107.5 mm, every 7.5 mm.
    for (int k = 0; k < 9; ++k) {
        const double y = 47.5 + 7.5 * k;
        page_.Line(kLeft, y, kLeft + 1, y);
        page_.Line(kRight, y, kRight - 1, y);
    }
    // Top and bottom ticks every 30 mm; the bottom ones run from 117 up to 113.5, across the
    // bottom edge at 115.
    for (const double x : {50.0, 80.0, 110.0, 140.0}) {
        page_.Line(x, kTop, x, kTop + 1.5);
        page_.Line(x, 117, x, 113.5);
    }
    for (int k = 0; k < 9; ++k) {
        const double x = 35 + 15 * k;
        page_.Line(x, kTop, x, kTop + 1);
        page_.Line(x, 116.5, x, 114);
    }
    // A ruler of 49 ticks, 3 mm apart, from 23 to 167 mm along the bottom edge.
    for (int k = 0; k < 49; ++k) {
        const double x = 23 + 3 * k;
        page_.Line(x, kBottom, x, kBottom + 1);
    }
    // 81 grid crosses of two 1.6 mm strokes each, at the minor tick positions.
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            const double x = 35 + 15 * i;
            const double y = 47.5 + 7.5 * j;
            page_.Line(x, y - 0.8, x, y + 0.8);
            page_.Line(x - 0.8, y, x + 0.8, y);
        }
    }
}

void GraphPage::DrawTrace(bool rf) {
    const auto& trace = state_.ReportTrace;
    if (trace.size() < 2) return;
    // Samples spread evenly from kLeft to kRight: 400 samples give 399 segments of 150 / 399 mm
    // each.
    const double n = static_cast<double>(trace.size() - 1);
    for (std::size_t i = 1; i < trace.size(); ++i) {
        const double xa = kLeft + static_cast<double>(i - 1) / n * kWidth;
        const double xb = kLeft + static_cast<double>(i) / n * kWidth;
        const double ya = rf ? RFY(trace[i - 1]) : RectifiedY(trace[i - 1]);
        const double yb = rf ? RFY(trace[i]) : RectifiedY(trace[i]);
        DrawInBand(page_, xa, ya, xb, yb, kTop, kBottom);
    }
}

void GraphPage::DrawGate(const std::shared_ptr<instrument::PRProperty>& threshold,
                         const std::shared_ptr<instrument::PRProperty>& start,
                         const std::shared_ptr<instrument::PRProperty>& width, const char* letter, bool rf) {
    const double t = ReportChannel::Value(threshold);
    // Threshold in percent reaching the top edge at 100: rectified from the bottom at 0.75 mm per
    // %, RF from the zero line at 0.375 mm per %.
    const double y = rf ? 77.5 - 0.375 * t : kBottom - 0.75 * t;
    const double velocity = ReportChannel::Value(ch_.dig.USVelocityParam());
    // Shift for the probe delay beyond the display delay, in range units, e.g. 5920 / 2000 * 10 =
    // 29.6.
    const double offset =
        velocity / 2000 * (ReportChannel::Value(ch_.dig.ProbeDelay()) - ReportChannel::Value(ch_.dig.DisplayDelay()));
    // The range spans the frame's 150 mm: at range 100, x = 20 + (start + offset) * 1.5, so start
    // 0 and width 20 with offset 29.6 give 64.4..94.4.
    const double scale = kWidth / ReportChannel::Value(ch_.dig.RangeParam());
    const double gateStart = ReportChannel::Value(start);
    double x1 = kLeft + (gateStart + offset) * scale;
    double x2 = kLeft + (gateStart + ReportChannel::Value(width) + offset) * scale;
    // A bar wholly outside the frame draws neither its bar nor its letter; a partly visible bar is
    // cut at the edges.
    if (x1 > kRight || x2 < kLeft) return;
    if (x1 < kLeft) x1 = kLeft;
    if (x2 > kRight) x2 = kRight;
    page_.Line(x1, y, x2, y);

    const double w = page_.TextWidth(letter);
    const double h = page_.TextHeight(letter);
    const double boxX = x1 + (x2 - x1 - w) / 2;
    const double boxY = y - h / 2;

    // End strokes reach 0.5 mm above and below the bar, but stop at the frame edge when the bar is
    // closer to it than that.
    const double ya = y - 40 < 0.5 ? kTop : y - 0.5;
    const double yb = kBottom - y < 0.5 ? kBottom : y + 0.5;
    // Only an end inside the frame gets its strokes; a clamped end gets none.
    if (x1 > kLeft) {
        const double xe = x1 - kLeft < 0.5 ? kLeft : x1 - 0.5;
        page_.Line(x1, y, xe, ya);
        page_.Line(x1, y, xe, yb);
    }
    if (x2 < kRight) {
        const double xe = kRight - x2 < 0.5 ? kRight : x2 + 0.5;
        page_.Line(x2, y, xe, ya);
        page_.Line(x2, y, xe, yb);
    }
    // The grey box is centred on the bar across and on the bar's height; the letter then prints
    // over it without a background.
    page_.FillBox(boxX, boxY, boxX + w, boxY + h, kLabelGrey);
    page_.SetTransparentText(true);
    page_.SetCurrentX(boxX);
    page_.SetCurrentY(boxY);
    page_.Print(letter, LineEnd::Stay);
}

void GraphPage::DrawCurves(bool rf) {
    const int mode = ReportChannel::Whole(ch_.dig.DacMode());
    // Curves appear only in DAC modes 1, 3 and 4 with more than one point, the same condition
    // MeasurementLines uses for the curve line.
    if (mode != 1 && mode != 3 && mode != 4) return;
    if (ReportChannel::Value(ch_.dig.DacPoints()) <= 1) return;

    platform::Array heights(platform::VarType::Int16, kCurveColumns);
    (void)ch_.dig.Curve().GetDacArray(heights);
    std::vector<double> d(kCurveColumns);
    // The control's array may start at any lower bound, so the 400 heights are read relative to
    // it.
    for (int j = 0; j < kCurveColumns; ++j) d[static_cast<std::size_t>(j)] = heights.Get(heights.LowerBound() + j).ToInt16();
    DrawCurve(d);

    const int family = ReportChannel::Whole(ch_.dig.DacCurve());
    std::vector<double> upper(kCurveColumns), lower(kCurveColumns);
    // RF: half the curve mirrored about 256 above and below, rounded half to even, so 200 gives
    // 356 and 156.
    if (rf) {
        for (std::size_t j = 0; j < d.size(); ++j) {
            upper[j] = platform::RoundHalfEven(d[j] / 2 + 256);
            lower[j] = platform::RoundHalfEven(256 - d[j] / 2);
        }
    } else if (family > 1) {
        // Family k places companions (k - 1) / 10 decades away: family 4 gives f = 10^0.3 ≈ 1.995,
        // so 200 becomes 399 above and 100 below.
        const double f = std::pow(10.0, (ReportChannel::Value(ch_.dig.DacCurve()) - 1) / 10.0);
        for (std::size_t j = 0; j < d.size(); ++j) {
            upper[j] = platform::RoundHalfEven(d[j] * f);
            lower[j] = platform::RoundHalfEven(d[j] / f);
        }
    } else {
        // Rectified with family 0 or 1: the main curve alone.
        return;
    }
    // Companions go through the rectified scale even in RF.
    DrawCurve(upper);
    DrawCurve(lower);
}

void GraphPage::DrawCurve(const std::vector<double>& values) {
    const double n = static_cast<double>(values.size() - 1);
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double xa = kLeft + static_cast<double>(i - 1) / n * kWidth;
        const double xb = kLeft + static_cast<double>(i) / n * kWidth;
        DrawInBand(page_, xa, RectifiedY(values[i - 1]), xb, RectifiedY(values[i]), kTop, kBottom);
    }
}

void GraphPage::DrawPeakNote() {
    const std::string note = ch_.Text(kPeakHoldNote);
    // Right-aligned so the note ends on kRight, on a line just below the frame's bottom edge.
    page_.SetCurrentX(kRight - page_.TextWidth(note));
    page_.SetCurrentY(116);
    page_.Print(note, LineEnd::Next);
}

}  // namespace reports
