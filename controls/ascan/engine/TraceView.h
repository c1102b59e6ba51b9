// What the drawing and the measurements read of a finished shot: the trace points
// with the mode they were built in, and the two measurement marker slots.
//   TraceView t{acquisition.Trace(), acquisition.TraceDisplayMode(), acquisition.TOFDMode()};
//   MarkerSlots m = engine.Markers();
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "controls/ascan/ids/VistelIds.h"

namespace controls::ascan {

inline constexpr int kScreenColumns = 400;
inline constexpr std::uint16_t kRFZero = 511;
inline constexpr std::uint16_t kSaturated = 1023;

struct TraceView {
    std::span<const std::uint16_t> points;  // the valid points only
    int displayMode = 0;                    // the display mode the points were built in
    bool tofd = false;

    int Count() const { return static_cast<int>(points.size()); }
};

// A measured point shown on the trace: a trace point and the offset in pixels from
// where that point is drawn to where the marker goes.
struct MeasurementMarker {
    int point = -1;  // -1: none
    int dx = 0;
    int dy = 0;
    bool operator==(const MeasurementMarker&) const = default;
};
using MarkerSlots = std::array<MeasurementMarker, 2>;

}  // namespace controls::ascan
