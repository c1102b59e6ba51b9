// Clipping of a line segment to a rectangle whose right and bottom edges are excluded,
// as the post-processing controls draw measurement segments and place their labels.
//   Point a{-5, 10}, b{30, 10};
//   if (ClipSegmentToRect(a, b, {0, 0, 400, 400})) DrawLine(a, b);
#pragma once

#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage {

struct SegmentPoint {
    int x = 0;
    int y = 0;
    bool operator==(const SegmentPoint&) const = default;
};

// Moves the ends onto the rectangle's edges; false when no part of the segment lies
// inside (the ends are then unspecified).
bool ClipSegmentToRect(SegmentPoint& p1, SegmentPoint& p2, const platform::gfx::Rect& rect);

}  // namespace controls::scanimage
