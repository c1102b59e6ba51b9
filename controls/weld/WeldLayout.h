// The weld geometry a host answers and how the cross-section image is laid out from
// it: image width, column count, height, scale step and where column 0 lies.
//   WeldGeometry g{0, 1000.0f, 20.0f, 45, 0};
//   if (GeometryAccepted(g)) { WeldLayout l = LayOutWeld(g, ScanWidthOf(g), 259); }
#pragma once

#include <cstdint>

namespace controls::weld {

struct WeldGeometry {
    std::int32_t measUnit = 0;  // 0 millimetres, else inches
    float scanLength = 0.0f;
    float weldThick = 0.0f;
    std::int16_t probeAngle = 0;  // degrees
    std::int16_t skipNo = 0;      // 0 half skip, 1 full skip
};

struct WeldLayout {
    std::int32_t width = 0;       // W, at least 600
    std::int32_t height = 0;      // H
    std::int32_t stride = 0;      // W rounded up to a multiple of 4
    std::int32_t columns = 0;     // N
    std::int32_t beamOffset = 0;  // W - N: image x of column 0
    std::int32_t scaleStep = 0;
};

inline constexpr int kViewWidth = 600;

// What Initialize accepts of a host's answer.
bool GeometryAccepted(const WeldGeometry& g);
// Radians, with pi taken as 3.1415926.
double BeamAngle(std::int16_t probeAngle);
// ScanLength plus the beam's horizontal reach.
float ScanWidthOf(const WeldGeometry& g);
// Sound path an A-scan must cover to reach the end of the beam.
float RequiredRange(const WeldGeometry& g);
WeldLayout LayOutWeld(const WeldGeometry& g, float scanWidth, int controlHeight);
// A layout the image can be built from: finite positive scan width, width and column
// count in 1..32767. Stored files can hold anything.
bool LayoutUsable(float scanWidth, const WeldLayout& layout);

}  // namespace controls::weld
