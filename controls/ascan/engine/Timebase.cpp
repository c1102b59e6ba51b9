/*
 * Select turns the sound velocity, range and display delay into an echo-time window. It takes the
 * first rate row whose window limit covers that time. From the row's samples per µs it derives the
 * sample count and the end index, and it refuses non-finite or non-positive input and counts
 * beyond the board memory. PartitionBins splits a sample count into bins whose sizes differ by at
 * most one. PrfDivider turns a PRF into a 16-bit divider value.
 */
#include "controls/ascan/engine/Timebase.h"

#include <array>
#include <cmath>

namespace controls::ascan {
namespace {

// The rows run from the shortest window to the longest; the first row that fits wins.
struct RateRow {
    float maxWindow;  // µs; the last row takes every longer window
    SampleRate rate;
    double samplesPerUs;
    float highestFFT;
};

constexpr std::array<RateRow, 6> kRates{{
    {15.0f, SampleRate::Mhz80, 80.0, 20.0f},
    {100.0f, SampleRate::Mhz40, 40.0, 10.0f},
    {300.0f, SampleRate::Mhz20, 20.0, 5.0f},
    {600.0f, SampleRate::Mhz10, 10.0, 2.5f},
    {1200.0f, SampleRate::Mhz5, 5.0, 1.2f},
    {INFINITY, SampleRate::Mhz2_5, 2.5, 0.6f},
}};

}  // namespace

std::optional<Timebase> Timebase::Select(const TimebaseGeometry& g) {
    if (!std::isfinite(g.usVelocity) || !std::isfinite(g.range) || !std::isfinite(g.displayDelay))
        return std::nullopt;
    if (g.usVelocity <= 0.0f || g.range <= 0.0f) return std::nullopt;

    // Sound path per µs of echo time: half the travelled distance, all of it in through-transmission.
    const float factor = g.transmission == Transmission::Through ? 0.001f : 0.0005f;
    // For example, velocity 5920 and range 100 in pulse-echo give v = 2.96 and b ≈ 33.8. That
    // falls in the 100 row at 40 samples per µs, so n = 1351.
    const float v = g.usVelocity * factor;
    const float b = g.range / v;
    const float c = b + g.displayDelay;
    if (!std::isfinite(b) || !std::isfinite(c) || b <= 0.0f) return std::nullopt;

    const RateRow* row = &kRates.back();
    for (const RateRow& r : kRates) {
        if (b <= r.maxWindow) {
            row = &r;
            break;
        }
    }
    const double n = std::trunc(static_cast<double>(b) * row->samplesPerUs);
    const double e = std::trunc(static_cast<double>(c) * row->samplesPerUs);
    const auto memory = static_cast<double>(kBoardMemory);
    // e can be negative through a negative display delay, but not below -memory.
    if (n > memory || e > memory || e < -memory) return std::nullopt;

    Timebase tb;
    tb.rate = row->rate;
    tb.window = b;
    tb.samples = static_cast<std::uint32_t>(n);
    tb.endIndex = static_cast<std::int32_t>(e);
    tb.highestFFTFreq = row->highestFFT;
    return tb;
}

std::vector<std::uint32_t> Timebase::PartitionBins(std::uint32_t samples, std::uint32_t binCount) {
    std::vector<std::uint32_t> bins(binCount, 0);
    if (binCount == 0) return bins;
    // Bin 0 gets the floor. Each later bin gets one extra whenever the running total would
    // otherwise fall a full sample behind its due share. For example, 10 samples in 4 bins give 2,
    // 3, 2, 3.
    const std::uint32_t c = samples / binCount;
    bins[0] = c;
    double sum = c;
    for (std::uint32_t j = 1; j < binCount; ++j) {
        const double due = static_cast<double>(samples) * (j + 1) / binCount;
        bins[j] = due >= sum + c + 1 ? c + 1 : c;
        sum += bins[j];
    }
    return bins;
}

std::uint16_t Timebase::PrfDivider(std::int16_t prf) {
    // For example, prf 100 gives 78125 / 100 = 781, so 65535 - 781 = 64754.
    return static_cast<std::uint16_t>(0xFFFF - (78125 / prf));
}

}  // namespace controls::ascan
