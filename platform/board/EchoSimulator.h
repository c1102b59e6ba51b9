// Renders echoes into the 10-bit words of one shot: RF around the zero line 511,
// sampled as the digitizer's plan says, with seeded noise and clamped to 0..1023.
//   EchoSimulator sim(scene.seed);
//   sim.Render(plan, BuildEchoes(scene, frontEnd, spanUs), scene, memory);
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/board/BoardScene.h"
#include "platform/board/Digitizer.h"
#include "platform/board/EchoScene.h"

namespace platform::board {

class EchoSimulator {
public:
    explicit EchoSimulator(std::uint32_t seed);

    // Restarts the noise sequence, so equal shots give equal words.
    void Reseed(std::uint32_t seed);

    // `echoes` in time order; the scene gives the zero-line offset and the noise.
    void Render(const SamplingPlan& plan, std::span<const Echo> echoes, const Scene& scene,
                std::span<std::uint16_t> words);

    // The time of a plan's end, for choosing which echoes to build.
    static double SpanUs(const SamplingPlan& plan);

private:
    double Gaussian();
    void RenderSignal(const SamplingPlan& plan, std::span<const Echo> echoes, std::size_t count);

    std::mt19937 rng_;
    // The echoes' part of the last shot's words, with what it was rendered from.
    std::vector<double> signal_;
    SamplingPlan lastPlan_;
    std::vector<Echo> lastEchoes_;
};

}  // namespace platform::board
