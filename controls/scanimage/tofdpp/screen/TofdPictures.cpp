/*
 * Draws the TOFD view: the framed 400 × 400 area at (15, 21), measurement marks with numbered
 * labels, the whole-scan picture and the current picture; it also formats a measurement's readout.
 * Render does the core work. It fills state_ from a snapshot or from the engine, rebuilds the
 * engine's third column set from untouched data with gain, straightening and lateral subtraction,
 * renders image_ as a time or depth image, and then draws the full or current picture.
 * DrawFullPic, DrawCurrentPic, PictureRow, IsMeasVisible and Measurement all read state_, so their
 * results follow the last Render.
 */
#include "controls/scanimage/tofdpp/screen/TofdPictures.h"

#include <algorithm>
#include <cmath>

#include "controls/scanimage/kit/engine/NumberFormat.h"
#include "controls/scanimage/kit/engine/RowTables.h"
#include "controls/scanimage/kit/screen/PostFrames.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

using platform::RoundHalfAway;
using platform::gfx::Canvas;
using platform::gfx::Color;
using platform::gfx::Rect;

const Color kBlue = platform::gfx::Rgb(0, 0, 255);
const Color kBlack = platform::gfx::Rgb(0, 0, 0);
const Color kWhite = platform::gfx::Rgb(255, 255, 255);
const Color kLabelYellow = platform::gfx::Rgb(255, 255, 192);
const platform::gfx::FontDesc kArial8{"Arial", 8, false};

}  // namespace

// Bresenham's line from (x0, y0) to (x1, y1), both ends included and in any direction. err tracks
// the combined dx and −dy error, and each step moves x, y or both. Every point is visited, but
// only points inside clip are plotted.
void DrawClippedLine(Canvas& c, int x0, int y0, int x1, int y1, const Rect& clip) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (clip.Contains(x0, y0)) c.FillBox(x0, y0, x0, y0, kBlue);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

namespace {

// The label size for a measurement number is the text's extent plus 4 in each direction.
// DrawFullPic and DrawCurrentPic lay out labels with it, and DrawMeasurementMarks centres the text
// in the resulting rect.
LabelSize NumberSize(int number) {
    const std::string text = std::to_string(number);
    return {Canvas::TextWidth(text, kArial8) + 4, Canvas::TextHeight(kArial8) + 4};
}

}  // namespace

void DrawMeasurementMarks(Canvas& c, const TofdMeasRecord& m, SegmentPoint p1, SegmentPoint p2, int number, const Rect& area) {
    // A negative column marks a two-point measurement: a 9-pixel vertical tick at each end inside
    // area, then the segment clipped to area. Otherwise the marks are a vertical line at p1.x from
    // p1.y down to p2.y with 9-pixel horizontal ticks, drawn only when that span overlaps the
    // area's rows. An end outside the area moves to the area's edge without a tick. area's right
    // and bottom edges are exclusive.
    if (m.column < 0) {
        for (const SegmentPoint& p : {p1, p2})
            if (area.Contains(p.x, p.y)) c.FillBox(p.x, std::max(area.top, p.y - 4), p.x, std::min(area.bottom - 1, p.y + 4), kBlue);
        if (ClipSegmentToRect(p1, p2, area)) DrawClippedLine(c, p1.x, p1.y, p2.x, p2.y, area);
    } else if (p1.y <= area.bottom - 1 && p2.y >= area.top) {
        if (p1.y >= area.top) c.FillBox(p1.x - 4, p1.y, p1.x + 4, p1.y, kBlue);
        else p1.y = area.top;
        if (p2.y <= area.bottom - 1) c.FillBox(p1.x - 4, p2.y, p1.x + 4, p2.y, kBlue);
        else p2.y = area.bottom - 1;
        c.FillBox(p1.x, p1.y, p1.x, p2.y, kBlue);
    }
    const Rect& r = m.labelRect;
    // With no label rect there is no label. Otherwise the label is a black rectangle whose 1-pixel
    // edge stays black around a light-yellow fill, with the number centred in it.
    if (r.IsEmpty()) return;
    c.FillBox(r.left, r.top, r.right - 1, r.bottom - 1, kBlack);
    c.FillBox(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, kLabelYellow);
    const std::string text = std::to_string(number);
    const int w = Canvas::TextWidth(text, kArial8), h = Canvas::TextHeight(kArial8);
    c.DrawText((r.left + r.right - w) / 2, (r.top + r.bottom - h) / 2, text, kArial8, kBlack);
}

void DrawTofdView(Canvas& c, const TofdPPEngine& engine) {
    // The blue frame is 402 × 402, with the 400 × 400 white image area inside at (15, 21); without
    // a file, only the frame is drawn.
    c.Fill(kWhite);
    c.FillBox(14, 20, 415, 421, kBlue);
    c.FillBox(15, 21, 414, 420, kWhite);
    if (!engine.IsLoaded()) return;
    const bool inches = UnitOf(engine.Header().common.measUnit) == MeasUnit::Inches;
    PostFrames::TofdPositionScale(c, engine.ViewStartUnits(), engine.Layout().tickStep, engine.Layout().viewLength);
    // The left scale shows times from the view's top time or, once the view is linearised, the
    // depth range.
    LeftLabels labels{false, engine.ViewTopTime(), engine.ViewTopTime() + engine.ViewTimeSpan()};
    if (engine.Linearized()) labels = {true, engine.DepthTop(), engine.DepthBottom()};
    PostFrames::TofdLeftLabels(c, labels, inches);
    c.DrawImage(15, 21, engine.ViewImage());
}

// Draws the view with only measurement index's marks, or with no marks when the index is past the
// list or the measurement's label rect is empty.
void TofdPictures::RenderPoint(const TofdPPEngine& engine, std::size_t index) {
    DrawTofdView(*current_, engine);
    if (index >= engine.Measurements().size()) return;
    const TofdMeasRecord& m = engine.Measurements()[index];
    if (m.labelRect.IsEmpty()) return;
    const SegmentPoint v1 = engine.ViewPoint(m.col1, m.sample1), v2 = engine.ViewPoint(m.col2, m.sample2);
    DrawMeasurementMarks(*current_, m, {v1.x + 15, v1.y + 21}, {v2.x + 15, v2.y + 21}, static_cast<int>(index) + 1, kImageArea);
}

void TofdPictures::ResetFullPic(const TofdPPEngine& engine) {
    const std::int32_t n = engine.Columns();
    // The whole-scan canvas is the column count plus 60 wide and 445 high, with time labels on its
    // axes.
    full_->Reset(n + 60, 445, kWhite);
    const bool inches = UnitOf(engine.Header().common.measUnit) == MeasUnit::Inches;
    PostFrames::TofdFullPicAxes(*full_, {n, engine.Header().scanDistance, engine.Layout().tickStep, inches},
                                {false, engine.StartTime(), engine.EndTime()});
}

void TofdPictures::Reset() {
    // Everything derived from the last Render is dropped, and the current-picture canvas returns
    // to 430 × 455.
    state_ = {};
    image_.Destroy();
    ReleaseFullPic();
    current_->Reset(430, 455);
}

std::int32_t TofdPictures::PictureRow(const TofdPPEngine& engine, std::int32_t sample) const {
    // When linearised, a measurement's sample is already a depth row. Otherwise it is scaled to
    // the picture's rows: 800 rows over 1000 samples put sample 500 at round(799 × 500/999) =
    // round(399.9) = 400.
    if (state_.linearized) return sample;
    const std::int32_t rp = engine.RangePoints();
    return rp > 1 ? RoundHalfAway(static_cast<double>(state_.rows - 1) * sample / (rp - 1)) : 0;
}

void TofdPictures::Render(TofdPPEngine& engine, std::int32_t index, std::int32_t ascanColumn) {
    if (!engine.IsLoaded()) return;
    PictureState s;
    const std::int32_t rp = engine.RangePoints();
    const double t = engine.TimeSpan(), t0 = engine.StartTime(), dd = engine.Header().displayDelay;
    // Index 1..SnapCount selects a snapshot (1-based). Any other index renders the engine's
    // current state, with the zoom, detail mode and first column left at PictureState's defaults,
    // and with viewTopTime = t0 so topRow comes out 0.
    if (index >= 1 && index <= engine.SnapCount()) {
        const SnapshotRecord& r = engine.Snapshots()[static_cast<std::size_t>(index - 1)];
        s.snapshot = true;
        s.gain = r.gain;
        s.linearized = r.linearized;
        s.straightened = r.straightened;
        s.lateral = r.latRemoved;
        s.measurements = r.measurements;
        s.ascanColumn = r.ascanColumn;
        s.base = r.base;
        s.velocity = r.velocity;
        s.zeroSample = r.zeroSample;
        s.detailMode = r.detailMode;
        s.viewTopTime = r.viewTopTime;
        s.zoom = static_cast<std::int16_t>(r.zoom);
        s.picked = r.picked;
        s.lateralWindow = r.lateral;
        s.firstColumn = r.firstColumn;
    } else {
        s.gain = engine.GainChange();
        s.linearized = engine.Linearized();
        s.straightened = engine.Straightened();
        s.lateral = engine.LatRemoved();
        s.measurements = engine.Measurements();
        s.ascanColumn = ascanColumn;
        s.base = engine.Base();
        s.velocity = engine.USVelocity();
        s.zeroSample = engine.LateralSample();
        s.viewTopTime = t0;
        s.picked = engine.Picked();
        s.lateralWindow = engine.Lateral();
        // Only a snapshot's picture counts its visible measurements.
        s.visibleMeasures = state_.visibleMeasures;
    }
    // There are 400 rows at zoom 0; otherwise the row count is the sample count held within
    // 400..800 at zoom 1 and 400..1600 above that, so 1000 samples give 800 and 1000 rows. topRow
    // places the view's top time among the rows and keeps a full 400-row view inside the image.
    s.rows = s.zoom == 0 ? 400 : std::max(400, std::min(rp, s.zoom == 1 ? 800 : 1600));
    s.viewTimeSpan = t * 400 / s.rows;
    s.topRow = s.linearized || !(t > 0) ? 0 : std::clamp(RoundHalfAway((s.viewTopTime - t0) * (s.rows - 1) / t), 0, s.rows - 400);
    // A row table is built when there are at least as many rows as samples, and group sizes
    // otherwise; WindowSamples makes the same choice between table and linear mapping.
    if (s.rows >= rp) s.rowTable = SampleRowTable(rp, s.rows);
    else s.groups = TofdPPGroupSizes(rp, s.rows);
    s.ascanPosition = engine.PositionOf(s.ascanColumn);
    const double perSample = rp > 1 ? t / (rp - 1) : 0.0;
    // probeDelay is set so that the zero sample's time after it equals base × 1000/velocity. Its
    // half path, that time × velocity × 0.0005, is then base/2, so depthTop comes out 0 up to
    // rounding. depthBottom is the depth of the last sample, at t + dd. Without a velocity, or
    // with the zero sample past the range, the previous depths are kept.
    s.probeDelay = static_cast<float>(s.zeroSample * perSample + dd - (s.velocity > 0 ? s.base * 1000.0 / s.velocity : 0.0));
    const double f = s.zeroSample * perSample + dd - s.probeDelay;
    if (s.velocity > 0 && f <= t + dd) {
        const double half = s.velocity * 0.0005, b2 = static_cast<double>(s.base) * s.base * 0.25;
        s.depthValid = true;
        s.depthTop = std::sqrt(std::max(0.0, f * half * f * half - b2));
        const double e = (t + dd - s.probeDelay) * half;
        s.depthBottom = std::sqrt(std::max(0.0, e * e - b2));
    } else {
        s.depthTop = state_.depthTop;
        s.depthBottom = state_.depthBottom;
    }
    // state_ is replaced as a whole here, and the calls below read it.
    state_ = std::move(s);

    std::vector<AScanSlot>& third = engine.Third();
    // Third is rebuilt from the untouched columns on every render, so gain, shifts and subtraction
    // never pile up across renders. No shifts are passed here, because AlignColumns works them out
    // again.
    RebuildColumns(engine.Untouched(), third, state_.gain, {});
    auto samplesOf = [&](const TofdWindow& w) { return WindowSamples(w.top, w.bottom, state_.rows, rp, state_.rowTable); };
    if (state_.straightened) {
        // AlignColumns narrows this copy, so the stored picked window keeps its extent.
        TofdWindow w = state_.picked.window;
        std::vector<std::int16_t> shifts;
        (void)AlignColumns(third, w, state_.picked.reference, samplesOf(state_.picked.window), shifts);
        // Lateral subtraction runs only on straightened columns.
        if (state_.lateral) {
            const PickedWindow& l = state_.lateralWindow;
            LateralSubtract(third, l.window.left, l.window.right, l.reference, samplesOf(l.window));
        }
    }
    const std::int32_t n = engine.Columns();
    const std::int32_t height = state_.linearized ? 400 : state_.rows;
    image_.Destroy();
    // image_ is at least one column wide, 400 rows high when linearised and state_.rows high
    // otherwise, and it starts filled with 255. If Create fails, no picture is drawn.
    if (!image_.Create(std::max(n, 1), height, &engine.Palette())) return;
    image_.FillRect({0, 0, n, height}, 255);
    if (state_.linearized) {
        // A depth image needs a non-empty depth range; without one the image stays at 255.
        if (state_.depthBottom > state_.depthTop)
            RenderDepthImage(third, image_,
                             {rp, state_.zeroSample, t, dd, state_.probeDelay, state_.velocity, state_.base, state_.depthTop,
                              state_.depthBottom},
                             engine.Thresholds());
    } else {
        RenderTimeImage(third, image_, state_.rowTable, state_.groups, engine.Thresholds());
    }
    // A snapshot redraws the current picture and writes the label rects laid out there back into
    // the stored record. A live render draws the whole-scan picture instead.
    if (state_.snapshot) {
        DrawCurrentPic(engine);
        auto& record = engine.Snapshots()[static_cast<std::size_t>(index - 1)];
        for (std::size_t k = 0; k < record.measurements.size() && k < state_.measurements.size(); ++k)
            record.measurements[k].labelRect = state_.measurements[k].labelRect;
    } else {
        DrawFullPic(engine);
    }
}

void TofdPictures::DrawFullPic(const TofdPPEngine& engine) {
    const std::int32_t n = engine.Columns();
    full_->Reset(n + 60, 445, kWhite);
    const bool inches = UnitOf(engine.Header().common.measUnit) == MeasUnit::Inches;
    LeftLabels labels{state_.linearized, engine.StartTime(), engine.EndTime()};
    if (state_.linearized) labels = {true, state_.depthTop, state_.depthBottom};
    PostFrames::TofdFullPicAxes(*full_, {n, engine.Header().scanDistance, engine.Layout().tickStep, inches}, labels);
    full_->DrawImage(25, 15, image_.ToImage());
    // The A-scan column is drawn as a blue line over the 400 image rows.
    if (state_.ascanColumn >= 0) full_->FillBox(state_.ascanColumn + 25, 15, state_.ascanColumn + 25, 414, kBlue);
    // Labels of the whole scan: beside an end, first free candidate, else the first one.
    // The state keeps the view's labels: they tell which measurements the view shows.
    std::vector<Rect> placed;
    for (std::size_t k = 0; k < state_.measurements.size(); ++k) {
        TofdMeasRecord m = state_.measurements[k];
        const LabelSize size = NumberSize(static_cast<int>(k) + 1);
        const int w = size.width, h = size.height;
        const int x1 = m.col1, y1 = PictureRow(engine, m.sample1), x2 = m.col2, y2 = PictureRow(engine, m.sample2);
        std::vector<Rect> candidates;
        // besides offers a rect that ends at the column (left side) or starts one pixel right of
        // it. The rect goes above the point when the label's height fits above row 0, and below it
        // when it fits above row 400. Picture coordinates add 25 to x and 15 to y.
        auto besides = [&](int x, int y, bool leftSide) {
            const int left = leftSide ? x - w + 25 : x + 26;
            if (y >= h) candidates.push_back({left, y - h + 15, left + w, y + 15});
            if (y + h + 1 <= 400) candidates.push_back({left, y + 16, left + w, y + 16 + h});
        };
        if (m.column < 0) {
            // A two-point measurement offers rects beside its first end, on the left when w
            // columns fit there and on the right otherwise. Beside the second end they go on the
            // right unless fewer than w columns remain.
            besides(x1, y1, x1 >= w);
            besides(x2, y2, n - x2 < w);
        } else {
            // A height measurement offers rects left of its column when w columns fit, then right
            // of it. The upper pick prefers just below the top end when the label fits above the
            // bottom end, else above the top end. The lower pick prefers just above the bottom
            // end, else below it.
            auto near = [&](int left, bool upper) {
                if (upper) {
                    if (y1 + h + 1 <= 400 && y1 + h + 1 <= y2) candidates.push_back({left, y1 + 16, left + w, y1 + 16 + h});
                    else if (y1 >= h + 1) candidates.push_back({left, y1 - h + 15, left + w, y1 + 15});
                } else {
                    if (y1 + h + 1 <= y2) candidates.push_back({left, y2 - h + 15, left + w, y2 + 15});
                    else if (y2 + h + 1 <= 400) candidates.push_back({left, y2 + 16, left + w, y2 + 16 + h});
                }
            };
            if (x1 >= w) near(x1 - w + 25, true), near(x1 - w + 25, false);
            if (n - x1 - 1 >= w) near(x1 + 26, true), near(x1 + 26, false);
        }
        Rect label{};
        for (const Rect& r : candidates) {
            const bool free = std::none_of(placed.begin(), placed.end(), [&](const Rect& p) { return !p.Intersect(r).IsEmpty(); });
            if (free) {
                label = r;
                break;
            }
        }
        // The first rect that meets no placed label wins, else the first candidate. With no
        // candidates the label is empty.
        if (label.IsEmpty() && !candidates.empty()) label = candidates.front();
        placed.push_back(label);
        m.labelRect = label;
        // Marks are clipped to the image area at (25, 15), n columns by 400 rows.
        DrawMeasurementMarks(*full_, m, {x1 + 25, y1 + 15}, {x2 + 25, y2 + 15}, static_cast<int>(k) + 1, {25, 15, n + 25, 415});
    }
}

void TofdPictures::DrawCurrentPic(const TofdPPEngine& engine) {
    // View coordinates are relative to the first column and the top row. LayoutLabels places
    // labels in the 400 × 400 view, and each one is moved by (15, 21) onto the canvas. An empty
    // label marks a measurement out of view, and visibleMeasures counts the rest.
    const std::int32_t f = state_.firstColumn, top = state_.topRow;
    std::vector<LabelPoint> points;
    std::vector<LabelSize> sizes;
    for (std::size_t k = 0; k < state_.measurements.size(); ++k) {
        const TofdMeasRecord& m = state_.measurements[k];
        points.push_back({{m.col1 - f, PictureRow(engine, m.sample1) - top}, {m.col2 - f, PictureRow(engine, m.sample2) - top},
                          m.column >= 0});
        sizes.push_back(NumberSize(static_cast<int>(k) + 1));
    }
    const std::vector<Rect> labels = LayoutLabels(points, sizes);
    state_.visibleMeasures = 0;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const Rect& r = labels[k];
        state_.measurements[k].labelRect = r.IsEmpty() ? Rect{} : Rect{r.left + 15, r.top + 21, r.right + 15, r.bottom + 21};
        if (!r.IsEmpty()) ++state_.visibleMeasures;
    }
    current_->Fill(kWhite);
    current_->FillBox(14, 20, 415, 421, kBlue);
    current_->FillBox(15, 21, 414, 420, kWhite);
    const bool inches = UnitOf(engine.Header().common.measUnit) == MeasUnit::Inches;
    LeftLabels left{false, state_.viewTopTime, state_.viewTopTime + state_.viewTimeSpan};
    if (state_.linearized) left = {true, state_.depthTop, state_.depthBottom};
    PostFrames::TofdLeftLabels(*current_, left, inches);
    PostFrames::TofdPositionScale(*current_, engine.PositionOf(f), engine.Layout().tickStep, engine.Layout().viewLength);
    platform::gfx::IndexedImage view;
    view.width = view.height = 400;
    view.stride = 400;
    view.palette = engine.Palette();
    view.bits.assign(400 * 400, 255);
    // The 400 × 400 window is copied from image_ starting at (f, top), and a negative PixelAt
    // result is drawn as 255.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const int v = image_.PixelAt(f + x, top + y);
            view.bits[static_cast<std::size_t>(y) * 400 + x] = static_cast<std::uint8_t>(v < 0 ? 255 : v);
        }
    current_->DrawImage(15, 21, view);
    const std::int32_t c = state_.ascanColumn;
    if (c >= f && c < f + 400) current_->FillBox(c - f + 15, 21, c - f + 15, 420, kBlue);
    for (std::size_t k = 0; k < state_.measurements.size(); ++k) {
        const TofdMeasRecord& m = state_.measurements[k];
        if (m.labelRect.IsEmpty()) continue;
        // Marks use the view points computed above, so they line up with the labels just laid out.
        DrawMeasurementMarks(*current_, m, {points[k].first.x + 15, points[k].first.y + 21},
                             {points[k].second.x + 15, points[k].second.y + 21}, static_cast<int>(k) + 1, kImageArea);
    }
}

bool TofdPictures::IsMeasVisible(std::int32_t index) const {
    // A measurement counts as visible when its stored label rect is non-empty; indexes outside the
    // list never do.
    if (index < 0 || index >= static_cast<std::int32_t>(state_.measurements.size())) return false;
    return !state_.measurements[static_cast<std::size_t>(index)].labelRect.IsEmpty();
}

std::string TofdPictures::Measurement(const TofdPPEngine& engine, std::int32_t index) const {
    if (index < 0 || index >= static_cast<std::int32_t>(state_.measurements.size())) return {};
    const TofdMeasRecord& m = state_.measurements[static_cast<std::size_t>(index)];
    const bool inches = UnitOf(engine.Header().common.measUnit) == MeasUnit::Inches;
    // Parts are joined with '|'. A two-point measurement gives L and dL, plus H when linearised. A
    // linearised height gives L, H and dH. Otherwise the parts are L, t with dt, and H with dH.
    const double l1 = engine.PositionOf(m.col1), l2 = engine.PositionOf(m.col2);
    const double span = state_.depthBottom - state_.depthTop;
    // A depth row maps linearly onto depthTop..depthBottom: over depths 0..50, row 200 is 50 ×
    // 200/399 ≈ 25.06.
    auto depthOfRow = [&](std::int32_t r) { return state_.depthTop + span * r / 399; };
    std::vector<std::string> parts{FormatNumber(inches ? "L = %4.2f in" : "L = %3.1f mm", l1)};
    if (m.column < 0) {
        parts.push_back(FormatNumber(inches ? "dL = %4.2f in" : "dL = %3.1f mm", l2 - l1));
        if (state_.linearized) parts.push_back(FormatNumber(inches ? "H = %4.2f in" : "H = %3.1f mm", depthOfRow(m.sample1)));
    } else if (state_.linearized) {
        parts.push_back(FormatNumber(inches ? "H=%4.2f in" : "H=%3.1f mm", depthOfRow(m.sample1)));
        parts.push_back(FormatNumber(inches ? "dH=%4.2f in" : "dH=%3.1f mm", depthOfRow(m.sample2) - depthOfRow(m.sample1)));
    } else {
        // rp is at least 2, so dividing by rp − 1 never divides by zero.
        const std::int32_t rp = std::max(2, engine.RangePoints());
        const double t = engine.TimeSpan(), dd = engine.Header().displayDelay;
        auto time = [&](std::int32_t s) { return s * t / (rp - 1) + engine.StartTime(); };
        // This is the same depth formula as DepthRows, giving −1 when the half path is shorter
        // than base/2.
        auto depth = [&](std::int32_t s) {
            const double h = (s * t / (rp - 1) + dd - state_.probeDelay) * state_.velocity * 0.0005;
            const double v = h * h - static_cast<double>(state_.base) * state_.base * 0.25;
            return v < 0 ? -1.0 : std::sqrt(v);
        };
        const double t1 = time(m.sample1), t2 = time(m.sample2);
        parts.push_back(platform::FormatForUser("t=%4.2f s, dt=%4.2f s", {t1, t2 - t1}));
        const double h1 = depth(m.sample1), h2 = depth(m.sample2);
        std::string h;
        // H needs a depth at the first sample, and dH needs one at both samples. With neither, the
        // part is still appended, as an empty string.
        if (h1 >= 0) {
            h = FormatNumber(inches ? "H=%4.2f in" : "H=%3.1f mm", h1);
            if (h2 >= 0) h += FormatNumber(inches ? ", dH=%4.2f in" : ", dH=%3.1f mm", h2 - h1);
        }
        parts.push_back(h);
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? "|" : "") + parts[i];
    return joined;
}

}  // namespace controls::scanimage
