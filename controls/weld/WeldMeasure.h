// The weld control's numbers: marker positions in length units, the read-out texts of
// a column's A-scan inside the region of interest, gain scaling and filter levels.
//   float x = MarkerValue(qrnMeasL, marker, geometry, scanWidth, layout);
//   ReadoutTexts t = Readout(samples, gate, geometry, rangePoints, rf, curve);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "controls/weld/WeldBeam.h"
#include "controls/weld/WeldImage.h"
#include "controls/weld/WeldLayout.h"

namespace controls::weld {

// The region of interest: start and width in half-percent units of the A-scan,
// threshold in percent of full amplitude.
struct RoiGate {
    std::int32_t start = 0;
    std::int32_t width = 200;
    std::int32_t threshold = 10;
    bool operator==(const RoiGate&) const = default;
    bool IsDefault() const { return start == 0 && width == 200 && threshold == 10; }
};

// The threshold in sample units.
std::int32_t ThresholdLevel(std::int32_t threshold, SampleKind kind);
// The beam points a gate keeps, for a path of `pathLength` points.
BeamRange GateRange(const RoiGate& gate, std::int32_t pathLength);

// A set marker's value in length units, negated along the scan.
float MarkerPosition(std::int32_t measMode, std::int32_t marker, const WeldGeometry& g, float scanWidth,
                     const WeldLayout& layout);
// A marker's value; `marker` -1 is unset. Mode outside 0..1 gives -1.
float MarkerValue(std::int32_t measMode, std::int32_t marker, const WeldGeometry& g, float scanWidth,
                  const WeldLayout& layout);
// The position along the scan reported for a column: 0 at the start, negative on.
float ColumnPosition(std::int32_t column, const WeldGeometry& g, const WeldLayout& layout);

struct ReadoutTexts {
    std::array<std::string, 4> text;  // depth "t", surface distance "a", amplitude "H", DAC deviation
};
// No samples: every text ": N/A". `curve` only with a DAC curve.
ReadoutTexts Readout(std::optional<std::span<const std::uint16_t>> samples, const RoiGate& gate, const WeldGeometry& g,
                     std::int32_t rangePoints, SampleKind kind, const Curve* curve);

// Samples scaled by `dB` from the loaded ones, as the gain request applies them; RF ones
// not limited (SampleValue reads them).
void ApplyGain(std::span<const std::uint16_t> loaded, double dB, SampleKind kind, std::span<std::uint16_t> out);
// The preview of a gain: RF limited to 0..1022.
std::vector<std::uint16_t> PreviewGain(std::span<const std::uint16_t> loaded, double dB, SampleKind kind);
// The samples as an A-scan trace draws them: an RF gain's samples below 0 at 0.
std::vector<std::uint16_t> DrawnSamples(std::span<const std::uint16_t> samples, SampleKind kind);
// The filter level in dB: -20 when off.
float FilterLevelDb(std::int32_t level, bool normalized);

}  // namespace controls::weld
