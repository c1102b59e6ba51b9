#include "controls/weld/QuarnScreen.h"

#include <array>
#include <cmath>
#include <span>

#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "controls/scanimage/kit/AScanPlot.h"
#include "platform/base/Rounding.h"

namespace controls::weld {

namespace {

using platform::RoundHalfAway;
using platform::gfx::Canvas;
using platform::gfx::Color;
using platform::gfx::Rect;
using platform::gfx::Rgb;
using D = controls::scanimage::ScaleDrawing;

constexpr Color kGreen = Rgb(0, 160, 0);
constexpr Color kMagenta = Rgb(255, 0, 255);

// A box with its right and bottom edges excluded, drawn only where it meets `areas`.
void Box(Canvas& c, const Rect& box, std::span<const Rect> areas, Color colour) {
    for (const Rect& area : areas) {
        const Rect r = box.Intersect(area);
        if (!r.IsEmpty()) c.FillBox(r.left, r.top, r.right - 1, r.bottom - 1, colour);
    }
}

// A 5 x 6 mark whose tip points at the image: down from the strip above, right from
// the strip on the left; the tip is 2 pixels from x (down) or y (right).
void DownMark(Canvas& c, int x, int y, std::span<const Rect> areas, Color colour) {
    for (int row = 0; row < 3; ++row) Box(c, {x + row, y + 2 * row, x + 5 - row, y + 2 * row + 2}, areas, colour);
}
void RightMark(Canvas& c, int x, int y, std::span<const Rect> areas, Color colour) {
    for (int col = 0; col < 3; ++col) Box(c, {x + 2 * col, y + col, x + 2 * col + 2, y + 5 - col}, areas, colour);
}

void Background(const QuarnEngine& weld, Canvas& c) {
    const Rect f = weld.Frame();
    c.Fill(controls::scanimage::kLightCyan);
    D::Frame(c, {f.left - 1, f.top - 1, f.right + 1, f.bottom + 1}, controls::scanimage::kBlue,
             controls::scanimage::kWhite);
    D::Tick(c, f.left, f.top - 4, 1, 4, controls::scanimage::kBlue);
    D::Tick(c, f.right - 1, f.top - 4, 1, 4, controls::scanimage::kBlue);
}

void LengthScale(const QuarnEngine& weld, Canvas& c, int viewStart) {
    const Rect f = weld.Frame();
    // The band runs down to the row above the border, over the upper rows of the
    // frame's end ticks.
    c.FillBox(0, f.top - 31, c.Width() - 1, f.top - 2, controls::scanimage::kLightCyan);
    const int textHeight = Canvas::TextHeight(D::LabelFont());
    for (const ScaleTick& t : QuarnScreen::ScaleTicks(weld, viewStart)) {
        D::Tick(c, t.x, f.top - 5, 1, 4, controls::scanimage::kBlue);
        D::TextCentred(c, t.x, f.top - 16 - textHeight, D::Whole(t.value), controls::scanimage::kBlue);
    }
}

// The view of `bits` in `palette` into the frame.
void View(const QuarnEngine& weld, Canvas& c, const std::vector<std::uint8_t>& bits,
          const platform::gfx::Palette& palette, int viewStart) {
    const WeldLayout& l = weld.Layout();
    platform::gfx::IndexedImage view;
    view.width = std::min(kViewWidth, l.width - viewStart);
    view.height = l.height;
    view.stride = view.width;
    view.palette = palette;
    view.bits.resize(static_cast<std::size_t>(view.width) * view.height);
    for (int y = 0; y < l.height; ++y) {
        const auto from = bits.begin() + static_cast<std::ptrdiff_t>(y) * l.stride + viewStart;
        std::copy(from, from + view.width, view.bits.begin() + static_cast<std::ptrdiff_t>(y) * view.width);
    }
    const Rect f = weld.Frame();
    c.DrawImage(f.left, f.top, view);
}

// The marks of markers and the picked column around the frame, drawn where they meet `areas`.
void Icons(const QuarnEngine& weld, Canvas& c, const Overlay& o, int viewStart, bool onlyInView,
           std::span<const Rect> areas) {
    const Rect f = weld.Frame();
    const Color colours[2] = {controls::scanimage::kRed, kGreen};
    for (int i = 0; i < 2; ++i) {
        const int m = o.lengthMarkers[i];
        if (m >= 0 && (!onlyInView || (m >= viewStart && m < viewStart + kViewWidth))) {
            DownMark(c, f.left + m - viewStart - 2, f.top - 6, areas, colours[i]);
        }
        if (o.depthMarkers[i] >= 0) RightMark(c, f.left - 6, f.top + o.depthMarkers[i] - 2, areas, colours[i]);
    }
    if (o.pickedColumn >= 0) {
        DownMark(c, f.left + weld.Layout().beamOffset + o.pickedColumn - viewStart - 2, f.top - 6, areas, kMagenta);
    }
}

// Of the live picture's icons only two strips reach the screen: 6 rows above the frame
// from 3 pixels left of it, and 6 columns left of it from 3 pixels above it.
std::array<Rect, 2> IconStrips(const QuarnEngine& weld) {
    const Rect f = weld.Frame();
    const WeldLayout& l = weld.Layout();
    return {Rect{f.left - 3, f.top - 6, f.left + l.width + 3, f.top},
            Rect{f.left - 6, f.top - 3, f.left, f.top + l.height + 3}};
}

// The probe's marks while scanning, 25 pixels wide with the probe's place in their
// middle column, 13 rows from `top`: over the image a triangle whose tip points down at
// the probe's column, before or beyond it a cross.
void ProbeOverImage(Canvas& c, int left, int top) {
    for (int r = 0; r < 13; ++r) c.FillBox(left + r, top + r, left + 24 - r, top + r, controls::scanimage::kRed);
}
void ProbeOffImage(Canvas& c, int left, int top) {
    for (int r = 0; r < 13; ++r) {
        c.FillBox(left + 6 + r, top + r, left + 6 + r, top + r, controls::scanimage::kRed);
        c.FillBox(left + 18 - r, top + r, left + 18 - r, top + r, controls::scanimage::kRed);
    }
}

// The mark in the 13-row band above the frame's border, its left edge 12 pixels left of
// the probe's place.
void ProbeMark(const QuarnEngine& weld, Canvas& c) {
    const Rect f = weld.Frame();
    const int last = weld.LastColumn();
    const int n = weld.Layout().columns;
    const int top = f.top - 14;
    const bool over = last >= 0 && last < n;
    const int x = over       ? f.left + weld.Layout().beamOffset + last - weld.ViewStart()
                  : last < 0 ? f.left + weld.Layout().beamOffset - weld.ViewStart() - 1
                             : f.right;
    if (x <= 0) return;
    if (over) {
        ProbeOverImage(c, x - 12, top);
    } else {
        ProbeOffImage(c, x - 12, top);
    }
}

}  // namespace

std::vector<ScaleTick> QuarnScreen::ScaleTicks(const QuarnEngine& weld, int viewStart) {
    std::vector<ScaleTick> ticks;
    const WeldLayout& l = weld.Layout();
    const double sw = weld.ScanWidth();
    const double sl = weld.Geometry().scanLength;
    const int t = l.scaleStep;
    if (t <= 0 || l.width < 2) return ticks;
    const int left = weld.Frame().left;
    const auto x = [&](double p) { return RoundHalfAway((sw - sl - p) * (l.width - 1) / sw) + left - viewStart; };
    const auto value = [&](double px) { return sw - sw * px / (l.width - 1) - sl; };
    const int lo = RoundHalfAway(value(viewStart));
    const int hi = RoundHalfAway(value(viewStart + kViewWidth - 1));
    const int c = l.beamOffset - viewStart;
    const auto add = [&](int p) { ticks.push_back({x(p), p}); };
    if (c < 0) {
        for (int p = static_cast<int>(std::floor(static_cast<double>(lo) / t)) * t; p >= hi; p -= t) add(p);
    } else if (c < kViewWidth) {
        ticks.push_back({left + c, 0});
        for (int p = -t; p >= hi; p -= t) add(p);
        for (int p = t; p <= lo; p += t) add(p);
    } else {
        for (int p = static_cast<int>(std::ceil(static_cast<double>(hi) / t)) * t; p <= lo; p += t) add(p);
    }
    return ticks;
}

void QuarnScreen::Compose(const QuarnEngine& weld, Canvas& c) {
    if (!weld.Initialized() || !weld.Image().Built()) {
        c.Fill(controls::scanimage::kWhite);
        return;
    }
    Background(weld, c);
    LengthScale(weld, c, weld.ViewStart());
    View(weld, c, weld.Image().Bits(), weld.ShownPalette(), weld.ViewStart());
    if (weld.Scanning()) {
        if (weld.ProbeMarked()) ProbeMark(weld, c);
    } else if (weld.WorkingMode() == Work::PostProcessing) {
        Icons(weld, c, weld.ImageMarkers(), weld.ViewStart(), false, IconStrips(weld));
    }
}

void QuarnScreen::ComposeSnapshot(const QuarnEngine& weld, const RenderedSnapshot& shot, Canvas& c) {
    Background(weld, c);
    LengthScale(weld, c, shot.viewStart);
    const Rect whole{0, 0, c.Width(), c.Height()};
    Icons(weld, c, shot.overlay, shot.viewStart, true, std::span(&whole, 1));
    View(weld, c, weld.Image().SnapshotBits(), shot.palette, shot.viewStart);
}

void QuarnScreen::ComposeSnapshotAScan(const QuarnEngine& weld, const RenderedSnapshot& shot, Canvas& c) {
    using controls::scanimage::kit::AScanPlot;
    using controls::scanimage::kit::AScanWndStyle;
    if (shot.overlay.pickedColumn < 0) return;
    AScanPlot plot(AScanWndStyle::Weld());
    if (!plot.Create()) return;
    const bool rf = weld.RFMode();
    plot.SetRF(rf);
    plot.SetROIGate(shot.gate.start, shot.gate.width, static_cast<std::int16_t>(shot.gate.threshold), rf);
    if (weld.HasDac()) plot.DrawCurve(true, weld.CurveMode(), weld.CurvePoints());
    plot.DrawAScan(shot.samples ? DrawnSamples(*shot.samples, weld.Image().Kind()) : std::vector<std::uint16_t>());
    c.DrawImage(0, 0, plot.Presented(0, 0));

    // The read-out below: "t", "a", "H" and the deviation from the curve.
    c.FillBox(0, 160, kAScanPictureWidth, kAScanPictureHeight, controls::scanimage::kWhite);
    const platform::gfx::FontDesc bold{"Arial", 10, true};
    const platform::gfx::FontDesc symbol{"Symbol", 10, true};
    const int rowText = (40 - Canvas::TextHeight(bold)) / 2;
    const auto cell = [&](int x, int y, std::string_view letter, const std::string& text) {
        const int w = c.DrawText(x + 5, y + rowText, letter, bold, controls::scanimage::kBlack);
        c.DrawText(x + 5 + w, y + rowText, text, bold, controls::scanimage::kBlack);
    };
    const auto deviation = [&](int x, int y) {
        int at = x + 5;
        at += c.DrawText(at, y + rowText, "D", symbol, controls::scanimage::kBlack);
        at += c.DrawText(at, y + rowText, "VC", bold, controls::scanimage::kBlack);
        c.DrawText(at, y + rowText, shot.readout.text[3], bold, controls::scanimage::kBlack);
    };
    const auto& t = shot.readout.text;
    if (weld.Geometry().probeAngle != 0) {
        cell(0, 160, "t", t[0]);
        cell(100, 160, "a", t[1]);
        cell(0, 200, "H", t[2]);
        if (weld.HasDac()) deviation(80, 200);
    } else {
        cell(0, 160, "t", t[0]);
        cell(100, 160, "H", t[2]);
        if (weld.HasDac()) deviation(0, 200);
    }
}

}  // namespace controls::weld
