// A gain change on the post-processed map: every column of 1024 samples re-scaled from
// the untouched copy and the 5000 × 400 image re-rendered through the look-up tables.
#include <benchmark/benchmark.h>

#include <vector>

#include "controls/scanimage/mappp/engine/MapPostRender.h"
#include "controls/scanimage/kit/engine/RowTables.h"

namespace {

using namespace controls::scanimage;

void BM_GainChangeRerender(benchmark::State& state) {
    constexpr int kColumns = 5000;
    constexpr int kPoints = 1024;
    std::vector<AScanSlot> untouched(kColumns, AScanSlot(SlotMode::Replace, kPoints));
    std::vector<std::uint16_t> ascan(kPoints);
    for (int k = 0; k < kPoints; ++k) ascan[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>((k * 37) % 1024);
    for (auto& column : untouched) (void)column.Store(ascan);
    std::vector<AScanSlot> working = untouched;
    const auto rows = MapRowTable(kPoints);
    MapRenderer renderer;
    renderer.Configure(false, {});
    MapImage image(kColumns);
    float db = 0.5f;
    for (auto _ : state) {
        ApplyGainFactor(GainFactor(db), false, working, untouched, working);
        renderer.Render(working, rows, {false, {}}, image);
        benchmark::DoNotOptimize(image.Bits().data());
        db = -db;
    }
}
BENCHMARK(BM_GainChangeRerender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
