// The refracted beam on the image: the pixel path from a probe column's top pixel,
// and how an A-scan's samples map onto its points, plain or relative to a DAC curve.
//   WeldBeam beam;  beam.Build(angle, thick, scanWidth, layout, skipNo, rangePoints);
//   beam.Resample(samples, rf, values);  // values.size() == beam.Points().size()
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "controls/weld/WeldLayout.h"

namespace controls::weld {

struct BeamPoint {
    std::int32_t dx = 0;  // <= 0 for angles up to 89
    std::int32_t dy = 0;
    bool operator==(const BeamPoint&) const = default;
};

inline constexpr int kCurvePoints = 400;
using Curve = std::array<std::int16_t, kCurvePoints>;

enum class SampleKind { Rectified, RF };

// A stored sample's value. A gain leaves RF working samples unlimited, below 0 too; the
// 16-bit store keeps those in two's complement (RF A-scans as recorded lie in 0 to 1023).
inline int SampleValue(std::uint16_t stored, SampleKind kind) {
    return kind == SampleKind::RF ? static_cast<std::int16_t>(stored) : static_cast<int>(stored);
}

class WeldBeam {
public:
    // Leg length in pixels along the scan (n) that Build gives the geometry, before it is
    // rounded; negative for an angle past 90 degrees. A file's odd geometry (a skip number
    // other than 0 or 1, say) can make it any size; a beam longer either way than an image
    // can be wide is refused before it is built.
    static double ReachOf(double angle, float weldThick, float scanWidth, const WeldLayout& layout);
    static constexpr std::int32_t kMaxReach = 32767;

    void Build(double angle, float weldThick, float scanWidth, const WeldLayout& layout, std::int16_t skipNo,
               std::int32_t rangePoints);

    const std::vector<BeamPoint>& Points() const { return path_; }
    std::int32_t RangePoints() const { return range_; }
    // Leg length in pixels along the scan (n).
    std::int32_t Reach() const { return reach_; }

    // One value per beam point: the sample's amplitude, or a group's largest.
    void Resample(std::span<const std::uint16_t> samples, SampleKind kind, std::vector<std::uint16_t>& values) const;
    // The level against the curve, 0 (-14 dB) to 512 (+14 dB), 256 on the curve.
    void ResampleNormalized(std::span<const std::uint16_t> samples, SampleKind kind, const Curve& curve,
                            std::vector<std::uint16_t>& values) const;

private:
    std::vector<BeamPoint> path_;
    std::int32_t reach_ = 0;
    std::int32_t range_ = 0;
    // R <= P: the sample of each point. R > P: the first sample of each point's group
    // and one more entry for the end of the last group.
    std::vector<std::int32_t> map_;
    bool grouped_ = false;
};

}  // namespace controls::weld
