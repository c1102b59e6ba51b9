/*
 * Decides which weld geometries are accepted and derives the cross-section layout from the scan
 * width. The pixel scale is chosen by scan-width band. At that scale the column count and the wall
 * height in pixels follow, and the columns are placed at the image's right end. ScanWidthOf gives
 * the scanWidth that LayOutWeld takes, and LayoutUsable screens the result before an image is
 * built from it.
 */
#include "controls/weld/WeldLayout.h"

#include <cmath>

#include "platform/base/Rounding.h"

namespace controls::weld {

using platform::RoundHalfAway;

bool GeometryAccepted(const WeldGeometry& g) {
    // Angle 0 with a full skip is refused, although angle 0 and skip 1 are each allowed on their
    // own.
    return (g.measUnit == 0 || g.measUnit == 1) && g.scanLength > 0.0f && g.weldThick > 0.0f && g.probeAngle >= 0 &&
           g.probeAngle <= 89 && (g.skipNo == 0 || g.skipNo == 1) && !(g.probeAngle == 0 && g.skipNo == 1);
}

double BeamAngle(std::int16_t probeAngle) { return probeAngle * 0.017453292222222222; }

float ScanWidthOf(const WeldGeometry& g) {
    if (g.probeAngle == 0) return g.scanLength;
    // For 45 degrees, half skip, a 20 wall and 1000 length: 1000 + 1 × 1 × 20 = 1020.
    return static_cast<float>(g.scanLength + std::tan(BeamAngle(g.probeAngle)) * (g.skipNo + 1) * g.weldThick);
}

float RequiredRange(const WeldGeometry& g) {
    // For 45 degrees, full skip and a 20 wall: 2 × 20 / 0.7071 ≈ 56.57, one leg down and one back.
    return static_cast<float>((g.skipNo + 1) * g.weldThick / std::cos(BeamAngle(g.probeAngle)));
}

WeldLayout LayOutWeld(const WeldGeometry& g, float scanWidth, int controlHeight) {
    struct Row {
        double limit;
        double pixelsPerUnit;  // 0: stretched to 600
        int step;
    };
    static constexpr Row kMetric[] = {{300, 0, 50},   {600, 0, 100},   {2000, 1, 100},
                                      {5000, 0.5, 200}, {10000, 0.25, 400}, {INFINITY, 0.125, 800}};
    static constexpr Row kImperial[] = {{12, 0, 2},      {24, 0, 4},      {80, 25.4, 4},
                                        {200, 12.7, 8},  {400, 6.35, 16}, {INFINITY, 3.175, 32}};
    const double sw = scanWidth;
    const Row* rows = g.measUnit == 0 ? kMetric : kImperial;
    // This fallback holds when no limit matches, for example a NaN scan width, whose comparisons
    // are all false.
    const Row* row = &rows[5];
    for (int i = 0; i < 6; ++i) {
        if (sw <= rows[i].limit) {
            row = &rows[i];
            break;
        }
    }
    WeldLayout l;
    // Bands up to 600 mm (24 in) are stretched to kViewWidth. Wider scans use a fixed scale: 1020
    // mm at 1 pixel per mm is 1020 pixels wide, and 12000 mm at 0.125 is 1500.
    const double w = row->pixelsPerUnit == 0 ? kViewWidth : sw * row->pixelsPerUnit;
    // Far outside what an image can be: the caller refuses it before anything is made.
    if (!std::isfinite(w) || w > 1e9) return l;
    l.width = row->pixelsPerUnit == 0 ? kViewWidth : RoundHalfAway(w);
    l.scaleStep = row->step;
    const double columns = g.scanLength / sw * l.width;
    const double height = l.width * static_cast<double>(g.weldThick) / sw;
    if (!std::isfinite(columns) || std::fabs(columns) > 1e9 || !std::isfinite(height)) return l;
    l.columns = RoundHalfAway(columns);
    // A finite but huge height falls back to controlHeight. The clamps then keep it between 50 and
    // controlHeight - 60. The upper clamp runs last, so it wins when controlHeight is below 110.
    // Example: 600 × 200 / 250 = 480, capped to 199 for a 259 control.
    l.height = std::fabs(height) < 1e6 ? RoundHalfAway(height) : controlHeight;
    if (l.height < 50) l.height = 50;
    if (l.height > controlHeight - 60) l.height = controlHeight - 60;
    // For example, width 762 gives stride 764.
    l.stride = (l.width + 3) / 4 * 4;
    // Columns occupy the right end of the image. For example, 1020 pixels wide with 1000 columns
    // puts column 0 at x 20.
    l.beamOffset = l.width - l.columns;
    return l;
}

bool LayoutUsable(float scanWidth, const WeldLayout& layout) {
    return std::isfinite(scanWidth) && scanWidth > 0.0f && layout.width >= 1 && layout.width <= 32767 &&
           layout.columns >= 1 && layout.columns <= 32767;
}

}  // namespace controls::weld
