// Eight channels of the multichannel A-scan control acquiring together on the virtual
// board, each at the full shot rate (a shot every 40 ms), each drawing its picture for
// a grid cell. Measured: the process's CPU time over the wall time while they run, as
// a share of one core. The board's rendering of the echoes is part of the figure here
// (a real board does it in hardware), so the figure is an upper bound.
//   bench/multichannel_bench
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "controls/multiascan/CChannel.h"
#include "platform/board/VirtualBoard.h"
#include "platform/portio/ScopedPortBus.h"

namespace {

using controls::multiascan::CChannel;
using controls::multiascan::ViewSize;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_EightChannelsAcquiring(benchmark::State& state) {
    constexpr int kChannels = 8;
    auto board = std::make_shared<platform::board::VirtualBoard>(platform::board::BoardConfig{
        .model = platform::board::DigitizerModel::Second, .channels = kChannels, .channelOffset = 0x100});
    platform::portio::ScopedPortBus bus(board);
    std::array<std::unique_ptr<CChannel>, kChannels> channels;
    for (int i = 0; i < kChannels; ++i) {
        platform::board::Scene scene;
        scene.block = {25.0, 5920.0, 0.01, {{5.0 + 2.0 * i, 0.5}}};
        (void)board->SetScene(i, scene);
        auto& ch = channels[static_cast<std::size_t>(i)];
        ch = std::make_unique<CChannel>();
        ch->SetOwner(nullptr, i);
        ch->InitChannel(static_cast<std::uint16_t>(i * 0x100));
        ch->SetMaster(i == 0);
        ch->SetUSVelocity(5920.0f);
        ch->SetRange(static_cast<float>(state.range(0)));
        ch->AttachToWindow(ViewSize::Small);
        ch->StartAcquisition();
    }
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state) {
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += CpuSeconds() - c0;
        state.SetIterationTime(1.0);
    }
    for (auto& ch : channels) ch->StopAcquisition();
    state.counters["core_percent"] = 100.0 * cpu / wall;
    state.counters["shots_per_s"] = static_cast<double>(board->Acquisition(0).shots) / std::max(wall, 1e-9);
}
// Range in mm at 5920 m/s: direct reads (10 mm: 270 samples), decimated by the board
// (50 mm and 200 mm).
BENCHMARK(BM_EightChannelsAcquiring)->Arg(10)->Arg(50)->Arg(200)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

// The channel labels are rendered with the platform's fonts, which need the GUI
// application object.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
