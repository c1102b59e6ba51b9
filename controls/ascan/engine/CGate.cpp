/*
 * Holds one gate's settings in millimetres, microseconds and percent, and caches its bar in plot
 * pixels. Each setter that changes a value reruns UpdateGeometry, which turns the settings into
 * columns, a row and a sample level, and emits Changed only when the bar moved. HitTest, TrackDrag
 * and EndDrag read the cached pixels and leave the gate as it is, so an EndDrag result takes
 * effect only once it is passed to SetGate. While updates are suspended, setters only store their
 * values.
 */
#include "controls/ascan/engine/CGate.h"

#include <algorithm>

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {

CGate::CGate() {
    // The first run always stores: start from values no real geometry takes.
    startColumn_ = endColumn_ = barRow_ = -32768;
    UpdateGeometry();
}

float CGate::PathSpeed() const {
    // Gives millimetres per microsecond from metres per second; pulse-echo halves it for the round
    // trip, so 3255 m/s gives 1.6275.
    return velocity_ * (transmission_ == Transmission::Through ? 0.001f : 0.0005f);
}

void CGate::SetVelocity(float mps) {
    if (mps == velocity_) return;
    velocity_ = mps;
    UpdateGeometry();
}
void CGate::SetRange(float mm) {
    if (mm == range_) return;
    range_ = mm;
    UpdateGeometry();
}
void CGate::SetDisplayDelay(float us) {
    if (us == displayDelay_) return;
    displayDelay_ = us;
    UpdateGeometry();
}
void CGate::SetProbeDelay(float us) {
    if (us == probeDelay_) return;
    probeDelay_ = us;
    UpdateGeometry();
}
void CGate::SetStart(float mm) {
    if (mm == start_) return;
    start_ = mm;
    UpdateGeometry();
}
void CGate::SetWidth(float mm) {
    if (mm == width_) return;
    width_ = mm;
    UpdateGeometry();
}
void CGate::SetThreshold(std::int16_t percent) {
    if (percent == threshold_) return;
    threshold_ = percent;
    UpdateGeometry();
}
void CGate::SetRFMode(ThresholdScale scale) {
    if (scale == scale_) return;
    scale_ = scale;
    UpdateGeometry();
}
void CGate::SetTTMode(Transmission transmission) {
    if (transmission == transmission_) return;
    transmission_ = transmission;
    UpdateGeometry();
}
// There is no equality check here, so this always recomputes, though Changed still fires only if
// the bar moved.
void CGate::SetGate(float start, float width, std::int16_t threshold) {
    start_ = start;
    width_ = width;
    threshold_ = threshold;
    UpdateGeometry();
}

void CGate::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Visibility alone doesn't move the bar, so this emits directly without recomputing.
    Changed.Emit();
}

void CGate::EnableUpdate(GateUpdates updates) {
    updates_ = updates == GateUpdates::Resume;
    if (updates_) UpdateGeometry();
}

void CGate::UpdateGeometry() {
    if (!updates_) return;
    const float c = PathSpeed();
    // This is the gate start in mm from the screen's left edge: the start is turned into time,
    // shifted by the delays, then turned back to mm. The default 30 mm with no delays stays 30.
    const float b = (start_ / c + probeDelay_ - displayDelay_) * c;
    // The range spans columns 0..399, so the default 30 mm of 100 gives round(119.7) = 120, and 70
    // mm gives 279.
    const auto x0 = static_cast<std::int16_t>(RoundHalfAway(b * 399.0f / range_));
    const auto x1 = static_cast<std::int16_t>(RoundHalfAway((b + width_) * 399.0f / range_));
    std::int16_t y;
    if (scale_ == ThresholdScale::RF) {
        // RF puts 0% on row 99 at level 511, with ±100% on rows 0 and 199. For example, -30% gives
        // row 199 - round(69.65) = 129 and level round(434.2) = 434.
        y = static_cast<std::int16_t>(199 - RoundHalfAway((threshold_ + 100) * 199 * 0.005));
        level_ = RoundHalfAway(threshold_ * 2.56 + 511);
    } else {
        // Rectified maps 0..100% to rows 199..0 and to levels 0..511; the default 30% gives row
        // 139 and level 153.
        y = static_cast<std::int16_t>(199 - RoundHalfAway(threshold_ * 1.99));
        level_ = RoundHalfAway(threshold_ * 5.11);
    }
    if (x0 == startColumn_ && x1 == endColumn_ && y == barRow_) return;
    startColumn_ = x0;
    endColumn_ = x1;
    barRow_ = y;
    barZone_ = {x0 + 2, y - 2, x1 - 1, y + 3};
    startZone_ = {x0 - 4, y - 2, x0 + 2, y + 3};
    endZone_ = {x1 - 1, y - 2, x1 + 5, y + 3};
    Changed.Emit();
}

GateZone CGate::HitTest(int x, int y) const {
    if (!visible_) return GateZone::None;
    if (barZone_.Contains(x, y)) return GateZone::Bar;
    if (startZone_.Contains(x, y)) return GateZone::StartEnd;
    if (endZone_.Contains(x, y)) return GateZone::EndEnd;
    return GateZone::None;
}

std::optional<DragGeometry> CGate::TrackDrag(int dx, int dy, GateZone zone) const {
    switch (zone) {
    case GateZone::Bar: {
        int y = barRow_ + dy;
        if (scale_ == ThresholdScale::RF) {
            // Keep the bar off the zero line (rows 95..103) and inside the plot.
            y = std::clamp(y, 5, 194);
            // A larger row is lower on the screen, so rows 95..99 snap up to 94 and rows 100..103
            // snap down to 104.
            if (y >= 95 && y <= 99) y = 94;
            if (y >= 100 && y <= 103) y = 104;
        } else {
            y = std::clamp(y, 10, 190);
        }
        return DragGeometry{startColumn_ + dx, endColumn_ + dx, y};
    }
    case GateZone::StartEnd: {
        const int a = startColumn_ + dx;
        // Dragging the start past the end swaps the ends, so startColumn stays the smaller one.
        if (a > endColumn_) return DragGeometry{endColumn_, a, barRow_};
        return DragGeometry{a, endColumn_, barRow_};
    }
    case GateZone::EndEnd: {
        const int a = endColumn_ + dx;
        if (a >= startColumn_) return DragGeometry{startColumn_, a, barRow_};
        return DragGeometry{a, startColumn_, barRow_};
    }
    default:
        return std::nullopt;
    }
}

std::optional<GateValues> CGate::EndDrag(int dx, int dy, GateZone zone) const {
    const auto g = TrackDrag(dx, dy, zone);
    if (!g) return std::nullopt;
    const float c = PathSpeed();
    GateValues v;
    // This reverses UpdateGeometry at 1/399 of the range per column, so column 120 of 100 mm gives
    // 30.075.
    v.start = (displayDelay_ - probeDelay_) * c + static_cast<float>(g->startColumn) * range_ * 0.0025062656f;
    // The bar's pixel count at 1/400 of the range each.
    v.width = static_cast<float>(g->endColumn - g->startColumn + 1) * range_ * 0.0025f;
    if (scale_ == ThresholdScale::RF) {
        // Turns the row back into percent: row 94 gives round(105.53) - 100 = 6. The ±1..4 band
        // around the zero line is then pushed out to ±5, matching the bar's snap.
        int t = RoundHalfAway((199 - g->row) * 1.0050251256281406) - 100;
        t = std::clamp(t, -95, 95);
        if (t >= 0 && t <= 4) t = 5;
        if (t >= -4 && t <= -1) t = -5;
        v.threshold = static_cast<std::int16_t>(t);
    } else {
        v.threshold = static_cast<std::int16_t>(
            std::clamp(RoundHalfAway((199 - g->row) * 100 * 0.005025125628140704), 5, 95));
    }
    return v;
}

}  // namespace controls::ascan
