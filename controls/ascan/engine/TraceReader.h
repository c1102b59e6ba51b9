// Reads one shot's samples from the digitizer and turns them into trace points:
// zero correction, rectification or RF, reject, and reduction to display bins.
//   TraceReader reader(regs, {tb.samples, tb.endIndex, corVal, rejectLevel, bins});
//   std::uint32_t points = reader.Read(displayMode, trace);
#pragma once

#include <cstdint>
#include <span>

#include "controls/ascan/engine/RegisterTable.h"
#include "controls/ascan/ids/VistelIds.h"

namespace controls::ascan {

// Display modes of the trace; 4 is the spectrum, read elsewhere.

// How a corrected sample becomes a rectified point. The A-scan control saturates both
// ends of the converter at 1023; the multichannel control's channels convert by a table
// of each read mode, some of which double the distance from the zero line up to the end
// (0 gives 1022, 1023 gives 1024). RF is limited to 0..1023 in every table.
enum class SampleTable { AScan, ChannelDirect, ChannelBinned, ChannelDecimated };

struct ReadWindow {
    std::uint32_t samples = 0;           // N
    std::int32_t endIndex = 0;           // E
    std::int16_t corVal = 0;             // zero correction added to every sample
    std::uint16_t rejectLevel = 0;       // rectified values below it become 0
    std::span<const std::uint32_t> bins; // samples per display bin
    SampleTable table = SampleTable::AScan;
};

class TraceReader {
public:
    static constexpr std::uint16_t kZeroLine = 511;
    static constexpr std::uint16_t kSaturated = 1023;

    TraceReader(const RegisterTable& regs, const ReadWindow& window) : regs_(regs), w_(window) {}

    // The first six samples after the trigger are not usable; this many samples of
    // the window fall among them.
    std::uint32_t Skip() const;
    // Points the board at the first sample read (the window start plus the skip).
    void WriteReadAddress() const;
    // The next sample word from the data register, its 10 bits only.
    std::uint16_t ReadRaw() const;
    // The next sample with the zero correction added, in 16-bit arithmetic.
    std::int16_t ReadCorrected() const;

    // Converts a corrected sample for display mode 0..3 (3 = RF).
    static std::uint16_t Convert(int mode, std::int16_t v, SampleTable table = SampleTable::AScan);

    // Picks the reader for display mode 0..3: per sample while N is below the
    // bin count (RF: up to it), binned otherwise. Returns the point count; 0 for other modes.
    std::uint32_t Read(int mode, std::span<std::uint16_t> trace) const;

    // The eight readers; each writes the read address and returns the point count.
    std::uint32_t ReadFullWave(std::span<std::uint16_t> trace) const;
    std::uint32_t ReadPositiveHalf(std::span<std::uint16_t> trace) const;
    std::uint32_t ReadNegativeHalf(std::span<std::uint16_t> trace) const;
    std::uint32_t ReadFullWaveBinned(std::span<std::uint16_t> trace) const;
    std::uint32_t ReadPositiveHalfBinned(std::span<std::uint16_t> trace) const;
    std::uint32_t ReadNegativeHalfBinned(std::span<std::uint16_t> trace) const;
    std::uint32_t ReadRF(std::span<std::uint16_t> trace) const;
    std::uint32_t ReadRFBinned(std::span<std::uint16_t> trace) const;

    // Up to this many samples the spectrum display shows each one.
    static constexpr std::uint32_t kDirectSpectrumSamples = 150;
    // The signal points a spectrum shot of `samples` samples gives: above 150, two for
    // each of its 150 bins.
    static constexpr std::uint32_t SpectrumPoints(std::uint32_t samples) {
        return samples > kDirectSpectrumSamples ? 300 : samples;
    }
    // The spectrum display's shot: the signal points into `trace` (the samples, or two
    // per display bin above 150 samples) and the samples less the zero line into
    // `input`, as many as it holds, the rest 0. Returns the point count.
    std::uint32_t ReadSpectrum(std::span<std::uint16_t> trace, std::span<float> input) const;

private:
    std::uint32_t ReadDirect(int mode, std::span<std::uint16_t> trace) const;
    std::uint32_t ReadBinned(vistel::DisplayMode rectification, std::span<std::uint16_t> trace) const;
    // RF bins; every sample read also goes to `input` while it has room.
    std::uint32_t ReadRFBins(std::span<std::uint16_t> trace, std::span<float> input) const;

    RegisterTable regs_;
    ReadWindow w_;
};

}  // namespace controls::ascan
