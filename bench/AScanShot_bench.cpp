// The A-scan control's per-shot pipeline on the virtual board, measured against a
// plain copy of as many 16-bit words as the shot reads. One shot: the sample reads
// through the port bus with rectification and binning, averaging, both gates'
// evaluation, a measurement, the drawing into the trace canvas and the copies of trace
// and picture that the window is handed. The fire and the board's rendering of the
// echoes are outside the timed loop (on a real board the hardware does them): the
// board keeps the shot, and every iteration reads it anew.
//   bench/ascan_shot_bench [--benchmark_filter=longest]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>


#include <benchmark/benchmark.h>

#include "bench/CaseTimesReporter.h"

#include "controls/ascan/engine/BoardModel.h"
#include "controls/ascan/engine/CGate.h"
#include "controls/ascan/engine/GateEvaluation.h"
#include "controls/ascan/engine/MeasurementEngine.h"
#include "controls/ascan/engine/ShotSequence.h"
#include "controls/ascan/engine/SignalPath.h"
#include "controls/ascan/engine/Timebase.h"
#include "controls/ascan/engine/TraceReader.h"
#include "controls/ascan/ids/VistelIds.h"
#include "controls/ascan/screen/AScanScreen.h"
#include "platform/board/VirtualBoard.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/portio/ScopedPortBus.h"

namespace {

using namespace controls::ascan;

constexpr float kVelocity = 3255.0f;  // the control's default
constexpr std::uint32_t kBins = 400;
constexpr int kAveraging = 8;  // the most the control averages

struct Window {
    const char* name;
    float rangeMm;
};

// The longest range whose window the board's memory still holds, at the default velocity.
float LongestRange() {
    float fits = 100.0f, fails = 1e7f;
    while (fails - fits > fits * 1e-6f) {
        const float mid = (fits + fails) / 2;
        (Timebase::Select({kVelocity, mid, 0.0f, Transmission::PulseEcho}) ? fits : fails) = mid;
    }
    return fits;
}

const std::vector<Window>& Windows() {
    static const std::vector<Window> windows{{"default", 100.0f}, {"longest", LongestRange()}};
    return windows;
}

Timebase TimebaseOf(float rangeMm) {
    const auto tb = Timebase::Select({kVelocity, rangeMm, 0.0f, Transmission::PulseEcho});
    if (!tb) throw std::logic_error("no window");
    return *tb;
}

void SetUpGate(CGate& gate, float rangeMm, float start, float width, std::int16_t threshold) {
    gate.SetVelocity(kVelocity);
    gate.SetRange(rangeMm);
    gate.SetGate(start, width, threshold);
    gate.SetVisible(true);
}

// A block of the velocity the screen assumes, scaled to the window: a flaw at a fifth
// of the range, the back wall at half of it.
platform::board::Scene Block(float rangeMm) {
    platform::board::Scene scene;
    scene.block = {rangeMm * 0.5, kVelocity, 0.0, {{rangeMm * 0.2, 0.5}}};
    return scene;
}

// One window's shot on the board, and everything the control keeps between shots.
class ShotBench {
public:
    explicit ShotBench(float rangeMm)
        : board_(std::make_shared<platform::board::VirtualBoard>(
              platform::board::BoardConfig{.model = platform::board::DigitizerModel::First, .channels = 1})),
          bus_(board_),
          clock_(std::make_shared<platform::clock::FakeClock>()),
          tb_(TimebaseOf(rangeMm)),
          bins_(Timebase::PartitionBins(tb_.samples, kBins)) {
        SetUpGate(gateA_, rangeMm, rangeMm * 0.15f, rangeMm * 0.1f, 20);  // over the flaw
        SetUpGate(gateB_, rangeMm, rangeMm * 0.4f, rangeMm * 0.2f, 50);   // over the back wall
        if (!board_->SetScene(0, Block(rangeMm))) throw std::logic_error("scene");
        if (!path_.SetAveraging(kAveraging, vistel::FullWave, tb_.samples, TraceSize::Normal)) throw std::logic_error("averaging");
        if (!screen_.Create()) throw std::logic_error("canvas");
        BackgroundState background;
        background.gateA = gateA_.Bar();
        background.gateB = gateB_.Bar();
        screen_.BuildBackground(background, ScreenLayout::Large);
        screenTb_ = {kVelocity, rangeMm, 0.0f, 0.0f, Transmission::PulseEcho};

        // The board samples the window once; the reads below step through that memory.
        const BoardModel model(BoardKind::Vistel);
        const std::uint8_t rate = model.RateCode(tb_.rate);
        model.WriteRateCode(rate, regs_, BoardPresence::Present, OfficeMode::Off);
        if (ShotSequence(regs_).Fire(tb_.endIndex, ShotSequence::FlagForRateCode(rate), {}) != ShotOutcome::Completed)
            throw std::logic_error("fire");
    }

    std::uint32_t Samples() const { return tb_.samples; }

    // What the worker does with a shot once the board has it, drawing included.
    void Shot() {
        const TraceReader reader(regs_, {tb_.samples, tb_.endIndex, 0, path_.RejectLevel(), bins_});
        const std::uint32_t points = reader.Read(vistel::FullWave, path_.TraceBuffer());
        path_.FinishShot(vistel::FullWave, points, nullptr);
        const TraceView view{path_.Trace(), path_.TraceDisplayMode(), false};
        const GateEvaluation a = EvaluateGate(gateA_.Window(), view, kCrossing | kMaximum);
        const GateEvaluation b = EvaluateGate(gateB_.Window(), view, kCrossing | kMaximum);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        const MeasurementScene scene{view, gateA_.Window(), gateB_.Window(), screenTb_, 0, 0, nullptr,
                                     TraceData::Available, 0};
        const MeasurementOutcome m = engine_.GetMeasurement(2, scene);  // gate A sound path
        benchmark::DoNotOptimize(m);
        screen_.DrawAScan(view, engine_.Markers(), ScreenLayout::Large);
        // The window gets a copy of the trace and the shot's picture, as the worker hands them over.
        const std::vector<std::uint16_t> frame(view.points.begin(), view.points.end());
        const auto picture = screen_.Picture(ScreenLayout::Large);
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(picture->image.bits.data());
        benchmark::ClobberMemory();
    }

    // The measured gate A crossing and the back-wall height, to check the shot is real.
    std::pair<int, int> Check() const {
        const TraceView view{path_.Trace(), path_.TraceDisplayMode(), false};
        return {EvaluateGate(gateA_.Window(), view, kCrossing).crossing,
                EvaluateGate(gateB_.Window(), view, kMaximum).amplitude};
    }

private:
    std::shared_ptr<platform::board::VirtualBoard> board_;
    platform::portio::ScopedPortBus bus_;
    std::shared_ptr<platform::clock::FakeClock> clock_;
    platform::clock::ScopedClock clockScope_{clock_};  // no status wait counts real time
    const RegisterTable regs_ = RegisterTable::Default();
    const Timebase tb_;
    const std::vector<std::uint32_t> bins_;
    CGate gateA_, gateB_;
    ScreenTimebase screenTb_;
    SignalPath path_;
    MeasurementEngine engine_;
    AScanScreen screen_;
};

void ShotPipeline(benchmark::State& state, float rangeMm) {
    ShotBench bench(rangeMm);
    for (auto _ : state) bench.Shot();
    const auto [crossing, backWall] = bench.Check();
    if (crossing < 0 || backWall <= 0) state.SkipWithError("the shot shows no echoes");
    state.counters["samples"] = bench.Samples();
}

void PlainCopy(benchmark::State& state, float rangeMm) {
    const std::uint32_t n = TimebaseOf(rangeMm).samples;
    std::vector<std::uint16_t> from(n), to(n);
    for (std::uint32_t i = 0; i < n; ++i) from[i] = static_cast<std::uint16_t>(511 + (i * 7919u) % 300);
    for (auto _ : state) {
        std::copy(from.begin(), from.end(), to.begin());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["samples"] = n;
}

// Each window's pipeline time as a multiple of its plain copy.
void Summarise(const CaseTimesReporter& reporter) {
    std::printf("\nPer shot against a plain copy of the same samples:\n");
    for (const std::string& window : reporter.Cases()) {
        const double samples = reporter.Counter(window, "samples");
        const double t = reporter.Time(window, "ShotPipeline"), c = reporter.Time(window, "PlainCopy");
        if (samples == 0 || t == 0 || c == 0) continue;
        std::printf("  %-8s %7.0f samples: shot %9.1f us (%5.2f ns a sample), copy %7.2f us, ratio %5.0fx\n",
                    window.c_str(), samples, t, t * 1e3 / samples, c, t / c);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const Window& w : Windows()) {
        benchmark::RegisterBenchmark((std::string("ShotPipeline/") + w.name).c_str(), ShotPipeline, w.rangeMm)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("PlainCopy/") + w.name).c_str(), PlainCopy, w.rangeMm)
            ->Unit(benchmark::kMicrosecond);
    }
    return RunAndSummarise(argc, argv, Summarise);
}
