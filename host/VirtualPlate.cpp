#include "host/VirtualPlate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/base/Rounding.h"
#include "platform/board/PulserReceiverRegs.h"

namespace host {

namespace {

using namespace platform::board;

constexpr double kCrackFromMm = 120.0, kCrackToMm = 260.0;
constexpr double kCrackTopMm = 11.0, kCrackBottomMm = 17.0;
// Along the scan, how far a TOFD pair's beams still hear a tip (standard deviation).
constexpr double kBeamSpreadMm = 10.0;

// How much of a flaw the beam sees at `x`: 1 inside [from, to], fading over 8 mm.
double Presence(double x, double from, double to) {
    const double outside = x < from ? from - x : x > to ? x - to : 0.0;
    return std::exp(-(outside * outside) / (2 * 4.0 * 4.0));
}

SamplingPlan Plan(double startUs, std::uint32_t words) {
    SamplingPlan plan;
    plan.words = words;
    plan.decimate = true;  // one word a sample at the full rate, from `start`
    plan.factor = 1;
    plan.start = static_cast<std::uint32_t>(startUs * 80.0);
    return plan;
}

}  // namespace

VirtualPlate::VirtualPlate() : simulator_(7) {}

double VirtualPlate::MapWidthMm() { return kMapPoints / 80.0 * kVelocityMps / 1000 / 2; }

double VirtualPlate::TofdRangeMm() { return kTofdPoints / 80.0 * kVelocityMps / 2000; }

double VirtualPlate::CouplingDelayUs(double x) {
    // Two slow undulations of the layer, so the columns wobble unevenly as a scan by
    // hand does. In whole samples of the 80 MHz clock: straightening aligns neighbouring
    // columns by whole samples, and a drift of a fraction of a sample a column would
    // round away at every step and stay in the straightened image.
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double us = 0.2 + 0.18 * std::sin(kTwoPi * x / 260 + 0.5) + 0.07 * std::sin(kTwoPi * x / 90 + 2.0);
    return platform::RoundHalfAway(us * 80.0) / 80.0;
}

std::vector<std::uint16_t> VirtualPlate::Shot(double x, ProbeKind kind) {
    Scene scene;
    scene.block.thicknessMm = kThicknessMm;
    scene.block.velocityMps = kVelocityMps;
    scene.block.attenuationDbPerMm = 0.01;
    scene.noiseCounts = 3.0;
    scene.probe.kind = kind;
    scene.probe.frequencyMHz = 5.0;
    SamplingPlan plan = Plan(0.0, kMapPoints);
    if (kind == ProbeKind::Tofd) {
        scene.probe.separationMm = kTofdSeparationMm;
        scene.probe.delayUs = CouplingDelayUs(x);  // delays every arrival of the column alike
        // A crack from 11 to 17 mm deep between 120 and 260 mm: its tips diffract in
        // opposite phase. Past an end of the crack the probes still hear the tips at that
        // end, u mm along the scan: as far from both probes as a tip √(d² + u²) deep right
        // under them, so their times rise along the arcs a length cursor fits, and they
        // fade as the beam leaves them.
        const double u = x < kCrackFromMm ? kCrackFromMm - x : x > kCrackToMm ? x - kCrackToMm : 0.0;
        const double heard = std::exp(-(u * u) / (2 * kBeamSpreadMm * kBeamSpreadMm));
        if (heard > 0.01) {
            scene.block.reflectors = {{std::hypot(kCrackTopMm, u), -0.35 * heard},
                                      {std::hypot(kCrackBottomMm, u), 0.3 * heard}};
        }
        plan = Plan(kTofdDelayUs, kTofdPoints);
    } else {
        const double a = Presence(x, 90, 170), b = Presence(x, 250, 290);
        if (a > 0.01) scene.block.reflectors.push_back({12.0, 0.5 * a});
        if (b > 0.01) scene.block.reflectors.push_back({6.0, 0.9 * b});
    }
    PulserReceiverRegs regs;
    FrontEnd frontEnd = regs.Decode();
    if (kind == ProbeKind::Tofd) frontEnd.gainDb += 12.0;  // diffracted tips are weak
    std::vector<std::uint16_t> words(plan.words);
    const auto echoes = BuildEchoes(scene, frontEnd, EchoSimulator::SpanUs(plan));
    simulator_.Render(plan, echoes, scene, words);
    return words;
}

std::vector<std::int16_t> VirtualPlate::MapAScan(double x) {
    const auto words = Shot(x, ProbeKind::PulseEcho);
    std::vector<std::int16_t> out(words.size());
    std::transform(words.begin(), words.end(), out.begin(),
                   [](std::uint16_t w) { return static_cast<std::int16_t>(std::abs(static_cast<int>(w) - 511)); });
    return out;
}

std::vector<std::int16_t> VirtualPlate::TofdAScan(double x) {
    const auto words = Shot(x, ProbeKind::Tofd);
    return std::vector<std::int16_t>(words.begin(), words.end());
}

}  // namespace host
