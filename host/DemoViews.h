// The demo's two other views, set up by dispatch number as a host would: a DAC curve
// recorded on the flaw at three depths, and the spectrum of the echoes.
//   DemoViews::RecordDac(*control, *board, wait);    // acquisition running
//   std::string line = DemoViews::ShowSpectrum(*control, wait);
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/board/VirtualBoard.h"
#include "platform/com/Dispatch.h"

namespace host {

class DemoViews {
public:
    static constexpr std::array<double, 3> kDacDepthsMm = {8.0, 14.0, 20.0};
    static constexpr double kDacAttenuationDbPerMm = 0.25;

    // Lets the worker take a few shots.
    using Wait = std::function<void(int milliseconds)>;

    // One flaw at each depth, or all three, in a block that attenuates.
    static platform::board::Scene FlawsAt(std::span<const double> depthsMm);
    // Moves the flaw to each depth in turn, records its echo from gate A and shows
    // the curve over all three. Returns the read-out line: the points recorded.
    static std::string RecordDac(platform::Dispatch& control, platform::board::VirtualBoard& board, const Wait& wait);
    // The spectrum display from 0 to the highest frequency with the -20 dB band of
    // the peak marked. Returns the read-out line.
    static std::string ShowSpectrum(platform::Dispatch& control, const Wait& wait);
};

}  // namespace host
