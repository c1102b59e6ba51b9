/*
 * Runs the frequency measurements on the spectrum display. Arm puts the object into an interactive
 * mode (0 to 2), and each Click places a mark. Mode 0 completes on one click, and modes 1 and 2
 * complete on the second. Finish then reports the result, redraws and ends the measurement. Follow
 * places the cursor on the spectrum line and sets passOn_, which TakePassOn hands out once.
 * Immediate and FindPeak are static and touch only the marks, so mode_, clicks_, passOn_ and arms_
 * belong to the click sequence alone.
 */
#include "controls/ascan/engine/FFTMeasurement.h"

#include <cmath>

#include "controls/ascan/engine/AScanRounding.h"

namespace controls::ascan {
namespace {

// Truncates downward to 0.001 MHz. For example, 2.3459 becomes 2.345.
float Thousandths(double mhz) { return static_cast<float>(std::floor(mhz * 1000) / 1000); }
float Hundredths(float mhz) { return static_cast<float>(RoundToHundredth(mhz)); }

}  // namespace

// A mode outside 0..2 is stored as given and leaves Armed() false. arms_ counts each start so that
// Finish can spot a measurement armed during its report.
void FFTMeasurement::Arm(int mode, std::array<FFTMark, 3>& marks) {
    for (FFTMark& mark : marks) mark.visible = false;
    mode_ = mode;
    clicks_ = 0;
    ++arms_;
}

FFTResult FFTMeasurement::Immediate(int mode, const FFTAnalyzer& fft, const SpectrumBand& band,
                                    std::array<FFTMark, 3>& marks) {
    float lower = -1.0f, upper = -1.0f;
    marks[0].visible = marks[1].visible = false;
    // FindPoints may write the edges before it fails, so both edges are reset to -1.
    if (!fft.FindPoints(mode == 3 ? 0 : 1, band.highest, lower, upper)) lower = upper = -1.0f;
    // For example, a peak of 150 gives a height of 106.07 in mode 3, which puts the marks on row
    // trunc(199 - 106.07) = 92. The same peak gives a height of 15 in mode 4.
    const double height = fft.PeakValue() * (mode == 3 ? 1 / std::sqrt(2.0) : 0.1);
    const float edges[2] = {lower, upper};
    for (std::size_t m = 0; m < 2; ++m) {
        const auto x = band.TruncatedColumn(edges[m]);
        // An edge that was not found, or that has no column in the band, keeps its mark hidden
        // from the earlier step.
        if (edges[m] == -1.0f || !x) continue;
        marks[m] = FFTMark{*x, static_cast<int>(std::trunc(199 - height)), true, edges[m]};
    }
    // The -1 for a missing edge passes through unrounded.
    return {static_cast<std::int16_t>(mode), lower == -1.0f ? lower : Hundredths(lower),
            upper == -1.0f ? upper : Hundredths(upper)};
}

float FFTMeasurement::FindPeak(FFTAnalyzer& fft, const SpectrumBand& band, std::array<FFTMark, 3>& marks,
                               float freq1, float freq2) {
    const float f = fft.FindMax(freq1, freq2, band.highest);
    // A negative result means no peak, and mark 2 is left untouched.
    if (f < 0) return f;
    FFTMark& peak = marks[2];
    // PeakValue is read after FindMax has run. The mark's visibility is left for the caller to
    // set.
    peak.y = 199 - fft.PeakValue();
    if (const auto x = band.TruncatedColumn(f)) peak.x = *x;
    return f;
}

CursorOnLine FFTMeasurement::Follow(int x, const FFTAnalyzer& fft, const SpectrumBand& band,
                                    const std::array<FFTMark, 3>& marks) {
    CursorOnLine at;
    const double f = band.FrequencyOf(x);
    // Maps the frequency to a fractional bin on a 1024 scale. For example, 2.5 in a band whose
    // highest is 10 gives g = 256.
    const double g = f / band.highest * 1024;
    if (g >= 0 && g <= FFTAnalyzer::kBins - 1) {
        const auto s = fft.Values();
        const auto low = static_cast<std::size_t>(std::floor(g)), high = static_cast<std::size_t>(std::ceil(g));
        // Interpolates linearly between the neighbouring bins. For example, g = 256.4 with s[256]
        // = 100 and s[257] = 110 gives 199 - 104 = row 95.
        at.row = low == high ? 199 - s[low]
                             : static_cast<int>(std::trunc(199 - (s[low] + (g - static_cast<double>(low)) * (s[high] - s[low]))));
    }
    // After the first click in mode 2, the label shows the signed distance from mark 0.
    if (mode_ == 2 && clicks_ == 1) {
        at.frequency = f - marks[0].frequency;
        at.sign = FreqSign::Signed;
    } else {
        at.frequency = f;
    }
    passOn_ = true;
    return at;
}

bool FFTMeasurement::TakePassOn() {
    const bool pass = passOn_;
    passOn_ = false;
    return pass;
}

std::optional<FFTResult> FFTMeasurement::Click(int x, int y, FFTAnalyzer& fft, const SpectrumBand& band,
                                               std::array<FFTMark, 3>& marks) {
    if (!Armed()) return std::nullopt;
    // The stored frequency is truncated to thousandths, and the reported one is rounded to
    // hundredths.
    const float freq = Thousandths(band.FrequencyOf(x));
    const FFTMark click{x, y, true, freq};
    if (mode_ == 0) {
        marks[0] = click;
        return FFTResult{0, Hundredths(freq), -2.0f};
    }
    // The first click in modes 1 and 2 only sets mark 0.
    if (clicks_ == 0) {
        marks[0] = click;
        clicks_ = 1;
        return std::nullopt;
    }
    // The marks go in the order of their columns.
    if (x < marks[0].x) {
        marks[1] = marks[0];
        marks[0] = click;
    } else {
        marks[1] = click;
    }
    const float f0 = marks[0].frequency, f1 = marks[1].frequency;
    FFTResult result{static_cast<std::int16_t>(mode_), 0.0f, -2.0f};
    if (mode_ == 1) {
        // Mode 1 searches for a peak between the two clicked frequencies and hides the click
        // marks.
        const float r = FindPeak(fft, band, marks, f0, f1);
        marks[0].visible = marks[1].visible = false;
        result.result1 = r;
        // A result of zero or below is reported as it is, and mark 2 stays hidden.
        if (r > 0) {
            marks[2].frequency = Thousandths(r);
            marks[2].visible = true;
            result.result1 = Hundredths(r);
        }
    } else {
        // For example, marks at 2.10 and 3.25 give 1.15.
        result.result1 = Hundredths(f1 - f0);
    }
    return result;
}

bool FFTMeasurement::Finish(const FFTResult& result, const std::function<void()>& redraw,
                            const std::function<bool(const FFTResult&)>& report) {
    const bool drawnFirst = result.mode == 1;
    // If report calls Arm, arms_ changes, End is skipped and the new measurement keeps running.
    const std::uint32_t arms = arms_;
    if (drawnFirst) redraw();
    if (!report(result)) return false;
    if (!drawnFirst) redraw();
    if (arms_ == arms) End();
    return true;
}

void FFTMeasurement::End() {
    passOn_ = true;
    mode_ = -1;
}

}  // namespace controls::ascan
