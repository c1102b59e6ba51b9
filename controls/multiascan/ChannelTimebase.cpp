/*
 * Turns a channel's range and velocity into a window length in µs and chooses how its board reads
 * that window. TOFD and spectrum reads take a rate from a table ordered by window length. Every
 * other display mode reads at 80 MHz and picks direct, binned or decimated by its sample count.
 * BinCount, together with Timebase::PartitionBins, fills bins for the binned, spectrum and TOFD
 * paths.
 */
#include "controls/multiascan/ChannelTimebase.h"

#include <cmath>

#include "controls/ascan/engine/AScanRounding.h"
#include "controls/ascan/engine/Timebase.h"

namespace controls::multiascan {
namespace {

using controls::ascan::RoundHalfAway;

// Display-mode values, compared against Select's displayMode argument.
constexpr int kRF = 3;
constexpr int kSpectrum = 4;

struct Rate {
    double mhz;
    std::uint16_t spectrumCode;
    std::uint16_t tofdCode;
    float highest;
};

// The read rate for spectrum and TOFD windows of length t µs.
Rate RateFor(double t) {
    // The thresholds are inclusive: a 100 µs window still reads at 40 MHz with code 4.
    if (t <= 15) return {80, 1, 0, 20.0f};
    if (t <= 100) return {40, 4, 4, 10.0f};
    if (t <= 300) return {20, 8, 8, 5.0f};
    if (t <= 600) return {10, 16, 16, 2.5f};
    if (t <= 1200) return {5, 32, 32, 1.2f};
    return {2.5, 64, 64, 0.6f};
}

// Truncates toward zero, unlike the RoundHalfAway used on the 80 MHz path.
std::int32_t Truncate(double v) { return static_cast<std::int32_t>(v); }

}  // namespace

std::uint32_t ChannelTimebase::BinCount(int displayMode, TofdMode tofd) {
    const bool fine = tofd == TofdMode::On;
    if (displayMode == kSpectrum) return 150;
    if (displayMode == kRF) return fine ? 800 : 200;
    return fine ? 1600 : 400;
}

ChannelTimebase ChannelTimebase::Select(const ChannelGeometry& g, int displayMode, TofdMode tofd) {
    ChannelTimebase tb;
    // The range travels out and back, so t = range / (velocity × 0.0005). Example: 100 mm at 3255
    // m/s gives 100 / 1.6275 ≈ 61.44 µs.
    const double t = static_cast<double>(g.range) / (static_cast<double>(g.usVelocity) * 0.0005);
    const double tEnd = t + g.displayDelay;
    const Rate rate = RateFor(t);
    tb.rateCode = rate.spectrumCode;
    tb.tofdRateCode = rate.tofdCode;
    tb.highestFFTFreq = rate.highest;
    // The lambda reads tb.samples when it is called, so it must run only after samples is set.
    auto partition = [&] {
        tb.bins = controls::ascan::Timebase::PartitionBins(static_cast<std::uint32_t>(tb.samples),
                                                           BinCount(displayMode, tofd));
    };

    if (tofd == TofdMode::On) {
        tb.readMode = ReadMode::Tofd;
        tb.endIndex = Truncate(tEnd * rate.mhz);
        tb.samples = Truncate(t * rate.mhz);
        const auto n = static_cast<std::uint32_t>(tb.samples);
        // RF views with more than 800 samples draw 1600 points. Otherwise the sample count is
        // drawn, capped at 1600; for example, 700 RF samples draw 700 points.
        tb.displayPoints = (displayMode == kRF && n > 800) ? 1600 : std::min<std::uint32_t>(n, 1600);
        tb.tracePoints = tb.displayPoints;
        partition();
        return tb;
    }

    if (displayMode == kSpectrum) {
        tb.readMode = ReadMode::Spectrum;
        tb.samples = Truncate(t * rate.mhz);
        tb.endIndex = Truncate(tEnd * rate.mhz);
        // Example: 61.44 µs at 40 MHz truncates to 2457 samples, which are partitioned into 150
        // bins and drawn as 300 points.
        if (tb.samples > 150) {
            partition();
            tb.displayPoints = tb.tracePoints = 300;
        } else {
            tb.displayPoints = tb.tracePoints = static_cast<std::uint32_t>(tb.samples);
        }
        return tb;
    }

    // Example: 61.44 µs × 80 ≈ 4915.5, which rounds to 4916 samples and so takes the decimated
    // branch.
    tb.endIndex = RoundHalfAway(tEnd * 80.0);
    tb.samples = RoundHalfAway(t * 80.0);
    const std::int32_t n = tb.samples;
    if (n <= 400) {
        tb.readMode = ReadMode::Direct;
        // A negative sample count draws no points rather than wrapping as unsigned.
        tb.displayPoints = tb.tracePoints = static_cast<std::uint32_t>(std::max(n, 0));
    } else if (n < 600) {
        tb.readMode = ReadMode::Binned;
        tb.displayPoints = tb.tracePoints = 400;
        partition();
    } else {
        tb.readMode = ReadMode::Decimated;
        // Example: n = 4916 gives factor 4916/200 − 1 = 23 and remainder 116. start is the display
        // delay in 80 MHz samples, 0 with no delay.
        tb.decimation = {static_cast<std::uint16_t>(n / 200 - 1), static_cast<std::uint8_t>(n % 200),
                         static_cast<std::uint16_t>(tb.endIndex - n)};
        // The board delivers 400 decimated samples, so endIndex and samples are overwritten after
        // the registers are computed from the 80 MHz values.
        tb.endIndex = 400;
        tb.samples = 400;
        tb.displayPoints = tb.tracePoints = 400;
    }
    return tb;
}

std::uint16_t ChannelPrfDivider(std::int32_t prf) {
    // Integer division truncates, and the conversion to 16 bits wraps modulo 0x10000. For example,
    // PRF 1000 gives −78, which becomes 0x10000 − 78.
    return static_cast<std::uint16_t>(-78125 / prf);
}

}  // namespace controls::multiascan
