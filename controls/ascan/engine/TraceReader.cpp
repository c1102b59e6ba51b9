#include "controls/ascan/engine/TraceReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "platform/portio/PortIO.h"

namespace controls::ascan {
namespace {

constexpr std::uint32_t kCounterTop = 0x80000;
constexpr std::uint32_t kUnusableSamples = 6;

// Words fetched from the data register per bus call: few calls per shot, and a chunk
// stays in the L1 cache while it is converted.
constexpr std::size_t kChunkWords = 4096;

std::int16_t Corrected(std::uint16_t word, std::int16_t corVal) {
    return static_cast<std::int16_t>((word & 0x3FF) + corVal);
}

// The channels' direct reads: a full-wave sample beyond the converter counts as 1023.
template <int Mode>
std::uint16_t ChannelDirect(int v) {
    if constexpr (Mode == 0) {
        if (v < 0 || v > 1023) v = 1023;
        return static_cast<std::uint16_t>(2 * std::abs(v - 511));
    } else if constexpr (Mode == 1) {
        if (v > 1023) return TraceReader::kSaturated;
        return static_cast<std::uint16_t>(v >= 512 ? 2 * v - 1022 : 0);
    } else {
        if (v < 0) return TraceReader::kSaturated;
        return static_cast<std::uint16_t>(v < 512 ? 1022 - 2 * v : 0);
    }
}

// The channels' decimated reads: a sample is first held to the converter's range.
template <int Mode>
std::uint16_t ChannelDecimated(int v) {
    if constexpr (Mode == 0) {
        return static_cast<std::uint16_t>(2 * std::abs(std::clamp(v, 0, 1023) - 511));
    } else if constexpr (Mode == 1) {
        if (v > 1023) return 1024;
        return static_cast<std::uint16_t>(v > 511 ? 2 * (v - 511) : 0);
    } else {
        if (v > 1023) return 0;
        return static_cast<std::uint16_t>(v < 512 ? 2 * (511 - std::max(v, 0)) : 0);
    }
}

// The A-scan control's table, which the channels' binned reads share but for the
// negative half wave's 0.
template <int Mode, SampleTable Table = SampleTable::AScan>
std::uint16_t ConvertAs(std::int16_t v) {
    if constexpr (Mode == vistel::RF) {
        return static_cast<std::uint16_t>(std::clamp<int>(v, 0, 1023));
    } else if constexpr (Table == SampleTable::ChannelDirect) {
        return ChannelDirect<Mode>(v);
    } else if constexpr (Table == SampleTable::ChannelDecimated) {
        return ChannelDecimated<Mode>(v);
    } else if constexpr (Mode == 0) {
        if (v <= 0 || v >= 1023) return TraceReader::kSaturated;
        return static_cast<std::uint16_t>(v > 511 ? 2 * v - 1022 : 1022 - 2 * v);
    } else if constexpr (Mode == 1) {
        if (v >= 1023) return TraceReader::kSaturated;
        return static_cast<std::uint16_t>(v > 511 ? 2 * v - 1022 : 0);
    } else {
        if (v < 0 || (v == 0 && Table == SampleTable::AScan)) return TraceReader::kSaturated;
        return static_cast<std::uint16_t>(v > 511 ? 0 : 1022 - 2 * v);
    }
}

// Calls read.template operator()<Mode, table>() with `table` as a template argument.
template <int Mode, typename Read>
void WithTable(SampleTable table, Read&& read) {
    switch (table) {
        case SampleTable::AScan: read.template operator()<Mode, SampleTable::AScan>(); break;
        case SampleTable::ChannelDirect: read.template operator()<Mode, SampleTable::ChannelDirect>(); break;
        case SampleTable::ChannelBinned: read.template operator()<Mode, SampleTable::ChannelBinned>(); break;
        case SampleTable::ChannelDecimated: read.template operator()<Mode, SampleTable::ChannelDecimated>(); break;
    }
}

// Saturation is never rejected.
std::uint16_t Rejected(std::uint16_t x, std::uint16_t rejectLevel) {
    return x != TraceReader::kSaturated && x < rejectLevel ? 0 : x;
}

// Reads `count` words from the data register a chunk at a time, handing each chunk to
// `take` in order.
template <typename Take>
void ReadChunks(std::uint16_t port, std::uint64_t count, Take&& take) {
    std::array<std::uint16_t, kChunkWords> chunk;
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunkWords));
        platform::portio::InportWords(port, std::span(chunk).first(n));
        take(std::span<const std::uint16_t>(chunk.data(), n));
        count -= n;
    }
}

struct Extremes {
    std::int16_t low = std::numeric_limits<std::int16_t>::max();
    std::int16_t high = std::numeric_limits<std::int16_t>::min();
};

// The lowest and highest corrected sample of `words`, joined with `e`. The lanes have a
// fixed width so that the compiler keeps them in vector registers, also at -O2.
Extremes ExtremesOf(std::span<const std::uint16_t> words, std::int16_t corVal, Extremes e) {
    constexpr std::size_t kLanes = 16;
    std::size_t i = 0;
    if (words.size() >= kLanes) {
        std::array<std::int16_t, kLanes> low, high;
        for (std::size_t k = 0; k < kLanes; ++k) low[k] = e.low, high[k] = e.high;
        for (; i + kLanes <= words.size(); i += kLanes) {
            const std::uint16_t* group = words.data() + i;
#pragma GCC unroll 16
            for (std::size_t k = 0; k < kLanes; ++k) {
                const std::int16_t v = Corrected(group[k], corVal);
                low[k] = std::min(low[k], v);
                high[k] = std::max(high[k], v);
            }
        }
        for (std::size_t k = 0; k < kLanes; ++k) {
            e.low = std::min(e.low, low[k]);
            e.high = std::max(e.high, high[k]);
        }
    }
    for (; i < words.size(); ++i) {
        const std::int16_t v = Corrected(words[i], corVal);
        e.low = std::min(e.low, v);
        e.high = std::max(e.high, v);
    }
    return e;
}

// The transform's input from `words`: each sample's RF value less the zero line. Lanes
// of fixed width again, so that the conversion vectorises.
void ToInput(std::span<const std::uint16_t> words, std::int16_t corVal, float* out) {
    const auto input = [corVal](std::uint16_t word) {
        return static_cast<float>(ConvertAs<vistel::RF>(Corrected(word, corVal))) - TraceReader::kZeroLine;
    };
    constexpr std::size_t kLanes = 16;
    std::size_t i = 0;
    for (; i + kLanes <= words.size(); i += kLanes) {
#pragma GCC unroll 16
        for (std::size_t k = 0; k < kLanes; ++k) out[i + k] = input(words[i + k]);
    }
    for (; i < words.size(); ++i) out[i] = input(words[i]);
}

// A bin's point from its lowest and highest corrected sample. Each conversion of every
// table falls towards the zero line and rises away from it, and reject only lowers values
// to 0, so the largest converted value of a bin is that of one of its two extremes.
template <int Mode, SampleTable Table>
std::uint16_t PeakOf(Extremes e, std::uint16_t rejectLevel) {
    return std::max(Rejected(ConvertAs<Mode, Table>(e.low), rejectLevel),
                    Rejected(ConvertAs<Mode, Table>(e.high), rejectLevel));
}

// Walks bins 0..k-1 over the samples as they arrive. The skipped samples come off the
// first bins; a bin wholly among them, and an empty bin, is finished unread. `whole`
// sees each chunk read before its bins do; `take` gets a bin's samples a segment at a
// time (a bin may span chunks) with the segment's offset in the bin; `finish(j, read)`
// is called for every bin in order.
template <typename Whole, typename Take, typename Finish>
void WalkBins(std::uint16_t port, std::span<const std::uint32_t> bins, std::uint32_t skip, Whole&& whole,
              Take&& take, Finish&& finish) {
    const std::size_t k = bins.size();
    std::size_t j = 0;
    for (; j < k && skip >= bins[j]; ++j) {
        skip -= bins[j];
        finish(j, false);
    }
    if (j == k) return;
    std::uint64_t total = 0;
    for (std::size_t i = j; i < k; ++i) total += bins[i];
    total -= skip;

    std::uint32_t left = bins[j] - skip;  // samples of bin j still to come
    std::uint32_t offset = 0;             // samples of bin j already taken
    ReadChunks(port, total, [&](std::span<const std::uint16_t> chunk) {
        whole(chunk);
        while (!chunk.empty()) {
            if (left == 0) {  // an empty bin: samples remain, so a later bin holds them
                finish(j++, false);
                left = bins[j];
                continue;
            }
            const std::size_t n = std::min<std::size_t>(left, chunk.size());
            take(chunk.first(n), offset);
            chunk = chunk.subspan(n);
            left -= static_cast<std::uint32_t>(n);
            offset += static_cast<std::uint32_t>(n);
            if (left == 0) {
                finish(j++, true);
                offset = 0;
                left = j < k ? bins[j] : 0;
            }
        }
    });
    for (; j < k; ++j) finish(j, false);
}

// One point per sample; RF values are never rejected.
template <int Mode, SampleTable Table>
void ReadPoints(std::uint16_t port, std::int16_t corVal, std::uint16_t rejectLevel, std::span<std::uint16_t> out) {
    std::size_t i = 0;
    ReadChunks(port, out.size(), [&](std::span<const std::uint16_t> chunk) {
        for (const std::uint16_t word : chunk) {
            const std::uint16_t x = ConvertAs<Mode, Table>(Corrected(word, corVal));
            if constexpr (Mode == vistel::RF) out[i++] = x;
            else out[i++] = Rejected(x, rejectLevel);
        }
    });
}

template <int Mode, SampleTable Table>
void ReadPeaks(std::uint16_t port, std::span<const std::uint32_t> bins, std::uint32_t skip, std::int16_t corVal,
               std::uint16_t rejectLevel, std::span<std::uint16_t> trace) {
    Extremes e;
    WalkBins(
        port, bins, skip, [](std::span<const std::uint16_t>) {},
        [&](std::span<const std::uint16_t> segment, std::uint32_t) {
            e = ExtremesOf(segment, corVal, e);
        },
        [&](std::size_t j, bool read) {
            trace[j] = read ? PeakOf<Mode, Table>(e, rejectLevel) : 0;
            e = {};
        });
}

}  // namespace

std::uint32_t TraceReader::Skip() const {
    const auto lead = static_cast<std::uint32_t>(w_.endIndex) - w_.samples;
    return lead < kUnusableSamples ? w_.samples - static_cast<std::uint32_t>(w_.endIndex) + kUnusableSamples
                                   : 0;
}

void TraceReader::WriteReadAddress() const {
    using platform::portio::Outp;
    const std::uint32_t a = kCounterTop - w_.samples + Skip();
    Outp(regs_.addressLow, a & 0xFF);
    Outp(regs_.p4, (a >> 8) & 0xFF);
    Outp(regs_.p5, (a >> 16) & 0xFF);
}

std::uint16_t TraceReader::ReadRaw() const {
    return platform::portio::InportWord(regs_.p1) & 0x3FF;
}

std::int16_t TraceReader::ReadCorrected() const {
    return static_cast<std::int16_t>(ReadRaw() + w_.corVal);
}

std::uint16_t TraceReader::Convert(int mode, std::int16_t v, SampleTable table) {
    std::uint16_t x = ConvertAs<vistel::RF>(v);
    const auto convert = [&]<int M, SampleTable T>() { x = ConvertAs<M, T>(v); };
    switch (mode) {
        case 0: WithTable<0>(table, convert); break;
        case 1: WithTable<1>(table, convert); break;
        case 2: WithTable<2>(table, convert); break;
        default: break;
    }
    return x;
}

std::uint32_t TraceReader::Read(int mode, std::span<std::uint16_t> trace) const {
    const std::size_t k = w_.bins.size();
    switch (mode) {
        case 0: return w_.samples < k ? ReadFullWave(trace) : ReadFullWaveBinned(trace);
        case 1: return w_.samples < k ? ReadPositiveHalf(trace) : ReadPositiveHalfBinned(trace);
        case 2: return w_.samples < k ? ReadNegativeHalf(trace) : ReadNegativeHalfBinned(trace);
        case vistel::RF: return w_.samples <= k ? ReadRF(trace) : ReadRFBinned(trace);
        default: return 0;
    }
}

std::uint32_t TraceReader::ReadFullWave(std::span<std::uint16_t> t) const { return ReadDirect(0, t); }
std::uint32_t TraceReader::ReadPositiveHalf(std::span<std::uint16_t> t) const { return ReadDirect(1, t); }
std::uint32_t TraceReader::ReadNegativeHalf(std::span<std::uint16_t> t) const { return ReadDirect(2, t); }
std::uint32_t TraceReader::ReadRF(std::span<std::uint16_t> t) const { return ReadDirect(vistel::RF, t); }

std::uint32_t TraceReader::ReadFullWaveBinned(std::span<std::uint16_t> t) const {
    return ReadBinned(vistel::FullWave, t);
}
std::uint32_t TraceReader::ReadPositiveHalfBinned(std::span<std::uint16_t> t) const {
    return ReadBinned(vistel::PositiveHalfWave, t);
}
std::uint32_t TraceReader::ReadNegativeHalfBinned(std::span<std::uint16_t> t) const {
    return ReadBinned(vistel::NegativeHalfWave, t);
}

std::uint32_t TraceReader::ReadDirect(int mode, std::span<std::uint16_t> trace) const {
    WriteReadAddress();
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(w_.samples, trace.size()));
    const std::uint32_t skip = std::min(Skip(), n);
    std::fill_n(trace.begin(), skip, mode == vistel::RF ? kZeroLine : 0);
    const auto out = trace.subspan(skip, n - skip);
    const auto read = [&]<int M, SampleTable T>() { ReadPoints<M, T>(regs_.p1, w_.corVal, w_.rejectLevel, out); };
    switch (mode) {
        case 0: WithTable<0>(w_.table, read); break;
        case 1: WithTable<1>(w_.table, read); break;
        case 2: WithTable<2>(w_.table, read); break;
        default: read.template operator()<vistel::RF, SampleTable::AScan>(); break;
    }
    return n;
}

std::uint32_t TraceReader::ReadBinned(vistel::DisplayMode rectification, std::span<std::uint16_t> trace) const {
    WriteReadAddress();
    const auto k = static_cast<std::uint32_t>(std::min(w_.bins.size(), trace.size()));
    const auto bins = w_.bins.first(k);
    const std::uint32_t skip = Skip();
    const auto read = [&]<int M, SampleTable T>() {
        ReadPeaks<M, T>(regs_.p1, bins, skip, w_.corVal, w_.rejectLevel, trace);
    };
    switch (rectification) {
        case vistel::FullWave: WithTable<0>(w_.table, read); break;
        case vistel::PositiveHalfWave: WithTable<1>(w_.table, read); break;
        case vistel::NegativeHalfWave: WithTable<2>(w_.table, read); break;
        default: return 0;  // not a rectification
    }
    return k;
}

// Each bin gives two points, its highest and lowest excursion from the zero line in
// the order they came; a bin with only one excursion fills its second point with the
// mean towards the next bin's first point, so the RF line joins up.
std::uint32_t TraceReader::ReadRFBinned(std::span<std::uint16_t> trace) const { return ReadRFBins(trace, {}); }

// Up to 150 samples are shown as they are, without the zero correction; more are
// shown as the RF display bins them. The transform takes every corrected sample.
std::uint32_t TraceReader::ReadSpectrum(std::span<std::uint16_t> trace, std::span<float> input) const {
    const std::uint32_t skip = std::min<std::uint32_t>(Skip(), static_cast<std::uint32_t>(input.size()));
    std::fill(input.begin(), input.end(), 0.0f);
    if (w_.samples > kDirectSpectrumSamples) return ReadRFBins(trace, input.subspan(skip));
    WriteReadAddress();
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>({w_.samples, trace.size(), input.size()}));
    const std::uint32_t first = std::min(Skip(), n);
    std::fill_n(trace.begin(), first, kZeroLine);
    std::uint32_t i = first;
    ReadChunks(regs_.p1, n - first, [&](std::span<const std::uint16_t> chunk) {
        for (const std::uint16_t word : chunk) {
            const std::uint16_t v = word & 0x3FF;
            trace[i] = v;
            input[i++] = static_cast<float>(v) - kZeroLine;
        }
    });
    return n;
}

std::uint32_t TraceReader::ReadRFBins(std::span<std::uint16_t> trace, std::span<float> input) const {
    WriteReadAddress();
    const auto k = static_cast<std::uint32_t>(std::min(w_.bins.size(), trace.size() / 2));
    const std::int16_t corVal = w_.corVal;
    struct Bin {
        std::uint16_t high = kZeroLine, low = kZeroLine;
        // Where each extreme first came; only their order counts.
        std::uint32_t highAt = 0, lowAt = 0;
    } bin;
    constexpr std::uint32_t kNone = ~0u;
    std::uint32_t pending = kNone;  // index of a point waiting for the next bin

    std::size_t inputAt = 0;
    auto whole = [&](std::span<const std::uint16_t> chunk) {
        const std::size_t n = std::min(chunk.size(), input.size() - inputAt);
        ToInput(chunk.first(n), corVal, input.data() + inputAt);
        inputAt += n;
    };
    auto take = [&](std::span<const std::uint16_t> segment, std::uint32_t offset) {
        const Extremes e = ExtremesOf(segment, corVal, {});
        const std::uint16_t high = ConvertAs<vistel::RF>(e.high), low = ConvertAs<vistel::RF>(e.low);
        const bool higher = high > bin.high, lower = low < bin.low;
        if (!higher && !lower) return;
        // The segment's first sample at either new extreme: the other one, if new too,
        // comes later in the segment.
        std::size_t i = 0;
        std::uint16_t v = ConvertAs<vistel::RF>(Corrected(segment[0], corVal));
        while (!(higher && v >= high) && !(lower && v <= low)) v = ConvertAs<vistel::RF>(Corrected(segment[++i], corVal));
        const bool highFirst = higher && v >= high;
        const std::uint32_t at = offset + static_cast<std::uint32_t>(i);
        if (higher) bin.high = high, bin.highAt = highFirst ? at : at + 1;
        if (lower) bin.low = low, bin.lowAt = highFirst ? at + 1 : at;
    };
    auto finish = [&](std::size_t j, bool) {
        std::uint16_t first = kZeroLine;
        std::uint16_t second = kZeroLine;
        bool half = false;
        const bool up = bin.high > kZeroLine, down = bin.low < kZeroLine;
        if (up && down) {
            first = bin.highAt < bin.lowAt ? bin.high : bin.low;
            second = bin.highAt < bin.lowAt ? bin.low : bin.high;
        } else if (up || down) {
            first = up ? bin.high : bin.low;
            half = true;
        }
        bin = {};
        trace[2 * j] = first;
        trace[2 * j + 1] = second;
        if (pending != kNone) trace[pending] = static_cast<std::uint16_t>((trace[pending - 1] + first) / 2);
        pending = half ? static_cast<std::uint32_t>(2 * j + 1) : kNone;
    };
    WalkBins(regs_.p1, w_.bins.first(k), Skip(), whole, take, finish);
    if (pending != kNone) trace[pending] = trace[pending - 1];
    return 2 * k;
}

}  // namespace controls::ascan
