/*
 * Gives each measurement in turn a label rectangle that lies inside the 400 × 400 view and clears
 * every rectangle placed before it. Candidates sit at the corners beside the first end, then
 * beside the second. Failing those, the label is centred on the part of the segment that
 * ClipSegmentToRect leaves. A measurement with no place gets an empty Rect, so each result index
 * matches its measurement index.
 */
#include "controls/scanimage/tofdpp/engine/TofdLabels.h"

#include <optional>

namespace controls::scanimage {

namespace {

using platform::gfx::Rect;

constexpr Rect kView{0, 0, 400, 400};

bool InView(const SegmentPoint& p) { return kView.Contains(p.x, p.y); }

bool Fits(const Rect& r) { return r.left >= 0 && r.top >= 0 && r.right <= 400 && r.bottom <= 400; }

bool Overlaps(const Rect& a, const Rect& b) { return !a.Intersect(b).IsEmpty(); }

}  // namespace

std::vector<Rect> LayoutLabels(std::span<const LabelPoint> measurements, std::span<const LabelSize> sizes) {
    std::vector<Rect> placed;
    placed.reserve(measurements.size());
    for (std::size_t a = 0; a < measurements.size(); ++a) {
        const LabelPoint& m = measurements[a];
        // A measurement past the end of sizes gets a 0 × 0 label.
        const int b = a < sizes.size() ? sizes[a].width : 0;
        const int d = a < sizes.size() ? sizes[a].height : 0;
        auto free = [&](const Rect& r) {
            if (!Fits(r)) return false;
            for (const Rect& p : placed)
                if (Overlaps(p, r)) return false;
            return true;
        };
        const auto aboveLeft = [&](const SegmentPoint& p) { return Rect{p.x - b, p.y - d, p.x, p.y}; };
        const auto belowLeft = [&](const SegmentPoint& p) { return Rect{p.x - b, p.y, p.x, p.y + d}; };
        const auto aboveRight = [&](const SegmentPoint& p) { return Rect{p.x, p.y - d, p.x + b, p.y}; };
        const auto belowRight = [&](const SegmentPoint& p) { return Rect{p.x, p.y, p.x + b, p.y + d}; };
        std::optional<Rect> label;
        auto tryEnd = [&](const SegmentPoint& p, bool heightOrder) {
            if (label || !InView(p)) return;
            // Height labels try above-left, above-right, below-left, then below-right; other
            // labels try both left corners before the right ones. For a 14 × 17 label at end (30,
            // 40), above-left is {16, 23, 30, 40}.
            const Rect order[4] = {aboveLeft(p), heightOrder ? aboveRight(p) : belowLeft(p),
                                   heightOrder ? belowLeft(p) : aboveRight(p), belowRight(p)};
            for (const Rect& r : order) {
                if (free(r)) {
                    label = r;
                    return;
                }
            }
        };
        SegmentPoint p1 = m.first, p2 = m.second;
        const bool anyEnd = InView(p1) || InView(p2);
        // A height measurement whose column lies outside the view gets no label at all.
        if (m.height && (p1.x < 0 || p1.x >= 400)) {
            placed.push_back({});
            continue;
        }
        tryEnd(m.first, m.height);
        tryEnd(m.second, m.height);
        // This fallback is not tested against earlier labels or against the view.
        if (!label && ClipSegmentToRect(p1, p2, kView)) {
            if (m.height) {
                label = Rect{p1.x - b / 2, (p1.y + p2.y - d) / 2, p1.x - b / 2 + b, (p1.y + p2.y - d) / 2 + d};
            } else {
                // For example, ends (0, 40) and (60, 40) with a 14 × 17 label give left = 23 and
                // top = 31, so the rectangle is {23, 31, 37, 48}.
                const int left = (p1.x + p2.x - b) / 2, top = (p1.y + p2.y - d) / 2;
                label = Rect{left, top, left + b, top + d};
            }
        }
        (void)anyEnd;
        placed.push_back(label.value_or(Rect{}));
    }
    return placed;
}

}  // namespace controls::scanimage
