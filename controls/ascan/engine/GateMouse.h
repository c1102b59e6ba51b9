// The mouse over the gates of an A-scan: which gate zone it is over, with the cursor
// that goes with it, and the drag of a gate from the press to the release, in the
// plot's logical 400 × 210 pixels. Gate A wins where the zones overlap.
//   if (auto c = mouse.Hover(gates, x, y)) Show(*c);
//   mouse.Press(gates, x, y);  auto bar = mouse.Track(gates, x, y);  auto drop = mouse.Release(gates, x, y);
#pragma once

#include <array>
#include <optional>

#include "controls/ascan/engine/CGate.h"

namespace controls::ascan {

enum class CursorShape { Arrow, Move, Resize, CrossHair };

class GateMouse {
public:
    struct Drop {
        int gate = 0;  // 0 gate A, 1 gate B
        std::optional<GateValues> values;
    };

    // No drag: the hovered gate from the zones; the cursor to show when it changes.
    std::optional<CursorShape> Hover(const std::array<CGate, 2>& gates, int x, int y);
    // Starts a drag of the hovered gate; false when none is hovered.
    bool Press(const std::array<CGate, 2>& gates, int x, int y);
    bool Dragging() const { return zone_ != GateZone::None; }
    // The dragged outline; none when the gate says so.
    std::optional<DragGeometry> Track(const std::array<CGate, 2>& gates, int x, int y) const;
    // Ends a drag: the gate and the values it ends at. None without a drag.
    std::optional<Drop> Release(const std::array<CGate, 2>& gates, int x, int y);
    // Ends a drag that no release can drop: the gate keeps its values.
    void Cancel() { zone_ = GateZone::None; }
    // 0 none, 1 gate A, 2 gate B.
    int HoveredGate() const { return hovered_; }

private:
    int hovered_ = 0;
    bool custom_ = false;  // a gate cursor shows until the mouse leaves the zones
    GateZone zone_ = GateZone::None;
    int originX_ = 0, originY_ = 0;
};

}  // namespace controls::ascan
