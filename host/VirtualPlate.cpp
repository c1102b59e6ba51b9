#include "host/VirtualPlate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/board/PulserReceiverRegs.h"

namespace host {

namespace {

using namespace platform::board;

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
        // A crack from 11 to 17 mm deep between 120 and 260 mm: its tips diffract in
        // opposite phase.
        const double crack = Presence(x, 120, 260);
        if (crack > 0.01) {
            scene.block.reflectors = {{11.0, -0.35 * crack}, {17.0, 0.3 * crack}};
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
