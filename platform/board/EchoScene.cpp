#include "platform/board/EchoScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::board {
namespace {

constexpr double kStartLevelCode = 115.0;     // firing level 14, the library's default
constexpr double kStartSpikeUj = 250.0;
constexpr double kStartDampingOhm = 1000.0;
constexpr double kProbeOhm = 50.0;            // damping loads the probe against this
constexpr double kBandPassQ = 1.0;

constexpr double kBackWallTrain = 0.6;        // each further round trip: coupling and spread
constexpr double kLateralWave = 0.3;          // TOFD, relative to the back wall
constexpr double kMainBangCountsAt0Db = 60.0;
constexpr double kDualCrosstalk = 0.02;       // what leaks to the receiver of a dual probe
constexpr double kMainBangWidth = 1.5;        // envelope, relative to the echo pulse
constexpr double kEnvelopeReach = 5.0;        // sigmas on either side worth rendering
constexpr double kFwhmPerSigma = 2.3548200450309493;  // 2 sqrt(2 ln 2)
constexpr double kSmallestCounts = 0.01;
constexpr int kMostBackWallEchoes = 1000;

double DampingFactor(double ohm) {
    const double start = kStartDampingOhm / (kStartDampingOhm + kProbeOhm);
    return ohm / (ohm + kProbeOhm) / start;
}

double PulserFactor(const FrontEnd& fe, double frequencyMHz) {
    if (fe.firingLevelCode == 0) return 0.0;
    const double level = fe.firingLevelCode / kStartLevelCode;
    // A spike's amplitude grows with the root of its energy; a square pulse couples
    // best at half a period of the probe and not at all at a whole one.
    const double shape = fe.pulse == PulseShape::Spike
                             ? std::sqrt(fe.spikeEnergyUj / kStartSpikeUj)
                             : std::abs(std::sin(std::numbers::pi * frequencyMHz * fe.pulseWidthNs * 1e-3));
    return level * shape * DampingFactor(fe.dampingOhm);
}

// Second-order sections at the probe's frequency.
double FilterFactor(const FrontEnd& fe, double f) {
    double gain = 1.0;
    if (fe.lowPassMHz > 0.0) gain /= std::sqrt(1.0 + std::pow(f / fe.lowPassMHz, 4));
    if (fe.highPassMHz > 0.0) gain /= std::sqrt(1.0 + std::pow(fe.highPassMHz / f, 4));
    if (fe.bandPassMHz > 0.0) {
        const double detune = f / fe.bandPassMHz - fe.bandPassMHz / f;
        gain /= std::sqrt(1.0 + kBandPassQ * kBandPassQ * detune * detune);
    }
    return gain;
}

double Attenuation(double dbPerMm, double pathMm) {
    return std::pow(10.0, -dbPerMm * pathMm / 20.0);
}

}  // namespace

double ChainFactor(const FrontEnd& fe, double frequencyMHz) {
    return std::pow(10.0, fe.gainDb / 20.0) * FilterFactor(fe, frequencyMHz) * PulserFactor(fe, frequencyMHz);
}

std::vector<Echo> BuildEchoes(const Scene& scene, const FrontEnd& fe, double spanUs) {
    std::vector<Echo> echoes;
    const ProbeSetup& probe = scene.probe;
    const TestBlock& block = scene.block;
    const double f = probe.frequencyMHz;
    const double chain = ChainFactor(fe, f);
    if (chain == 0.0) return echoes;

    // Lower damping resistance shortens the ring of the probe as well as its output.
    const double cycles = probe.cycles * (0.5 + 0.5 * std::min(1.0, DampingFactor(fe.dampingOhm)));
    const double sigma = cycles / (f * kFwhmPerSigma);
    const double echoCounts = kBackWallCountsAt0Db * chain;
    const double velocity = block.velocityMps * 1e-3;  // mm/us
    auto add = [&](double pathMm, double relative) {
        const double time = probe.delayUs + pathMm / velocity;
        if (time - kEnvelopeReach * sigma > spanUs) return;
        echoes.push_back({time, echoCounts * relative * Attenuation(block.attenuationDbPerMm, pathMm), sigma, f});
    };

    const double bangSigma = kMainBangWidth * sigma;
    const double bangCounts = kMainBangCountsAt0Db * chain * (fe.mode == PulserMode::Dual ? kDualCrosstalk : 1.0);
    echoes.push_back({2.0 * bangSigma, bangCounts, bangSigma, f});

    if (probe.kind == ProbeKind::Tofd) {
        const double half = probe.separationMm / 2.0;
        auto path = [&](double depthMm) { return 2.0 * std::hypot(half, depthMm); };
        add(probe.separationMm, kLateralWave);
        for (const Reflector& tip : block.reflectors) add(path(tip.depthMm), tip.reflectivity);
        add(path(block.thicknessMm), -1.0);  // the back wall answers in opposite phase
    } else {
        for (const Reflector& flaw : block.reflectors) add(2.0 * flaw.depthMm, flaw.reflectivity);
        double train = 1.0;
        for (int n = 1; n <= kMostBackWallEchoes; ++n) {
            const double pathMm = 2.0 * n * block.thicknessMm;
            const double time = probe.delayUs + pathMm / velocity;
            const double counts = echoCounts * train * Attenuation(block.attenuationDbPerMm, pathMm);
            if (time - kEnvelopeReach * sigma > spanUs || std::abs(counts) < kSmallestCounts) break;
            echoes.push_back({time, counts, sigma, f});
            train *= kBackWallTrain;
        }
    }
    std::sort(echoes.begin(), echoes.end(), [](const Echo& a, const Echo& b) { return a.timeUs < b.timeUs; });
    return echoes;
}

}  // namespace platform::board
