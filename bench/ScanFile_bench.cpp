// Saving and loading a map scan file of 5000 columns of 1024 samples, side by side
// with zlib's own one-shot compress and uncompress of the same A-scan stream at the
// same level: what the file layer, the callbacks and the file I/O add.
//   bench/scanfile_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include "controls/scanimage/scanfile/AScanSlot.h"
#include "controls/scanimage/scanfile/ScanFile.h"

namespace {

using namespace controls::scanimage;
namespace fs = std::filesystem;

constexpr std::int32_t kColumns = 5000;  // a 5000 mm map
constexpr std::int16_t kSamples = 1024;
constexpr int kLevel = 6;                // the level the scan files are written at

// Rectified A-scans: an initial pulse, a back wall, a flaw over part of the scan, and
// a few counts of noise, as a pulse-echo scan of a plate gives them.
struct MapFixture {
    std::vector<AScanSlot> slots;
    std::vector<std::uint8_t> stream;  // the same columns as the file's A-scan stream
    MapScanHeader header;
    fs::path folder;

    MapFixture() {
        header.regionLength = kColumns;
        header.regionWidth = 30.0f;
        header.rangePoints = kSamples;
        slots.assign(kColumns, AScanSlot(SlotMode::Replace, kSamples));
        std::uint32_t seed = 12345;
        std::vector<std::uint16_t> a(kSamples);
        for (std::int32_t c = 0; c < kColumns; ++c) {
            const bool flaw = c > 1500 && c < 2600;
            for (int i = 0; i < kSamples; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const double noise = static_cast<double>(seed >> 29);  // 0..7 counts
                const double echo = 400 * std::exp(-std::pow((i - 20) / 8.0, 2)) +
                                    200 * std::exp(-std::pow((i - 850) / 6.0, 2)) +
                                    (flaw ? 150 * std::exp(-std::pow((i - 420) / 6.0, 2)) : 0.0);
                a[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::min(511.0, echo + noise));
            }
            if (c % 50 != 49) (void)slots[static_cast<std::size_t>(c)].Store(a);  // a few columns missed
        }
        for (const AScanSlot& s : slots) {
            if (!s.Present()) {
                stream.insert(stream.end(), {0xFF, 0xFF});
                continue;
            }
            for (std::uint16_t v : s.Samples()) stream.insert(stream.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
        }
        std::string pattern = (fs::temp_directory_path() / "scanfile-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        folder = pattern;
    }
    ~MapFixture() { fs::remove_all(folder); }
};

MapFixture& Fixture() {
    static MapFixture fixture;
    return fixture;
}

void SaveMapFile(benchmark::State& state) {
    MapFixture& f = Fixture();
    const fs::path file = f.folder / "map.fmp";
    for (auto _ : state) {
        if (!SaveScanFile(file, f.header, f.slots, Mode08::No)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}

void ZlibCompress(benchmark::State& state) {
    MapFixture& f = Fixture();
    std::vector<std::uint8_t> out(compressBound(f.stream.size()));
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        if (compress2(out.data(), &size, f.stream.data(), f.stream.size(), kLevel) != Z_OK) state.SkipWithError("zlib");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

void LoadMapFile(benchmark::State& state) {
    MapFixture& f = Fixture();
    const fs::path file = f.folder / "load.fmp";
    if (!SaveScanFile(file, f.header, f.slots, Mode08::No)) state.SkipWithError("save failed");
    for (auto _ : state) {
        auto loaded = LoadMapScanFile(file, Mode08::No);
        if (loaded.error != LoadError::None) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.scan->slots.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

void ZlibUncompress(benchmark::State& state) {
    MapFixture& f = Fixture();
    std::vector<std::uint8_t> packed(compressBound(f.stream.size()));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packedSize, f.stream.data(), f.stream.size(), kLevel);
    std::vector<std::uint8_t> out(f.stream.size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, packed.data(), packedSize) != Z_OK) state.SkipWithError("zlib");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.stream.size()));
}

BENCHMARK(SaveMapFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadMapFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
