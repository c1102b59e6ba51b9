// The weld cross-section of a 1000-column scan (1000 mm, 20 mm wall, 45° full skip,
// 1024 rectified samples): laying out and plotting the whole image, and a gain
// change that rescales every A-scan from the loaded ones and plots them again.
//   bench/weldimage_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "controls/weld/WeldImage.h"
#include "controls/weld/WeldMeasure.h"

namespace {

using namespace controls::weld;

constexpr std::int32_t kSamples = 1024;
const WeldGeometry kGeometry{0, 1000.0f, 20.0f, 45, 1};

// A quiet trace with an initial pulse and, over part of the weld, a flaw echo.
std::vector<std::uint16_t> AScan(std::int32_t column, std::uint32_t& seed) {
    std::vector<std::uint16_t> a(kSamples);
    const bool flaw = column > 400 && column < 520;
    for (int i = 0; i < kSamples; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double echo = 400 * std::exp(-std::pow((i - 10) / 6.0, 2)) +
                            (flaw ? 300 * std::exp(-std::pow((i - 600) / 8.0, 2)) : 0.0);
        a[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(echo + (seed >> 28));
    }
    return a;
}

struct Fixture {
    WeldImage image;
    Fixture() {
        image.Build(kGeometry, ScanWidthOf(kGeometry), kSamples, SampleKind::Rectified, Work::PostProcessing, 259);
        std::uint32_t seed = 7;
        for (std::size_t c = 0; c < image.Columns().size(); ++c) {
            const auto a = AScan(static_cast<std::int32_t>(c), seed);
            (void)image.Columns()[c].Store(a);
            (void)image.Backup()[c].Store(a);
        }
    }
    BeamRange All() const { return {0, image.PathLength() - 1}; }
};

void BM_BuildWeldImage(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        WeldImage built;
        built.Build(kGeometry, ScanWidthOf(kGeometry), kSamples, SampleKind::Rectified, Work::Inspection, 259);
        built.Rebuild(f.image.Columns(), built.Bits(), Scale::Live, f.All(), nullptr);
        benchmark::DoNotOptimize(built.Bits().data());
    }
    state.counters["columns"] = static_cast<double>(f.image.Columns().size());
}
BENCHMARK(BM_BuildWeldImage)->Unit(benchmark::kMillisecond);

void BM_GainReRender(benchmark::State& state) {
    Fixture f;
    double dB = 3.0;
    for (auto _ : state) {
        auto& columns = f.image.Columns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            ApplyGain(f.image.Backup()[c].Samples(), dB, SampleKind::Rectified, columns[c].MakePresent());
        }
        f.image.Rebuild(columns, f.image.Base(), Scale::Live, f.All(), nullptr);
        benchmark::DoNotOptimize(f.image.Base().data());
        dB = -dB;
    }
}
BENCHMARK(BM_GainReRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
