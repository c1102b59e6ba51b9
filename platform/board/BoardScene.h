// What the virtual board's probe looks at: a test block with its reflectors and the
// probe on it, chosen by the host per channel.
//   Scene scene;  scene.block = {25.0, 5920.0, 0.01, {{12.0, 0.4}}};
//   scene.probe = {5.0, 0.0};  (void)board.SetScene(0, scene);
#pragma once

#include <cstdint>
#include <vector>

namespace platform::board {

// A small reflector (a flaw) in the sound path, or in a TOFD scene a tip that
// diffracts. Reflectivity is relative to the first back-wall echo; its sign is the
// RF polarity of the echo.
struct Reflector {
    double depthMm = 0.0;
    double reflectivity = 0.0;
};

struct TestBlock {
    double thicknessMm = 25.0;
    double velocityMps = 5920.0;
    double attenuationDbPerMm = 0.0;  // counted over the whole sound path
    std::vector<Reflector> reflectors;
};

enum class ProbeKind : std::uint8_t {
    PulseEcho,  // one probe, normal incidence: back-wall echo train and flaw echoes
    Tofd,       // transmitter and receiver apart: lateral wave, tips, back wall
};

struct ProbeSetup {
    double frequencyMHz = 5.0;
    double delayUs = 0.0;       // wear plate or wedge, added to every echo time
    double cycles = 2.0;        // pulse length between its half-amplitude points
    ProbeKind kind = ProbeKind::PulseEcho;
    double separationMm = 0.0;  // TOFD: distance between the two probe index points
};

struct Scene {
    TestBlock block;
    ProbeSetup probe;
    double baselineOffset = 0.0;  // ADC counts the zero line sits away from 511
    double noiseCounts = 1.0;     // standard deviation of the noise, in ADC counts
    std::uint32_t seed = 1;       // noise sequence, restarted by SetScene
};

}  // namespace platform::board
