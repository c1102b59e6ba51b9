// The time window of one multichannel A-scan channel: how its board samples the
// window (80 MHz direct, binned or decimated by the board, a spectrum or TOFD rate)
// and the registers that select it. Pure arithmetic.
//   ChannelTimebase tb = ChannelTimebase::Select({3255.0f, 100.0f, 0.0f, 0.0f}, 0, TofdMode::Off);
//   tb.readMode == ReadMode::Decimated;  tb.decimation.factor == 23;
#pragma once

#include <cstdint>
#include <vector>

namespace controls::multiascan {

enum class ReadMode : std::int32_t { Direct = 0, Binned = 1, Decimated = 2, Spectrum = 3, Tofd = 4 };
enum class TofdMode { Off, On };

struct ChannelGeometry {
    float usVelocity = 3255.0f;  // m/s
    float range = 100.0f;        // mm
    float probeDelay = 0.0f;     // µs
    float displayDelay = 0.0f;   // µs
    bool operator==(const ChannelGeometry&) const = default;
};

struct Decimation {
    std::uint16_t factor = 0;     // samples per group - 1
    std::uint8_t remainder = 0;   // groups that take one sample more
    std::uint16_t start = 0;      // first sample
};

struct ChannelTimebase {
    ReadMode readMode = ReadMode::Direct;
    std::int32_t endIndex = 0;       // E at the read rate
    std::int32_t samples = 0;        // N at the read rate
    std::uint32_t displayPoints = 0; // points drawn
    std::uint32_t tracePoints = 0;   // points evaluated
    Decimation decimation;
    std::uint16_t rateCode = 1;      // spectrum rate: 1, 4, 8, 16, 32, 64
    std::uint16_t tofdRateCode = 0;  // TOFD rate: 0 at 80 MHz, else 4 .. 64
    float highestFFTFreq = 20.0f;    // MHz
    std::vector<std::uint32_t> bins; // samples per bin (binned, spectrum and TOFD reads)

    static ChannelTimebase Select(const ChannelGeometry& g, int displayMode, TofdMode tofd);
    // Bins of the partition for the read mode and display mode.
    static std::uint32_t BinCount(int displayMode, TofdMode tofd);
};

// The pulse timer divider of a channel: 0x10000 - 78125 / PRF, as 16 bits.
std::uint16_t ChannelPrfDivider(std::int32_t prf);

}  // namespace controls::multiascan
