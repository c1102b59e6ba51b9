// The stored form of a DAC or DGS curve: the used points one after another, 10 bytes
// each (time single µs, gain single dB, amplitude 16-bit), as the registry value and the
// parameter file keep them; the order differs from the point in memory.
//   std::vector<std::uint8_t> bytes = CurveArray::Encode(std::span(points).first(n));
//   if (!CurveArray::Decode(bytes, n, points)) ...;   // longer than n points: refused
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/DACPoint.h"

namespace display {

class CurveArray {
public:
    static constexpr std::size_t kRecordBytes = 10;

    [[nodiscard]] static std::vector<std::uint8_t> Encode(std::span<const DACPoint> points);
    // Fills points 0..count-1 from `bytes`; a shorter value leaves zero points after its
    // last whole record. False, with `points` unchanged, when the value holds more than
    // `count` records or `count` lies outside 1..points.size().
    [[nodiscard]] static bool Decode(std::span<const std::uint8_t> bytes, std::size_t count,
                                     std::span<DACPoint> points);
};

}  // namespace display
