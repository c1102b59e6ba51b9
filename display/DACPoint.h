// One point of a DAC or DGS curve as the A-scan control reads and writes it in place:
// 12 bytes, time (µs), amplitude (511 = full screen), two spare bytes, gain (dB).
//   std::array<DACPoint, kCurvePoints> points{};
//   control->Call(polyva::id::SetCurveMileStones, Variant::Ref(ch), std::int16_t{0}, n, AddressOf(points));
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace display {

struct DACPoint {
    float time = 0;
    std::int16_t amplitude = 0;
    std::int16_t spare = 0;
    float gain = 0;
};

// The control copies whole tables by address, so the layout is fixed.
static_assert(sizeof(DACPoint) == 12);
static_assert(offsetof(DACPoint, amplitude) == 4);
static_assert(offsetof(DACPoint, gain) == 8);

constexpr int kCurvePoints = 40;
using DACPointList = std::array<DACPoint, kCurvePoints>;

}  // namespace display
