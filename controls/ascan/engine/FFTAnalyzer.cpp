#include "controls/ascan/engine/FFTAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <kiss_fftr.h>

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {

std::optional<int> SpectrumBand::TruncatedColumn(double mhz) const {
    if (!(high > low)) return std::nullopt;  // no band: no column to divide into
    return static_cast<int>(std::trunc((mhz - low) * 399.0 / (static_cast<double>(high) - low)));
}

std::optional<int> SpectrumBand::RoundedColumn(double mhz) const {
    if (!(high > low)) return std::nullopt;
    return RoundHalfAway((mhz - low) * 399.0 / (static_cast<double>(high) - low));
}

namespace {

// |x_k| for k < n. The two buffers never overlap; saying so lets the loop vectorise.
void Magnitudes(const kiss_fft_cpx* __restrict x, float* __restrict m, int n) {
    for (int k = 0; k < n; ++k) m[k] = std::sqrt(x[k].r * x[k].r + x[k].i * x[k].i);
}

}  // namespace

// The real-input plan and its output, allocated once with the spectrum.
struct FFTAnalyzer::Plan {
    kiss_fftr_cfg cfg = kiss_fftr_alloc(kInputs, 0, nullptr, nullptr);
    std::array<kiss_fft_cpx, kBins> out{};
    ~Plan() { kiss_fftr_free(cfg); }
};

FFTAnalyzer::FFTAnalyzer() : plan_(std::make_unique<Plan>()) {}

FFTAnalyzer::~FFTAnalyzer() = default;

void FFTAnalyzer::Transform() {
    kiss_fftr(plan_->cfg, input_.data(), plan_->out.data());
    const kiss_fft_cpx* x = plan_->out.data();
    Magnitudes(x, work_.data(), kBins - 1);
    // The ends are real: their sign is kept, a negative one counts as noise.
    work_[0] = x[0].r;
    work_[kBins - 1] = x[kBins - 1].r;
    Scale();
}

void FFTAnalyzer::ComputeSpectrum(std::span<const float> m) {
    std::copy_n(m.begin(), kBins, work_.begin());
    Scale();
}

void FFTAnalyzer::Scale() {
    // A small end is noise around the zero line. Both ends are then 0 or more, so the
    // padding's zeros never raise the maximum, and lie below 1 for the minimum.
    for (int end : {0, kBins - 1}) work_[end] = work_[end] >= 10.0f ? work_[end] : 0.0f;
    // The maximum, and the least magnitude of 1 or more, a vector's four lanes at a
    // time: in this form the compiler keeps the lanes in registers, also at -O2.
    constexpr int kLanes = 4;
    constexpr float kNone = std::numeric_limits<float>::infinity();
    float high[kLanes], low[kLanes];
    for (int l = 0; l < kLanes; ++l) high[l] = 0.0f, low[l] = kNone;
    for (int i = 0; i < kPadded; i += kLanes) {
        for (int l = 0; l < kLanes; ++l) {
            const float x = work_[i + l];
            const float candidate = x >= 1.0f ? x : kNone;
            high[l] = high[l] < x ? x : high[l];
            low[l] = candidate < low[l] ? candidate : low[l];
        }
    }
    const float max = *std::max_element(high, high + kLanes);
    const float min = std::min(work_[0], *std::min_element(low, low + kLanes));
    const float floor = min + 0.2f * (max - min);
    floor_ = floor;
    max_ = max;
    // A flat magnitude (an impulse, silence) has nothing above its floor.
    if (!(max > floor)) {
        values_.fill(0);
        return;
    }
    // Multiplied before dividing, in double: a factor 190 / span rounded first lets the
    // largest magnitude truncate to 189, and a product in single precision can do the same.
    const double span = max - floor;
    for (int k = 0; k < kPadded; ++k) {
        const float above = std::max(work_[k], floor) - floor;
        values_[k] = static_cast<std::int16_t>(static_cast<int>(kHeight * static_cast<double>(above) / span));
    }
}

void FFTAnalyzer::SetValues(std::span<const std::int16_t> bins) {
    values_.fill(0);
    std::copy_n(bins.begin(), std::min<std::size_t>(bins.size(), kHandedOut), values_.begin());
}

void FFTAnalyzer::Clear() {
    values_.fill(0);
    floor_ = max_ = 0.0f;
}

float FFTAnalyzer::FindMax(float freq1, float freq2, float highest) {
    // Written so that a NaN frequency fails too: it would index nothing.
    if (!(freq1 >= 0 && freq2 >= 0 && freq1 <= highest && freq2 <= highest && highest > 0)) return -1.0f;
    if (freq1 > freq2) std::swap(freq1, freq2);
    const int i1 = static_cast<int>(std::trunc(freq1 / highest * 1024));
    const int i2 = std::min(static_cast<int>(std::trunc(freq2 / highest * 1024)), kBins - 2);
    int best = i1;
    for (int i = i1 + 1; i <= i2; ++i)
        if (values_[i] > values_[best]) best = i;
    if (values_[best] <= 18) {
        ClearPeak();
        return -1.0f;
    }
    peakIndex_ = best;
    peakValue_ = values_[best];
    return static_cast<float>(best / 1024.0 * highest);
}

bool FFTAnalyzer::FindPoints(int level, float highest, float& lower, float& upper) const {
    if (peakIndex_ < 0 || (level != 0 && level != 1)) return false;
    const double l = (level == 0 ? 0.7 : 0.1) * peakValue_;
    auto mhz = [highest](double bin) { return static_cast<float>(std::floor(bin / 1024 * highest * 1000) / 1000); };
    // The part of a bin from the edge bin's value towards the level. The peak outlives
    // the spectrum it was found on, so the neighbour towards it may be no higher than
    // the edge bin: where they are alike there is nothing to interpolate.
    auto towards = [l](int edge, int neighbour) {
        return neighbour == edge ? 0.0 : (l - edge) / (neighbour - edge);
    };
    lower = -1.0f;
    for (int i = peakIndex_ - 1; i >= 0; --i) {
        if (values_[i] < l) {
            lower = mhz(i + towards(values_[i], values_[i + 1]));
            break;
        }
    }
    upper = -1.0f;
    for (int j = peakIndex_ + 1; j <= kHandedOut - 1; ++j) {
        if (values_[j] < l) {
            upper = mhz(j - towards(values_[j], values_[j - 1]));
            break;
        }
    }
    return true;
}

void ReadFFTMark(const std::array<FFTMark, 3>& marks, int mark, float& freq, std::int16_t& x, std::int16_t& y) {
    if (mark < 0 || mark > 2 || !marks[static_cast<std::size_t>(mark)].visible) {
        freq = -1.0f;
        return;
    }
    const FFTMark& m = marks[static_cast<std::size_t>(mark)];
    freq = m.frequency;
    x = static_cast<std::int16_t>(m.x);
    y = static_cast<std::int16_t>(m.y);
}

}  // namespace controls::ascan
