/*
 * Checks the echo model against worked numbers: ChainFactor for one changed pulser or receiver
 * setting at a 5 MHz probe, and BuildEchoes for a default scene.
 */
#include "platform/board/EchoScene.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace platform::board {
namespace {

TEST(EchoScene, PulserAndReceiverSettingsScaleTheEcho) {
    struct Case {
        const char* name;
        std::function<void(FrontEnd&)> change;
        double factor;  // against the start-up settings at 0 dB, 5 MHz probe
        double tolerance;
    };
    // Worked values: 58 / 115 ≈ 0.504; sqrt(40 / 250) = 0.4; a 100 ns square pulse gives |sin(π ·
    // 5 · 0.1)| = 1 and 200 ns gives sin(π) = 0; 25 ohm gives (25 / 75) / (1000 / 1050) = 0.35; a
    // 4 MHz band-pass detunes by 1.25 − 0.8 = 0.45, so 1 / sqrt(1.2025) ≈ 0.91.
    const Case cases[] = {
        {"start-up", [](FrontEnd&) {}, 1.0, 0.01},
        {"+6 dB", [](FrontEnd& fe) { fe.gainDb = 6.0; }, std::pow(10.0, 0.3), 0.01},
        {"-20 dB", [](FrontEnd& fe) { fe.gainDb = -20.0; }, 0.1, 0.001},
        {"half the firing level", [](FrontEnd& fe) { fe.firingLevelCode = 58; }, 0.5, 0.01},
        {"pulser off", [](FrontEnd& fe) { fe.firingLevelCode = 0; }, 0.0, 0.0},
        {"40 uJ spike", [](FrontEnd& fe) { fe.spikeEnergyUj = 40.0; }, 0.4, 0.01},
        {"square, half a period", [](FrontEnd& fe) { fe.pulse = PulseShape::Square; fe.pulseWidthNs = 100.0; }, 1.0, 0.01},
        {"square, a whole period", [](FrontEnd& fe) { fe.pulse = PulseShape::Square; fe.pulseWidthNs = 200.0; }, 0.0, 0.01},
        {"damping 25 ohm", [](FrontEnd& fe) { fe.dampingOhm = 25.0; }, 0.35, 0.01},
        {"band-pass near the probe", [](FrontEnd& fe) { fe.bandPassMHz = 4.0; }, 0.91, 0.01},
        {"band-pass far off", [](FrontEnd& fe) { fe.bandPassMHz = 0.5; }, 0.1, 0.01},
        {"low-pass below the probe", [](FrontEnd& fe) { fe.lowPassMHz = 1.3; }, 0.07, 0.01},
        {"high-pass above the probe", [](FrontEnd& fe) { fe.highPassMHz = 10.5; }, 0.22, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 35 MHz low-pass and 0.35 MHz high-pass cost under 0.1 % at 5 MHz, so the start-up
        // case stays near 1.
        FrontEnd fe{.gainDb = 0.0, .lowPassMHz = 35.0, .highPassMHz = 0.35, .spikeEnergyUj = 250.0,
                    .firingLevelCode = 115};
        c.change(fe);
        EXPECT_NEAR(ChainFactor(fe, 5.0), c.factor, c.tolerance);
    }
}

TEST(EchoScene, BackWallTrainDecaysAndStopsAtTheEndOfTheShot) {
    Scene scene;
    scene.block.attenuationDbPerMm = 0.05;
    const FrontEnd fe{.gainDb = 30.0, .spikeEnergyUj = 250.0, .firingLevelCode = 115};
    // Expected times assume no probe delay; each 50 mm round trip adds 8.446 us, so a fifth echo
    // would start at 42.2 us, past the span.
    const auto echoes = BuildEchoes(scene, fe, 40.0);  // 25 mm steel: a round trip is 8.45 us
    ASSERT_EQ(echoes.size(), 1u + 4u) << "initial pulse, then echoes at 8.4, 16.9, 25.3, 33.8 us";
    for (std::size_t i = 1; i < echoes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(echoes[i].timeUs, i * 50.0 / 5.92, 1e-9);
        if (i > 1) {
            EXPECT_LT(echoes[i].amplitude, echoes[i - 1].amplitude);
        }
    }
    EXPECT_LT(echoes[0].timeUs, 1.0);
    // At 30 dB the pulse's 60 counts grow by 10^1.5 ≈ 31.6, far beyond the 511 counts below the
    // zero line.
    EXPECT_GT(echoes[0].amplitude, 511.0) << "the initial pulse saturates a single probe";

    // A firing level of 0 makes ChainFactor 0, so not even the initial pulse is built.
    EXPECT_TRUE(BuildEchoes(scene, FrontEnd{.firingLevelCode = 0}, 40.0).empty());
}

}  // namespace
}  // namespace platform::board
