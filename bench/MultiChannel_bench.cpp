// Eight channels of the multichannel A-scan control acquiring together on the virtual
// board, each at the full shot rate (a shot every 40 ms), each drawing its picture for
// a grid cell. Measured, as shares of one core over the wall time while they run:
//   core_percent     the whole process: the channels and the virtual board;
//   board_percent    the CPU the workers spend inside the board's fire writes, where it
//                    renders each shot's echoes (a real board does that in hardware);
//   channels_percent the channels' own work: core_percent less board_percent. The
//                    board's port reads and the timing's own cost stay in it.
// BM_EightWaitsOnly is the floor under the channels' share: eight threads that only
// do a worker's 40 ms wait on its stop event, as core_percent and CPU per wait.
//   bench/multichannel_bench
#include <sys/resource.h>

#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "controls/multiascan/CChannel.h"
#include "platform/board/VirtualBoard.h"
#include "platform/clock/ManualEvent.h"
#include "platform/portio/PortBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace {

using controls::multiascan::CChannel;
using controls::multiascan::ViewSize;

std::int64_t ThreadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The virtual board with the CPU time of its fire writes counted: a shot's echoes are
// rendered inside the write that fires it, on the worker that writes. The other writes
// only store a register; a thread clock read costs more than that (about 0.6 us, a
// system call), so timing them would count the timing and not the board.
class TimedWrites final : public platform::portio::PortBus {
public:
    explicit TimedWrites(std::shared_ptr<platform::board::VirtualBoard> board) : board_(std::move(board)) {}
    std::uint8_t ReadByte(std::uint16_t port) override { return board_->ReadByte(port); }
    std::uint16_t ReadWord(std::uint16_t port) override { return board_->ReadWord(port); }
    void ReadWords(std::uint16_t port, std::span<std::uint16_t> words) override { board_->ReadWords(port, words); }
    void WriteByte(std::uint16_t port, std::uint8_t value) override {
        if ((port & 0xFF) != kControlPort || (value & 3) != 1) return board_->WriteByte(port, value);
        const std::int64_t t0 = ThreadCpuNanoseconds();
        board_->WriteByte(port, value);
        spent_ += ThreadCpuNanoseconds() - t0;
    }
    void WriteWord(std::uint16_t port, std::uint16_t value) override { board_->WriteWord(port, value); }
    double Seconds() const { return static_cast<double>(spent_.load()) * 1e-9; }

private:
    // Base + 3 of every board (bases 0x240 + n * 0x100); bit 0 without bit 1 fires.
    static constexpr std::uint16_t kControlPort = 0x43;
    std::shared_ptr<platform::board::VirtualBoard> board_;
    std::atomic<std::int64_t> spent_{0};
};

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
    auto timed = std::make_shared<TimedWrites>(board);
    platform::portio::ScopedPortBus bus(timed);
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
    double cpu = 0.0, wall = 0.0, inBoard = 0.0;
    for (auto _ : state) {
        const double c0 = CpuSeconds(), b0 = timed->Seconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += CpuSeconds() - c0;
        inBoard += timed->Seconds() - b0;
        state.SetIterationTime(1.0);
    }
    for (auto& ch : channels) ch->StopAcquisition();
    state.counters["core_percent"] = 100.0 * cpu / wall;
    state.counters["board_percent"] = 100.0 * inBoard / wall;
    state.counters["channels_percent"] = 100.0 * (cpu - inBoard) / wall;
    state.counters["shots_per_s"] = static_cast<double>(board->Acquisition(0).shots) / std::max(wall, 1e-9);
}
// Range in mm at 5920 m/s: direct reads (10 mm: 270 samples), decimated by the board
// (50 mm and 200 mm).
BENCHMARK(BM_EightChannelsAcquiring)->Arg(10)->Arg(50)->Arg(200)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

void BM_EightWaitsOnly(benchmark::State& state) {
    constexpr int kThreads = 8;
    std::atomic<bool> done{false};
    std::array<platform::clock::ManualEvent, kThreads> stops;
    std::array<std::thread, kThreads> threads;
    for (int i = 0; i < kThreads; ++i)
        threads[static_cast<std::size_t>(i)] = std::thread([&done, &stop = stops[static_cast<std::size_t>(i)]] {
            while (!done.load()) (void)stop.WaitFor(40);
        });
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state) {
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += CpuSeconds() - c0;
        state.SetIterationTime(1.0);
    }
    done = true;
    for (auto& stop : stops) stop.Set();
    for (auto& t : threads) t.join();
    state.counters["core_percent"] = 100.0 * cpu / wall;
    state.counters["us_per_wait"] = 1e6 * cpu / (wall * kThreads * 25.0);
}
BENCHMARK(BM_EightWaitsOnly)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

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
