// The echoes one shot receives: where a scene puts them in time, and how tall the
// pulser and receiver settings make them at the ADC.
//   auto echoes = BuildEchoes(scene, regs.Decode(), 20.0);
//   // echoes[1].timeUs == 2 * 25 mm / 5.92 mm/us for a 25 mm steel block
#pragma once

#include <vector>

#include "platform/board/BoardScene.h"
#include "platform/board/PulserReceiverRegs.h"

namespace platform::board {

// A Gaussian-windowed cosine burst: peak `amplitude` at `timeUs`.
struct Echo {
    double timeUs = 0.0;
    double amplitude = 0.0;  // ADC counts from the zero line, signed, before clamping
    double sigmaUs = 0.0;    // of the Gaussian envelope
    double frequencyMHz = 0.0;
};

// The size at 0 dB of a first back-wall echo (reflectivity 1, no attenuation) with
// the pulser as the instrument starts it: 30 dB shows it near 80 % of the screen.
inline constexpr double kBackWallCountsAt0Db = 6.4;

// The linear factor the pulser and receiver settings give an echo at the probe's
// frequency, 1 at the start-up settings with 0 dB gain and no filter in the way.
double ChainFactor(const FrontEnd& frontEnd, double frequencyMHz);

// Echoes that start within the first `spanUs` after the trigger, in time order; the
// initial pulse first. None while the pulser does not fire.
std::vector<Echo> BuildEchoes(const Scene& scene, const FrontEnd& frontEnd, double spanUs);

}  // namespace platform::board
