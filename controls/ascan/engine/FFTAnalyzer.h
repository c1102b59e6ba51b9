// The spectrum of the A-scan's spectrum display: the 4096-point real transform of a
// shot's samples, scaled to 0..190 pixels above a floor, its peak and band edges.
//   FFTAnalyzer fft;  reader.ReadSpectrum(trace, fft.Input());  fft.Transform();
//   float f = fft.FindMax(2.0f, 8.0f, highestFFTFreq);   // -1: no peak
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace controls::ascan {

// The frequency band the spectrum display shows, in MHz.
struct SpectrumBand {
    float low = 10.0f;
    float high = 10.0f;
    float highest = 10.0f;  // the frequency of bin 1024

    // Column of a frequency, truncated or rounded; nothing when the band is empty.
    std::optional<int> TruncatedColumn(double mhz) const;
    std::optional<int> RoundedColumn(double mhz) const;
    // The frequency under a column.
    double FrequencyOf(int column) const { return low + (high - low) * column / 399.0; }
};

// One of the three marks on the spectrum display, in the picture's pixels.
struct FFTMark {
    int x = 0;
    int y = 0;
    bool visible = false;
    float frequency = 0.0f;  // MHz
};

// A host's read of a mark: one outside 0..2 or not shown answers -1 MHz and leaves x, y.
void ReadFFTMark(const std::array<FFTMark, 3>& marks, int mark, float& freq, std::int16_t& x, std::int16_t& y);

class FFTAnalyzer {
public:
    static constexpr int kInputs = 4096;
    static constexpr int kBins = kInputs / 2 + 1;  // 2049
    static constexpr int kHandedOut = 1024;       // bins a host reads and writes
    static constexpr int kHeight = 190;

    FFTAnalyzer();
    ~FFTAnalyzer();
    FFTAnalyzer(const FFTAnalyzer&) = delete;
    FFTAnalyzer& operator=(const FFTAnalyzer&) = delete;

    // Where a shot's samples go, less the zero line; the reader zero-fills the rest.
    std::span<float> Input() { return input_; }
    // Transforms the input and scales the magnitudes into Values().
    void Transform();
    // Scales magnitudes 0..2048 (M_0 and M_2048 as the real parts they come from).
    void ComputeSpectrum(std::span<const float> magnitudes);
    // A host's spectrum: bins 0..1023 from `bins`, the rest 0.
    void SetValues(std::span<const std::int16_t> bins);
    void Clear();

    std::span<const std::int16_t> Values() const { return std::span(values_).first(kBins); }
    float Floor() const { return floor_; }
    float MaxMagnitude() const { return max_; }

    // The highest value between two frequencies (either order); -1 for a frequency
    // outside 0..highest or a maximum of 18 or less (no peak). Keeps the peak found,
    // also over a later spectrum, until the next search.
    float FindMax(float freq1, float freq2, float highest);
    int PeakIndex() const { return peakIndex_; }
    int PeakValue() const { return peakValue_; }
    void ClearPeak() { peakIndex_ = peakValue_ = -1; }
    // The band edges at 0.7 (level 0) or 0.1 (level 1) of the peak, -1 where none;
    // false without a peak or for another level.
    bool FindPoints(int level, float highest, float& lower, float& upper) const;

private:
    // The scaling's buffers run on past the last bin to a whole number of vector
    // lanes, so that its loops have no remainder and vectorise at -O2.
    static constexpr int kPadded = (kBins + 15) / 16 * 16;

    // Scales the magnitudes in work_ (its padding 0) into values_.
    void Scale();

    struct Plan;
    std::unique_ptr<Plan> plan_;
    alignas(16) std::array<float, kInputs> input_{};
    alignas(16) std::array<float, kPadded> work_{};
    alignas(16) std::array<std::int16_t, kPadded> values_{};
    float floor_ = 0.0f;
    float max_ = 0.0f;
    int peakIndex_ = -1;
    int peakValue_ = -1;
};

}  // namespace controls::ascan
