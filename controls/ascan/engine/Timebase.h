// The sampling rate, sample counts and display bins of the displayed time window.
// Pure arithmetic; the acquisition programs the board from the result.
//   auto tb = Timebase::Select({3255.0f, 100.0f, 0.0f, Transmission::PulseEcho});
//   if (tb) bins = Timebase::PartitionBins(tb->samples, 400);   // N = 2457 at 40 MHz
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "controls/ascan/engine/BoardModel.h"

namespace controls::ascan {

enum class Transmission { PulseEcho, Through };

struct TimebaseGeometry {
    float usVelocity = 3255.0f;  // m/s
    float range = 100.0f;        // mm
    float displayDelay = 0.0f;   // µs
    Transmission transmission = Transmission::PulseEcho;
};

struct Timebase {
    // Samples the board can hold: the shot counter starts at 0x80000 - E.
    static constexpr std::int64_t kBoardMemory = 0x80000;

    SampleRate rate = SampleRate::Mhz40;
    float window = 0.0f;          // b, µs
    std::uint32_t samples = 0;    // N, samples in the displayed window
    std::int32_t endIndex = 0;    // E, samples from the trigger to the window's end
    float highestFFTFreq = 10.0f; // MHz

    // Empty when the geometry gives no window the board can sample: a velocity or
    // range of zero or less, a non-finite value, or more samples than the board holds.
    static std::optional<Timebase> Select(const TimebaseGeometry& geometry);

    // Raw samples per display bin; k bins holding N samples (N - 1 where the
    // floating-point test falls short at the end).
    static std::vector<std::uint32_t> PartitionBins(std::uint32_t samples, std::uint32_t binCount);

    // The pulse-repetition timer divider for a PRF above 0 Hz.
    static std::uint16_t PrfDivider(std::int16_t prf);
};

}  // namespace controls::ascan
