/*
 * Turns a shot's echoes into digitizer words. Echoes become bursts with sample ranges, sorted by
 * their first sample; each word takes the summed sample of largest magnitude within its 80 MHz
 * span, then gets the zero line, the scene's offset and Gaussian noise, and is clamped and
 * rounded. The echo part is cached with the plan and echoes it came from, so a repeated shot only
 * draws fresh noise; the generator advances once per noise draw, two raw values each.
 */
#include "platform/board/EchoSimulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/base/Rounding.h"

namespace platform::board {
namespace {

constexpr double kClockMHz = 80.0;
constexpr double kZeroLine = 511.0;
constexpr double kFullScale = 1023.0;
// Five sigmas, as EchoScene uses to decide which echoes to build.
constexpr double kEnvelopeReach = 5.0;

// An echo prepared for rendering: its support in 80 MHz sample indexes.
struct Burst {
    std::int64_t first;
    // Exclusive end. An echo at 8.446 us with sigma 0.1 us spans samples floor(635.68) = 635 up to
    // ceil(715.68) + 1 = 717.
    std::int64_t end;
    double timeUs;
    double amplitude;
    // Precomputed so At multiplies instead of dividing for every sample.
    double inverseTwoSigmaSquared;
    double omega;  // rad/us

    double At(double t) const {
        const double dt = t - timeUs;
        return amplitude * std::exp(-dt * dt * inverseTwoSigmaSquared) * std::cos(omega * dt);
    }
};

std::vector<Burst> Prepare(std::span<const Echo> echoes) {
    std::vector<Burst> bursts;
    bursts.reserve(echoes.size());
    for (const Echo& echo : echoes) {
        const double reach = kEnvelopeReach * echo.sigmaUs;
        bursts.push_back({static_cast<std::int64_t>(std::floor((echo.timeUs - reach) * kClockMHz)),
                          static_cast<std::int64_t>(std::ceil((echo.timeUs + reach) * kClockMHz)) + 1,
                          echo.timeUs, echo.amplitude, 1.0 / (2.0 * echo.sigmaUs * echo.sigmaUs),
                          2.0 * std::numbers::pi * echo.frequencyMHz});
    }
    // Sorting by first sample lets RenderSignal stop scanning at the first burst that starts after
    // a word.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.first < b.first; });
    return bursts;
}

// Exact comparison: any changed field re-renders the signal.
bool SamePlan(const SamplingPlan& a, const SamplingPlan& b) {
    return a.words == b.words && a.decimate == b.decimate && a.start == b.start && a.factor == b.factor &&
           a.remainder == b.remainder;
}

bool SameEcho(const Echo& a, const Echo& b) {
    return a.timeUs == b.timeUs && a.amplitude == b.amplitude && a.sigmaUs == b.sigmaUs &&
           a.frequencyMHz == b.frequencyMHz;
}

}  // namespace

EchoSimulator::EchoSimulator(std::uint32_t seed) : rng_(seed) {}

void EchoSimulator::Reseed(std::uint32_t seed) {
    rng_.seed(seed);
}

double EchoSimulator::SpanUs(const SamplingPlan& plan) {
    // Zero words gives 0 rather than asking for word 0 − 1, which would wrap to the largest index.
    if (plan.words == 0) return 0.0;
    const SamplingPlan::Span last = plan.WordSpan(plan.words - 1);
    // The decimated plan of 400 words from start 40 ends at sample 4956, so 61.95 us.
    return static_cast<double>(last.first + last.count) / kClockMHz;
}

double EchoSimulator::Gaussian() {
    // Box-Muller on the raw generator: the standard distributions differ between
    // libraries, and the words must not.
    const double u1 = (static_cast<double>(rng_()) + 0.5) / 4294967296.0;
    const double u2 = (static_cast<double>(rng_()) + 0.5) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

// The echoes' part of each word: the sample farthest from the zero line among the
// word's samples, as a peak detector.
void EchoSimulator::RenderSignal(const SamplingPlan& plan, std::span<const Echo> echoes, std::size_t count) {
    const std::vector<Burst> bursts = Prepare(echoes);
    // Words no burst reaches keep 0, the zero line once Render adds it.
    signal_.assign(count, 0.0);
    std::vector<const Burst*> active;
    std::size_t passed = 0;  // bursts wholly before the current word
    for (std::size_t k = 0; k < count; ++k) {
        const SamplingPlan::Span span = plan.WordSpan(static_cast<std::uint32_t>(k));
        const auto first = static_cast<std::int64_t>(span.first);
        const std::int64_t end = first + span.count;
        while (passed < bursts.size() && bursts[passed].end <= first) ++passed;
        active.clear();
        for (std::size_t j = passed; j < bursts.size() && bursts[j].first < end; ++j) {
            if (bursts[j].end > first) active.push_back(&bursts[j]);
        }
        if (active.empty()) continue;
        double signal = 0.0;
        // The sign is kept: samples summing to 30 and −40 give the word −40.
        for (std::int64_t i = first; i < end; ++i) {
            const double t = static_cast<double>(i) / kClockMHz;
            double sum = 0.0;
            for (const Burst* burst : active) {
                if (i >= burst->first && i < burst->end) sum += burst->At(t);
            }
            if (std::abs(sum) > std::abs(signal)) signal = sum;
        }
        signal_[k] = signal;
    }
}

void EchoSimulator::Render(const SamplingPlan& plan, std::span<const Echo> echoes, const Scene& scene,
                           std::span<std::uint16_t> words) {
    // With fewer words than the plan, only that many are rendered; the plan's count bounds it
    // otherwise.
    const std::size_t count = std::min<std::size_t>(words.size(), plan.words);
    // A still scene gives every shot the same echoes: only the noise is drawn again.
    const bool same = signal_.size() == count && SamePlan(plan, lastPlan_) &&
                      std::equal(echoes.begin(), echoes.end(), lastEchoes_.begin(), lastEchoes_.end(), SameEcho);
    if (!same) {
        RenderSignal(plan, echoes, count);
        lastPlan_ = plan;
        lastEchoes_.assign(echoes.begin(), echoes.end());
    }
    for (std::size_t k = 0; k < count; ++k) {
        double value = kZeroLine + scene.baselineOffset + signal_[k];
        // A noiseless scene draws nothing, leaving the generator where it was.
        if (scene.noiseCounts > 0.0) value += scene.noiseCounts * Gaussian();
        // A signal of +1897 gives 2408, clamped to 1023; one of −600 gives −89, clamped to 0.
        value = std::clamp(value, 0.0, kFullScale);
        words[k] = static_cast<std::uint16_t>(RoundHalfAway(value));
    }
}

}  // namespace platform::board
