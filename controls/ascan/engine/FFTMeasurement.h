// The frequency measurements on the spectrum display: the immediate band around the
// last peak, and the interactive one whose clicks place the marks. The caller holds
// the lock that guards the spectrum and the marks.
//   FFTMeasurement m;  m.Arm(1, marks);  auto at = m.Follow(x, fft, band, marks);
//   if (auto r = m.Click(x, y, fft, band, marks)) m.Finish(*r, redraw, report);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "controls/ascan/engine/FFTAnalyzer.h"

namespace controls::ascan {

enum class FreqSign { Plain, Signed };

// A measurement's result as the host hears it.
struct FFTResult {
    std::int16_t mode = -1;
    float result1 = -1.0f;
    float result2 = -1.0f;
    bool operator==(const FFTResult&) const = default;
};

// Where the cursor rides on the spectrum line and what the frequency label shows.
struct CursorOnLine {
    std::optional<int> row;  // none outside the computed bins
    double frequency = 0.0;
    FreqSign sign = FreqSign::Plain;
};

class FFTMeasurement {
public:
    static constexpr FFTResult kCancelled{-1, -1.0f, -1.0f};

    static bool IsValidMode(int mode) { return mode >= 0 && mode <= 4; }
    static bool IsInteractive(int mode) { return mode >= 0 && mode <= 2; }
    bool Armed() const { return IsInteractive(mode_); }
    int Mode() const { return mode_; }

    // Modes 0..2: hides the marks and waits for the clicks.
    void Arm(int mode, std::array<FFTMark, 3>& marks);
    // Modes 3 and 4: marks 0 and 1 on the band edges at 0.7 or 0.1 of the last peak.
    static FFTResult Immediate(int mode, const FFTAnalyzer& fft, const SpectrumBand& band,
                               std::array<FFTMark, 3>& marks);
    // The peak between two frequencies (-1: none); mark 2 moves onto it, not shown.
    static float FindPeak(FFTAnalyzer& fft, const SpectrumBand& band, std::array<FFTMark, 3>& marks, float freq1,
                          float freq2);

    // A mouse move while armed; the move the cursor's own jump causes is passed on.
    CursorOnLine Follow(int x, const FFTAnalyzer& fft, const SpectrumBand& band,
                        const std::array<FFTMark, 3>& marks);
    // True once after Follow or the end: that move is passed on unchanged.
    bool TakePassOn();
    // A left click while armed: the result once the measurement is complete; it stays
    // armed until Finish.
    std::optional<FFTResult> Click(int x, int y, FFTAnalyzer& fft, const SpectrumBand& band,
                                   std::array<FFTMark, 3>& marks);
    // Reports a complete measurement's result and redraws its marks, then ends it. The
    // host sees a frequency or a difference before its mark is drawn, the peak between
    // two clicks after; the measurement runs until the host has heard of it. One the
    // host starts while it hears of it goes on. A report that answers false (its owner
    // let go) ends the step there, and this object is not touched again: false.
    [[nodiscard]] bool Finish(const FFTResult& result, const std::function<void()>& redraw,
                              const std::function<bool(const FFTResult&)>& report);
    // The clicks are over; the next move passes.
    void End();
    // A right click: the caller clears the marks and reports kCancelled.
    void Cancel() { mode_ = -1; }

private:
    int mode_ = -1;
    int clicks_ = 0;
    bool passOn_ = false;
    std::uint32_t arms_ = 0;  // measurements started
};

}  // namespace controls::ascan
