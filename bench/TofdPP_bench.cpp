// The TOFD post-processing steps on a 5000-column scan of 1024 samples, one core:
// lateral-wave removal, software gain, linearisation, a full re-render and
// straightening over a 1000-sample window.
//   bench/tofdpp_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <cmath>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>

#include "controls/scanimage/tofdpp/engine/TofdPPEngine.h"
#include "controls/scanimage/tofdpp/engine/TofdPPFixture.h"

namespace {

using namespace controls::scanimage;
using controls::scanimage::testing::TofdFixtureFile;
using controls::scanimage::testing::TofdFixtureGeometry;

// A lateral wave, two diffraction echoes and a back wall that wander with coupling,
// and a little noise.
bool Scan(int c, std::span<std::uint16_t> s) {
    // The shift added to every centre in column c, between -6 and +6 samples.
    const double wander = 4 * std::sin(c * 0.01) + 2 * std::sin(c * 0.13);
    std::vector<std::uint16_t> w(s.size());
    // Two diffraction echoes near 480 and 530 with opposite signs, between the lateral wave at 120
    // and the back wall at 900.
    const double centres[] = {120, 480, 530, 900};
    const double amps[] = {380, 150, -120, 300};
    for (int i = 0; i < 4; ++i) {
        testing::Wavelet(w, centres[i] + wander, amps[i]);
        // w is refilled for each wavelet, and each one adds w[k] - 511 to the running sum; the
        // cast back to uint16_t wraps modulo 65536.
        for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<std::uint16_t>(s[k] + w[k] - 511);
    }
    // (k * 7919 + c * 104729) % 9 gives 0 to 8, so the noise runs from -4 to +4; it depends only
    // on k and c, so every run builds the same scan.
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<std::uint16_t>(s[k] + ((k * 7919 + c * 104729) % 9) - 4);
    return true;
}

// events is declared before engine, so it is constructed first and engine gets a finished object.
struct Fixture {
    TofdFixtureFile file{"bench"};
    TofdPPEvents events;
    TofdPPEngine engine{events};
    Fixture() {
        TofdFixtureGeometry g;
        g.rangePoints = 1024;
        g.scanDistance = 5000;
        g.base = 40.0f;
        // Loading must return 0 and give exactly 5000 columns, or no benchmark runs on a wrong
        // scan.
        if (engine.Load(file.Write(g, Scan), Mode08::No) != 0 || engine.Columns() != 5000)
            throw std::runtime_error("the bench scan did not load");
    }
};

// A function-local static is built once and shared by all benchmarks, so each one undoes its
// change to leave the scan as the next one expects.
Fixture& Scan5000() {
    static Fixture f;
    return f;
}

void BM_LateralWaveRemoval(benchmark::State& state) {
    TofdPPEngine& e = Scan5000().engine;
    for (auto _ : state) {
        if (e.LateralPick({0, 40, 4999, 54}, 2500) != TofdPPEngine::LateralPicked::Removed)
            state.SkipWithError("nothing aligned");
        // The undo runs with timing paused, so only the pick is measured and each iteration starts
        // from the same scan.
        state.PauseTiming();
        (void)e.UndoStraightening();
        state.ResumeTiming();
    }
}

void BM_Gain(benchmark::State& state) {
    TofdPPEngine& e = Scan5000().engine;
    float gain = 3.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.SetGain(gain));
        // Alternating +3 and -3 makes every call a change; the gain returns to 0 after the loop
        // for the benchmarks that follow.
        gain = -gain;
    }
    (void)e.SetGain(0.0f);
}

void BM_Linearize(benchmark::State& state) {
    TofdPPEngine& e = Scan5000().engine;
    for (auto _ : state) {
        if (e.Linearize() != TofdPPEngine::Step::Done) state.SkipWithError("no depth scale");
        state.PauseTiming();
        (void)e.UnLinearize();
        state.ResumeTiming();
    }
}

void BM_FullRender(benchmark::State& state) {
    TofdPPEngine& e = Scan5000().engine;
    for (auto _ : state) {
        e.SetTOFDRange(0);
        benchmark::DoNotOptimize(e.ApplyRange());
    }
}

void BM_Straighten1000(benchmark::State& state) {
    TofdPPEngine& e = Scan5000().engine;
    // Rows 4..394 of 400 span samples 10..1009.
    for (auto _ : state) {
        if (e.StraightenPick({0, 4, 4999, 394}, 2500) != TofdPPEngine::Step::Done) state.SkipWithError("nothing aligned");
        state.PauseTiming();
        (void)e.UndoStraightening();
        state.ResumeTiming();
    }
}

void BM_Straighten500(benchmark::State& state) {
    TofdPPEngine& e = Scan5000().engine;
    // The costliest windows are near half the A-scan: about n candidates of n samples.
    for (auto _ : state) {
        if (e.StraightenPick({0, 100, 4999, 295}, 2500) != TofdPPEngine::Step::Done) state.SkipWithError("nothing aligned");
        state.PauseTiming();
        (void)e.UndoStraightening();
        state.ResumeTiming();
    }
}

// Without UseRealTime these report the CPU time of the benchmark thread.
BENCHMARK(BM_LateralWaveRemoval)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Linearize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Straighten1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Straighten500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
