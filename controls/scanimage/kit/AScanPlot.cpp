/*
 * Draws a small A-scan window on three indexed canvases that share one palette. background_ holds
 * the grid and reference curves, trace_ is the background plus the current A-scan or image column,
 * and display_ is the trace plus the gate or markers. Each stage is rebuilt by copying the one
 * before, so a change lower down shows only after the later stages are redrawn. Every drawing
 * method returns early until Create has succeeded. Presented and Monochrome export display_,
 * either with the band tinted or reduced to a two-colour image.
 */
#include "controls/scanimage/kit/AScanPlot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/Rounding.h"

namespace controls::scanimage::kit {

namespace {

using platform::RoundHalfAway;
using platform::gfx::IndexedCanvas;
using platform::gfx::IndexedImage;
using platform::gfx::RgbEntry;

constexpr int kLastColumn = AScanPlot::kWidth - 1;
constexpr int kBottomRow = AScanPlot::kPlotHeight - 1;
// Distance between consecutive entries that SetImageColumn reads from an image column.
constexpr int kImageColumnStride = 400;

void CopyWhole(const IndexedCanvas& from, IndexedCanvas& to) {
    from.CopyTo(to, 0, 0, 0, 0, AScanPlot::kWidth, AScanPlot::kHeight);
}

// Maps 0 to kBottomRow and 511 to 149 rows above it.
int CurveRow(int value) { return RoundHalfAway(kBottomRow - value * 149.0 / 511.0); }

bool InPlot(int value) { return value >= 0 && value <= 511; }

struct Point {
    int x;
    int y;
};

}  // namespace

// Style presets that set the raised-curve colour, the rule for half-amplitude curves, and whether
// the band and markers are drawn.
AScanWndStyle AScanWndStyle::ScanImage() { return {RgbEntry(128, 128, 255), HalfAmplitude::Mode16Only, true}; }

AScanWndStyle AScanWndStyle::Weld() { return {RgbEntry(0, 0, 255), HalfAmplitude::From16, false}; }

// Only these four palette entries are set; every other index keeps its default.
AScanPlot::AScanPlot(AScanWndStyle style) : style_(style) {
    palette_[kGreen] = RgbEntry(0, 255, 0);
    palette_[kRed] = RgbEntry(255, 0, 0);
    palette_[kRaised] = style_.raisedCurve;
    palette_[kLowered] = RgbEntry(255, 255, 255);
}

// Destroy runs first so a re-Create drops the old canvases; after a partial failure it runs again
// so no canvas stays half built. A negative gateStart_ turns the gate off.
bool AScanPlot::Create() {
    Destroy();
    if (!background_.Create(kWidth, kHeight, &palette_) || !trace_.Create(kWidth, kHeight, &palette_) ||
        !display_.Create(kWidth, kHeight, &palette_)) {
        Destroy();
        return false;
    }
    gateStart_ = -1;
    DrawGrid();
    return true;
}

void AScanPlot::Destroy() {
    background_.Destroy();
    trace_.Destroy();
    display_.Destroy();
}

void AScanPlot::SetClip(int right, int bottom) {
    for (IndexedCanvas* c : {&background_, &trace_, &display_}) c->SetClipRect(0, 0, right, bottom);
}

// RF puts sample 511 on row 74 with 512 units per 149 rows; otherwise 0 maps to row 149 and 511 to
// row 0 (256 gives 74).
int AScanPlot::SampleRow(int sample, bool rf) {
    return rf ? RoundHalfAway(74.0 - (sample - 511) * 149.0 / 512.0) : RoundHalfAway(149.0 - sample * 149.0 / 511.0);
}

void AScanPlot::SetROIGate(int start, int width, std::int16_t threshold, bool rf) {
    gateStart_ = start;
    gateWidth_ = width;
    rf_ = rf;
    // RF thresholds -100..100 map to rows 149..0 and others 0..100 map to 149..0; for example, 0
    // in RF and 50 otherwise both give row 75.
    gateRow_ = rf ? RoundHalfAway(149.0 - (threshold + 100) * 149.0 * 0.005) : RoundHalfAway(149.0 - threshold * 1.49);
}

// Clears the background to black, which also erases any curves drawn before. It then draws a
// frame, 9x9 crosses at tenths (x = round(i*19.9)), edge ticks, and a scale of ticks every 4 units
// near row 149 that are longer at multiples of 20 and 40.
void AScanPlot::DrawGrid() {
    if (!IsCreated()) return;
    SetClip(kWidth, kHeight);
    IndexedCanvas& b = background_;
    b.FillRect({0, 0, kWidth, kHeight}, kBlack);
    b.DrawLine(0, 0, kLastColumn, 0, kGreen);
    b.DrawLine(kLastColumn, 0, kLastColumn, kBottomRow, kGreen);
    b.DrawLine(kLastColumn, kBottomRow, 0, kBottomRow, kGreen);
    b.DrawLine(0, 0, 0, kBottomRow, kGreen);
    for (int i = 1; i <= 9; ++i) {
        const int x = RoundHalfAway(i * 199 * 0.1);
        for (int j = 1; j <= 9; ++j) {
            const int y = RoundHalfAway(j * 149 * 0.1);
            b.DrawLine(x - 2, y, x + 2, y, kGreen);
            b.DrawLine(x, y - 2, x, y + 2, kGreen);
        }
        b.DrawLine(x, 0, x, 3, kGreen);
    }
    for (int i = 1; i <= 9; ++i) {
        const int y = RoundHalfAway(i * 149 * 0.1);
        b.DrawLine(0, y, 3, y, kGreen);
        b.DrawLine(kLastColumn, y, kLastColumn - 3, y, kGreen);
    }
    for (int k = 4; k <= 196; k += 4) {
        const int x = RoundHalfAway(k * 199 * 0.005);
        if (k % 40 == 0) {
            b.DrawLine(x, 147, x, 154, kGreen);
        } else if (k % 20 == 0) {
            b.DrawLine(x, 148, x, 152, kGreen);
        } else {
            b.DrawLine(x, 149, x, 151, kGreen);
        }
    }
}

// Values outside 0..511 are cut where their segments cross rows 0 and 149; a run
// outside shows only as vertical lines where it jumps from above to below or back.
void AScanPlot::DrawPolyline(std::span<const int> v, int colour) {
    // Each index takes half a column, so 400 values span about 200 columns.
    const int n = static_cast<int>(v.size());
    const auto at = [&](int i) { return Point{i / 2, CurveRow(v[i])}; };
    // Returns the point where the segment from j-1 to j crosses 511 or 0, by linear interpolation
    // on the index. For example, v[j-1]=500 and v[j]=520 cross 511 at index j-1+0.55.
    const auto crossing = [&](int j, bool top) {
        const double a = v[j - 1];
        const double d = v[j] - a;
        const double c = a - (j - 1) * d;
        const double k = top ? (511.0 - c) / d : -c / d;
        return Point{RoundHalfAway(k) / 2, top ? 0 : kBottomRow};
    };
    const auto line = [&](Point p, Point q) { background_.DrawLine(p.x, p.y, q.x, q.y, colour); };

    // Leading values outside the range are skipped, and nothing is drawn if every value is
    // outside. A start past index 0 begins at the crossing into range.
    int i = 0;
    while (i < n && !InPlot(v[i])) ++i;
    if (i == n) return;
    Point current = i == 0 ? at(0) : crossing(i, v[i - 1] > 511);
    if (i == 0) ++i;
    while (i < n) {
        if (InPlot(v[i])) {
            const Point p = at(i);
            line(current, p);
            current = p;
            ++i;
            continue;
        }
        // Leaving the range, the line runs to the exit crossing. The outside run is then scanned,
        // a full-height line marking each flip between above and below. If the data ends outside,
        // drawing stops; otherwise it resumes from the re-entry crossing.
        bool above = v[i] > 511;
        line(current, crossing(i, above));
        int j = i + 1;
        for (; j < n && !InPlot(v[j]); ++j) {
            if ((v[j] > 511) != above) {
                above = !above;
                line({j / 2, 0}, {j / 2, kBottomRow});
            }
        }
        if (j == n) return;
        current = crossing(j, v[j - 1] > 511);
        i = j;
    }
}

// Redraws the grid first, so earlier curves vanish. Fewer than kCurvePoints values leave only the
// grid, and extra values are ignored.
void AScanPlot::DrawCurve(bool show, std::int16_t mode, std::span<const std::int16_t> curve) {
    if (!IsCreated()) return;
    DrawGrid();
    if (show && curve.size() >= kCurvePoints) {
        curve = curve.first(kCurvePoints);
        std::vector<int> values(curve.begin(), curve.end());
        DrawPolyline(values, kRed);
        // Half-amplitude halves the curve and mirrors it about 256. Otherwise it is scaled up and
        // down by 10^((mode-1)/20); for mode 7, f ≈ 1.995, so 200 gives 399 raised and 100
        // lowered. From16 applies this for mode ≥ 16 and the other rule only for exactly 16.
        if (mode > 1) {
            const bool halfAmplitude =
                style_.halfAmplitude == AScanWndStyle::HalfAmplitude::From16 ? mode >= 16 : mode == 16;
            std::vector<int> raised(kCurvePoints);
            std::vector<int> lowered(kCurvePoints);
            const double f = std::pow(10.0, (mode - 1) * 0.05);
            for (int i = 0; i < kCurvePoints; ++i) {
                raised[i] = RoundHalfAway(halfAmplitude ? curve[i] * 0.5 + 256 : curve[i] * f);
                lowered[i] = RoundHalfAway(halfAmplitude ? 256 - curve[i] * 0.5 : curve[i] / f);
            }
            DrawPolyline(raised, kRaised);
            DrawPolyline(lowered, kLowered);
        }
    }
    // display_ becomes the bare background, without the trace or gate, until the next DrawAScan,
    // RefreshView or SetMarkers.
    CopyWhole(background_, display_);
}

// Clipped to the plot height. Samples stretch over columns 0..199 (x = round(i*199/(n-1)); for
// n=400, sample 200 lands at x=100). One sample draws a flat line, and none leaves just the
// background.
void AScanPlot::DrawAScan(std::span<const std::uint16_t> samples) {
    if (!IsCreated()) return;
    SetClip(kWidth, kPlotHeight);
    CopyWhole(background_, trace_);
    const int n = static_cast<int>(samples.size());
    if (n == 1) {
        const int y = SampleRow(samples[0], rf_);
        trace_.DrawLine(0, y, kLastColumn, y, kGreen);
    }
    for (int i = 1; i < n; ++i) {
        trace_.DrawLine(RoundHalfAway((i - 1) * 199.0 / (n - 1)), SampleRow(samples[i - 1], rf_),
                        RoundHalfAway(i * 199.0 / (n - 1)), SampleRow(samples[i], rf_), kGreen);
    }
    RefreshView();
}

void AScanPlot::RefreshView() {
    if (!IsCreated()) return;
    CopyWhole(trace_, display_);
    // The gate is a two-row red bar at gateRow_ and the row above, running from start to
    // start+width-1, with double ticks at each end spanning rows r-3..r+2.
    if (gateStart_ < 0) return;
    const int s = gateStart_;
    const int e = gateStart_ + gateWidth_ - 1;
    const int r = gateRow_;
    display_.DrawLine(s, r, e, r, kRed);
    display_.DrawLine(s, r - 1, e, r - 1, kRed);
    for (const int x : {s, s + 1, e, e - 1}) display_.DrawLine(x, r - 3, x, r + 2, kRed);
}

void AScanPlot::SetMarkers(int a, int b) {
    if (!IsCreated()) return;
    CopyWhole(trace_, display_);
    // Copying the trace first removes the gate and old markers. Marker positions 0..398 scale to
    // columns 0..199, and others are skipped.
    if (!style_.bandAndMarkers) return;
    for (const int p : {a, b}) {
        if (p < 0 || p > 398) continue;
        const int x = RoundHalfAway(p * 199.0 / 399.0);
        display_.DrawLine(x, 0, x, kBottomRow, kRaised);
    }
}

void AScanPlot::SetImageColumn(std::span<const std::uint8_t> column) {
    if (!IsCreated()) return;
    CopyWhole(background_, trace_);
    // Reads kCurvePoints values spaced 400 apart. A first value of 255 means no data, so only the
    // background shows; value 254 maps to row 149 and 0 to row 0.
    constexpr std::size_t kNeeded = (kCurvePoints - 1) * kImageColumnStride + 1;
    if (column.size() >= kNeeded && column[0] != 255) {
        Point previous{};
        for (int i = 0; i < kCurvePoints; ++i) {
            const Point p{RoundHalfAway(i * 0.5),
                          RoundHalfAway(column[static_cast<std::size_t>(i) * kImageColumnStride] * 149.0 / 254.0)};
            if (i > 0) trace_.DrawLine(previous.x, previous.y, p.x, p.y, kGreen);
            previous = p;
        }
    }
    CopyWhole(trace_, display_);
}

IndexedImage AScanPlot::Presented(int bandStart, int bandWidth) const {
    IndexedImage image = display_.ToImage();
    // Builds tinted copies of palette entries 0..kBandShift-1 at +kBandShift with green ORed with
    // 64. Plot pixels in the band's columns, clamped to 0..kWidth, are moved to those copies.
    if (!style_.bandAndMarkers || bandWidth <= 0 || image.bits.empty()) return image;
    for (int i = 0; i < kBandShift; ++i) {
        const auto& e = image.palette[i];
        image.palette[i + kBandShift] = RgbEntry(e.red, e.green | 64, e.blue);
    }
    const int from = std::max(bandStart, 0);
    const int to = std::min(bandStart + bandWidth, kWidth);
    for (int y = 0; y < kPlotHeight; ++y) {
        for (int x = from; x < to; ++x) {
            std::uint8_t& px = image.bits[static_cast<std::size_t>(y) * image.stride + x];
            if (px < kBandShift) px = static_cast<std::uint8_t>(px + kBandShift);
        }
    }
    return image;
}

IndexedImage AScanPlot::Monochrome(int bandStart, int bandWidth) const {
    IndexedImage image = display_.ToImage();
    // The palette is reset; nonzero pixels become index 1, empty band pixels index 2 (grey), and
    // the rest index 0 (white).
    image.palette = {};
    image.palette[0] = RgbEntry(255, 255, 255);
    image.palette[2] = RgbEntry(192, 192, 192);
    const bool band = style_.bandAndMarkers && bandWidth > 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t& px = image.bits[static_cast<std::size_t>(y) * image.stride + x];
            const bool inBand = band && y < kPlotHeight && x >= bandStart && x < bandStart + bandWidth;
            px = px != 0 ? 1 : (inBand ? 2 : 0);
        }
    }
    return image;
}

}  // namespace controls::scanimage::kit
