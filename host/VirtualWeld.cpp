#include "host/VirtualWeld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/board/PulserReceiverRegs.h"

namespace host {

namespace {

using namespace platform::board;

constexpr double kPi = 3.14159265358979;
constexpr double kBeamSigmaMm = 1.2;

// Points of the weld that reflect, (along the scan, depth, strength): the root and
// cap corners of the weld and the lack of fusion on its left side wall.
struct Point {
    double u, z, strength;
};
std::vector<Point> Reflectors() {
    std::vector<Point> points{{118.0, VirtualWeld::kThicknessMm - 0.5, 0.35}, {124.0, 0.5, 0.2}};
    for (double t = 0; t <= 1.0; t += 0.1) points.push_back({110.0 + 4.0 * t, 6.0 + 8.0 * t, 0.8});
    return points;
}

}  // namespace

VirtualWeld::VirtualWeld() : simulator_(11) {}

double VirtualWeld::RangeMm() { return 2 * kThicknessMm / std::cos(kAngle * kPi / 180); }

std::vector<std::int16_t> VirtualWeld::AScan(double p) {
    const double a = kAngle * kPi / 180;
    const double leg = kThicknessMm / std::cos(a);
    Scene scene;
    scene.block.thicknessMm = 1000.0;  // no back-wall echo reaches an angle probe
    scene.block.velocityMps = kVelocityMps;
    scene.block.attenuationDbPerMm = 0.02;
    scene.noiseCounts = 3.0;
    scene.probe.kind = ProbeKind::PulseEcho;
    scene.probe.frequencyMHz = 4.0;
    // Each point echoes from where the beam passes nearest, the more the nearer.
    for (const Point& f : Reflectors()) {
        for (int j = 0; j < 2; ++j) {
            // Along leg j the beam point at path s is (p - s sin a, depth).
            const double along = (p - f.u) * std::sin(a) + (j == 0 ? f.z : 2 * kThicknessMm - f.z) * std::cos(a);
            const double s = std::clamp(along, j * leg, (j + 1) * leg);
            const double du = p - s * std::sin(a) - f.u;
            const double depth = j == 0 ? s * std::cos(a) : 2 * kThicknessMm - s * std::cos(a);
            const double d2 = du * du + (depth - f.z) * (depth - f.z);
            const double seen = f.strength * std::exp(-d2 / (2 * kBeamSigmaMm * kBeamSigmaMm));
            // The echo model takes a one-way path as the reflector's depth.
            if (seen > 0.005) scene.block.reflectors.push_back({s, seen});
        }
    }
    std::sort(scene.block.reflectors.begin(), scene.block.reflectors.end(),
              [](const Reflector& x, const Reflector& y) { return x.depthMm < y.depthMm; });
    SamplingPlan plan;
    plan.words = kPoints;
    plan.decimate = true;
    plan.factor = 1;
    PulserReceiverRegs regs;
    FrontEnd frontEnd = regs.Decode();
    frontEnd.gainDb += 6.0;
    std::vector<std::uint16_t> words(plan.words);
    const auto echoes = BuildEchoes(scene, frontEnd, EchoSimulator::SpanUs(plan));
    simulator_.Render(plan, echoes, scene, words);
    std::vector<std::int16_t> out(words.size());
    std::transform(words.begin(), words.end(), out.begin(),
                   [](std::uint16_t w) { return static_cast<std::int16_t>(std::abs(static_cast<int>(w) - 511)); });
    return out;
}

}  // namespace host
