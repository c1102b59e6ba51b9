/*
 * Reads one shot's samples from the board's data port into a trace buffer. Read picks a per-sample
 * or a binned reader from the display mode and from whether the shot has fewer samples than there
 * are bins. Every reader first sets the board's read address with WriteReadAddress; each data-port
 * read then takes the next sample, so the number of reads must match the layout. Samples are
 * masked to 10 bits, shifted by corVal and converted by mode, and the samples right after the
 * trigger are blanked, not read.
 */
#include "controls/ascan/TraceReader.h"

#include <algorithm>

#include "platform/portio/PortIO.h"

namespace controls::ascan {
namespace {

// The read address counts down from this top: a window of N samples starts N below it.
constexpr std::uint32_t kCounterTop = 0x80000;
// At most this many samples after the trigger are blanked by Skip.
constexpr std::uint32_t kUnusableSamples = 6;
constexpr int kRF = 3;

}  // namespace

// lead is how far the window starts after the trigger. With N = 300: E = 305 gives skip 1, E = 300
// gives 6, and E = 200 wraps lead to a huge unsigned value, so skip is 0.
std::uint32_t TraceReader::Skip() const {
    const auto lead = static_cast<std::uint32_t>(w_.endIndex) - w_.samples;
    return lead < kUnusableSamples ? w_.samples - static_cast<std::uint32_t>(w_.endIndex) + kUnusableSamples
                                   : 0;
}

void TraceReader::WriteReadAddress() const {
    using platform::portio::Outp;
    // Example: 0x80000 - 300 + 6 = 0x7FEDA, sent as bytes 0xDA, 0xFE, 0x07, so the first read
    // lands on the first sample that is not skipped.
    const std::uint32_t a = kCounterTop - w_.samples + Skip();
    Outp(RegisterTable::kAddressLow, a & 0xFF);
    Outp(regs_.p4, (a >> 8) & 0xFF);
    Outp(regs_.p5, (a >> 16) & 0xFF);
}

std::uint16_t TraceReader::ReadRaw() const {
    // Only the low 10 bits are data; the board may leave the upper bits set.
    return platform::portio::InportWord(regs_.p1) & 0x3FF;
}

std::int16_t TraceReader::ReadCorrected() const {
    // The correction can push a value below 0 or above 1023; Convert handles both ends.
    return static_cast<std::int16_t>(ReadRaw() + w_.corVal);
}

// Full wave folds around 511 and doubles: 600 gives 178, 400 gives 222, and either ADC end gives
// kSaturated. Its largest ordinary result is 1022, which keeps kSaturated apart. Each half-wave
// mode gives 0 on the other side and saturates only at its own end. RF only clamps, so 1024
// becomes 1023.
std::uint16_t TraceReader::Convert(int mode, std::int16_t v) {
    switch (mode) {
        case 0:
            if (v <= 0 || v >= 1023) return kSaturated;
            return static_cast<std::uint16_t>(v > 511 ? 2 * v - 1022 : 1022 - 2 * v);
        case 1:
            if (v >= 1023) return kSaturated;
            return static_cast<std::uint16_t>(v > 511 ? 2 * v - 1022 : 0);
        case 2:
            if (v <= 0) return kSaturated;
            return static_cast<std::uint16_t>(v > 511 ? 0 : 1022 - 2 * v);
        default:
            return static_cast<std::uint16_t>(std::clamp<int>(v, 0, 1023));
    }
}

std::uint16_t TraceReader::ReadRectified(Rectification r) const {
    const std::uint16_t x = Convert(static_cast<int>(r), ReadCorrected());
    // With rejectLevel 51, a value of 50 becomes 0 and 52 is kept. A saturated value is never
    // cleared.
    return x != kSaturated && x < w_.rejectLevel ? 0 : x;
}

std::uint32_t TraceReader::Read(int mode, std::span<std::uint16_t> trace) const {
    const std::size_t k = w_.bins.size();
    switch (mode) {
        // RF also takes the per-sample path when samples equal the bin count.
        case 0: return w_.samples < k ? ReadFullWave(trace) : ReadFullWaveBinned(trace);
        case 1: return w_.samples < k ? ReadPositiveHalf(trace) : ReadPositiveHalfBinned(trace);
        case 2: return w_.samples < k ? ReadNegativeHalf(trace) : ReadNegativeHalfBinned(trace);
        case kRF: return w_.samples <= k ? ReadRF(trace) : ReadRFBinned(trace);
        // An unknown mode reads no port and yields no points.
        default: return 0;
    }
}

std::uint32_t TraceReader::ReadFullWave(std::span<std::uint16_t> t) const { return ReadDirect(0, t); }
std::uint32_t TraceReader::ReadPositiveHalf(std::span<std::uint16_t> t) const { return ReadDirect(1, t); }
std::uint32_t TraceReader::ReadNegativeHalf(std::span<std::uint16_t> t) const { return ReadDirect(2, t); }
std::uint32_t TraceReader::ReadRF(std::span<std::uint16_t> t) const { return ReadDirect(kRF, t); }

std::uint32_t TraceReader::ReadFullWaveBinned(std::span<std::uint16_t> t) const {
    return ReadBinned(Rectification::FullWave, t);
}
std::uint32_t TraceReader::ReadPositiveHalfBinned(std::span<std::uint16_t> t) const {
    return ReadBinned(Rectification::PositiveHalf, t);
}
std::uint32_t TraceReader::ReadNegativeHalfBinned(std::span<std::uint16_t> t) const {
    return ReadBinned(Rectification::NegativeHalf, t);
}

std::uint32_t TraceReader::ReadDirect(int mode, std::span<std::uint16_t> trace) const {
    WriteReadAddress();
    // The result is n, counting blanked samples too. A buffer shorter than the window cuts both
    // the reads and the skip.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(w_.samples, trace.size()));
    // Skipped samples are not read, since the address already starts past them. They get 0, or the
    // zero line in RF.
    const std::uint32_t skip = std::min(Skip(), n);
    const std::uint16_t blank = mode == kRF ? kZeroLine : 0;
    std::fill_n(trace.begin(), skip, blank);
    for (std::uint32_t i = skip; i < n; ++i) {
        trace[i] = mode == kRF ? Convert(kRF, ReadCorrected()) : ReadRectified(static_cast<Rectification>(mode));
    }
    return n;
}

std::uint32_t TraceReader::ReadBinned(Rectification r, std::span<std::uint16_t> trace) const {
    WriteReadAddress();
    const auto k = static_cast<std::uint32_t>(std::min(w_.bins.size(), trace.size()));
    std::uint32_t skip = Skip();
    for (std::uint32_t j = 0; j < k; ++j) {
        std::uint32_t size = w_.bins[j];
        if (skip >= size) {  // wholly among the unusable samples: not read
            skip -= size;
            trace[j] = 0;
            continue;
        }
        size -= skip;
        skip = 0;
        std::uint16_t peak = 0;
        // The bin keeps its largest rectified value, so a saturated sample outranks all others. A
        // bin of size 0 gives 0.
        for (std::uint32_t s = 0; s < size; ++s) peak = std::max(peak, ReadRectified(r));
        trace[j] = peak;
    }
    return k;
}

// Each bin gives two points, its highest and lowest excursion from the zero line in
// the order they came; a bin with only one excursion fills its second point with the
// mean towards the next bin's first point, so the RF line joins up.
std::uint32_t TraceReader::ReadRFBinned(std::span<std::uint16_t> trace) const {
    WriteReadAddress();
    // Each bin writes two points, so only half the buffer can be used.
    const auto k = static_cast<std::uint32_t>(std::min(w_.bins.size(), trace.size() / 2));
    std::uint32_t skip = Skip();
    constexpr std::uint32_t kNone = ~0u;
    std::uint32_t pending = kNone;  // index of a point waiting for the next bin
    for (std::uint32_t j = 0; j < k; ++j) {
        std::uint32_t size = w_.bins[j];
        // A skipped bin, or one with no excursion, keeps the zero line in both points.
        std::uint16_t first = kZeroLine;
        std::uint16_t second = kZeroLine;
        bool half = false;
        if (skip >= size) {
            skip -= size;
        } else {
            size -= skip;
            skip = 0;
            // Both start on the zero line, so only values strictly beyond it count, and a tie
            // keeps its earliest position.
            std::uint16_t high = kZeroLine, low = kZeroLine;
            std::uint32_t highAt = 0, lowAt = 0;
            for (std::uint32_t s = 0; s < size; ++s) {
                const std::uint16_t v = Convert(kRF, ReadCorrected());
                if (v > high) high = v, highAt = s;
                if (v < low) low = v, lowAt = s;
            }
            const bool up = high > kZeroLine, down = low < kZeroLine;
            if (up && down) {
                first = highAt < lowAt ? high : low;
                second = highAt < lowAt ? low : high;
            } else if (up || down) {
                first = up ? high : low;
                half = true;
            }
        }
        trace[2 * j] = first;
        trace[2 * j + 1] = second;
        // Example: a bin holding only 400, followed by a bin starting with 700, gets (400 + 700) /
        // 2 = 550. Integer division truncates, so 601 and 380 give 490.
        if (pending != kNone) trace[pending] = static_cast<std::uint16_t>((trace[pending - 1] + first) / 2);
        pending = half ? 2 * j + 1 : kNone;
    }
    // The last bin has no successor, so its second point repeats its first: 300 gives 300, 300.
    if (pending != kNone) trace[pending] = trace[pending - 1];
    return 2 * k;
}

}  // namespace controls::ascan
