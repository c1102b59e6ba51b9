/*
 * Tracks the hovered gate between moves. Press records the origin and the zone under it, and Track
 * and Release pass the offset from that origin to the gate's TrackDrag or EndDrag. A drag is in
 * progress exactly while zone_ is not None.
 */
#include "controls/ascan/engine/GateMouse.h"

namespace controls::ascan {

std::optional<CursorShape> GateMouse::Hover(const std::array<CGate, 2>& gates, int x, int y) {
    // Gate A is tested first, so it wins where the zones overlap.
    for (int g = 1; g <= 2; ++g) {
        const GateZone zone = gates[static_cast<std::size_t>(g - 1)].HitTest(x, y);
        if (zone == GateZone::None) continue;
        hovered_ = g;
        custom_ = true;
        return zone == GateZone::Bar ? CursorShape::Move : CursorShape::Resize;
    }
    hovered_ = 0;
    // Returns Arrow only on the first move outside the zones. Later moves return nothing, so the
    // shown cursor is not reset on each move.
    if (!custom_) return std::nullopt;
    custom_ = false;
    return CursorShape::Arrow;
}

bool GateMouse::Press(const std::array<CGate, 2>& gates, int x, int y) {
    if (hovered_ == 0) return false;
    originX_ = x, originY_ = y;
    // If the press point hits no zone, Press still returns true, but Dragging stays false.
    zone_ = gates[static_cast<std::size_t>(hovered_ - 1)].HitTest(x, y);
    return true;
}

std::optional<DragGeometry> GateMouse::Track(const std::array<CGate, 2>& gates, int x, int y) const {
    if (!Dragging()) return std::nullopt;
    return gates[static_cast<std::size_t>(hovered_ - 1)].TrackDrag(x - originX_, y - originY_, zone_);
}

std::optional<GateMouse::Drop> GateMouse::Release(const std::array<CGate, 2>& gates, int x, int y) {
    if (!Dragging()) return std::nullopt;
    const GateZone zone = zone_;
    // The drag ends before EndDrag runs.
    zone_ = GateZone::None;
    const int gate = hovered_ - 1;
    return Drop{gate, gates[static_cast<std::size_t>(gate)].EndDrag(x - originX_, y - originY_, zone)};
}

}  // namespace controls::ascan
