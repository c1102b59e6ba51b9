#include "controls/ascan/engine/FFTAnalyzer.h"

#include <algorithm>
#include <cmath>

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
    const auto& x = plan_->out;
    // The ends are real; a small one is noise around the zero line.
    magnitude_[0] = x[0].r;
    magnitude_[kBins - 1] = x[kBins - 1].r;
    for (int k = 1; k < kBins - 1; ++k) magnitude_[k] = std::sqrt(x[k].r * x[k].r + x[k].i * x[k].i);
    ComputeSpectrum(magnitude_);
}

void FFTAnalyzer::ComputeSpectrum(std::span<const float> m) {
    std::array<float, kBins> v{};
    std::copy_n(m.begin(), kBins, v.begin());
    for (int end : {0, kBins - 1}) v[end] = v[end] >= 10.0f ? v[end] : 0.0f;
    const float max = *std::max_element(v.begin(), v.end());
    float min = v[0];
    for (float x : v)
        if (x < min && x >= 1.0f) min = x;
    const float floor = min + 0.2f * (max - min);
    floor_ = floor;
    max_ = max;
    // A flat magnitude (an impulse, silence) has nothing above its floor.
    if (!(max > floor)) {
        values_.fill(0);
        return;
    }
    const float scale = static_cast<float>(kHeight) / (max - floor);
    for (int k = 0; k < kBins; ++k) {
        const float above = std::max(v[k], floor) - floor;
        values_[k] = static_cast<std::int16_t>(above * scale);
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
    if (freq1 < 0 || freq2 < 0 || freq1 > highest || freq2 > highest || !(highest > 0)) return -1.0f;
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
    // The edge bins lie below the level and their neighbours towards the peak at or
    // above it, so the interpolation never divides by zero.
    lower = -1.0f;
    for (int i = peakIndex_ - 1; i >= 0; --i) {
        if (values_[i] < l) {
            lower = mhz(i + (l - values_[i]) / (values_[i + 1] - values_[i]));
            break;
        }
    }
    upper = -1.0f;
    for (int j = peakIndex_ + 1; j <= kHandedOut - 1; ++j) {
        if (values_[j] < l) {
            upper = mhz(j - (l - values_[j]) / (values_[j - 1] - values_[j]));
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
