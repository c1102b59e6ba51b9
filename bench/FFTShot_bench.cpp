// One shot of the A-scan control's spectrum display on the virtual board: the reads of
// the window's samples through the port bus into the 150-bin signal and the transform
// input, the 4096-point real transform and the scaling into the 0..190 spectrum;
// beside it, as the yardstick, FFTW's single-precision real transform of 4096 values,
// and KissFFT's alone. The fire and the board's rendering of the echoes are outside
// the timed loop.
//   bench/fft_shot_bench [--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fftr.h>

#include "controls/ascan/engine/BoardModel.h"
#include "controls/ascan/engine/FFTAnalyzer.h"
#include "controls/ascan/engine/ShotSequence.h"
#include "controls/ascan/engine/Timebase.h"
#include "controls/ascan/engine/TraceReader.h"
#include "platform/board/VirtualBoard.h"
#include "platform/clock/FakeClock.h"
#include "platform/clock/ScopedClock.h"
#include "platform/portio/ScopedPortBus.h"

namespace {

using namespace controls::ascan;

// The velocity both sets the timebase and fills the virtual block, so the echoes land in the
// window the reads expect.
constexpr float kVelocity = 5920.0f;
constexpr float kRangeMm = 100.0f;  // 33.8 µs at 40 MHz: 1351 samples

// Holds one window's shot, fired once in the constructor, plus the analyser; each timed call reads
// that same stored shot again. Members initialise in declaration order, so the board, bus and fake
// clock are in place before the constructor body fires.
class SpectrumBench {
public:
    SpectrumBench()
        : board_(std::make_shared<platform::board::VirtualBoard>(
              platform::board::BoardConfig{.model = platform::board::DigitizerModel::First, .channels = 1})),
          bus_(board_),
          clock_(std::make_shared<platform::clock::FakeClock>()),
          tb_(*Timebase::Select({kVelocity, kRangeMm, 0.0f, Transmission::PulseEcho})),
          bins_(Timebase::PartitionBins(tb_.samples, 150)) {
        // With the 100 mm range, the back wall sits at half the range (50 mm) and one reflector at
        // a fifth of it (20 mm).
        platform::board::Scene scene;
        scene.block = {50.0, kVelocity, 0.0, {{20.0, 0.5}}};
        // The probe's 5 is what puts the spectrum's peak near 5 MHz, which FFTShot checks after
        // timing.
        scene.probe = {5.0, 0.0};
        if (!board_->SetScene(0, scene)) throw std::logic_error("scene");
        // The rate code has to be in the register table before the fire; any outcome but Completed
        // throws, so no case times an empty board.
        const BoardModel model(BoardKind::Vistel);
        const std::uint8_t rate = model.RateCode(tb_.rate);
        model.WriteRateCode(rate, regs_, BoardPresence::Present, OfficeMode::Off);
        if (ShotSequence(regs_).Fire(tb_.endIndex, ShotSequence::FlagForRateCode(rate), {}) != ShotOutcome::Completed)
            throw std::logic_error("fire");
    }

    // Reads the window into trace_ and the transform's input, then transforms; DoNotOptimize and
    // ClobberMemory keep the compiler from dropping either half.
    void Shot() {
        const TraceReader reader(regs_, {tb_.samples, tb_.endIndex, 0, 0, bins_});
        const std::uint32_t n = reader.ReadSpectrum(trace_, fft_.Input());
        fft_.Transform();
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(fft_.Values().data());
        benchmark::ClobberMemory();
    }
    // The read half alone: the input is rewritten each time and never transformed.
    void ReadOnly() {
        const TraceReader reader(regs_, {tb_.samples, tb_.endIndex, 0, 0, bins_});
        benchmark::DoNotOptimize(reader.ReadSpectrum(trace_, fft_.Input()));
        benchmark::ClobberMemory();
    }
    // The transform and scaling alone, on whatever the input already holds.
    void TransformOnly() {
        fft_.Transform();
        benchmark::DoNotOptimize(fft_.Values().data());
        benchmark::ClobberMemory();
    }
    std::uint32_t Samples() const { return tb_.samples; }
    // The peak lies at the probe's 5 MHz.
    float Peak() { return fft_.FindMax(0.5f, tb_.highestFFTFreq, tb_.highestFFTFreq); }

private:
    std::shared_ptr<platform::board::VirtualBoard> board_;
    platform::portio::ScopedPortBus bus_;
    std::shared_ptr<platform::clock::FakeClock> clock_;
    // Declared after clock_ so that clock_ exists when the scope installs it for the bench's whole
    // life.
    platform::clock::ScopedClock clockScope_{clock_};
    const RegisterTable regs_ = RegisterTable::Default();
    const Timebase tb_;
    const std::vector<std::uint32_t> bins_;
    // 1600 words, more than this window's 1351 samples.
    std::vector<std::uint16_t> trace_ = std::vector<std::uint16_t>(1600);
    FFTAnalyzer fft_;
};

// After the loop, a peak outside 4.5 to 5.5 marks the run as an error, so a shot without echoes
// reports no time and is left out of the ratio.
void FFTShot(benchmark::State& state) {
    SpectrumBench bench;
    for (auto _ : state) bench.Shot();
    const float peak = bench.Peak();
    if (peak < 4.5f || peak > 5.5f) state.SkipWithError("no peak at the probe's frequency");
    state.counters["samples"] = bench.Samples();
}

void ReadPart(benchmark::State& state) {
    SpectrumBench bench;
    for (auto _ : state) bench.ReadOnly();
}
void TransformPart(benchmark::State& state) {
    SpectrumBench bench;
    // One full shot first, so the timed transforms work on a real shot's input rather than the
    // analyser's initial contents.
    bench.Shot();
    for (auto _ : state) bench.TransformOnly();
}

// The same input for both libraries' bare transforms: 1351 samples, then zeros.
void FillInput(float* in) {
    // The 1351 matches this window's sample count; the rest is zero padding. Values range from
    // -150 to 149, e.g. i = 1 gives 7919 % 300 = 119, so -31.
    for (int i = 0; i < FFTAnalyzer::kInputs; ++i) in[i] = i < 1351 ? static_cast<float>((i * 7919) % 300) - 150.0f : 0.0f;
}

// KissFFT's real transform alone, as the analyser calls it: where the shot's time goes.
void KissRealTransform(benchmark::State& state) {
    constexpr int n = FFTAnalyzer::kInputs;
    // The 0 asks for the forward transform; a real transform of n values yields n / 2 + 1 complex
    // bins, hence out's size.
    const kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    std::vector<float> in(n);
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    FillInput(in.data());
    for (auto _ : state) {
        kiss_fftr(cfg, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    kiss_fftr_free(cfg);
}

void FftwRealTransform(benchmark::State& state) {
    constexpr int n = FFTAnalyzer::kInputs;
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    // Planned before FillInput, because FFTW_MEASURE overwrites both arrays while it tries out
    // algorithms.
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    FillInput(in);
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // The plan goes first, then the arrays it refers to.
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

// The console table, then the shot as a multiple of FFTW's transform.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    // Keeps each run's real time by its full name, so "FFTShot" and "FFTShot/read" stay apart.
    // Errored runs are skipped, and a median replaces a single run but is never replaced by one.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            const std::string name = run.run_name.str();
            if (times_.contains(name) && !median) continue;
            times_[name] = run.GetAdjustedRealTime();
        }
    }
    // Prints nothing unless both cases ran, e.g. when a filter leaves one out; a shot of 60 us
    // against 20 us prints 3.00x.
    void Summarise() const {
        const auto shot = times_.find("FFTShot"), fftw = times_.find("FftwRealTransform");
        if (shot == times_.end() || fftw == times_.end()) return;
        std::printf("\nSpectrum shot %.1f us, FFTW real transform %.1f us: ratio %.2fx\n", shot->second,
                    fftw->second, shot->second / fftw->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("FFTShot", FFTShot)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FFTShot/read", ReadPart)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FFTShot/transform+scaling", TransformPart)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FFTShot/kissfft-transform", KissRealTransform)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FftwRealTransform", FftwRealTransform)->Unit(benchmark::kMicrosecond);
    // Registration comes first so the command line's filter can select among these five; unknown
    // arguments end with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Colour only when stdout is a terminal.
    RatioReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summarise();
    benchmark::Shutdown();
    return 0;
}
