/*
 * Clips a segment to a rectangle whose right and bottom edges lie outside it, and edits the two
 * ends in place. Outcode classifies each end against the four edges. ClipSegmentToRect accepts or
 * rejects on those codes and clamps vertical segments directly. Otherwise it recomputes each moved
 * end from y = m·x + c, rounded half away from zero, with r.right − 1 and r.bottom − 1 as the last
 * column and row inside.
 */
#include "controls/scanimage/tofdpp/engine/SegmentClip.h"

#include <vector>

#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

// Bits are 1 left, 2 right, 4 above and 8 below. A point on the right or bottom edge counts as
// outside, so (400, 10) in {0, 0, 400, 400} gets 2.
int Outcode(const SegmentPoint& p, const platform::gfx::Rect& r) {
    int code = 0;
    if (p.x < r.left) code |= 1;
    else if (p.x >= r.right) code |= 2;
    if (p.y < r.top) code |= 4;
    else if (p.y >= r.bottom) code |= 8;
    return code;
}

}  // namespace

bool ClipSegmentToRect(SegmentPoint& p1, SegmentPoint& p2, const platform::gfx::Rect& r) {
    using platform::RoundHalfAway;
    const int c1 = Outcode(p1, r), c2 = Outcode(p2, r);
    if (c1 == 0 && c2 == 0) return true;
    if ((c1 & c2) != 0) return false;
    // Only reached with x inside, because an x beyond one side would give both codes the same bit,
    // so only y needs clamping.
    if (p1.x == p2.x) {
        for (SegmentPoint* p : {&p1, &p2}) {
            if (p->y < r.top) p->y = r.top;
            else if (p->y >= r.bottom) p->y = r.bottom - 1;
        }
        return true;
    }
    const double m = static_cast<double>(p2.y - p1.y) / (p2.x - p1.x);
    const double c = p1.y - p1.x * m;
    auto yAt = [&](int x) { return RoundHalfAway(m * x + c); };
    auto xAt = [&](int y) { return m == 0.0 ? p1.x : RoundHalfAway((y - c) / m); };
    if (c1 != 0 && c2 != 0) {
        std::vector<SegmentPoint> hits;
        for (int x : {r.left, r.right - 1}) {
            const int y = yAt(x);
            if (y >= r.top && y < r.bottom) hits.push_back({x, y});
        }
        if (m != 0.0) {
            for (int y : {r.top, r.bottom - 1}) {
                const int x = xAt(y);
                if (x >= r.left && x < r.right) hits.push_back({x, y});
            }
        }
        // A crossing through a corner is found on two edges: keep distinct points.
        std::vector<SegmentPoint> distinct;
        for (const SegmentPoint& h : hits) {
            bool seen = false;
            for (const SegmentPoint& d : distinct) seen = seen || d == h;
            if (!seen) distinct.push_back(h);
        }
        if (distinct.size() != 2) return false;
        // p1 takes the first hit in edge order (left, right, top, bottom), so the ends can come
        // back exchanged.
        p1 = distinct[0];
        p2 = distinct[1];
        return true;
    }
    SegmentPoint& p = c1 != 0 ? p1 : p2;
    const int code = c1 != 0 ? c1 : c2;
    if (code == 1 || code == 2) {
        p.x = code == 1 ? r.left : r.right - 1;
        p.y = yAt(p.x);
    } else if (code == 4 || code == 8) {
        p.y = code == 4 ? r.top : r.bottom - 1;
        p.x = xAt(p.y);
    } else {
        // Covers the corner codes 5, 6, 9 and 10. For example, p = (−10, −10) heading to (10, 10)
        // gives m = 1 and c = 0; at x = 0, y = 0 is not above the top, so p becomes (0, 0).
        const int x = (code & 1) ? r.left : r.right - 1;
        const int y = yAt(x);
        const bool above = (code & 4) != 0;
        if (above ? y >= r.top : y < r.bottom) {
            p = {x, y};
        } else {
            p.y = above ? r.top : r.bottom - 1;
            p.x = xAt(p.y);
        }
    }
    return true;
}

}  // namespace controls::scanimage
